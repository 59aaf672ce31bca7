#pragma once
// The game-over panel of a lost story or boss run: the wallet, the revive button
// with its price, and the give-up button. The controller opens it; its animation
// ("Appear" with the revive offer, "Again" without) decides which buttons show.
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace ember {
class Button;
class GameObject;
}  // namespace ember

namespace emberstep {

class GameManager;

class GameOverPanel : public ember::Component {
public:
    // Button names, for scripts and tests ("click Revive").
    static constexpr const char* kReviveName = "Revive";
    static constexpr const char* kGiveUpName = "GiveUp";
    static constexpr const char* kPanelName = "GameOver";
    // Triggers of its animation: with the revive offer, and without it.
    static constexpr const char* kAppear = "Appear";
    static constexpr const char* kAgain = "Again";

    ember::Button* reviveButton = nullptr;
    ember::Button* giveUpButton = nullptr;

    // Builds the panel (hidden) on its own canvas and wires it into the controller.
    static GameOverPanel* Build(ember::Scene& scene, GameManager& gm);

    // Keyboard and pad start on the revive button when a revival is offered.
    void SelectFirst(bool canRevive);
    void DumpState(nlohmann::json& out) const;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
