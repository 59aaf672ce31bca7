// Builds the windows that choose what to play: the chapters, each chapter's stage
// window, the hard-mode stage list, the endless difficulties and the bonus screen,
// wired to the stage buttons of the content.
#include <nlohmann/json.hpp>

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

// Stage windows: five buttons a row, rows from the top.
constexpr int kStageColumns = 5;
constexpr Vec2 kStageButton{250, 190};
constexpr Vec2 kStageStep{300, 230};
constexpr float kStageTop = 230;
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

// A row of star slots with a lit star over each; returns the lit stars.
std::vector<ember::GameObject*> StarRow(ember::Transform* parent, int count, float y, float size,
                                        float step) {
    std::vector<ember::GameObject*> stars;
    const float left = -step * float(count - 1) / 2;
    for (int i = 0; i < count; ++i) {
        const Vec2 at{left + step * float(i), y};
        const std::string n = std::to_string(i + 1);
        ui::CreateImage(parent, "StarSlot" + n, RectDef::Centered(at, {size, size}), kStarSlot, 0, "star")
            ->raycastTarget = false;
        ember::UIImage* lit =
            ui::CreateImage(parent, "Star" + n, RectDef::Centered(at, {size, size}), kStarLit, 0, "star");
        lit->raycastTarget = false;
        lit->gameObject()->SetActive(false);
        stars.push_back(lit->gameObject());
    }
    return stars;
}

// The shade and padlock over a locked button.
ember::GameObject* LockCover(ember::Transform* button, Vec2 size, float lockSize, float y = 0) {
    ember::UIImage* shade =
        ui::CreateImage(button, "Lock", RectDef::Fill(), kLockShade, palette::kButtonRadius);
    shade->raycastTarget = false;
    ui::CreateImage(shade->transform(), "Padlock", RectDef::Centered({0, y}, {lockSize, lockSize}),
                    palette::kTextDim, 0, "lock")
        ->raycastTarget = false;
    (void)size;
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

// One stage button at grid cell `index`, wired to its stage.
ember::Button* StageButton(ember::Transform* parent, const std::string& prefix, Stages& stage, int index) {
    const int col = index % kStageColumns, row = index / kStageColumns;
    const Vec2 at{kStageStep.x * (float(col) - float(kStageColumns - 1) / 2),
                  kStageTop - kStageStep.y * float(row)};
    Stages* target = &stage;
    ember::Button* b =
        ui::CreateButton(parent, prefix + std::to_string(stage.Level), RectDef::Centered(at, kStageButton),
                         "", [target] { target->ClickStage(); });
    ember::Transform* t = b->transform();
    stage.StageImage = b->gameObject();
    stage.LevelText = ui::CreateText(t, "LevelText", RectDef::Centered({0, 30}, {230, 80}), "", 64);
    stage.LevelText->bold = true;
    const char* kind = stage.StageType == StageData::Type::Bonus  ? "Bonus"
                       : stage.StageType == StageData::Type::Boss ? "Boss"
                                                                  : nullptr;
    if (kind)
        ui::CreateText(t, "Kind", RectDef::Centered({0, -22}, {230, 40}), Loc().Get(kind), 28,
                       palette::kAccent);
    stage.Stars = StarRow(t, 3, -62, 44, 58);
    if (stage.StageType == StageData::Type::Bonus) stage.Light = Frame(t, "Light", palette::kGood);
    stage.Lock = LockCover(t, kStageButton, 80);
    stage.Lock->SetActive(false);
    return b;
}

// A window of stage buttons, one per stage of `stages`, in order.
ember::Button* StageGrid(ember::UIWindow* w, const std::string& prefix, const std::vector<Stages*>& stages) {
    ember::Button* first = nullptr;
    for (size_t i = 0; i < stages.size(); ++i) {
        ember::Button* b = StageButton(w->transform(), prefix, *stages[i], int(i));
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
        chapter->Lock = LockCover(b->transform(), kChapterButton, 110, 30);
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
        ui::CreateText(t, "BestLabel", RectDef::Centered({0, -40}, {440, 50}), Loc().Get("Best"), 32,
                       palette::kTextDim);
        d->BestScoreText = ui::CreateText(t, "BestScoreText", RectDef::Centered({0, -95}, {440, 70}), "", 52);
        if (i == 0) d->TotalScoreText = total;
        d->Lock = LockCover(t, kDifficultyButton, 110, -20);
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
