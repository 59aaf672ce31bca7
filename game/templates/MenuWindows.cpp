// Builds the main menu and its windows: the menu itself with the wallet, the
// star total, the logo, the figure and its buttons; the upgrade shop; credits,
// extras, information, the key and gamepad help, the guide, the exit question,
// and the reset and subscribe windows.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/UpgradePrices.h"
#include "game/menus/Upgrades.h"
#include "game/menus/WindowShade.h"
#include "game/meta/LocalizationReplacer.h"
#include "game/meta/SelectedButtonChanger.h"
#include "game/meta/VersionLabel.h"
#include "game/templates/HeroLook.h"
#include "game/templates/Panels.h"

namespace emberstep {

namespace {

using ember::RectDef;
using ember::Vec2;
namespace ui = ember::ui;
namespace pal = ember::UIPalette;
namespace hero = templates::hero;

// Above the touch pads, below the game-over panel.
constexpr int kCanvasOrder = 2;
constexpr Vec2 kWindowSize{1240, 820};
// Shared by the menu's column of large buttons and the Extras window, so a new size has to suit
// the spacing of both.
constexpr Vec2 kMenuButtonSize{460, 100};
constexpr float kMenuColumnX = 420;
// Five buttons run down from here at 215, 93, -29, -151 and -273. With a height of 100 and a step
// of 122, 22 units stay free between neighbours.
constexpr float kMenuColumnTop = 215;
constexpr float kMenuColumnStep = 122;
constexpr Vec2 kSmallButtonSize{215, 80};
// Step from centre to centre: buttons 215 wide leave a gap of 17. BuildMainMenu centres the row
// from this step and the number of entries.
constexpr float kSmallButtonStep = 232;
constexpr Vec2 kBackButtonSize{300, 90};
constexpr float kOutlineWidth = 6;
// Opaque: the logo and the figure behind a window would show through its title.
constexpr ember::Color kWindowColor{0.07f, 0.08f, 0.13f, 1.0f};
constexpr ember::Color kShadeColor{0, 0, 0, 0.72f};
constexpr ember::Color kLockColor{0.10f, 0.11f, 0.16f, 0.92f};
constexpr ember::Color kOutlineColor{1.0f, 0.78f, 0.25f, 1.0f};
constexpr ember::Color kSelectedTint{1.7f, 1.45f, 1.05f, 1.0f};

// The builders pass on what Get returns, not the term, so a label holds the text found while its
// window was built. Pad names in the binding table are looked up again at each redraw.
ember::Localization& Loc() {
    return ember::Localization::Main();
}

// Four bars around the parent: the mark of a button that is new to the player.
ember::GameObject* Outline(ember::Transform* parent, std::string name) {
    // The negative inset makes this element 6 units larger than its parent on each side. The bars
    // lie along its inner edges, and so just outside the parent's own border.
    ember::RectTransform* o = ui::CreateElement(parent, std::move(name), RectDef::Fill(-kOutlineWidth));
    const float w = kOutlineWidth;
    // Top, bottom, left and right. Each bar stretches along one side through its anchors, so its
    // size there is 0, and the pivot on that same side makes it grow inwards by w.
    const RectDef bars[4] = {
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, w}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, w}},
        {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {w, 0}},
        {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {w, 0}},
    };
    // The bars take no pointer hits, so they cannot get between the pointer and the button they
    // frame.
    for (const RectDef& r : bars)
        ui::CreateImage(o->transform(), "Bar", r, kOutlineColor)->raycastTarget = false;
    // Returned shown. The caller keeps the object so that the outline can be switched as a whole,
    // with its four bars.
    return o->gameObject();
}

// A window of its own name, first selecting `first` whenever it is shown.
struct Window {
    // Plain pointers into the scene, which owns the objects. The struct is only a handle for the
    // builders and may be dropped once the window is set up.
    ember::GameObject* object = nullptr;
    ember::Transform* t = nullptr;
    SelectedButtonChanger* changer = nullptr;
    // Needs a Window that came from MakeWindow, as changer is null before that. A null button
    // clears the choice.
    void SelectFirst(ember::Button* b) { changer->FirstSelected = b ? b->gameObject() : nullptr; }
};

// The window comes back shown, 60 units below the centre of its parent. The caller adds the
// contents, picks the first button, stores the object in its GameManager field and has to see that
// it gets hidden.
Window MakeWindow(ember::Transform* parent, const char* name, const char* titleTerm,
                  Vec2 size = kWindowSize) {
    Window w;
    ember::UIWindow* uw =
        ui::CreateWindow(parent, name, RectDef::Centered({0, -60}, size), kWindowColor, true);
    w.object = uw->gameObject();
    w.t = uw->transform();
    w.changer = w.object->AddComponent<SelectedButtonChanger>();
    // A null term leaves the window without a title.
    if (titleTerm) {
        // Anchored to the top edge and 80 narrower than the window: 1160 for the default size, 820
        // for the 900-wide question windows.
        ember::Text* title = ui::CreateText(w.t, "Title", RectDef::At({0.5f, 1}, {0, -50}, {size.x - 80, 90}),
                                            Loc().Get(titleTerm), 58, pal::kAccent);
        title->bold = true;
    }
    return w;
}

// Returns the button because in windows with nothing else to press it is also the first selection.
// The handler keeps the raw pointer, so the GameManager has to outlive the button.
ember::Button* BackButton(Window& w, GameManager* gm, Vec2 at = {0, 70}) {
    return ui::CreateButton(w.t, "Back", RectDef::At({0.5f, 0}, at, kBackButtonSize), Loc().Get("Back"),
                            [gm] { gm->ClickMenuBackButton(); });
}

