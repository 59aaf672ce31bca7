#pragma once
// The result panel at the end of a run: title, score line, stars, the run's gems
// with the offer to double them, and the button that applies the result. The
// controller fills it in ShowResult; the panel decides which of its buttons show,
// where they sit and which one keyboard and pad start on.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace ember {
class Button;
class GameObject;
}  // namespace ember

namespace emberstep {

class GameManager;

class ResultPanel : public ember::Component {
public:
    // Names, for scripts and tests ("click Continue").
    static constexpr const char* kPanelName = "Result";
    static constexpr const char* kDoubleName = "DoubleMoney";
    static constexpr const char* kContinueName = "Continue";  // back to the next choice
    static constexpr const char* kEndingName = "MainMenu";    // after the game's ending
    // Reference units between the centres of neighbouring stars.
    static constexpr float kStarSpacing = 130;

    ember::Button* doubleButton = nullptr;
    ember::Button* continueButton = nullptr;
    ember::Button* endingButton = nullptr;

    // Called once the controller has filled the panel and shown it: shows the
    // button that applies this result, centres the stars that are shown, and
    // puts the selection on the first button.
    void Open(const std::string& titleTerm, bool followsEnding);
    // After the doubling offer was taken or withdrawn: the apply button moves to
    // the middle and takes the selection.
    void Refresh();
    // The doubling offer when it is shown, else the button that applies the result.
    void SelectFirst();
    // Stars shown, counted from the first of the row.
    int StarsShown() const;
    const std::string& titleTerm() const { return titleTerm_; }

    void DumpState(nlohmann::json& out) const;
    bool WantsUpdate() const override { return false; }

private:
    void CentreShownStars();
    std::string titleTerm_;
};

}  // namespace emberstep
