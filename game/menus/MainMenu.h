#pragma once
// The menu's animated object: its animation shows the menu ("Appear", in one of
// two variants chosen by "Rand") and plays the leap into a run ("GameStart"),
// whose last frame calls EndAnimation to begin the run.
#include "engine/core/Component.h"

namespace emberstep {

class MainMenu : public ember::Component {
public:
    // Parameters of the menu's animator controller.
    static constexpr const char* kAppear = "Appear";
    static constexpr const char* kRand = "Rand";
    static constexpr const char* kGameStart = "GameStart";
    static constexpr const char* kController = "main_menu";

    MainMenu();
    void EndAnimation();
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
