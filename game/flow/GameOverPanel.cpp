/*
 * Builds the game-over window as a hidden tree of UI elements and hands GameManager the parts it
 * drives: the gem text, the price text, the animator and the panel itself. Clicks travel the other
 * way, since the button handlers call the controller through a pointer captured in Build. The
 * panel itself keeps only its two buttons, so DumpState reads the texts and the animation state
 * back through GameManager::instance. Build must run before the controller uses any of those
 * pointers.
 */
#include "game/flow/GameOverPanel.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
// Above the touch pads, which it hides while it is open.
constexpr int kCanvasOrder = 5;
constexpr ember::Color kDim{0, 0, 0, 0.7f};
// Opaque, unlike the menus' panels: a boss's line or a bright backdrop behind it
// would otherwise show through the gem count and the buttons.
constexpr ember::Color kFrameTone{ember::UIPalette::kPanel.r, ember::UIPalette::kPanel.g,
                                  ember::UIPalette::kPanel.b, 1};
constexpr ember::Vec2 kFrameSize{900, 560};
constexpr ember::Vec2 kButtonSize{320, 120};
constexpr float kButtonY = -150;
// Both buttons sit this far from the middle, one on each side. With a width of 320 their inner
// edges are at 190 - 160 = 30, which leaves a gap of 60, and their outer edges at 350, inside the
// frame's half width of 450.
constexpr float kButtonX = 190;

// Asks for the state in the whole hierarchy, so a button that is itself switched on still counts
// as hidden while the panel above it is off. A null button counts as hidden too.
bool Shown(const ember::Button* b) {
    return b && b->gameObject()->activeInHierarchy();
}
}  // namespace

GameOverPanel* GameOverPanel::Build(ember::Scene& scene, GameManager& gm) {
    using ember::RectDef;
    namespace ui = ember::ui;
    ember::Localization& loc = ember::Localization::Main();
    ember::Canvas* canvas = ui::CreateCanvas(scene, "GameOverCanvas", kCanvasOrder);
    ember::UIWindow* window = ui::CreateWindow(ui::Of(canvas), kPanelName, RectDef::Fill(), kDim, true);
    ember::GameObject* root = window->gameObject();
    auto* panel = root->AddComponent<GameOverPanel>();

    ember::UIImage* frame = ui::CreateImage(root->transform(), "Frame", RectDef::Centered({0, 0}, kFrameSize),
                                            kFrameTone, ember::UIPalette::kRadius);
    ember::Transform* f = frame->transform();
    ui::CreateText(f, "Title", RectDef::Centered({0, 190}, {800, 110}), loc.Get("Game Over"), 84,
                   ember::UIPalette::kBad)
        ->bold = true;
    ui::CreateText(f, "GemLabel", RectDef::Centered({-120, 60}, {300, 70}), loc.Get("Gems"), 44,
                   ember::UIPalette::kTextDim);
    gm.GameOverGem = ui::CreateText(f, "GameOverGem", RectDef::Centered({120, 60}, {300, 70}), "0", 50,
                                    ember::UIPalette::kText, ember::HAlign::Left);
    // The price is a sibling of the revive button, not its child, so hiding the button alone
    // leaves the price on screen. It shares the button's x and ends at -35 - 30 = -65, 25 units
    // above the button's top edge at -150 + 60 = -90.
    ember::RectTransform* price =
        ui::CreateElement(f, "RevivePrice", RectDef::Centered({-kButtonX, -35}, {320, 60}));
    gm.RevivePriceText = ui::CreateText(price->transform(), "RevivePriceText", RectDef::Fill(), "", 40,
                                        ember::UIPalette::kAccent);

    // The handlers keep this plain pointer for as long as the buttons live, so the controller must
    // still exist whenever one is clicked.
    GameManager* owner = &gm;
    panel->reviveButton = ui::CreateButton(
        f, kReviveName, RectDef::Centered({-kButtonX, kButtonY}, kButtonSize), loc.Get("Revive"),
        [owner] { owner->ClickGemRevive(); }, ember::UIPalette::kAccentDark);
    panel->giveUpButton =
        ui::CreateButton(f, kGiveUpName, RectDef::Centered({kButtonX, kButtonY}, kButtonSize),
                         loc.Get("Give Up"), [owner] { owner->ClickBackToMainMenuButton(); });

    gm.gameOverPanel = panel;
    gm.GameOverAnimator =
        root->AddComponent<ember::Animator>(ember::AnimatorController::Load("gameover_panel"));
    // Switching off the root hides everything below it, so Shown is false for both buttons until
    // the root is activated again.
    root->SetActive(false);

    scene.AddDumper(panel, [panel](nlohmann::json& out) { panel->DumpState(out); });
    return panel;
}

// Goes by the argument and does not look at which buttons are visible, so the caller must pass the
// same answer that chose the animation. If the chosen button is null, the selection stays where it
// was.
void GameOverPanel::SelectFirst(bool canRevive) {
    ember::Button* first = canRevive ? reviveButton : giveUpButton;
    if (first) ember::EventSystem::Get(scene()).SetSelected(first->gameObject());
}

// "shown" and "buttons" are written each time, while "state", "gems" and "price" are left out when
// the controller or the part they come from is missing. A reader of the dump has to allow for
// absent keys. The texts are reported even while the panel is hidden.
void GameOverPanel::DumpState(nlohmann::json& out) const {
    nlohmann::json& p = out["gameOverPanel"];
    const GameManager* gm = GameManager::instance;
    p["shown"] = gameObject()->activeInHierarchy();
    nlohmann::json buttons = nlohmann::json::array();
    if (Shown(reviveButton)) buttons.push_back(kReviveName);
    if (Shown(giveUpButton)) buttons.push_back(kGiveUpName);
    p["buttons"] = buttons;
    if (gm && gm->GameOverAnimator) p["state"] = std::string(gm->GameOverAnimator->currentStateName());
    if (gm && gm->GameOverGem) p["gems"] = gm->GameOverGem->text;
    if (gm && gm->RevivePriceText) p["price"] = gm->RevivePriceText->text;
}

}  // namespace emberstep
