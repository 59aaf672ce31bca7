#pragma once
// The social-reward window: a link to the game's page and a one-time reward of
// 500 gems, paid 5 s of real time after its button is pressed.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace ember {
class Button;
class GameObject;
}  // namespace ember

namespace emberstep {

class SubscribeUI : public ember::Component {
public:
    static constexpr int32_t kRewardGems = 500;
    static constexpr float kRewardWait = 5;  // real seconds: the page may be open in front of the game
    static constexpr float kJackPotVolume = 0.5f;
    static constexpr float kItemVolume = 1.5f;

    std::vector<ember::Button*> BackButtons;  // locked while the reward is pending
    std::vector<ember::GameObject*> BeforeSub;
    std::vector<ember::GameObject*> AfterSub;
    // The game's page, checked as an http(s) address when the window is built.
    std::string URL;

    void Awake() override;
    void Update() override;

    // The reward button.
    void SubscribeReward();
    ember::Routine SubRewarding();
    // The link button: the page in the desktop's browser.
    void OpenURL();
    void ClickBackButton();

    bool pending() const { return pending_; }
    void DumpState(nlohmann::json& out) const;

private:
    void ShowByFlag();
    bool pending_ = false;
};

}  // namespace emberstep