// Lines of text, top-aligned, under a window's title.
ember::Text* Body(Window& w, const std::string& text, float size = 40) {
    // The width comes from kWindowSize and not from the window passed in: 1240 - 140 = 1100, at a
    // height of 520. It therefore fits windows of the default size, which its callers all use.
    ember::Text* t = ui::CreateText(w.t, "Body", RectDef::Centered({0, 10}, {kWindowSize.x - 140, 520}), text,
                                    size, pal::kText, ember::HAlign::Center, ember::VAlign::Top);
    t->raycastTarget = false;
    t->wordWrap = true;
    return t;
}

// Joins the translated terms with one line break between them. The break is added only once there
// is text, so an empty first translation leaves no blank line at the top.
std::string Lines(std::initializer_list<const char*> terms) {
    std::string out;
    for (const char* term : terms) {
        if (!out.empty()) out += '\n';
        out += Loc().Get(term);
    }
    return out;
}

// ---- the help windows, from the controls' own table ----

std::string PadButtonName(std::string_view b) {
    // Pad buttons have translated names under "Pad/": the button "a" is looked up as "Pad/a".
    // Keyboard names are shown as the table gives them.
    return Loc().Get("Pad/" + std::string(b));
}

// Empty slots are skipped before the separator is added, so the names "Space", "" and "W" give
// "Space / W". A control with no name left shows kNone instead of an empty cell.
std::string JoinBindings(const ControlBindings::Names& names, bool pad) {
    std::string out;
    for (const std::string& n : names) {
        if (n.empty()) continue;
        if (!out.empty()) out += " / ";
        out += pad ? PadButtonName(n) : std::string(n);
    }
    return out.empty() ? std::string(ControlBindings::kNone) : out;
}

// Fills a window with two columns, action and inputs, for one kind of device. The rows are laid
// out once here; later changes to the bindings only replace the text in the second column.
void BindingTable(Window& w, GameManager& gm, bool pad) {
    constexpr float kRowHeight = 46;
    constexpr float kTop = 240;
    int row = 0;
    auto addRow = [&](const std::string& action, const std::string& inputs) {
        // The counter is shared by the live rows and the fixed ones below, so the fixed rows carry
        // on where the others stop: 240, 194, 148 and so on downwards.
        const float y = kTop - kRowHeight * float(row++);
        // Right-aligned and ending at -290 + 240 = -50, while the inputs start at 300 - 320 = -20.
        // The two columns thus meet around the middle with a gap of 30.
        ui::CreateText(w.t, "Action", RectDef::Centered({-290, y}, {480, kRowHeight}), action, 34,
                       pal::kTextDim, ember::HAlign::Right)
            ->raycastTarget = false;
        ember::Text* t = ui::CreateText(w.t, "Inputs", RectDef::Centered({300, y}, {640, kRowHeight}), inputs,
                                        34, pal::kText, ember::HAlign::Left);
        t->raycastTarget = false;
        // Handed back so that the live rows can keep the text and rewrite it; the fixed rows
        // ignore it.
        return t;
    };
    // The controls' rows follow the live table: redrawn whenever it changes.
    std::vector<std::pair<std::string_view, ember::Text*>> rows;
    // The inputs start empty and are filled by the first redraw. The rows keep the control's name
    // as a view, so the characters behind it have to last as long as the redraw function does.
    for (const ControlBindings::Control& c : GameInput::Of(gm).bindings.controls())
        rows.emplace_back(c.control, addRow(Loc().Get("Control/" + std::string(c.control)), ""));
    // The redraw outlives this call, so it holds a pointer to the manager and its own copy of the
    // rows, with no reference to locals.
    GameManager* owner = &gm;
    auto redraw = [owner, rows, pad] {
        // Fetched anew at each redraw, so the function does not depend on the table object that
        // was there when the window was built.
        const ControlBindings& table = GameInput::Of(*owner).bindings;
        for (const auto& [control, text] : rows)
            text->SetText(JoinBindings(
                table.Of(control).Of(pad ? ControlBindings::Device::Pad : ControlBindings::Device::Keys),
                pad));
    };
    // The first call fills the empty cells; the stored copy serves later changes. Each of the two
    // help windows adds its own entry, and the texts it points to must exist for as long as it
    // stays in the list.
    redraw();
    gm.bindingViews.push_back(redraw);
    // The menus' own controls, as the application's navigation reads them.
    if (pad) {
        // These rows are not part of the redraw and keep the text given here, whatever the player
        // binds.
        addRow(Loc().Get("Walk"), Loc().Get("Pad/leftstick"));
        addRow(Loc().Get("Menu Move"), Loc().Get("Pad/dpad"));
        addRow(Loc().Get("Menu Choose"), PadButtonName("a"));
        addRow(Loc().Get("Menu Back"), PadButtonName("b"));
    } else {
        addRow(Loc().Get("Menu Move"), Loc().Get("Keys/Arrows"));
        // Key names are written out as they are, not looked up. If the keys of the menu navigation
        // change, these lines have to be changed by hand.
        addRow(Loc().Get("Menu Choose"), "Return");
        addRow(Loc().Get("Menu Back"), "Escape");
        addRow(Loc().Get("Full Screen"), "F11 / Alt + Return");
    }
}

// ---- the main menu ----

struct MenuButton {
    const char* name;
    const char* term;
    // Pointers to members let one table say which handler to call and which GameManager fields to
    // fill. BuildMainMenu writes through them and DumpMenus reads the same fields back.
    void (GameManager::*click)();
    ember::GameObject* GameManager::*button;
    ember::GameObject* GameManager::*lock;
    ember::GameObject* GameManager::*outline;
};

