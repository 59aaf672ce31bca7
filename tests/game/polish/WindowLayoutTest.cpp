// The menu windows as a player sees them: each sits inside the screen, what it
// shows stays inside it, its texts fit their boxes, and a padlock never covers
// the number or name of what it locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/Chapters.h"
#include "game/flow/Stages.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {
namespace {

// Reference units between a window's edge and the screen's, as the other windows keep.
constexpr float kScreenMargin = 40;
// Rounding of the layout, in reference units.
constexpr float kSlack = 1;

bool Inside(const ember::Rect& in, const ember::Rect& out, float margin = 0) {
    return in.x >= out.x + margin - kSlack && in.y >= out.y + margin - kSlack &&
           in.x + in.w <= out.x + out.w - margin + kSlack && in.y + in.h <= out.y + out.h - margin + kSlack;
}

bool Overlap(const ember::Rect& a, const ember::Rect& b) {
    return a.x < b.x + b.w - kSlack && b.x < a.x + a.w - kSlack && a.y < b.y + b.h - kSlack &&
           b.y < a.y + a.h - kSlack;
}

std::string Describe(const ember::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
           std::to_string(int(r.w)) + " x " + std::to_string(int(r.h)) + ")";
}

// Whether `g` is shown once its window is: it and every parent up to the window are active.
bool ShownIn(const ember::GameObject* g, const ember::GameObject* window) {
    for (const ember::Transform* t = g->transform(); t; t = t->parent()) {
        if (t->gameObject() == window) return true;
        if (!t->gameObject()->activeSelf()) return false;
    }
    return false;
}

void Collect(ember::GameObject* g, std::vector<ember::GameObject*>& out) {
    out.push_back(g);
    for (ember::Transform* c : g->transform()->children()) Collect(c->gameObject(), out);
}

ember::Rect RectOf(const ember::GameObject* g) {
    return g->GetComponent<ember::RectTransform>()->rect();
}

const ember::Rect kScreen{0, 0, ember::Canvas::kReferenceWidth, ember::Canvas::kReferenceHeight};

// Every part of `window` that is shown lies inside the window, and every text
// fits its box at the size it is drawn.
void ExpectTidy(ember::GameObject* window, const std::string& name) {
    const ember::Rect frame = RectOf(window);
    std::vector<ember::GameObject*> parts;
    Collect(window, parts);
    for (ember::GameObject* g : parts) {
        if (g == window || !ShownIn(g, window) || !g->GetComponent<ember::RectTransform>()) continue;
        const ember::Rect r = RectOf(g);
        if (r.w <= 0 || r.h <= 0) continue;
        EXPECT_TRUE(Inside(r, frame))
            << name << ": " << g->name() << " " << Describe(r) << " leaves the window " << Describe(frame);
        if (const ember::Text* t = g->GetComponent<ember::Text>(); t && !t->text.empty()) {
            const ember::Vec2 size = t->PreferredSize(t->FittedFontSize());
            EXPECT_LE(size.x, r.w + kSlack)
                << name << ": " << g->name() << " \"" << t->text << "\" is wider than its box";
            EXPECT_LE(size.y, r.h + kSlack)
                << name << ": " << g->name() << " \"" << t->text << "\" is taller than its box";
        }
    }
}

struct Windows : GameFixture {};

// The windows the main menu opens, each within the screen with a margin.
TEST_F(Windows, EachMenuWindowSitsInsideTheScreenAndKeepsItsPartsInside) {
    const std::pair<const char*, ember::GameObject*> windows[] = {
        {"options", gm->OptionsUI},  {"colours", gm->ColorUI},     {"controls", gm->ControlsUI},
        {"upgrades", gm->UpgradeUI}, {"credits", gm->CreditUI},    {"guide", gm->GuideUI},
        {"about", gm->InfoUI},       {"keyboard", gm->KeyBoardUI}, {"gamepad", gm->GamePadUI},
        {"extras", gm->ExtrasUI},    {"exit", gm->ExitUI},
    };
    for (const auto& [name, window] : windows) {
        ASSERT_NE(window, nullptr) << name;
        EXPECT_TRUE(Inside(RectOf(window), kScreen, kScreenMargin))
            << name << " " << Describe(RectOf(window)) << " is not inside the screen with a margin";
        ExpectTidy(window, name);
    }
}

// The selection windows fill the screen; what they show stays on it.
TEST_F(Windows, TheSelectionWindowsKeepTheirButtonsOnTheScreen) {
    std::vector<std::pair<std::string, ember::GameObject*>> windows = {
        {"chapters", gm->ChapterSelectUI},
        {"endless", gm->DifficultySelectUI},
        {"hard mode", gm->HardModeStageSelectUI}};
    for (Chapters* c : gm->Chapters)
        windows.push_back({"chapter " + std::to_string(c->ChapterNumber), c->Area});
    for (const auto& [name, window] : windows) {
        ASSERT_NE(window, nullptr) << name;
        ExpectTidy(window, name);
    }
}

// The box the glyphs of a text take: centred in its rect, at the size it is drawn.
ember::Rect GlyphBox(const ember::Text& t) {
    const ember::Rect box = t.rectTransform()->rect();
    const ember::Vec2 size = t.PreferredSize(t.FittedFontSize());
    return {box.x + (box.w - size.x) / 2, box.y + (box.h - size.y) / 2, size.x, size.y};
}

// A locked stage or difficulty shows its number, kind or name beside the padlock,
// not under it: every stage of every chapter (the bonus and boss stages among
// them) and every endless difficulty.
TEST_F(Windows, APadlockCoversNoTextOfWhatItLocks) {
    std::vector<Stages*> all = gm->EndlessStages;
    for (Chapters* c : gm->Chapters) all.insert(all.end(), c->Stages.begin(), c->Stages.end());
    // The harder difficulties closed, as on a first climb of the endless mode.
    gm->normalData = gm->hardData = 0;
    int locked = 0;
    for (Stages* s : all) {
        s->SetStage();
        if (!s->Locked) continue;
        ++locked;
        ASSERT_NE(s->Lock, nullptr);
        s->Lock->SetActive(true);
        ember::Transform* padlock = s->Lock->transform()->Find("Padlock");
        ASSERT_NE(padlock, nullptr);
        const ember::Rect lock = RectOf(padlock->gameObject());
        std::vector<ember::GameObject*> parts;
        Collect(s->StageImage, parts);
        for (ember::GameObject* g : parts) {
            const ember::Text* t = g->GetComponent<ember::Text>();
            // What the cover itself says (a price) is meant to sit with the padlock.
            if (!t || t->text.empty() || !ShownIn(g, s->StageImage) || ShownIn(g, s->Lock)) continue;
            EXPECT_FALSE(Overlap(lock, GlyphBox(*t)))
                << s->StageImage->name() << ": the padlock " << Describe(lock) << " covers " << g->name()
                << " \"" << t->text << "\" " << Describe(GlyphBox(*t));
        }
    }
    EXPECT_GT(locked, 40);
}

// A window opened from the main menu lowers the veil over the logo and the figure
// behind it; back on the menu they show again.
TEST_F(Windows, AnOpenWindowVeilsTheMenuBehindIt) {
    struct Case {
        const char* name;
        void (*open)(GameManager&);
    };
    // Plain functions rather than member pointers: the sanitizer build checks every call.
    const Case cases[] = {
        {"options", [](GameManager& g) { g.ClickOptionsButton(); }},
        {"credits", [](GameManager& g) { g.ClickCreditButton(); }},
        {"guide", [](GameManager& g) { g.ClickGuideButton(); }},
        {"upgrades", [](GameManager& g) { g.ClickUpgradeButton(); }},
        {"keyboard", [](GameManager& g) { g.ClickKeyboardInfoButton(); }},
        {"chapters", [](GameManager& g) { g.ClickChapterSelectButton(); }},
    };
    ember::GameObject* veil = scene.Find("WindowShade");
    for (const Case& c : cases) {
        gm->ShowMainMenu();
        Frames(1);
        ASSERT_TRUE(veil == nullptr || !veil->activeInHierarchy()) << "the main menu itself is veiled";
        c.open(*gm);
        Frames(1);
        veil = veil ? veil : scene.Find("WindowShade");
        ASSERT_NE(veil, nullptr);
        EXPECT_TRUE(veil->activeInHierarchy()) << c.name;
    }
}

}  // namespace
}  // namespace emberstep::testing
