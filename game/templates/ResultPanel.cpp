// Builds the result panel on its own canvas, above the in-game display and the
// game-over panel, and wires its parts into the controller.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"
#include "game/flow/GameManager.h"
#include "game/flow/ResultPanel.h"
#include "game/templates/Panels.h"

namespace emberstep {

namespace {
// Above the game-over panel (5), which a given-up run's result replaces.
constexpr int kCanvasOrder = 6;
constexpr ember::Color kDim{0, 0, 0, 0.6f};
// Opaque, so the tinted rim behind it shows only as an outline.
constexpr ember::Color kFrame{ember::UIPalette::kPanel.r, ember::UIPalette::kPanel.g,
                              ember::UIPalette::kPanel.b, 1};
// The buttons must fit in here: centred at y -240 and 110 high, they end at -295, above the bottom
// edge at -350.
constexpr ember::Vec2 kFrameSize{1000, 700};
constexpr float kBorder = 6;   // the tinted rim around the frame
constexpr int kStarSlots = 5;  // endless runs earn up to five
constexpr float kStarY = 120;
constexpr ember::Vec2 kStarSize{110, 110};
constexpr ember::Color kNoStar{0.32f, 0.34f, 0.42f, 1};
constexpr ember::Color kGemColor{0.55f, 0.9f, 1.0f, 1};
constexpr ember::Vec2 kButtonSize{340, 110};
constexpr float kButtonY = -240;
// Centre of the double button: at 340 wide it covers x -370 to -30, well inside the frame's left
// edge at -500.
constexpr float kDoubleX = -200;
}  // namespace

// Meant to run once per controller: ResultImages, ResultTexts and ResultStars are appended to and
// not cleared first, so a second call would leave both panels' parts in the lists.
void BuildResultPanel(ember::Scene& scene, GameManager& gm) {
    using ember::RectDef;
    namespace ui = ember::ui;
    ember::Localization& loc = ember::Localization::Main();
    ember::Canvas* canvas = ui::CreateCanvas(scene, "ResultCanvas", kCanvasOrder);
    ember::UIWindow* window =
        ui::CreateWindow(ui::Of(canvas), ResultPanel::kPanelName, RectDef::Fill(), kDim, true);
    ember::GameObject* root = window->gameObject();
    auto* panel = root->AddComponent<ResultPanel>();

    // Larger than the frame by kBorder on each side, 1012 by 712, with the corner radius grown by
    // the same 6 so the outline keeps its width around the corners.
    ember::UIImage* rim =
        ui::CreateImage(root->transform(), "Rim",
                        RectDef::Centered({0, 0}, {kFrameSize.x + 2 * kBorder, kFrameSize.y + 2 * kBorder}),
                        ember::UIPalette::kText, ember::UIPalette::kRadius + kBorder);
    gm.ResultImages.push_back(rim);
    ember::UIImage* frame = ui::CreateImage(root->transform(), "Frame", RectDef::Centered({0, 0}, kFrameSize),
                                            kFrame, ember::UIPalette::kRadius);
    // Everything below is parented to the frame, so positions count from its centre, with y
    // growing upwards.
    ember::Transform* f = frame->transform();

    gm.ResultTitle = ui::CreateText(f, "ResultTitle", RectDef::Centered({0, 250}, {900, 110}), "", 80);
    gm.ResultTitle->bold = true;
    gm.ResultTitle->autoFit = true;
    gm.ResultTitle->maxFontSize = 80;
    gm.ResultTexts.push_back(gm.ResultTitle);

    gm.NoStar = ui::CreateImage(f, "NoStar", RectDef::Centered({0, kStarY}, kStarSize), kNoStar, 0, "star");
    // All the stars start hidden on the same spot as NoStar, so showing several side by side means
    // moving them first. ResultStars keeps them in name order: index 0 is ResultStar1.
    for (int i = 0; i < kStarSlots; ++i) {
        ember::UIImage* star =
            ui::CreateImage(f, "ResultStar" + std::to_string(i + 1),
                            RectDef::Centered({0, kStarY}, kStarSize), ember::UIPalette::kText, 0, "star");
        gm.ResultStars.push_back(star);
        gm.ResultImages.push_back(star);
        star->gameObject()->SetActive(false);
    }

    gm.ResultScore = ui::CreateText(f, "ResultScore", RectDef::Centered({0, 10}, {900, 70}), "", 44);
    gm.ResultTexts.push_back(gm.ResultScore);

    // The icon covers x -146 to -74 and the left-aligned text box starts at -70, so the number
    // begins 4 units after the gem however long it gets.
    ui::CreateImage(f, "GemIcon", RectDef::Centered({-110, -95}, {72, 72}), kGemColor, 0, "gem");
    gm.ResultGem = ui::CreateText(f, "ResultGem", RectDef::Centered({80, -95}, {300, 80}), "", 56,
                                  ember::UIPalette::kText, ember::HAlign::Left);

    // The click handlers copy this pointer and run long after this function has returned, so the
    // controller must outlive the buttons.
    GameManager* owner = &gm;
    panel->doubleButton = ui::CreateButton(
        f, ResultPanel::kDoubleName, RectDef::Centered({kDoubleX, kButtonY}, kButtonSize),
        loc.Get("Double Gems"), [owner] { owner->ClickDoubleMoneyButton(); }, ember::UIPalette::kAccentDark);
    gm.DoubleMoneyButton = panel->doubleButton->gameObject();
    panel->continueButton =
        ui::CreateButton(f, ResultPanel::kContinueName, RectDef::Centered({0, kButtonY}, kButtonSize),
                         loc.Get("Continue"), [owner] { owner->ClickApplyResult(false); });
    // Takes the same place as Continue, so only one of the two should be shown at a time; this one
    // starts hidden. Both end in ClickApplyResult, and only the flag tells them apart.
    panel->endingButton =
        ui::CreateButton(f, ResultPanel::kEndingName, RectDef::Centered({0, kButtonY}, kButtonSize),
                         loc.Get("Main Menu"), [owner] { owner->ClickApplyResult(true); });
    panel->endingButton->gameObject()->SetActive(false);

    gm.resultPanel = panel;
    gm.ResultUI = root;
    // Hidden once everything is built and wired; ResultUI is the controller's handle for the whole
    // window, dimmed backdrop included.
    root->SetActive(false);

    // The dumper holds a bare pointer to the panel, so it must not be called after the panel is
    // gone.
    scene.AddDumper(panel, [panel](nlohmann::json& out) { panel->DumpState(out); });
}

}  // namespace emberstep