// The order is the order on screen, from top to bottom. The dump uses the term as its key, so two
// entries with the same term would overwrite each other there.
constexpr MenuButton kMenuButtons[] = {
    {"StartButton", "Start", &GameManager::ClickStartButton, &GameManager::StartButton,
     &GameManager::StartLock, &GameManager::StartOutLine},
    {"UpgradeButton", "Upgrade", &GameManager::ClickUpgradeButton, &GameManager::UpgradeButton,
     &GameManager::UpgradeLock, &GameManager::UpgradeOutLine},
    {"ColorButton", "Colour", &GameManager::ClickColorButton, &GameManager::ColorButton,
     &GameManager::ColorLock, &GameManager::ColorOutLine},
    {"EndlessButton", "Endless", &GameManager::ClickDifficultySelectButton, &GameManager::EndlessButton,
     &GameManager::EndlessLock, &GameManager::EndlessOutLine},
    {"ExtrasButton", "Extras", &GameManager::ClickExtrasButton, &GameManager::ExtrasButton,
     &GameManager::ExtrasLock, &GameManager::ExtrasOutLine},
};

// Has no fields for button, lock or outline: these buttons are not kept in the GameManager, so
// nothing here locks or marks them.
struct SmallButton {
    const char* name;
    const char* term;
    void (GameManager::*click)();
};

// Left to right. A further entry keeps the row centred but widens it by 232.
constexpr SmallButton kMenuRow[] = {
    {"OptionsButton", "Options", &GameManager::ClickOptionsButton},
    {"KeyboardButton", "Keyboard", &GameManager::ClickKeyboardInfoButton},
    {"GamePadButton", "Gamepad", &GameManager::ClickGamePadInfoButton},
    {"GuideButton", "Guide", &GameManager::ClickGuideButton},
    {"CreditButton", "Credits", &GameManager::ClickCreditButton},
    // From the first start: a new computer takes its progress from the cloud copy.
    {"CloudButton", "Menu/Cloud", &GameManager::ClickCloudButton},
    {"ResetButton", "Menu/Reset", &GameManager::ClickResetButton},
    {"GameExitButton", "Exit", &GameManager::ClickGameExitButton},
};

// Pixels of the menu's figure per unit of the hero.
constexpr float kFigurePx = 320;

// Parts drawn later cover earlier ones, so the order of the calls is the layering of the figure.
// The object is returned for the GameManager to show, hide or colour.
ember::GameObject* FigurePart(ember::Transform* figure, const char* name, const char* sprite, Vec2 at,
                              Vec2 size, ember::Color color) {
    ember::UIImage* img = ui::CreateImage(figure, name, RectDef::Centered(at, size), color, 0, sprite);
    img->raycastTarget = false;
    return img->gameObject();
}

