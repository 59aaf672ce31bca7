// Builds the colour and options windows and wires them into the controller.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/services/App.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"
#include "game/flow/ColorPalette.h"
#include "game/flow/GameManager.h"
#include "game/menus/CloudFolderPicker.h"
#include "game/menus/ColorEntries.h"
#include "game/menus/Colors.h"
#include "game/menus/FocusFrame.h"
#include "game/meta/AlternativeBestFit.h"
#include "game/meta/CameraLetterBox.h"
#include "game/templates/GhostTemplate.h"
#include "game/templates/HeroLook.h"
#include "game/templates/Panels.h"

namespace emberstep {

namespace {

using ember::RectDef;
using ember::Vec2;
namespace ui = ember::ui;
namespace pal = ember::UIPalette;
namespace hero = templates::hero;

// Beside the other menu windows, under the game-over panel.
constexpr int kCanvasOrder = 3;
// Opaque: the menu's logo and figure stay up behind the windows and would show through.
constexpr ember::Color kWindowFace{pal::kPanel.r, pal::kPanel.g, pal::kPanel.b, 1};
// The height comes from options_rows, the namespace that also places the rows, so the window and
// its rows are changed in one place.
constexpr Vec2 kOptionsSize{1180, options_rows::kWindowHeight};
// Half the width is 820, and the outermost entry reaches 410 + 1.5 * 165 + 75 = 732.5 from the
// middle, so a wider step or larger entries eat into a margin of under 90 units.
constexpr Vec2 kColorSize{1640, 880};
constexpr Vec2 kBackSize{300, 100};
// Hand buttons sit on a light face, so both the chosen colour and the dark
// "not chosen" colour read on them.
constexpr ember::Color kHandFace{0.60f, 0.63f, 0.70f, 1};
constexpr Vec2 kEntrySize{150, 150};
// One entry with its chosen frame is 150 + 14 = 164 wide, so a step of 165 keeps the frames of two
// neighbours just apart.
constexpr float kEntryStep = 165;
constexpr float kFirstRowY = 150;
constexpr float kSideX = 410;  // the hero's entries left of the middle, the enemies' right of it
// The 1.5 in BuildColors is the middle of columns 0 to 3 and is written out there, so it has to
// change together with this count.
constexpr int kEntryColumns = 4;
constexpr Vec2 kPaletteSwitchSize{440, 100};
// Wide enough for a folder's path; a long one shrinks its caption to fit.
constexpr Vec2 kCloudFolderSize{640, 80};

// The name of the entry's button: "PlayerColorBlue", "EnemyColorRed".
std::string EntryName(const ColorEntryDef& e) {
    // A type other than enemyColor gets the player prefix, the same split BuildColors uses to
    // choose a side. The chosen frame's name is built from this one by adding "Chosen".
    return std::string(e.coltype == Colors::ColorType::enemyColor ? "EnemyColor" : "PlayerColor") + e.color;
}

ember::Text* Title(ember::Transform* parent, std::string_view text, float y, float height = 110,
                   float size = 80) {
    // Anchored to the top middle of the parent, so y is negative going down: -20 puts the title 20
    // units below the upper edge.
    ember::Text* t =
        ui::CreateText(parent, "Title", RectDef::At({0.5f, 1}, {0, y}, {900, height}), text, size);
    t->bold = true;
    t->gameObject()->AddComponent<AlternativeBestFit>();
    return t;
}

// The box spans x from -540 to -120 and the text is left-aligned, so captions of any length start
// on one line. The sliders begin at 200 - 280 = -80, which leaves 40 units between the two.
ember::Text* RowLabel(ember::Transform* parent, const char* name, std::string_view text, float y) {
    return ui::CreateText(parent, name, RectDef::Centered({-330, y}, {420, 90}), text, 46, pal::kTextDim,
                          ember::HAlign::Left);
}

// The handler keeps the bare manager pointer, so the manager must outlive the button. The name is
// passed in because each window's Back button has its own.
ember::Button* BackButton(ember::Transform* parent, const char* name, GameManager* gm, float bottom = 40,
                          Vec2 size = kBackSize) {
    ember::Localization& loc = ember::Localization::Main();
    return ui::CreateButton(parent, name, RectDef::At({0.5f, 0}, {0, bottom}, size), loc.Get("Options/Back"),
                            [gm] { gm->ClickMenuBackButton(); });
}

ember::UIWindow* MakeWindow(ember::Transform* canvas, const char* name, Vec2 size) {
    // Escape and the pad's B lead back through the menu's own handling of every window.
    return ui::CreateWindow(canvas, name, RectDef::Centered({0, 0}, size), kWindowFace, false);
}

// A hand layout button: a small picture of the pads above its caption; the
// picture and the caption are what the choice colours.
ember::Button* HandButton(ember::Transform* parent, const char* name, float x, float y,
                          std::string_view caption, bool moveOnLeft, ember::UIImage*& image,
                          ember::Text*& text, std::function<void()> onClick) {
    // The button gets an empty caption because the text is made separately below, under the
    // picture.
    ember::Button* b =
        ui::CreateButton(parent, name, RectDef::Centered({x, y}, {300, options_rows::kHandHeight}), "",
                         std::move(onClick), kHandFace);
    ember::Transform* t = b->transform();
    // The built-in label is switched off, not removed, and the lookup is checked in case the
    // button has none.
    if (ember::Transform* label = t->Find("Label")) label->gameObject()->SetActive(false);
    // The pads in miniature: the movement pad (two dots) on its side, the action pad on the other.
    image = ui::CreateImage(t, "Pads", RectDef::Centered({0, 28}, {200, 56}), pal::kText, 12);
    // The picture and the marks on it take no pointer hits, so a press on them still counts for
    // the button beneath.
    image->raycastTarget = false;
    // With moveOnLeft the dots land at -62 - 22 = -84 and -62 + 22 = -40, and the action mark at
    // 62; otherwise the three are mirrored. The outer dot's edge reaches 84 + 15 = 99, just inside
    // the picture's half width of 100, so larger dots or offsets would stick out.
    const float moveX = moveOnLeft ? -62 : 62;
    for (float dx : {-22.0f, 22.0f}) {
        // The marks use the button's face colour, so they look like holes in the picture and stay
        // readable when the picture itself is recoloured.
        ember::UIImage* dot = ui::CreateImage(image->transform(), "Move",
                                              RectDef::Centered({moveX + dx, 0}, {30, 30}), kHandFace, 15);
        dot->raycastTarget = false;
    }
    ember::UIImage* act = ui::CreateImage(image->transform(), "Action",
                                          RectDef::Centered({-moveX, 0}, {44, 44}), kHandFace, 22);
    act->raycastTarget = false;
    // Both image and text are references to the caller's pointers; BuildOptions passes the
    // manager's own fields, so they are filled in as the button is built.
    text = ui::CreateText(t, "Caption", RectDef::Centered({0, -36}, {280, 56}), caption, 38, pal::kText);
    text->bold = true;
    text->autoFit = true;
    text->minFontSize = 24;
    text->maxFontSize = 38;
    return b;
}

void BuildOptions(ember::Transform* canvas, GameManager& gm) {
    namespace row = options_rows;
    ember::Localization& loc = ember::Localization::Main();
    // The click and slide handlers copy this pointer and run long after the function has returned,
    // so the manager must outlive the window.
    GameManager* owner = &gm;
    ember::UIWindow* window = MakeWindow(canvas, "OptionsUI", kOptionsSize);
    ember::Transform* w = ui::Of(window);
    Title(w, loc.Get("Options/Options"), -row::kTitleTop, 100, 72);

    RowLabel(w, "MusicLabel", loc.Get("Options/Music"), row::kMusic);
    ember::Slider* music =
        ui::CreateSlider(w, "MusicSlider", RectDef::Centered({200, row::kMusic}, {560, 60}), 10,
                         [owner](float v) { owner->SlideMusicVolume(v); });
    RowLabel(w, "SoundLabel", loc.Get("Options/Sound"), row::kSound);
    ember::Slider* sound =
        ui::CreateSlider(w, "SoundSlider", RectDef::Centered({200, row::kSound}, {560, 60}), 8,
                         [owner](float v) { owner->SlideSFXVolume(v); });
    // Assigned, not appended, so building again replaces old slider pointers instead of keeping
    // them. The state dump reads the first element of each list.
    gm.MusicSliders = {music};
    gm.SoundSliders = {sound};

    RowLabel(w, "HandLabel", loc.Get("Options/Hand"), row::kHand);
    // Right-handed play keeps the movement pad under the left thumb and the actions under the right.
    ember::Button* left =
        HandButton(w, "LeftHandButton", 40, row::kHand, loc.Get("Options/Left Handed"), false,
                   gm.LeftHandImage, gm.LeftHandText, [owner] { owner->ClickLeftHandButton(); });
    ember::Button* right =
        HandButton(w, "RightHandButton", 360, row::kHand, loc.Get("Options/Right Handed"), true,
                   gm.RightHandImage, gm.RightHandText, [owner] { owner->ClickRightHandButton(); });
    // Only left and right are linked here; up and down wait until the rows below exist.
    left->navRight = right->gameObject();
    right->navLeft = left->gameObject();

    RowLabel(w, "ShakeLabel", loc.Get("Options/Shake"), row::kShake);
    ember::Button* shake =
        ui::CreateButton(w, "ShakeButton", RectDef::Centered({200, row::kShake}, {300, row::kButtonHeight}),
                         loc.Get("Options/Shake On"), [owner] { owner->ClickShakeButton(); });
    // The caption starts with the "on" wording whatever shakeOption holds. The manager is handed
    // the text itself, so it can be rewritten without searching for the button.
    gm.ShakeText = shake->gameObject()->GetComponentInChildren<ember::Text>(true);

    RowLabel(w, "DisplayLabel", loc.Get("Options/Display"), row::kDisplay);
    ember::Button* full = ui::CreateButton(
        w, "FullScreenButton", RectDef::Centered({200, row::kDisplay}, {300, row::kButtonHeight}),
        loc.Get("Options/Full Screen"), [owner] { owner->ClickFullScreenButton(); });

    RowLabel(w, "CloudFolderLabel", loc.Get("Options/Cloud Folder"), row::kCloudFolder);
    // This row is a plain image turned into a control by its CloudFolderPicker, which supplies the
    // graphic, caption, click handler and navigation links a button would. The state dump finds
    // the object by this name, so renaming it drops the folder from the dump.
    ember::UIImage* face =
        ui::CreateImage(w, "CloudFolderButton", RectDef::Centered({220, row::kCloudFolder}, kCloudFolderSize),
                        pal::kButton, pal::kButtonRadius);
    auto* cloud = face->gameObject()->AddComponent<CloudFolderPicker>();
    cloud->targetGraphic = face;
    cloud->caption = ui::CreateText(face->transform(), "Label", RectDef::Fill(8), "", 40);
    cloud->caption->bold = true;
    cloud->caption->autoFit = true;
    cloud->caption->minFontSize = 14;
    cloud->caption->maxFontSize = 40;
    // A click moves one step forward. The captured picker is the component that holds the handler,
    // so the pointer lasts as long as the handler does.
    cloud->onClick = [cloud] { cloud->Step(1); };
    // The default Back size is tied to the colour window; here the height follows the row buttons
    // and the offset comes from the row table.
    ember::Button* back =
        BackButton(w, "OptionsBackButton", owner, row::kBackBottom, {kBackSize.x, row::kButtonHeight + 10});
    AddAssistRows(w, gm);

    // The hand buttons sit off the column of the others, so up and down are spelled out:
    // nearest-in-line would step from the sliders straight past them.
    sound->navDown = right->gameObject();
    // Both hand buttons lead up to the sound slider and down to the shake button, so either choice
    // passes through the same neighbours.
    for (ember::Button* hand : {left, right}) {
        hand->navUp = sound->gameObject();
        hand->navDown = shake->gameObject();
    }
    // Going back up lands on the right hand button whichever one was left: left, down to shake,
    // then up gives right.
    shake->navUp = right->gameObject();
    shake->navDown = full->gameObject();
    full->navDown = cloud->gameObject();
    // The picker and Back are linked in both directions, because the picker is wider and centred
    // at 220 while Back sits on the window's middle line.
    cloud->navUp = full->gameObject();
    cloud->navDown = back->gameObject();
    back->navUp = cloud->gameObject();
    // Called after the picker and Back are linked to each other, because it receives both
    // controls; moving it earlier would let the lines above overwrite any link it sets on them.
    AddGhostRow(w, gm, cloud, back);
    window->firstSelected = music->gameObject();
    gm.OptionsUI = window->gameObject();
}

// One entry of the colour window at `at` under `parent`.
Colors* ColorEntry(ember::Transform* parent, const ColorEntryDef& def, Vec2 at, const ColorPalette& palette) {
    // The same base name serves the button and its chosen frame, so the two can be paired up in
    // the scene.
    const std::string name = EntryName(def);
    // Made first, so it is drawn behind the entry: a frame around the chosen one.
    ember::UIImage* chosen =
        ui::CreateImage(parent, name + "Chosen", RectDef::Centered(at, kEntrySize + Vec2{14, 14}),
                        pal::kAccent, pal::kButtonRadius + 4);
    chosen->raycastTarget = false;
    // The click handler is left empty because it needs the Colors component, which can only be
    // added once the button's object exists.
    ember::Button* b =
        ui::CreateButton(parent, name, RectDef::Centered(at, kEntrySize), "", {}, pal::kPanelLight);
    ember::Transform* t = b->transform();
    if (ember::Transform* label = t->Find("Label")) label->gameObject()->SetActive(false);
    auto* entry = b->gameObject()->AddComponent<Colors>();
    entry->coltype = def.coltype;
    entry->Color = def.color;
    entry->RequiredStar = def.requiredStar;
    // Find gives null for a colour name the palette lacks, and the disc then falls back to the
    // plain text colour. The pointer must not be kept: the palette is a local of BuildColors and
    // is gone when that returns.
    const ember::ColorGradient* g = palette.Find(def.color);
    entry->ColorImage =
        ui::CreateImage(t, "ColorImage", RectDef::Centered({0, 14}, {96, 96}), g ? g->max : pal::kText, 48);
    entry->ColorImage->raycastTarget = false;
    entry->ColorName = ui::CreateText(t, "ColorName", RectDef::Centered({0, -54}, {140, 40}), def.color, 28);
    // The frame is a sibling of the button, not a child, so it does not follow the button's active
    // state and has to be switched through this pointer.
    entry->Chosen = chosen->gameObject();
    // Shade, padlock, star and price all hang under this one element, so a single switch shows or
    // hides them. It is made last to be drawn over the disc and the name, which stay visible
    // through the 0.6 shade.
    ember::RectTransform* lock = ui::CreateElement(t, "Lock", RectDef::Fill());
    ember::UIImage* shade =
        ui::CreateImage(lock->transform(), "Shade", RectDef::Fill(), {0, 0, 0, 0.6f}, pal::kButtonRadius);
    shade->raycastTarget = false;
    ember::UIImage* icon = ui::CreateImage(lock->transform(), "LockIcon",
                                           RectDef::Centered({0, 14}, {60, 60}), pal::kText, 0, "lock");
    icon->raycastTarget = false;
    ember::UIImage* star = ui::CreateImage(lock->transform(), "Star", RectDef::Centered({-26, -52}, {34, 34}),
                                           pal::kAccent, 0, "star");
    star->raycastTarget = false;
    entry->LockRequireStar =
        ui::CreateText(lock->transform(), "LockRequireStar", RectDef::Centered({28, -52}, {80, 40}),
                       std::to_string(def.requiredStar), 34, pal::kText, ember::HAlign::Left);
    entry->Lock = lock->gameObject();
    b->onClick = [entry] { entry->SelectColor(); };
    return entry;
}

// Returns the entries in content order for the state dump. The vector only points at components
// that belong to their game objects.
std::vector<Colors*> BuildColors(ember::Transform* canvas, GameManager& gm) {
    ember::Localization& loc = ember::Localization::Main();
    GameManager* owner = &gm;
    ember::UIWindow* window = MakeWindow(canvas, "ColorUI", kColorSize);
    ember::Transform* w = ui::Of(window);
    ember::Text* title = Title(w, loc.Get("Colors/Colors"), -20);

    ColorPalette palette;
    palette.LoadDefault();
    ColorEntries content;
    content.LoadDefault();

    // Previews: a strip in the hero's colour under the title, the hero and two enemies.
    ember::UIImage* strip =
        ui::CreateImage(w, "ColorSample", RectDef::At({0.5f, 1}, {0, -135}, {700, 10}), pal::kText, 5);
    // These lists are handed to each entry in the loop below, so they must be complete before it;
    // a sample added later would not reach the entries. The eyes stay out of them and keep their
    // white tint.
    std::vector<ember::UIImage*> heroSamples, enemySamples;
    // The hero as he is drawn in play and on the menu (HeroLook.h): body, eyes and cap,
    // turned to face the window's middle.
    constexpr float kSamplePx = 150 / hero::kBody.size.x;
    const Vec2 sampleAt{-kSideX, -215};  // a little low, so the cap clears the entries
    auto samplePart = [&](const char* name, const hero::Part& p, const char* sprite, ember::Color c) {
        // Offset and size share one scale that makes the body 150 units wide, and x is negated to
        // turn the figure. A part half a body width to the right of centre ends up 75 units left
        // of sampleAt.
        const Vec2 at = sampleAt + Vec2{-p.at.x, p.at.y} * kSamplePx;
        ember::UIImage* i = ui::CreateImage(
            w, name, RectDef::Centered(at, Vec2{p.size.x, p.size.y} * kSamplePx), c, 0, sprite);
        i->raycastTarget = false;
        return i;
    };
    // Body, then eyes, then cap: later images are drawn over earlier ones, so this order must
    // stay.
    heroSamples.push_back(samplePart("HeroSample", hero::kBody, hero::kBody.sprite, pal::kText));
    // The name goes by the part's own x, before mirroring, so "HeroSampleEyeL" appears on the
    // right of the preview.
    for (const hero::Part& eye : {hero::kEyeLeft, hero::kEyeRight})
        samplePart(eye.at.x < 0 ? "HeroSampleEyeL" : "HeroSampleEyeR", eye, eye.sprite, {1, 1, 1, 1});
    // The cap wears the upper end of the hero's colour, repainted with the menus.
    gm.coloredImage.push_back(samplePart("HeroSampleHat", hero::kHat, hero::kBasicHat, pal::kText));
    // The two enemies sit 75 either side of the column's middle and are 130 wide, which leaves 20
    // units between them.
    enemySamples.push_back(ui::CreateImage(
        w, "SpiritSample", RectDef::Centered({kSideX - 75, -200}, {130, 130}), pal::kText, 0, "spirit"));
    enemySamples.push_back(ui::CreateImage(
        w, "AlienSample", RectDef::Centered({kSideX + 75, -200}, {130, 130}), pal::kText, 0, "alien"));
    for (ember::UIImage* i : heroSamples) i->raycastTarget = false;
    for (ember::UIImage* i : enemySamples) i->raycastTarget = false;

    ember::Text* heroLabel = ui::CreateText(w, "HeroLabel", RectDef::Centered({-kSideX, 260}, {400, 60}),
                                            loc.Get("Colors/Hero"), 40);
    ember::Text* enemyLabel = ui::CreateText(w, "EnemyLabel", RectDef::Centered({kSideX, 260}, {400, 60}),
                                             loc.Get("Colors/Enemies"), 40);
    // Appended, unlike the slider lists, because these lists can hold texts from elsewhere that
    // must be kept.
    gm.coloredText.push_back(title);
    gm.coloredText.push_back(heroLabel);
    gm.reverseColoredText.push_back(enemyLabel);

    std::vector<Colors*> entries;
    // Each side counts its own entries, so hero and enemy colours may be mixed in the content
    // without leaving gaps in either grid.
    int index[2] = {0, 0};
    for (const ColorEntryDef& def : content.entries) {
        const int side = def.coltype == Colors::ColorType::enemyColor ? 1 : 0;
        const int i = index[side]++;
        // Two rows of four for each side, the previews under them.
        const float x = (side == 0 ? -kSideX : kSideX) + (float(i % kEntryColumns) - 1.5f) * kEntryStep;
        // The sixth hero entry has i = 5, so column 1 and row 1: x = -410 - 0.5 * 165 = -492.5, y
        // = 150 - 165 = -15. A ninth entry on one side would land at y = -180, on top of the
        // previews.
        const float y = kFirstRowY - float(i / kEntryColumns) * kEntryStep;
        Colors* e = ColorEntry(w, def, {x, y}, palette);
        e->coloredUISample = strip;
        e->coloredPlayerSamples = heroSamples;
        e->coloredEnemySamples = enemySamples;
        entries.push_back(e);
    }
    // The first entry in content order, whichever side it is on, is marked and takes the opening
    // focus. With no entries the window is left without a first selection.
    if (!entries.empty()) {
        entries.front()->FirstColor = true;
        window->firstSelected = entries.front()->gameObject();
    }
    BackButton(w, "ColorBackButton", owner);
    // The colour-blind-safe palette: beside Back, off the entries' grid.
    ember::Button* safe =
        ui::CreateButton(w, "ColorBlindButton", RectDef::At({0.5f, 0}, {-560, 40}, kPaletteSwitchSize),
                         loc.Get(GameManager::kPaletteOffTerm), [owner] { owner->ClickColorBlindButton(); });
    gm.ColorBlindText = safe->gameObject()->GetComponentInChildren<ember::Text>(true);
    // The button was made with the "off" caption, so this runs only once ColorBlindText points at
    // the text to be updated.
    gm.ShowPaletteChoice();
    gm.ColorUI = window->gameObject();
    return entries;
}

}  // namespace

// The windows are built first because the focus frame at the end takes their pointers from the
// manager. BuildOptions and BuildColors set theirs here, and ControlsUI has to be set by the time
// BuildControlWindow returns.
void BuildOptionWindows(ember::Scene& scene, GameManager& gm) {
    ember::Canvas* canvas = ui::CreateCanvas(scene, "OptionsCanvas", kCanvasOrder);
    ember::Transform* root = ui::Of(canvas);
    BuildOptions(root, gm);
    const std::vector<Colors*> entries = BuildColors(root, gm);
    BuildControlWindow(root, gm);

    // Made after the windows, so it is drawn over them; white, apart from the accent
    // that marks the chosen colours.
    ember::RectTransform* frame =
        ui::CreateElement(root, "FocusFrame", RectDef::At({0, 0}, {0, 0}, {100, 100}));
    // With the pivot in the middle, the frame's position is its centre and a change of size grows
    // it evenly on all sides.
    frame->pivot = {0.5f, 0.5f};
    // Top, bottom, left and right. Each bar is anchored along a whole edge with no extra length,
    // so it stretches with the frame, while its pivot on that edge keeps the 6 units of thickness
    // inside.
    const RectDef bars[] = {{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 6}},
                            {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 6}},
                            {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {6, 0}},
                            {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {6, 0}}};
    for (const RectDef& bar : bars)
        ui::CreateImage(frame->transform(), "Bar", bar, pal::kText)->raycastTarget = false;
    frame->gameObject()->SetActive(false);
    // The component sits on the canvas's object, not on the frame, because the frame itself starts
    // inactive.
    auto* focus = canvas->gameObject()->AddComponent<FocusFrame>();
    focus->windows = {gm.OptionsUI, gm.ColorUI, gm.ControlsUI};
    focus->frame = frame;

    // The camera may be absent, and the check for an existing component keeps a second letterbox
    // from being added.
    if (gm.gameCamera && !gm.gameCamera->GetComponent<CameraLetterBox>())
        gm.gameCamera->gameObject()->AddComponent<CameraLetterBox>();

    GameManager* owner = &gm;
    // The entries are captured by copy because the local vector ends with this function. The
    // pointers inside it and the manager must stay alive for as long as the dumper can be called.
    scene.AddDumper(&gm, [owner, entries](nlohmann::json& out) {
        const GameManager& g = *owner;
        nlohmann::json& o = out["options"];
        o["shown"] = g.OptionsUI && g.OptionsUI->activeInHierarchy();
        o["MusicVolume"] = g.currentMusicVolume;
        o["SoundVolume"] = g.currentSoundVolume;
        o["currentHand"] = g.currentHand();
        o["shake"] = g.shakeOption;
        o["fullScreen"] = ember::App::Instance().IsFullScreen();
        // The key is written only if the object is found by name and carries a picker; otherwise
        // the dump goes out without it.
        if (ember::GameObject* b = owner->scene().Find("CloudFolderButton"))
            if (auto* picker = b->GetComponent<CloudFolderPicker>()) o["cloudFolder"] = picker->Current();
        // The slider's own value is written beside the stored volume, so a control that has
        // drifted from the setting shows up in the dump. An empty list or a null slider just
        // leaves the key out.
        if (!g.MusicSliders.empty() && g.MusicSliders.front())
            o["musicSlider"] = g.MusicSliders.front()->value();
        if (!g.SoundSliders.empty() && g.SoundSliders.front())
            o["soundSlider"] = g.SoundSliders.front()->value();
        nlohmann::json& c = out["colors"];
        c["shown"] = g.ColorUI && g.ColorUI->activeInHierarchy();
        c["playerColorData"] = g.playerColorData;
        c["enemyColorData"] = g.enemyColorData;
        c["colorButtonData"] = g.colorButtonData;
        c["colorBlindPalette"] = g.colorBlindPalette;
        nlohmann::json list = nlohmann::json::array();
        // Each entry writes its state into a fresh object, and the array keeps the order in which
        // the entries were built. It stays an empty array when there are none.
        for (const Colors* e : entries) {
            nlohmann::json j;
            e->DumpState(j);
            list.push_back(std::move(j));
        }
        c["entries"] = std::move(list);
    });
}

}  // namespace emberstep
