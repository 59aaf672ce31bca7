#pragma once
// A story chapter's button: open once the story has gone past its RequiredLevel,
// it opens the chapter's stage window (Area) and refreshes its stage buttons.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace ember {
class Text;
}

namespace emberstep {

class Stages;

class Chapters : public ember::Component {
public:
    int32_t ChapterNumber = 0;
    // The chapter is open while the highest unlocked stage is above this.
    int32_t RequiredLevel = 0;
    ember::GameObject* Area = nullptr;  // the chapter's stage window
    ember::Text* LockText = nullptr;
    ember::Text* NameText = nullptr;
    ember::GameObject* Lock = nullptr;
    ember::GameObject* UpgradeButton = nullptr;  // the stage window's way to the upgrade shop
    ember::GameObject* OutLine = nullptr;        // lit while an upgrade is within reach
    // "12 / 42": the stars earned in the chapter's stages of all there are; shown while open.
    ember::Text* StarText = nullptr;
    std::vector<emberstep::Stages*> Stages;

    bool WantsUpdate() const override { return false; }

    bool IsOpen() const;
    // Stars earned in the chapter's stages and the most they can give.
    int32_t EarnedStars() const;
    int32_t MaxStars() const;
    // Shows the button open (its name and stars) or closed (the lock and what opens it).
    void SetChapter();
    // The button's press: opens the chapter's stage window, or the refusal sound.
    void ClickChapter();
    // Refreshes every stage button of the chapter, the upgrade shortcut and its outline.
    void SetChapterStages();
    void OutLineUpdate();
};

}  // namespace emberstep