// The animated part of the menu: the logo, the figure and the wind behind them.
// It stays active through every window, so its animation can carry a run's start.
void BuildMenuStage(ember::Scene& scene, ember::Transform* canvas, GameManager& gm) {
    // Built as the canvas's first child, so the menu and the windows created later are drawn over
    // it.
    ember::RectTransform* stage = ui::CreateElement(canvas, "MainMenu", RectDef::Fill());
    ember::GameObject* root = stage->gameObject();
    root->AddComponent<MainMenu>();

    ember::Text* logo =
        ui::CreateText(stage->transform(), "Logo", RectDef::At({0.5f, 1}, {-420, -120}, {900, 170}),
                       Loc().Get("App_Name"), 130, ember::Color(1.0f, 0.62f, 0.25f, 1));
    logo->bold = true;
    logo->raycastTarget = false;
    gm.OtherLogo = logo->gameObject();

    ember::RectTransform* figure =
        ui::CreateElement(stage->transform(), "Figure", RectDef::Centered({-470, -90}, {420, 520}));
    ember::Transform* f = figure->transform();
    const ember::Color gold{1.0f, 0.82f, 0.3f, 1}, steel{0.72f, 0.76f, 0.84f, 1},
        cloak{0.85f, 0.36f, 0.19f, 1};
    // Created before the body so that they lie behind it, and hidden until something switches on
    // the entries of trueEndingWings.
    gm.trueEndingWings.push_back(FigurePart(f, "WingLeft", "wing", {-150, 40}, {200, 260}, gold));
    gm.trueEndingWings.push_back(FigurePart(f, "WingRight", "wing", {150, 40}, {200, 260}, gold));
    for (ember::GameObject* w : gm.trueEndingWings) w->SetActive(false);
    // The hero's own parts (HeroLook.h) at kFigurePx a unit, turned to face the menu.
    auto place = [](const hero::Part& p) {
        // Negating x mirrors the hero, and 40 is taken off the height. A part at (0.1, 0.5) with
        // size (0.5, 0.25) lands at (-32, 120) and measures 160 by 80.
        return std::pair{Vec2{-p.at.x * kFigurePx, p.at.y * kFigurePx - 40},
                         Vec2{p.size.x, p.size.y} * kFigurePx};
    };
    auto part = [&](const char* name, const hero::Part& p, const char* sprite, ember::Color c) {
        auto [at, size] = place(p);
        return FigurePart(f, name, sprite, at, size, c);
    };
    // The body and the cap take the hero's colour, as his sprites in play do: the body its
    // lower end, the cap its upper end.
    gm.heroColoredImage.push_back(
        part("Body", hero::kBody, hero::kBody.sprite, cloak)->GetComponent<ember::UIImage>());
    // An empty point that groups the two eyes, so that one SetActive shows or hides the whole
    // face.
    gm.mainMenuDidoredFace = ui::CreateElement(f, "Face", RectDef::Centered({0, -40}, {0, 0}))->gameObject();
    for (const hero::Part& eye : {hero::kEyeLeft, hero::kEyeRight}) {
        // place works in the figure's space, but the eyes are children of the face, which sits at
        // y -40. Adding 40 cancels that offset, so an eye meant for y 100 gets 140 here and still
        // appears at 100.
        auto [at, size] = place(eye);
        // The name follows the hero's own side, before mirroring: an eye with negative x is called
        // EyeL although it ends up right of the centre.
        FigurePart(gm.mainMenuDidoredFace->transform(), eye.at.x < 0 ? "EyeL" : "EyeR", eye.sprite,
                   {at.x, at.y + 40}, size, ember::Color(1, 1, 1, 1));
    }
    // The three head pieces are separate objects, so that the GameManager can switch each one by
    // itself. Hat and HatHelm share one place and size and differ in sprite and colour.
    gm.mainMenuDidoredHelm = part("Helm", hero::kHelm, hero::kHelm.sprite, steel);
    gm.mainMenuDidoredHat = part("Hat", hero::kHat, hero::kBasicHat, cloak);
    // Of the head pieces only the plain hat is registered for recolouring; Helm and HatHelm are
    // given fixed steel and gold.
    gm.coloredImage.push_back(gm.mainMenuDidoredHat->GetComponent<ember::UIImage>());
    gm.mainMenuDidoredHatHelm = part("HatHelm", hero::kHat, hero::kHelmHat, gold);

    // Over the logo and the figure, under the wallet: lowered while a window is open.
    ember::UIImage* veil = ui::CreateImage(stage->transform(), "WindowShade", RectDef::Fill(), kShadeColor);
    // The veil only darkens. As it is no pointer target, it does not take presses meant for
    // something else.
    veil->raycastTarget = false;
    veil->gameObject()->SetActive(false);
    // Sits on the stage root and not on the veil, so it stays on an active object while the veil
    // itself is switched off.
    auto* shade = root->AddComponent<WindowShade>();
    shade->gm = &gm;
    shade->shade = veil->gameObject();
    // The list names fields, not objects, because the windows do not exist yet when the stage is
    // built. MainMenuUI is left out, so the plain menu is not in the shade's list. A new window
    // belongs here and in kWindows.
    shade->windows = {&GameManager::UpgradeUI,
                      &GameManager::CreditUI,
                      &GameManager::ExtrasUI,
                      &GameManager::InfoUI,
                      &GameManager::KeyBoardUI,
                      &GameManager::GamePadUI,
                      &GameManager::GuideUI,
                      &GameManager::ExitUI,
                      &GameManager::ModeLockedUI,
                      &GameManager::HardModeSwitchUI,
                      &GameManager::OptionsUI,
                      &GameManager::ColorUI,
                      &GameManager::ControlsUI,
                      &GameManager::SubscribeUI,
                      &GameManager::ResetUI,
                      &GameManager::CloudUI,
                      &GameManager::ChapterSelectUI,
                      &GameManager::CurrentSelectedChapterArea,
                      &GameManager::DifficultySelectUI,
                      &GameManager::HardModeStageSelectUI,
                      &GameManager::BonusUI};

    // The wallet and the star total, over every menu window.
    ember::Transform* wallet =
        ui::CreateElement(stage->transform(), "Wallet", RectDef::At({1, 1}, {-50, -40}, {620, 70}))
            ->transform();
    ui::CreateImage(wallet, "GemIcon", RectDef::At({0, 1}, {0, 0}, {64, 64}), pal::kText, 0, "gem")
        ->raycastTarget = false;
    // The "0" and the empty star text are starting values; the fields are kept so that the amounts
    // can be written later, and the dump reads them back.
    gm.gemCurrencyText = ui::CreateText(wallet, "GemCurrency", RectDef::At({0, 1}, {80, 0}, {260, 64}), "0",
                                        50, pal::kText, ember::HAlign::Left);
    ui::CreateImage(wallet, "StarIcon", RectDef::At({0, 1}, {350, 0}, {64, 64}), kOutlineColor, 0, "star")
        ->raycastTarget = false;
    gm.starCurrencyText = ui::CreateText(wallet, "StarCurrency", RectDef::At({0, 1}, {414, 0}, {210, 64}), "",
                                         50, pal::kText, ember::HAlign::Left);

    gm.MainMenuAnimator =
        root->AddComponent<ember::Animator>(ember::AnimatorController::Load(MainMenu::kController));
    // The controller shows the menu in its Awake, before this animator would wake.
    gm.MainMenuAnimator->Rebind();

    // Embers blowing up past the menu, and a fountain that the true ending lights.
    ember::ParticleSettings wind;
    wind.looping = true;
    wind.duration = 2;
    wind.rateOverTime = 30;
    // No bursts, only the steady rate. At 30 a second and at most 4 seconds of life, about 120
    // embers are alive at once, below the limit of 160.
    wind.bursts.clear();
    wind.maxParticles = 160;
    wind.startLifetime = 2.5f;
    wind.startLifetimeMax = 4.0f;
    wind.startSpeed = 1.0f;
    wind.startSpeedMax = 2.6f;
    wind.startSize = 0.15f;
    wind.startSizeMax = 0.4f;
    wind.endAlpha = 0;
    wind.startColor = {ember::Color(1.0f, 0.45f, 0.12f, 1), ember::Color(1.0f, 0.85f, 0.35f, 1)};
    wind.shape = ember::EmissionShape::Cone;
    wind.shapeAngle = 35;
    wind.shapeRadius = 9;
    // Slightly negative, so gravity lifts the embers a little where it would otherwise pull them
    // down.
    wind.gravityModifier = -0.02f;
    wind.additive = true;
    wind.sprite = ember::SpriteAtlas::Default().Get("dot");
    // Created in the scene and not under the canvas, so its position is in world units, unlike the
    // rest of the stage.
    ember::GameObject* windObj = scene.CreateObject("Wind");
    windObj->transform()->SetPosition(ember::Vec3{0, -3, 0});
    gm.Wind = windObj->AddComponent<ember::ParticleSystem>(wind);

    // A copy taken after wind is complete: lifetime, size, colours, sprite and blending carry
    // over, and a later change to them in wind changes the fountain too. Only the lines below
    // differ.
    ember::ParticleSettings fountain = wind;
    fountain.rateOverTime = 20;
    // Caps the spray: 20 a second living 2.5 to 4 seconds would average about 65 particles.
    fountain.maxParticles = 50;
    fountain.shapeAngle = 12;
    fountain.shapeRadius = 0.5f;
    fountain.startSpeed = 4;
    fountain.startSpeedMax = 6;
    // Positive here, so the faster, narrower jet slows and falls back, while the wind keeps
    // rising.
    fountain.gravityModifier = 0.3f;
    ember::GameObject* fountainObj = scene.CreateObject("Fountain");
    fountainObj->transform()->SetPosition(ember::Vec3{0, -3, 0});
    gm.Fountain = fountainObj->AddComponent<ember::ParticleSystem>(fountain);
    fountainObj->SetActive(false);
}

