// Builds the windows that choose what to play: the chapters, each chapter's stage
// window, the hard-mode stage list, the endless difficulties and the bonus screen,
// wired to the stage buttons of the content.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"
#include "game/flow/Chapters.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/menus/SelectionWindows.h"
#include "game/templates/GameScene.h"
#include "game/templates/Panels.h"

namespace emberstep {

namespace {

using ember::RectDef;
using ember::Vec2;
namespace ui = ember::ui;
namespace palette = ember::UIPalette;

// Under the result and game-over panels, over the world.
constexpr int kCanvasOrder = 3;
constexpr ember::Color kBackdrop{0.03f, 0.03f, 0.06f, 0.82f};
constexpr ember::Color kStarSlot{1, 1, 1, 0.14f};
constexpr ember::Color kStarLit{1.0f, 0.84f, 0.30f, 1};
constexpr ember::Color kLockShade{0.02f, 0.02f, 0.04f, 0.72f};
constexpr float kTitleY = 430;

// Stage windows: five buttons a row, rows from the top. A longer list takes more
// columns and smaller buttons, so every row stays between the title and Back.
constexpr int kStageColumns = 5;
constexpr int kMostStageColumns = 13;
constexpr Vec2 kStageButton{250, 190};
constexpr Vec2 kStageStep{300, 230};
constexpr float kStageTop = 230;
// The room the stage buttons have: the width of the screen less a margin, and from
// the top of the first row down to above the Back button.
constexpr float kStageRoomWidth = 1800;
constexpr float kStageRoomBottom = -360;
constexpr Vec2 kChapterButton{480, 320};
constexpr float kChapterStep = 560;
constexpr Vec2 kDifficultyButton{480, 440};
constexpr float kDifficultyStep = 540;
constexpr Vec2 kBackButton{280, 100};
constexpr Vec2 kBackPosition{70, 60};

ember::Localization& Loc() {
    return ember::Localization::Main();
}

ember::UIWindow* Window(ember::Canvas* canvas, const std::string& name, const std::string& title) {
    ember::UIWindow* w = ui::CreateWindow(ui::Of(canvas), name, RectDef::Fill(), kBackdrop, false);
    ember::Text* t = ui::CreateText(w->transform(), name + "Title",
                                    RectDef::Centered({0, kTitleY}, {1400, 110}), title, 72, palette::kText);
    t->bold = true;
    return w;
}

ember::Button* BackButton(ember::UIWindow* w, const std::string& name, std::function<void()> onClick) {
    return ui::CreateButton(w->transform(), name, RectDef::At({0, 0}, kBackPosition, kBackButton),
                            Loc().Get("Back"), std::move(onClick));
}

// A row of star slots with a lit star over each, in a group of their own (`row`,
// set when asked for); returns the lit stars.
std::vector<ember::GameObject*> StarRow(ember::Transform* parent, int count, float y, float size, float step,
                                        ember::GameObject** row = nullptr) {
    std::vector<ember::GameObject*> stars;
    ember::Transform* group = ui::CreateElement(parent, "StarRow", RectDef::Fill())->transform();
    if (row) *row = group->gameObject();
    const float left = -step * float(count - 1) / 2;
    for (int i = 0; i < count; ++i) {
        const Vec2 at{left + step * float(i), y};
        const std::string n = std::to_string(i + 1);
        ui::CreateImage(group, "StarSlot" + n, RectDef::Centered(at, {size, size}), kStarSlot, 0, "star")
            ->raycastTarget = false;
        ember::UIImage* lit =
            ui::CreateImage(group, "Star" + n, RectDef::Centered(at, {size, size}), kStarLit, 0, "star");
        lit->raycastTarget = false;
        lit->gameObject()->SetActive(false);
        stars.push_back(lit->gameObject());
    }
    return stars;
}

// The shade and padlock over a locked button.
ember::GameObject* LockCover(ember::Transform* button, float lockSize, float y = 0) {
    ember::UIImage* shade =
        ui::CreateImage(button, "Lock", RectDef::Fill(), kLockShade, palette::kButtonRadius);
    shade->raycastTarget = false;
    ui::CreateImage(shade->transform(), "Padlock", RectDef::Centered({0, y}, {lockSize, lockSize}),
                    palette::kTextDim, 0, "lock")
        ->raycastTarget = false;
    return shade->gameObject();
}

ember::GameObject* Frame(ember::Transform* button, const char* name, ember::Color color) {
    ember::UIImage* frame =
        ui::CreateImage(button, name, RectDef::Fill(-8), color, palette::kButtonRadius + 6);
    frame->borderWidth = 6;
    frame->raycastTarget = false;
    frame->gameObject()->SetActive(false);
    return frame->gameObject();
}

// How a list of stage buttons is laid out: its columns and the scale of the
// buttons (1 for a chapter's fifteen).
struct StageLayout {
    int columns = kStageColumns;
    float scale = 1;
};

// The columns that let the buttons be largest while every row fits the room.
StageLayout FitStages(int count) {
    StageLayout best;
    if (count <= 0) return best;
    best.scale = 0;
    for (int columns = kStageColumns; columns <= kMostStageColumns; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const float width = kStageStep.x * float(columns - 1) + kStageButton.x;
        const float height = kStageStep.y * float(rows - 1) + kStageButton.y;
        const float room = kStageTop + kStageButton.y / 2 - kStageRoomBottom;
        const float scale = std::min({1.0f, kStageRoomWidth / width, room / height});
        if (scale > best.scale + 1e-4f) best = {columns, scale};
    }
    return best;
}

// One stage button at grid cell `index`, wired to its stage.
ember::Button* StageButton(ember::Transform* parent, const std::string& prefix, Stages& stage, int index,
                           StageLayout grid) {
    const float s = grid.scale;
    const int col = index % grid.columns, row = index / grid.columns;
    // Rows hang from the top of the first one, which stays where a chapter's has it.
    const float top = kStageTop + kStageButton.y / 2;
    const Vec2 at{kStageStep.x * s * (float(col) - float(grid.columns - 1) / 2),
                  top - kStageButton.y * s / 2 - kStageStep.y * s * float(row)};
    Stages* target = &stage;
    ember::Button* b =
        ui::CreateButton(parent, prefix + std::to_string(stage.Level),
                         RectDef::Centered(at, kStageButton * s), "", [target] { target->ClickStage(); });
    ember::Transform* t = b->transform();
    stage.StageImage = b->gameObject();
    stage.LevelText =
        ui::CreateText(t, "LevelText", RectDef::Centered(Vec2{0, 30} * s, Vec2{230, 80} * s), "", 64 * s);
    stage.LevelText->bold = true;
    const char* kind = stage.StageType == StageData::Type::Bonus  ? "Bonus"
                       : stage.StageType == StageData::Type::Boss ? "Boss"
                                                                  : nullptr;
    if (kind)
        ui::CreateText(t, "Kind", RectDef::Centered(Vec2{0, -22} * s, Vec2{230, 40} * s), Loc().Get(kind),
                       28 * s, palette::kAccent);
    stage.Stars = StarRow(t, 3, -62 * s, 44 * s, 58 * s, &stage.StarSlots);
    if (stage.StageType == StageData::Type::Bonus) stage.Light = Frame(t, "Light", palette::kGood);
    // The padlock takes the place of the stars, which a locked stage has none of (their
    // empty slots go while it stands there), so the number and the kind above it stay
    // readable.
    stage.Lock = LockCover(t, 50 * s, -64 * s);
    stage.Lock->SetActive(false);
    return b;
}

// A window of stage buttons, one per stage of `stages`, in order.
ember::Button* StageGrid(ember::UIWindow* w, const std::string& prefix, const std::vector<Stages*>& stages) {
    ember::Button* first = nullptr;
    const StageLayout grid = FitStages(int(stages.size()));
    for (size_t i = 0; i < stages.size(); ++i) {
        ember::Button* b = StageButton(w->transform(), prefix, *stages[i], int(i), grid);
        if (!first) first = b;
    }
    if (stages.empty())
        ui::CreateText(w->transform(), "NoStages", RectDef::Centered({0, 40}, {1200, 90}),
                       Loc().Get("NoStagesYet"), 48, palette::kTextDim);
    return first;
}

std::vector<Stages*> StagesUnder(ember::GameObject* holder) {
    std::vector<Stages*> out;
    if (!holder) return out;
    for (ember::Transform* t : holder->transform()->children())
        if (Stages* s = t->gameObject()->GetComponent<Stages>()) out.push_back(s);
    return out;
}

}  // namespace

void BuildStageSelect(ember::Scene& scene, GameManager& gm) {
    ember::Canvas* canvas = ui::CreateCanvas(scene, "SelectCanvas", kCanvasOrder);
    auto* windows = canvas->gameObject()->AddComponent<SelectionWindows>();
    GameManager* owner = &gm;
    auto back = [owner] { owner->ClickMenuBackButton(); };

    // ---- the chapters ----
    ember::UIWindow* chapterUI = Window(canvas, "ChapterSelectUI", Loc().Get("Chapters"));
    gm.ChapterSelectUI = chapterUI->gameObject();
    windows->windows.push_back(gm.ChapterSelectUI);
    std::vector<ember::GameObject*> chapterObjects;
    if (ember::GameObject* root = scene.Find(kChaptersObject))
        for (ember::Transform* t : root->transform()->children()) chapterObjects.push_back(t->gameObject());
    const float chapterLeft = -kChapterStep * float(int(chapterObjects.size()) - 1) / 2;
    for (size_t i = 0; i < chapterObjects.size(); ++i) {
        Chapters* chapter = chapterObjects[i]->GetComponent<Chapters>();
        if (!chapter) continue;
        const std::string number = std::to_string(chapter->ChapterNumber);
        const std::string chapterName = "Chapter" + number;
        chapter->Stages = StagesUnder(chapterObjects[i]);
        gm.Chapters.push_back(chapter);

        ember::Button* b =
            ui::CreateButton(chapterUI->transform(), chapterName + "Button",
                             RectDef::Centered({chapterLeft + kChapterStep * float(i), 20}, kChapterButton),
                             "", [chapter] { chapter->ClickChapter(); });
        if (!chapterUI->firstSelected) chapterUI->firstSelected = b->gameObject();
        chapter->NameText = ui::CreateText(b->transform(), "NameText", RectDef::Centered({0, 20}, {440, 100}),
                                           Loc().Get(chapterName), 60);
        chapter->NameText->bold = true;
        ember::RectTransform* stars =
            ui::CreateElement(b->transform(), "ChapterStars", RectDef::Centered({0, -90}, {300, 60}));
        ui::CreateImage(stars->transform(), "StarIcon", RectDef::Centered({-100, 0}, {50, 50}), kStarLit, 0,
                        "star")
            ->raycastTarget = false;
        chapter->StarText =
            ui::CreateText(stars->transform(), "StarText", RectDef::Centered({45, 0}, {200, 60}), "", 38,
                           palette::kText, ember::HAlign::Left);
        chapter->Lock = LockCover(b->transform(), 110, 30);
        chapter->LockText =
            ui::CreateText(b->transform(), "LockText", RectDef::Centered({0, -95}, {440, 60}),
                           Loc().Get("ChapterLocked", {{"Level", std::to_string(chapter->RequiredLevel)}}),
                           34, palette::kTextDim);

        // The chapter's stage window.
        ember::UIWindow* area = Window(canvas, chapterName + "Stages", Loc().Get(chapterName));
        chapter->Area = area->gameObject();
        windows->windows.push_back(chapter->Area);
        if (ember::Button* first = StageGrid(area, "StageButton", chapter->Stages))
            area->firstSelected = first->gameObject();
        ember::Button* toChapters =
            BackButton(area, chapterName + "BackButton", [owner] { owner->ClickChapterSelectButton(); });
        if (!area->firstSelected) area->firstSelected = toChapters->gameObject();
        ember::Button* upgrade = ui::CreateButton(
            area->transform(), chapterName + "UpgradeButton", RectDef::At({1, 0}, {-70, 60}, kBackButton),
            Loc().Get("Upgrade"), [owner] { owner->ClickUpgradeButton(); }, palette::kAccentDark);
        chapter->UpgradeButton = upgrade->gameObject();
        chapter->OutLine = Frame(upgrade->transform(), "OutLine", palette::kAccent);
    }
    ember::Button* chapterBack = BackButton(chapterUI, "ChapterSelectBackButton", back);
    if (!chapterUI->firstSelected) chapterUI->firstSelected = chapterBack->gameObject();

    // The shop's shortcut in a chapter is outlined when the main menu's Upgrade button is:
    // the menu refreshes that outline whenever the wallet or the upgrades change.
    gm.upgradeWithinReach = [owner] { return owner->UpgradeOutLine && owner->UpgradeOutLine->activeSelf(); };

    // ---- the hard-mode list ----
    ember::UIWindow* hardUI = Window(canvas, "HardModeStageSelectUI", Loc().Get("HardMode"));
    gm.HardModeStageSelectUI = hardUI->gameObject();
    windows->windows.push_back(gm.HardModeStageSelectUI);
    gm.AlterStages = StagesUnder(scene.Find(kAlterStagesObject));
    if (ember::Button* first = StageGrid(hardUI, "HardStageButton", gm.AlterStages))
        hardUI->firstSelected = first->gameObject();
    ember::Button* hardBack = BackButton(hardUI, "HardStageBackButton", back);
    if (!hardUI->firstSelected) hardUI->firstSelected = hardBack->gameObject();

    // ---- the endless difficulties ----
    ember::UIWindow* endlessUI = Window(canvas, "DifficultySelectUI", Loc().Get("Endless"));
    gm.DifficultySelectUI = endlessUI->gameObject();
    windows->windows.push_back(gm.DifficultySelectUI);
    gm.EndlessStages = StagesUnder(scene.Find(kEndlessObject));
    const float difficultyLeft = -kDifficultyStep * float(int(gm.EndlessStages.size()) - 1) / 2;
    ember::Text* total = ui::CreateText(endlessUI->transform(), "TotalScoreText",
                                        RectDef::Centered({0, 330}, {1200, 70}), "", 44, palette::kAccent);
    for (size_t i = 0; i < gm.EndlessStages.size(); ++i) {
        Stages* d = gm.EndlessStages[i];
        static constexpr const char* kNames[] = {"Easy", "Normal", "Hard"};
        const std::string name =
            d->Level >= 1 && d->Level <= 3 ? kNames[d->Level - 1] : "Endless" + std::to_string(d->Level);
        ember::Button* b = ui::CreateButton(
            endlessUI->transform(), name + "Button",
            RectDef::Centered({difficultyLeft + kDifficultyStep * float(i), -20}, kDifficultyButton), "",
            [d] { d->ClickStage(); });
        if (!endlessUI->firstSelected) endlessUI->firstSelected = b->gameObject();
        ember::Transform* t = b->transform();
        d->StageImage = b->gameObject();
        d->LevelText = ui::CreateText(t, "LevelText", RectDef::Centered({0, 150}, {440, 90}), "", 60);
        d->LevelText->bold = true;
        d->Stars = StarRow(t, 5, 50, 56, 74);
        d->BestScoreText = ui::CreateText(t, "BestScoreText", RectDef::Centered({0, -95}, {440, 70}), "", 52);
        // Under the score, so it goes with it while the difficulty is locked and the
        // padlock stands there.
        ui::CreateText(d->BestScoreText->transform(), "BestLabel", RectDef::Centered({0, 55}, {440, 50}),
                       Loc().Get("Best"), 32, palette::kTextDim);
        if (i == 0) d->TotalScoreText = total;
        d->Lock = LockCover(t, 110, -20);
        d->Lock->SetActive(false);
        ui::CreateImage(d->Lock->transform(), "PriceGem", RectDef::Centered({-95, -150}, {56, 56}),
                        palette::kText, 0, "gem")
            ->raycastTarget = false;
        d->InfoText =
            ui::CreateText(d->Lock->transform(), "PriceText", RectDef::Centered({45, -150}, {200, 60}), "",
                           46, palette::kText, ember::HAlign::Left);
        if (d->Level == 1) d->OutLine = Frame(t, "OutLine", palette::kAccent);
    }
    ember::Button* endlessBack = BackButton(endlessUI, "DifficultyBackButton", back);
    if (!endlessUI->firstSelected) endlessUI->firstSelected = endlessBack->gameObject();

    // ---- the bonus screen ----
    ember::UIWindow* bonusUI = Window(canvas, "BonusUI", Loc().Get("Bonus Stage"));
    gm.BonusUI = bonusUI->gameObject();
    windows->windows.push_back(gm.BonusUI);
    gm.BonusInfoText = ui::CreateText(bonusUI->transform(), "BonusInfoText",
                                      RectDef::Centered({0, 60}, {1300, 260}), "", 46, palette::kText);
    gm.BonusInfoText->wordWrap = true;
    // The rewarded way to play at once belongs to the rewarded actions; it stays hidden.
    ember::RectTransform* ad = ui::CreateElement(bonusUI->transform(), "ADButtonForBonusTime",
                                                 RectDef::Centered({0, -150}, {420, 110}));
    ad->gameObject()->SetActive(false);
    gm.ADButtonForBonusTime = ad->gameObject();
    ember::Button* bonusBack =
        BackButton(bonusUI, "BonusBackButton", [owner] { owner->ClickCurrentStageSelectButton(); });
    bonusUI->firstSelected = bonusBack->gameObject();

    scene.AddDumper(windows, [windows](nlohmann::json& out) { windows->DumpState(out); });
}

}  // namespace emberstep
