// Builds the in-game display and the pause screen, wires them into the controller
// and adds their state to the scene's dump.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/UI.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/meta/PlatformSpecificEvent.h"
#include "game/meta/SelectedButtonChanger.h"
#include "game/meta/Tutorials.h"
#include "game/templates/Panels.h"
#include "game/ui/TextBacking.h"

namespace emberstep {

namespace {
using ember::RectDef;
using ember::Vec2;
namespace ui = ember::ui;
namespace pal = ember::UIPalette;

// Above the touch pads (1), below the game-over panel (5).
constexpr int kHudOrder = 2;
// Must stay above both orders named above: the pause window is drawn over the display (2) and over
// the game-over panel (5).
constexpr int kPauseOrder = 6;
constexpr ember::Color kClear{0, 0, 0, 0};
constexpr ember::Color kDim{0, 0, 0, 0.6f};
constexpr ember::Color kHeart{0.93f, 0.25f, 0.35f, 1};
constexpr ember::Color kHeartTrack{0.25f, 0.08f, 0.12f, 0.85f};
constexpr ember::Color kGem{0.45f, 0.85f, 1.0f, 1};
constexpr ember::Color kFaceSkin{1.0f, 0.86f, 0.66f, 1};
constexpr ember::Color kFaceInk{0.16f, 0.1f, 0.1f, 1};
// White at 22% opacity, the unfilled part of the wing picture. BuildHand lays the accent-coloured
// fill over it in the same rectangle, so what the fill leaves out stays faintly visible.
constexpr ember::Color kWingDim{1, 1, 1, 0.22f};
constexpr ember::Color kKeyCap{0.9f, 0.92f, 1.0f, 0.16f};
// The key display's caps and labels, in reference units.
constexpr float kKeyFont = 28, kKeyCapPad = 26, kKeyGap = 10, kKeyLabelGap = 8, kKeyItemGap = 40,
                kKeyCapHeight = 48, kKeyPlatePad = 6;
constexpr float kFaceSize = 150;
constexpr float kAbilitySize = 130;
constexpr float kAbilityEdge = 110;  // centre of an ability button from the screen edge
// The two ability buttons share one x, so their y values must differ by more than kAbilitySize:
// 775 - 620 = 155, which leaves 25 between them.
constexpr float kSpecialY = 620;     // from the bottom: above the action pad's reach
constexpr float kWingY = 775;
constexpr float kStoryTrackWidth = 300;  // the marker moves over its middle 250
// Narrow enough to clear the hero's health bar (it ends 645 from the left edge)
// on a 16:9 screen.
constexpr float kBossBarWidth = 560;

// A face of the hero: a round head, two eyes and a mouth, framed in the colour of its mood.
ember::GameObject* FacePart(ember::Transform* parent, const char* name, ember::Color frame, int mood) {
    // Fills its parent, so the faces made under different parents of one size cover the same
    // square and can replace each other.
    ember::RectTransform* root = ui::CreateElement(parent, name, RectDef::Fill());
    ember::Transform* t = root->transform();
    // A corner radius of half the size turns the square into a disc of radius 75. The head is
    // inset by 10 with its radius cut by the same 10, to 65, which leaves an even ring of the
    // mood's colour.
    ui::CreateImage(t, "Frame", RectDef::Fill(), frame, kFaceSize * 0.5f);
    ui::CreateImage(t, "Head", RectDef::Fill(10), kFaceSkin, kFaceSize * 0.5f - 10);
    // Mood 2 gets lower and flatter eyes: at 14 instead of 18, and 12 high instead of 20.
    const float eyeY = mood == 2 ? 14 : 18;
    for (float x : {-26.0f, 26.0f})
        ui::CreateImage(t, x < 0 ? "EyeL" : "EyeR",
                        RectDef::Centered({x, eyeY}, {18, mood == 2 ? 12.0f : 20.0f}), kFaceInk, 9);
    switch (mood) {
        case 0: {  // a smile: the lower part of a ring
            ember::UIImage* m =
                ui::CreateImage(t, "Mouth", RectDef::Centered({0, -12}, {66, 56}), kFaceInk, 0, "ring");
            // The ring is 56 high around -12, so its bottom is at -40. Filling 0.42 of it from
            // there keeps about 23.5 units, from -40 up to roughly -16.5: the curve of a smile.
            m->fillMethod = ember::UIImage::FillMethod::Vertical;
            m->fillOrigin = ember::UIImage::kOriginBottom;
            m->fillAmount = 0.42f;
            break;
        }
        case 1:
            ui::CreateImage(t, "Mouth", RectDef::Centered({0, -30}, {46, 10}), kFaceInk, 5);
            break;
        default: {  // a frown and a drop of sweat
            ember::UIImage* m =
                ui::CreateImage(t, "Mouth", RectDef::Centered({0, -52}, {60, 50}), kFaceInk, 0, "ring");
            // The same trick from the other end: this ring's top is at -52 + 25 = -27, and 0.4 of
            // its 50 units keeps the arc from there down to -47, curving the other way.
            m->fillMethod = ember::UIImage::FillMethod::Vertical;
            m->fillOrigin = ember::UIImage::kOriginTop;
            m->fillAmount = 0.4f;
            ui::CreateImage(t, "Sweat", RectDef::Centered({44, 30}, {16, 24}), {0.5f, 0.8f, 1, 0.9f}, 8);
            break;
        }
    }
    return root->gameObject();
}

// The hearts, the face and the gems, top left.
void BuildPlayerHud(ember::Transform* hud, GameManager& gm) {
    ember::RectTransform* panel = ui::CreateElement(hud, "PlayerHud", RectDef::Fill());
    // The builders hand their parts to the controller as plain pointers, which the controller and
    // DumpHud read later. A part that is rebuilt or moved elsewhere needs its pointer set again.
    gm.PlayerHud = panel->gameObject();
    ember::Transform* p = panel->transform();

    ember::RectTransform* face =
        ui::CreateElement(p, "Face", RectDef::At({0, 1}, {40, -40}, {kFaceSize, kFaceSize}));
    // All three faces are created active in the same square. DumpHud tests them in the order good,
    // normal, bad and reports the first whose own flag is on, so its answer is only meaningful
    // when one is left on.
    gm.zaradiGood = FacePart(face->transform(), "zaradiGood", pal::kGood, 0);
    gm.zaradiNormal = FacePart(face->transform(), "zaradiNormal", pal::kAccent, 1);
    gm.zaradiBad = FacePart(face->transform(), "zaradiBad", pal::kBad, 2);

    ember::UIImage* track =
        ui::CreateImage(p, "HealthBar", RectDef::At({0, 1}, {215, -52}, {430, 58}), kHeartTrack, 29);
    gm.playerHealthUI = ui::CreateImage(track->transform(), "playerHealthUI", RectDef::Fill(), kHeart, 29);
    // The bar is drawn by fillAmount, not by resizing, so its rounded shape stays fixed. DumpHud
    // reports the same fillAmount as healthFill.
    gm.playerHealthUI->fillMethod = ember::UIImage::FillMethod::Horizontal;
    ui::CreateImage(track->transform(), "HeartIcon", RectDef::At({0, 0.5f}, {-18, 0}, {78, 78}), kHeart, 0,
                    "heart");
    gm.healthText = ui::CreateText(track->transform(), "healthText", RectDef::Fill(), "", 38, pal::kText);
    gm.healthText->bold = true;
    gm.healthText->shadow = true;

    ui::CreateImage(p, "GemIcon", RectDef::At({0, 1}, {205, -128}, {62, 62}), kGem, 0, "gem");
    // Shifted left by the plate's own padding, so that the text still begins at 280 with that
    // padding in front of it. The plate is made before the text it lies under, which is why its
    // label can only be set further down.
    TextBacking* gemBacking =
        TextBacking::Create(p, "gemBacking", {0, 1}, {280 - TextBacking::kPadX, -130}, 60);
    gm.gemText = ui::CreateText(p, "gemText", RectDef::At({0, 1}, {280, -130}, {300, 60}), "", 44, pal::kText,
                                ember::HAlign::Left);
    gm.gemText->bold = true;
    gm.gemText->shadow = true;
    gemBacking->label = gm.gemText;
}

// A title over the mode panel, top centre.
// Texts up there sit over whatever the stage puts behind them, light blocks too,
// so each gets a dark plate.
ember::Text* PanelTitle(ember::Transform* panel, const char* name) {
    // Plate first, then text, then the link between them, as for the gems. The plate's name comes
    // from the text's, so "mapText" gets "mapTextBacking".
    TextBacking* backing =
        TextBacking::Create(panel, (std::string(name) + "Backing").c_str(), {0.5f, 1}, {0, -34}, 56);
    ember::Text* t =
        ui::CreateText(panel, name, RectDef::At({0.5f, 1}, {0, -34}, {800, 56}), "", 40, pal::kText);
    t->shadow = true;
    backing->label = t;
    return t;
}

// A big number under a panel title, on its own plate.
ember::Text* PanelNumber(ember::Transform* panel, const char* name, float width, std::string_view text,
                         ember::Color tone) {
    // Placed at -108 because the title above starts at 34 and is 56 high: it ends at 90, so 18
    // units stay free between the two.
    TextBacking* backing =
        TextBacking::Create(panel, (std::string(name) + "Backing").c_str(), {0.5f, 1}, {0, -108}, 80);
    ember::Text* t =
        ui::CreateText(panel, name, RectDef::At({0.5f, 1}, {0, -108}, {width, 80}), text, 64, tone);
    t->bold = true;
    t->shadow = true;
    backing->label = t;
    return t;
}

// Makes four full-screen groups that share the top centre of the display, one for each kind of
// stage. Only the boss group is switched off here; the other three start active under the hidden
// HudUI, so which of them is seen depends on the flags set later through the pointers kept in gm.
void BuildModePanels(ember::Transform* hud, GameManager& gm) {
    ember::RectTransform* story = ui::CreateElement(hud, "StoryHud", RectDef::Fill());
    gm.StoryHud = story->gameObject();
    gm.mapText = PanelTitle(story->transform(), "mapText");
    ember::UIImage* track =
        ui::CreateImage(story->transform(), "DistanceTrack",
                        RectDef::At({0.5f, 1}, {0, -108}, {kStoryTrackWidth, 14}), pal::kTrack, 7);
    // Sits just past the track's right end: centred at 150 + 22 = 172 and 52 wide, it covers 146
    // to 198 and overlaps the track by 4.
    ui::CreateImage(track->transform(), "Goal",
                    RectDef::Centered({kStoryTrackWidth * 0.5f + 22, 0}, {52, 52}), {1, 0.95f, 0.7f, 1}, 0,
                    "soul");
    // Starts at the left end of its 250-unit run, -125 from the track's centre; the right end is
    // +125. DumpHud reports this x as storyMarkerX.
    ember::UIImage* hat =
        ui::CreateImage(track->transform(), "distanceHatUI", RectDef::Centered({-125, 0}, {56, 56}),
                        pal::kAccent, 0, "hero_body");
    gm.distanceHatUI = hat->rectTransform();

    ember::RectTransform* bonus = ui::CreateElement(hud, "bonusHud", RectDef::Fill());
    gm.bonusHud = bonus->gameObject();
    gm.bonusMapText = PanelTitle(bonus->transform(), "bonusMapText");
    gm.TimerText = PanelNumber(bonus->transform(), "TimerText", 400, "", pal::kAccent);

    ember::RectTransform* endless = ui::CreateElement(hud, "endlessHud", RectDef::Fill());
    gm.endlessHud = endless->gameObject();
    ember::Text* label = PanelTitle(endless->transform(), "ScoreLabel");
    label->SetText(ember::Localization::Main().Get("Score"));
    gm.ScoreText = PanelNumber(endless->transform(), "ScoreText", 600, "0", pal::kAccent);

    ember::RectTransform* boss = ui::CreateElement(hud, "bossHud", RectDef::Fill());
    gm.bossHud = boss->gameObject();
    ember::UIImage* bar =
        ui::CreateImage(boss->transform(), "BossHealthBar",
                        RectDef::At({0.5f, 1}, {0, -60}, {kBossBarWidth, 40}), pal::kTrack, 20);
    // An inset of 4 with a radius of 16 inside the bar's 20 keeps the corners parallel, so the
    // dark rim is equally thick all round.
    gm.enemyHealthUI = ui::CreateImage(bar->transform(), "enemyHealthUI", RectDef::Fill(4), pal::kBad, 16);
    gm.enemyHealthUI->fillMethod = ember::UIImage::FillMethod::Horizontal;
    gm.bossHud->SetActive(false);
}

// The special-attack and wing buttons of one hand, on the edge its action pad uses.
void BuildHand(ember::Transform* hud, GameManager& gm, bool left) {
    // These two values mirror the whole group: the left hand anchors at 0 and offsets by +110, the
    // right hand anchors at 1 and offsets by -110. Any new part placed from the screen edge needs
    // both.
    const float edge = left ? 0.0f : 1.0f;
    const float in = left ? 1.0f : -1.0f;  // towards the middle of the screen
    // A button is visible only when its hand's group and the button itself are both active.
    // Keeping the flags apart lets the hand be switched without touching which abilities are on.
    ember::RectTransform* group =
        ui::CreateElement(hud, left ? "LeftHandHud" : "RightHandHud", RectDef::Fill());
    ember::Transform* g = group->transform();
    ember::Localization& loc = ember::Localization::Main();
    const std::string side = left ? "Left" : "Right";

    ember::UIImage* special =
        ui::CreateImage(g, side + "SpecialAttackButton",
                        RectDef::At({edge, 0}, {in * kAbilityEdge, kSpecialY}, {kAbilitySize, kAbilitySize}),
                        pal::kPanel, kAbilitySize * 0.5f);
    // The button is only a picture here: with this off on each of its images, a touch goes through
    // to whatever lies below. An image added to the button needs the same setting, since the flag
    // is per image.
    special->raycastTarget = false;
    ui::CreateImage(special->transform(), "Icon", RectDef::Centered({0, 6}, {104, 52}), pal::kText, 0,
                    "dagger")
        ->raycastTarget = false;
    ember::Text* count = ui::CreateText(special->transform(), "SpecialCount",
                                        RectDef::At({1, 0}, {-4, 4}, {60, 50}), "0", 40, pal::kAccent);
    count->bold = true;
    count->shadow = true;
    // Both hands' counters go into one list, so a new count has to be written to each. BuildHud
    // builds the right hand first, which makes front() the right hand's counter.
    gm.SpecialButtonTexts.push_back(count);

    ember::UIImage* wing =
        ui::CreateImage(g, side + "WingButton",
                        RectDef::At({edge, 0}, {in * kAbilityEdge, kWingY}, {kAbilitySize, kAbilitySize}),
                        pal::kPanel, kAbilitySize * 0.5f);
    wing->raycastTarget = false;
    ui::CreateImage(wing->transform(), "WingBack", RectDef::Centered({0, 14}, {84, 84}), kWingDim, 0, "wing")
        ->raycastTarget = false;
    // Same rectangle and sprite as the dim wing behind it, so the two match exactly. A fillAmount
    // of 0.5 shows half the wing in the accent colour and half dim.
    ember::UIImage* fill = ui::CreateImage(wing->transform(), side + "WingFill",
                                           RectDef::Centered({0, 14}, {84, 84}), pal::kAccent, 0, "wing");
    fill->fillMethod = ember::UIImage::FillMethod::Vertical;
    fill->raycastTarget = false;
    ember::Text* wingText = ui::CreateText(wing->transform(), side + "WingText",
                                           RectDef::At({0.5f, 0}, {0, 10}, {124, 36}), "", 27, pal::kText);
    wingText->bold = true;
    wingText->shadow = true;

    // Hints point from the middle of the screen at their button.
    auto hint = [&](const std::string& name, float y, const char* term) {
        // The offset from the edge is 110 + 65 + 170 = 345: past the button, towards the middle of
        // the screen. The left hand uses +345 and the right hand -345.
        ember::RectTransform* h = ui::CreateElement(
            g, name, RectDef::At({edge, 0}, {in * (kAbilityEdge + kAbilitySize * 0.5f + 170), y}, {320, 60}));
        // The arrow goes on the side facing the button: before the words on the left, after them
        // on the right.
        const std::string arrow = left ? "\xE2\x97\x80 " : "";  // ◀
        const std::string after = left ? "" : " \xE2\x96\xB6";  // ▶
        ember::Text* t = ui::CreateText(h->transform(), name + "Text", RectDef::Fill(),
                                        arrow + loc.Get(term) + after, 36, pal::kAccent);
        t->bold = true;
        t->shadow = true;
        // Hidden until asked for. The outer element is returned, not the text inside it, so that
        // switching it hides the whole hint and DumpHud lists it under the plain name, such as
        // "LeftFlyingTutorial".
        h->gameObject()->SetActive(false);
        return h->gameObject();
    };
    if (left) {
        gm.LeftSpecialAttackButton = special->gameObject();
        gm.LeftWingButton = wing->gameObject();
        gm.leftWingButtonImage = fill;
        gm.leftWingButtonText = wingText;
        gm.LeftSpecialTutorial = hint("LeftSpecialTutorial", kSpecialY, "SpecialHint");
        gm.LeftFlyingTutorial = hint("LeftFlyingTutorial", kWingY, "FlyHint");
        // Only the left group is switched off, so the right hand is the one in view until the hand
        // is changed.
        group->gameObject()->SetActive(false);
    } else {
        gm.RightSpecialAttackButton = special->gameObject();
        gm.RightWingButton = wing->gameObject();
        gm.rightWingButtonImage = fill;
        gm.rightWingButtonText = wingText;
        gm.RightSpecialTutorial = hint("RightSpecialTutorial", kSpecialY, "SpecialHint");
        gm.RightFlyingTutorial = hint("RightFlyingTutorial", kWingY, "FlyHint");
    }
    special->gameObject()->SetActive(false);
    wing->gameObject()->SetActive(false);
}

// How a key's SDL name is printed on its cap.
std::string KeyCapText(std::string_view key) {
    // The arrows are spelled as UTF-8 bytes, so they do not depend on the source file's encoding.
    // Both Shift keys give the same cap, and a name that is not listed, such as "Space", is
    // printed unchanged.
    if (key == "Left") return "\xE2\x86\x90";   // ←
    if (key == "Right") return "\xE2\x86\x92";  // →
    if (key == "Up") return "\xE2\x86\x91";     // ↑
    if (key == "Escape") return "Esc";
    if (key == "Left Shift" || key == "Right Shift") return "Shift";
    return std::string(key);
}

// The desktop key display, bottom centre: for each control its first key (or its
// first pad button, while a controller is the hand in use), from the input layer's
// own table, so the display can never tell an input the game does not use.
void BuildPCHud(ember::Transform* hud, GameManager& gm) {
    // The row is wider than its contents need; layOut centres the pieces in it and sizes only the
    // plate to fit them.
    ember::RectTransform* root = ui::CreateElement(hud, "PCHud", RectDef::At({0.5f, 0}, {0, 44}, {1800, 60}));
    gm.PCHud = root->gameObject();
    // One plate under the whole row: it runs over the playfield's lowest blocks and
    // whatever text a stage shows there.
    ember::UIImage* plate = ui::CreateImage(root->transform(), "KeysBacking",
                                            RectDef::Centered({0, 0}, {0, kKeyCapHeight + 2 * kKeyPlatePad}),
                                            TextBacking::kTone, kKeyCapHeight * 0.5f + kKeyPlatePad);
    plate->raycastTarget = false;
    ember::RectTransform* plateRect = plate->rectTransform();
    // A parent of its own lets the attack keys be switched as one. It fills the root and so has
    // the same centre, which is what allows one run of x positions to serve pieces under either
    // parent.
    ember::Transform* attacks =
        ui::CreateElement(root->transform(), "AttackKeys", RectDef::Fill())->transform();
    ember::Localization& loc = ember::Localization::Main();

    struct Item {
        std::vector<std::string_view> controls;
        const char* term;
        bool attack;
    };
    // Each row needs at least one control and a term that begins with "Keys/", because the loop
    // below shortens the gap of the last cap and cuts five characters off the term. The row's
    // order on screen is the order here.
    const Item items[] = {
        {{"Left", "Right"}, "Keys/Walk", false},
        {{"Jump"}, "Keys/Jump", false},
        {{"Attack"}, "Keys/Attack", true},
        {{"Special"}, "Keys/Special", true},
        {{"Fly"}, "Keys/Fly", true},
        {{"Pause"}, "Keys/Pause", false},
    };
    // Each piece is measured, then the row is laid out centred; a cap shows its
    // control's first key, and the row is laid out again whenever the bindings change.
    struct Piece {
        ember::RectTransform* rect;
        // For a cap this is only a starting value, measured again at each layout; a label keeps
        // the width it was given when built.
        float width;
        float gapAfter;
        // A view into the string literals of the table above. They last for the whole program, so
        // the view stays valid after this function returns; a view of a local string would not.
        std::string_view control;  // empty for a label
        // Null for a label, which is how layOut knows to leave its text and width alone.
        ember::Text* cap;
    };
    // Shared because layOut is kept in the controller and runs again long after this function has
    // returned; its copy of the pointer keeps the list alive.
    auto pieces = std::make_shared<std::vector<Piece>>();
    for (const Item& it : items) {
        ember::Transform* parent = it.attack ? attacks : root->transform();
        for (std::string_view control : it.controls) {
            ember::UIImage* c = ui::CreateImage(
                parent, "Key", RectDef::Centered({0, 0}, {kKeyCapHeight, kKeyCapHeight}), kKeyCap, 10);
            c->raycastTarget = false;
            ember::Text* t = ui::CreateText(c->transform(), "Cap", RectDef::Fill(), "", kKeyFont, pal::kText);
            t->bold = true;
            pieces->push_back({c->rectTransform(), kKeyCapHeight, kKeyGap, control, t});
        }
        // The last cap of a control stands closer to its label than to another cap. For walking
        // the gaps run 10 after the first cap, 8 after the second and 40 after the label.
        pieces->back().gapAfter = kKeyLabelGap;
        // Dropping "Keys/" turns "Keys/Walk" into the object name "WalkLabel". A term shorter than
        // five characters would make substr throw.
        ember::Text* t = ui::CreateText(parent, std::string(it.term).substr(5) + "Label",
                                        RectDef::Centered({0, 0}, {10, kKeyCapHeight}), loc.Get(it.term),
                                        kKeyFont, pal::kTextDim);
        t->shadow = true;
        pieces->push_back({t->rectTransform(), t->PreferredSize().x + 4, kKeyItemGap, {}, nullptr});
    }
    GameManager* owner = &gm;
    auto layOut = [owner, pieces, plateRect] {
        // Bindings and device are read afresh at each run, so nothing here goes stale when a key
        // is rebound or a controller is picked up.
        const GameInput& input = GameInput::Of(*owner);
        const bool pad = input.shownDevice == ControlBindings::Device::Pad;
        for (Piece& p : *pieces) {
            if (!p.cap) continue;
            // Only the first binding of the device in use is shown; further ones for the same
            // control do not appear. An empty name means nothing is bound there and prints the
            // kNone text.
            const std::string& name = input.bindings.Of(p.control).Of(input.shownDevice)[0];
            p.cap->SetText(name.empty() ? std::string(ControlBindings::kNone)
                           : pad        ? ember::Localization::Main().Get("Pad/" + name)
                                        : KeyCapText(name));
            // The object's name carries the raw binding, not the printed cap: a cap showing an
            // arrow is still called "KeyLeft". An unbound control is just "Key" or "Pad".
            p.rect->gameObject()->SetName((pad ? "Pad" : "Key") + name);
            // A cap never gets narrower than it is high. Text 10 wide gives 36, raised to 48; text
            // 60 wide gives 86.
            p.width = std::max(kKeyCapHeight, p.cap->PreferredSize().x + kKeyCapPad);
        }
        // The widths must all be final before this sum, hence the separate loops. The gap after
        // the last piece is taken off again, or the row would sit left of centre.
        float total = 0;
        for (const Piece& p : *pieces) total += p.width + p.gapAfter;
        total -= pieces->back().gapAfter;
        plateRect->sizeDelta.x = total + 2 * TextBacking::kPadX;
        // Pieces are placed by their centres, starting from the row's left end. Two pieces 48 and
        // 60 wide with a gap of 8 total 116: x starts at -58, the centres fall at -34 and 28, and
        // the row ends at 58.
        float x = -total * 0.5f;
        for (const Piece& p : *pieces) {
            p.rect->anchoredPosition = {x + p.width * 0.5f, 0};
            p.rect->sizeDelta = {p.width, kKeyCapHeight};
            x += p.width + p.gapAfter;
        }
    };
    layOut();
    // The first call above fills the row at once; this one has it redone when the bindings change.
    // The captured controller pointer is valid there because the controller itself holds the list.
    gm.bindingViews.push_back(layOut);
    root->gameObject()->SetActive(false);
}

// Builds the pause window on a canvas of its own, so that hiding HudUI does not hide it. Its
// buttons only call the controller, and it is left closed at the end.
void BuildPause(ember::Scene& scene, GameManager& gm) {
    ember::Localization& loc = ember::Localization::Main();
    ember::Canvas* canvas = ui::CreateCanvas(scene, "PauseCanvas", kPauseOrder);
    ember::UIWindow* window = ui::CreateWindow(ui::Of(canvas), "PauseUI", RectDef::Fill(), kDim, true);
    gm.PauseUI = window->gameObject();
    // Opaque, so the stage's tutorial line and blocks behind it do not show through its buttons.
    ember::UIImage* frame =
        ui::CreateImage(window->transform(), "Frame", RectDef::Centered({0, 0}, {820, 680}),
                        ember::Color{pal::kPanel.r, pal::kPanel.g, pal::kPanel.b, 1}, pal::kRadius);
    ember::Transform* f = frame->transform();
    ui::CreateText(f, "PauseTitle", RectDef::Centered({0, 240}, {700, 110}), loc.Get("Pause"), 84,
                   pal::kAccent)
        ->bold = true;
    GameManager* owner = &gm;
    ember::Button* resume = ui::CreateButton(
        f, "ResumeButton", RectDef::Centered({0, 105}, {440, 110}), loc.Get("Resume"),
        [owner] { owner->ClickResumeButton(); }, pal::kAccentDark);
    ui::CreateButton(f, "ReturnButton", RectDef::Centered({0, -30}, {440, 110}), loc.Get("Main Menu"),
                     [owner] { owner->ClickReturnButton(); });
    // Starts empty and is filled through this pointer. DumpHud reports its text only while the
    // pause window is showing.
    gm.WarningText =
        ui::CreateText(f, "WarningText", RectDef::Centered({0, -160}, {760, 100}), "", 32, pal::kBad);
    ember::Text* keys =
        ui::CreateText(f, "PauseKeys", RectDef::Centered({0, -290}, {760, 50}), "", 28, pal::kTextDim);
    // It names the pause inputs in use.
    auto writeKeys = [keys, owner] {
        // Both the translated line and the bindings put into it are fetched at each call, so a
        // later rebinding replaces the whole text instead of patching the old one.
        keys->SetText(GameInput::Of(*owner).bindings.Fill(ember::Localization::Main().Get("PauseKeys")));
    };
    writeKeys();
    gm.bindingViews.push_back(writeKeys);
    // Keyboard and pad navigation start on resuming.
    window->gameObject()->AddComponent<SelectedButtonChanger>()->FirstSelected = resume->gameObject();
    gm.PauseUI->SetActive(false);
}

// Reads the controller's state without changing it. Most parts are optional: a missing one gives
// false, an empty string or 0 instead of stopping the dump.
void DumpHud(const GameManager& gm, nlohmann::json& out) {
    // Asks whether the object is active together with all its parents, so everything under a
    // hidden HudUI counts as not shown.
    auto shown = [](const ember::GameObject* g) { return g && g->activeInHierarchy(); };
    auto text = [](const ember::Text* t) { return t ? t->text : std::string(); };
    // Picks which hand's buttons the fields below describe. Without a GameInput on the controller
    // the right hand is used.
    const bool left =
        gm.GetComponent<GameInput>() && gm.GetComponent<GameInput>()->currentHand == GameManager::LeftHanded;
    nlohmann::json& h = out["hud"];
    h["shown"] = shown(gm.HudUI);
    h["healthText"] = text(gm.healthText);
    h["face"] = "";
    // The faces are tested by their own flag, not by visibility, so the mood is reported even
    // while the display is hidden.
    if (gm.zaradiGood && gm.zaradiGood->activeSelf())
        h["face"] = "good";
    else if (gm.zaradiNormal && gm.zaradiNormal->activeSelf())
        h["face"] = "normal";
    else if (gm.zaradiBad && gm.zaradiBad->activeSelf())
        h["face"] = "bad";
    h["healthFill"] = gm.playerHealthUI ? gm.playerHealthUI->fillAmount : 0.0f;
    h["gemText"] = text(gm.gemText);
    h["specialCount"] = gm.SpecialButtonTexts.empty() ? std::string() : gm.SpecialButtonTexts.front()->text;
    h["specialShown"] = shown(left ? gm.LeftSpecialAttackButton : gm.RightSpecialAttackButton);
    h["wingShown"] = shown(left ? gm.LeftWingButton : gm.RightWingButton);
    h["wingText"] = text(left ? gm.leftWingButtonText : gm.rightWingButtonText);
    const ember::UIImage* fill = left ? gm.leftWingButtonImage : gm.rightWingButtonImage;
    h["wingFill"] = fill ? fill->fillAmount : 0.0f;
    nlohmann::json hints = nlohmann::json::array();
    // Tested by their own flags too: a hint that is switched on is listed even if its hand's group
    // is hidden, and its name tells which hand it belongs to.
    for (const ember::GameObject* g :
         {gm.RightSpecialTutorial, gm.LeftSpecialTutorial, gm.RightFlyingTutorial, gm.LeftFlyingTutorial})
        if (g && g->activeSelf()) hints.push_back(g->name());
    h["hints"] = hints;
    nlohmann::json panels = nlohmann::json::array();
    // Here real visibility counts, so the list is empty while the display is hidden. More than one
    // name means that several groups are showing at the top at once.
    for (const ember::GameObject* g : {gm.StoryHud, gm.bonusHud, gm.endlessHud, gm.bossHud})
        if (shown(g)) panels.push_back(g->name());
    h["panels"] = panels;
    h["mapText"] = text(gm.mapText);
    h["storyMarkerX"] = gm.distanceHatUI ? gm.distanceHatUI->anchoredPosition.x : 0.0f;
    h["timer"] = text(gm.TimerText);
    h["score"] = text(gm.ScoreText);
    h["bossFill"] = gm.enemyHealthUI ? gm.enemyHealthUI->fillAmount : 0.0f;
    h["pcHud"] = shown(gm.PCHud);

    nlohmann::json& p = out["pause"];
    p["shown"] = shown(gm.PauseUI);
    p["warning"] =
        gm.WarningText && shown(gm.WarningText->gameObject()) ? gm.WarningText->text : std::string();
    p["ReturnWarned"] = gm.ReturnWarned;

    // The "tutorial" entry is written only when the line and its text component exist, so a reader
    // of the dump must allow for its absence.
    if (gm.tutorialText)
        if (const ember::WorldText* t = gm.tutorialText->GetComponent<ember::WorldText>())
            out["tutorial"] = {{"shown", shown(gm.tutorialText)}, {"text", t->text}};
}
}  // namespace

// Builds the display, the pause window and the tutorial line, then connects them to the input and
// the dump. It is meant to run once for a controller, since counters, binding views and the dumper
// are added, not replaced. The controller's gameCamera has to be set beforehand, because it is
// read here a single time.
void BuildHud(ember::Scene& scene, GameManager& gm) {
    ember::Canvas* canvas = ui::CreateCanvas(scene, "HudCanvas", kHudOrder);
    ember::RectTransform* hud = ui::CreateElement(ui::Of(canvas), "HudUI", RectDef::Fill());
    gm.HudUI = hud->gameObject();
    ember::Transform* h = hud->transform();
    BuildPlayerHud(h, gm);
    BuildModePanels(h, gm);
    BuildHand(h, gm, false);
    BuildHand(h, gm, true);
    BuildPCHud(h, gm);
    GameManager* owner = &gm;
    ember::Button* pause = ui::CreateButton(
        h, "PauseButton", RectDef::At({1, 1}, {-40, -40}, {110, 110}), "II",
        [owner] { owner->ClickPauseButton(); }, pal::kPanel);
    if (ember::Text* label = pause->gameObject()->GetComponentInChildren<ember::Text>()) label->bold = true;
    // Hides the whole display through its root while each part keeps its own flag. Switching the
    // root on therefore brings up just the parts that were not hidden themselves.
    gm.HudUI->SetActive(false);
    // On the canvas, which is awake from the start (the display itself starts hidden).
    auto* platform = canvas->gameObject()->AddComponent<PlatformSpecificEvent>();
    platform->PCEvent.push_back([owner] { owner->desktopPlatform = true; });

    BuildPause(scene, gm);

    // The tutorial line beside the first blocks of a stage.
    ember::GameObject* tutorial = scene.CreateObject("TutorialText");
    auto* words = tutorial->AddComponent<ember::WorldText>();
    words->fontSize = Tutorials::kLineSize;
    words->wrapWidth = Tutorials::kLineWidth;
    auto* tutorials = tutorial->AddComponent<Tutorials>();
    tutorials->Information = words;
    tutorials->view = gm.gameCamera;
    // Looks for the plate by the name BuildPCHud gives it, so BuildPCHud has to run first and the
    // two names must match; otherwise clearOf is silently left unset. The plate is used and not
    // the row because it is as wide as the keys really are.
    if (gm.PCHud)
        if (ember::Transform* plate = gm.PCHud->transform()->Find("KeysBacking"))
            tutorials->clearOf = plate->gameObject()->GetComponent<ember::RectTransform>();
    tutorial->SetActive(false);
    gm.tutorialText = tutorial;

    // The controller's pause key and focus loss open and close this pause screen.
    GameInput& input = GameInput::Of(gm);
    // Key, pad and focus loss go through the same controller calls as the on-screen buttons, so
    // both ways of pausing behave alike.
    input.pauseShown = [owner] { return owner->PauseShown(); };
    input.onPause = [owner] { owner->ClickPauseButton(); };
    input.onResume = [owner] { owner->ClickResumeButton(); };

    // The dump is made from the controller's state at the time it is asked for, not from a copy
    // taken here.
    scene.AddDumper(&gm, [owner](nlohmann::json& out) { DumpHud(*owner, out); });
}

}  // namespace emberstep