void BuildMainMenu(ember::Transform* canvas, GameManager& gm) {
    // The click handlers live on after this function returns, so they copy this pointer and the
    // member pointer of their own entry.
    GameManager* owner = &gm;
    // A fully transparent window over the whole canvas, so the stage shows through. Unlike the
    // other windows built here, it is left shown.
    ember::UIWindow* uw =
        ui::CreateWindow(canvas, "MainMenuUI", RectDef::Fill(), ember::Color{0, 0, 0, 0}, true);
    ember::GameObject* menu = uw->gameObject();
    ember::Transform* m = uw->transform();
    gm.MainMenuUI = menu;
    auto* changer = menu->AddComponent<SelectedButtonChanger>();

    float y = kMenuColumnTop;
    for (const MenuButton& b : kMenuButtons) {
        const RectDef at = RectDef::Centered({kMenuColumnX, y}, kMenuButtonSize);
        auto click = b.click;
        // Made before the button and in the same place, so the button covers it. Hiding the button
        // uncovers the lock, and the column keeps its spacing.
        ember::UIImage* lock =
            ui::CreateImage(m, std::string(b.name) + "Lock", at, kLockColor, pal::kButtonRadius);
        ui::CreateImage(lock->transform(), "Icon", RectDef::Centered({0, 0}, {70, 70}), pal::kTextDim, 0,
                        "lock")
            ->raycastTarget = false;
        // The Start button alone gets the accent colour; it is recognised by its field, not by its
        // position in the table.
        ember::Button* button = ui::CreateButton(
            m, b.name, at, Loc().Get(b.term), [owner, click] { (owner->*click)(); },
            b.button == &GameManager::StartButton ? pal::kAccentDark : pal::kButton);
        // A child of the button, so it disappears together with it and cannot frame a bare lock.
        ember::GameObject* outline = Outline(button->transform(), std::string(b.name) + "OutLine");
        gm.*b.button = button->gameObject();
        gm.*b.lock = lock->gameObject();
        gm.*b.outline = outline;
        if (b.button == &GameManager::StartButton) changer->FirstSelected = button->gameObject();
        y -= kMenuColumnStep;
    }

    // Information and the social reward come with their features; the group stays hidden.
    gm.InfoGroup = ui::CreateElement(m, "InfoGroup", RectDef::Fill())->gameObject();
    gm.InfoGroup->SetActive(false);

    // Half the span between the first and the last centre. With eight entries this is -232 * 7 / 2
    // = -812, so the row runs from -812 to 812.
    const float left = -kSmallButtonStep * float(std::size(kMenuRow) - 1) / 2;
    float x = left;
    for (const SmallButton& b : kMenuRow) {
        auto click = b.click;
        ui::CreateButton(m, b.name, RectDef::At({0.5f, 0}, {x, 70}, kSmallButtonSize), Loc().Get(b.term),
                         [owner, click] { (owner->*click)(); });
        x += kSmallButtonStep;
    }

    ember::Text* version = ui::CreateText(m, "Version", RectDef::At({0, 0}, {30, 170}, {520, 44}), "", 28,
                                          pal::kTextDim, ember::HAlign::Left);
    version->raycastTarget = false;
    version->gameObject()->AddComponent<VersionLabel>();
}

// ---- the upgrade shop ----

struct Entry {
    // Decides both which upgrade the entry stands for and which price it is given from
    // UpgradePrices.
    Upgrades::UpgradeType type;
    const char* name;
    const char* term;
    const char* icon;
};

// Order of the entries from left to right. The first one is selected when the shop opens.
constexpr Entry kEntries[] = {
    {Upgrades::UpgradeType::Heart, "UpgradeHeart", "Heart", "heart"},
    {Upgrades::UpgradeType::Attack, "UpgradeAttack", "Attack", "dagger"},
    {Upgrades::UpgradeType::Special, "UpgradeSpecial", "Special", "bolt"},
    {Upgrades::UpgradeType::Flying, "UpgradeFlying", "Fly", "wing"},
    {Upgrades::UpgradeType::Refund, "UpgradeRefund", "Refund", "gem"},
};

