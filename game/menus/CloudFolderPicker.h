#pragma once
// The options' cloud folder button: its caption is the folder in use, and a press
// (or left and right while it is selected) steps to the next folder a player can
// pick without typing. The choice is stored at once, so the cloud window uses it.
#include <string>

#include "engine/ui/Button.h"

namespace ember {
class Text;
}

namespace emberstep {

class CloudFolderPicker : public ember::Button {
public:
    ember::Text* caption = nullptr;

    void OnEnable() override;
    bool OnMove(ember::NavDirection d) override;

    // Stores the choice `step` places from the folder in use, and shows it.
    void Step(int step);
    // The folder in use, "" for none.
    std::string Current() const;
    void Refresh();

private:
    // The folder stored when the window was first shown (or named on the command
    // line), offered again after the player has stepped past it.
    std::string kept_;
    bool keptRead_ = false;
};

}  // namespace emberstep