void BuildUpgradeWindow(ember::Transform* canvas, GameManager& gm) {
    GameManager* owner = &gm;
    Window w = MakeWindow(canvas, "UpgradeUI", "Upgrades", {1500, 860});
    gm.UpgradeUI = w.object;
    UpgradePrices prices;
    // Loaded once, before the loop asks for the price of each type.
    prices.LoadDefault();

    // One text shared by the five entries, which is why DumpMenus can read it from whichever entry
    // comes first.
    ember::Text* info =
        ui::CreateText(w.t, "Info", RectDef::Centered({0, -150}, {1300, 80}), "", 42, pal::kText);
    info->raycastTarget = false;

    constexpr Vec2 kEntrySize{250, 330};
    constexpr float kEntryStep = 280;
    // Two steps left of the centre, which centres exactly five entries: -560, -280, 0, 280 and
    // 560. Another entry needs a new start value and perhaps a wider window.
    float x = -kEntryStep * 2;
    ember::Button* first = nullptr;
    for (const Entry& e : kEntries) {
        // Created without a label or handler. The handler needs the Upgrades component, which can
        // be added only once the button exists, so it is set further down.
        ember::Button* b = ui::CreateButton(w.t, e.name, RectDef::Centered({x, 110}, kEntrySize), "", {});
        ember::Transform* bt = b->transform();
        auto* u = b->gameObject()->AddComponent<Upgrades>();
        u->upType = e.type;
        u->MobilePrice = prices.Of(e.type);
        u->Info = info;
        ember::UIImage* icon =
            ui::CreateImage(bt, "Icon", RectDef::Centered({0, 70}, {120, 120}), pal::kText, 0, e.icon);
        icon->raycastTarget = false;
        u->IconImages.push_back(icon);
        ember::Text* name =
            ui::CreateText(bt, "Name", RectDef::Centered({0, -25}, {230, 56}), Loc().Get(e.term), 36);
        name->raycastTarget = false;
        // A long name ("Special attack") shrinks to its entry's width.
        name->autoFit = true;
        name->minFontSize = 22;
        name->maxFontSize = 36;
        u->Level = ui::CreateText(bt, "Level", RectDef::Centered({0, -75}, {230, 50}), "", 32);
        u->Level->raycastTarget = false;
        ember::UIImage* gem =
            ui::CreateImage(bt, "GemImage", RectDef::Centered({-55, -130}, {44, 44}), pal::kText, 0, "gem");
        gem->raycastTarget = false;
        u->GemImage = gem->gameObject();
        u->PriceText = ui::CreateText(bt, "PriceText", RectDef::Centered({25, -130}, {150, 50}), "", 36,
                                      pal::kAccent, ember::HAlign::Left);
        u->PriceText->raycastTarget = false;
        u->OutLine = Outline(bt, "OutLine");
        // Pressing an entry only selects it; the purchase goes through Buy and
        // GameManager::Upgrade.
        b->onClick = [u] { u->Select(); };
        gm.UpgradeButtons.push_back(u);
        if (!first) first = b;
        x += kEntryStep;
    }

    // Created after the entries, so their way down to it has to be set in a second pass, when both
    // sides exist.
    ember::Button* buy = ui::CreateButton(
        w.t, "Buy", RectDef::At({0.5f, 0}, {-190, 70}, kBackButtonSize), Loc().Get("Buy"),
        [owner] { owner->Upgrade(); }, pal::kAccentDark);
    gm.BuyButton = buy->gameObject();
    // Down from any entry is the way to Buy, wherever the entry stands.
    for (Upgrades* u : gm.UpgradeButtons)
        if (auto* b = u->GetComponent<ember::Button>()) b->navDown = gm.BuyButton;
    // Buy and Back stand at -190 and 190; at 300 wide they leave 80 between them.
    BackButton(w, owner, {190, 70});
    w.SelectFirst(first);
}

// ---- the other windows ----

void BuildPlainWindows(ember::Transform* canvas, GameManager& gm) {
    GameManager* owner = &gm;

    Window credit = MakeWindow(canvas, "CreditUI", "Credits");
    // The same credits the ending rolls.
    Body(credit, Lines({"Ending/Credits"}), 34);
    credit.SelectFirst(BackButton(credit, owner));
    gm.CreditUI = credit.object;

    Window extras = MakeWindow(canvas, "ExtrasUI", "Extras");
    // Kept because it is the first selection; the other buttons need no handle. The column steps
    // down by 130 from 150 to -240.
    ember::Button* infoButton =
        ui::CreateButton(extras.t, "InfoButton", RectDef::Centered({0, 150}, kMenuButtonSize),
                         Loc().Get("About"), [owner] { owner->ClickInfoButton(); });
    ui::CreateButton(extras.t, "AlterSwitchButton", RectDef::Centered({0, 20}, kMenuButtonSize),
                     Loc().Get("Alternative Stages"), [owner] { owner->ClickAlterSwitchButton(); });
    ui::CreateButton(extras.t, "AchievementButton", RectDef::Centered({0, -110}, kMenuButtonSize),
                     Loc().Get("Achievements"), [owner] { owner->ClickAchievementButton(); });
    ui::CreateButton(extras.t, "SubscribeButton", RectDef::Centered({0, -240}, kMenuButtonSize),
                     Loc().Get("Subscribe"), [owner] { owner->ClickSubscribeButton(); });
    BackButton(extras, owner);
    extras.SelectFirst(infoButton);
    gm.ExtrasUI = extras.object;

    Window info = MakeWindow(canvas, "InfoUI", "About");
    Body(info, Lines({"About/Text"}));
    ember::Text* version =
        ui::CreateText(info.t, "Version", RectDef::At({0.5f, 0}, {0, 190}, {900, 50}), "", 34, pal::kTextDim);
    version->gameObject()->AddComponent<VersionLabel>();
    info.SelectFirst(BackButton(info, owner));
    gm.InfoUI = info.object;

    Window keys = MakeWindow(canvas, "KeyBoardUI", "Keyboard");
    // The table comes from the live bindings, so they have to be readable through GameInput at
    // this point of the build.
    BindingTable(keys, gm, false);
    keys.SelectFirst(BackButton(keys, owner));
    gm.KeyBoardUI = keys.object;

    Window pad = MakeWindow(canvas, "GamePadUI", "Gamepad");
    BindingTable(pad, gm, true);
    // Pictures of particular pads; the table above names every button for all of them.
    gm.XBoxPad =
        ui::CreateImage(pad.t, "XBoxPad", RectDef::At({0, 0}, {120, 120}, {120, 80}), pal::kTextDim, 12)
            ->gameObject();
    gm.PsPad = ui::CreateImage(pad.t, "PsPad", RectDef::At({1, 0}, {-120, 120}, {120, 80}), pal::kTextDim, 12)
                   ->gameObject();
    pad.SelectFirst(BackButton(pad, owner));
    gm.GamePadUI = pad.object;

    Window guide = MakeWindow(canvas, "GuideUI", "Guide");
    Body(guide, Lines({"Guide/Climb", "Guide/Gems", "Guide/Stars", "Guide/Upgrades"}), 38);
    guide.SelectFirst(BackButton(guide, owner));
    gm.GuideUI = guide.object;

    Window exit = MakeWindow(canvas, "ExitUI", "Exit", {900, 500});
    ember::Text* question = ui::CreateText(exit.t, "Question", RectDef::Centered({0, 20}, {800, 100}),
                                           Loc().Get("Exit Question"), 46);
    question->raycastTarget = false;
    // The game's name is a term of its own, so a translation names it once.
    auto* named = question->gameObject()->AddComponent<LocalizationReplacer>();
    named->StringToReplace = {"[App_Name]"};
    named->LocalizationKeys = {"App_Name"};
    ui::CreateButton(
        exit.t, "ExitButton", RectDef::At({0.5f, 0}, {-170, 80}, kBackButtonSize), Loc().Get("Quit"),
        [owner] { owner->ClickExitButton(); }, pal::kAccentDark);
    // Does the same as a Back button under another label. Being selected first, it is what Return
    // presses when the window opens, so leaving the game takes a deliberate move to Quit.
    ember::Button* stay = ui::CreateButton(exit.t, "Back", RectDef::At({0.5f, 0}, {170, 80}, kBackButtonSize),
                                           Loc().Get("Stay"), [owner] { owner->ClickMenuBackButton(); });
    exit.SelectFirst(stay);
    gm.ExitUI = exit.object;

    Window locked = MakeWindow(canvas, "ModeLockedUI", "Locked", {900, 500});
    ui::CreateText(locked.t, "Message", RectDef::Centered({0, 20}, {800, 120}), Loc().Get("Mode Locked"), 42)
        ->raycastTarget = false;
    locked.SelectFirst(BackButton(locked, owner));
    gm.ModeLockedUI = locked.object;

    // Opened by no button yet: the switch waits for the alternative stages to open.
    Window sw = MakeWindow(canvas, "HardModeSwitchUI", "Alternative Stages", {900, 500});
    ui::CreateText(sw.t, "Question", RectDef::Centered({0, 20}, {800, 120}), Loc().Get("Switch Question"), 42)
        ->raycastTarget = false;
    ui::CreateButton(
        sw.t, "SwitchYesButton", RectDef::At({0.5f, 0}, {-170, 80}, kBackButtonSize), Loc().Get("Yes"),
        [owner] { owner->ClickSwitchYesButton(); }, pal::kAccentDark);
    // No is selected first, for the same reason as Stay in the exit window.
    sw.SelectFirst(ui::CreateButton(sw.t, "Back", RectDef::At({0.5f, 0}, {170, 80}, kBackButtonSize),
                                    Loc().Get("No"), [owner] { owner->ClickMenuBackButton(); }));
    gm.HardModeSwitchUI = sw.object;

    // The reset, social-reward and cloud windows are built with their features
    // (BuildServiceWindows).

    // Every window is built shown so its parts wake; the menu opens them one at a time.
    for (ember::GameObject* g : {gm.UpgradeUI, gm.CreditUI, gm.ExtrasUI, gm.InfoUI, gm.KeyBoardUI,
                                 gm.GamePadUI, gm.GuideUI, gm.ExitUI, gm.ModeLockedUI, gm.HardModeSwitchUI})
        g->SetActive(false);
}

// ---- the dump ----

using WindowField = ember::GameObject* GameManager::*;
// Names and order as they appear in the dump. It also lists windows that are not built in these
// functions; while such a field is null, Shown reports it as not shown.
constexpr std::pair<const char*, WindowField> kWindows[] = {
    {"MainMenuUI", &GameManager::MainMenuUI},
    {"ChapterSelectUI", &GameManager::ChapterSelectUI},
    {"CurrentSelectedChapterArea", &GameManager::CurrentSelectedChapterArea},
    {"DifficultySelectUI", &GameManager::DifficultySelectUI},
    {"HardModeStageSelectUI", &GameManager::HardModeStageSelectUI},
    {"BonusUI", &GameManager::BonusUI},
    {"UpgradeUI", &GameManager::UpgradeUI},
    {"ColorUI", &GameManager::ColorUI},
    {"OptionsUI", &GameManager::OptionsUI},
    {"CreditUI", &GameManager::CreditUI},
    {"ExtrasUI", &GameManager::ExtrasUI},
    {"InfoUI", &GameManager::InfoUI},
    {"KeyBoardUI", &GameManager::KeyBoardUI},
    {"GamePadUI", &GameManager::GamePadUI},
    {"GuideUI", &GameManager::GuideUI},
    {"HardModeSwitchUI", &GameManager::HardModeSwitchUI},
    {"ModeLockedUI", &GameManager::ModeLockedUI},
    {"SubscribeUI", &GameManager::SubscribeUI},
    {"ExitUI", &GameManager::ExitUI},
    {"ResetUI", &GameManager::ResetUI},
    {"CloudUI", &GameManager::CloudUI},
};

// Takes null as not shown. It looks at the whole chain of parents, so a button that is active
// itself counts as hidden while its window is closed.
bool Shown(const ember::GameObject* g) {
    return g && g->activeInHierarchy();
}

// Writes the state of the menu under "menu" and changes nothing in the game. It reads the fields
// at the moment of the call.
void DumpMenus(const GameManager& gm, nlohmann::json& out) {
    nlohmann::json& m = out["menu"];
    // Made an array explicitly, so that with no window shown the result is an empty list and not
    // null.
    nlohmann::json windows = nlohmann::json::array();
    for (const auto& [name, field] : kWindows)
        if (Shown(gm.*field)) windows.push_back(name);
    m["windows"] = windows;
    nlohmann::json& buttons = m["buttons"];
    for (const MenuButton& b : kMenuButtons)
        buttons[b.term] = {
            {"shown", Shown(gm.*b.button)}, {"lock", Shown(gm.*b.lock)}, {"outline", Shown(gm.*b.outline)}};
    m["figure"] = {{"face", Shown(gm.mainMenuDidoredFace)},
                   {"helm", Shown(gm.mainMenuDidoredHelm)},
                   {"hat", Shown(gm.mainMenuDidoredHat)},
                   {"hatHelm", Shown(gm.mainMenuDidoredHatHelm)}};
    m["logo"] = Shown(gm.OtherLogo);
    // The key is left out when the text does not exist, which differs from an empty amount.
    if (gm.gemCurrencyText) m["gems"] = gm.gemCurrencyText->text;
    if (gm.starCurrencyText) m["stars"] = gm.starCurrencyText->text;
    if (gm.MainMenuAnimator) m["animation"] = std::string(gm.MainMenuAnimator->currentStateName());
    nlohmann::json ups = nlohmann::json::array();
    for (const Upgrades* u : gm.UpgradeButtons) {
        if (!u) continue;
        ups.push_back({{"name", u->gameObject()->name()},
                       {"level", u->currentLevel},
                       {"prices", u->CurrentPrice},
                       {"levelText", u->Level ? u->Level->text : std::string()},
                       {"priceText", u->PriceText ? u->PriceText->text : std::string()},
                       {"gemImage", Shown(u->GemImage)},
                       {"outline", Shown(u->OutLine)}});
    }
    nlohmann::json& shop = m["upgrades"];
    shop["entries"] = ups;
    // A null value means that nothing is selected, so it cannot be taken for an entry with an
    // empty name.
    shop["selected"] =
        gm.SelectedUpgrade ? nlohmann::json(gm.SelectedUpgrade->gameObject()->name()) : nullptr;
    shop["buy"] = Shown(gm.BuyButton);
    // The first entry speaks for all, as they share one text. With no entries the result is an
    // empty string.
    shop["info"] = !gm.UpgradeButtons.empty() && gm.UpgradeButtons.front() && gm.UpgradeButtons.front()->Info
                       ? gm.UpgradeButtons.front()->Info->text
                       : std::string();
    // The event system's current selection, which is separate from the upgrade chosen in the shop.
    const ember::GameObject* selected = ember::EventSystem::Get(gm.scene()).selected();
    m["selected"] = selected ? nlohmann::json(selected->name()) : nullptr;
}

}  // namespace

// The order matters: the stage comes first to lie at the back, and BuildPlainWindows comes last
// because its closing loop also hides the upgrade window and would meet a null field if that were
// not built yet.
void BuildMenus(ember::Scene& scene, GameManager& gm) {
    ember::Canvas* canvas = ui::CreateCanvas(scene, "MenuCanvas", kCanvasOrder);
    ember::Transform* c = ui::Of(canvas);
    BuildMenuStage(scene, c, gm);
    BuildMainMenu(c, gm);
    BuildUpgradeWindow(c, gm);
    BuildPlainWindows(c, gm);

    // The button that Return or the pad's A would press stands out clearly.
    std::vector<ember::Button*> buttons;
    // The true includes inactive objects. It is needed because the windows are already hidden
    // here, and their buttons would otherwise miss the tint. Buttons added to the canvas later
    // have to be given it separately.
    c->gameObject()->GetComponentsInChildren<ember::Button>(buttons, true);
    for (ember::Button* b : buttons) b->colors.highlighted = kSelectedTint;

    // Both handlers below keep this pointer after the function returns, so the GameManager has to
    // live as long as they can be called.
    GameManager* owner = &gm;
    // Cancel goes to MenuBackOut, whatever button is selected, while the Back buttons on screen
    // call ClickMenuBackButton.
    ember::EventSystem::Get(scene).SetCancelHandler([owner] { owner->MenuBackOut(); });
    scene.AddDumper(canvas, [owner](nlohmann::json& out) { DumpMenus(*owner, out); });
}

}  // namespace emberstep
