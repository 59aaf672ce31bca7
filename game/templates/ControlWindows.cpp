// Builds the controls window (every control's keys and pad buttons, each slot
// rebindable), the assists' row of the options window, and the mark on the
// result panel of an assisted run.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIWindow.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/menus/AssistedBestLabel.h"
#include "game/menus/ControlRebinder.h"
#include "game/meta/AlternativeBestFit.h"
#include "game/templates/Panels.h"

namespace emberstep {

namespace {

using ember::RectDef;
using ember::Vec2;
namespace ui = ember::ui;
namespace pal = ember::UIPalette;
using Device = ControlBindings::Device;

// The palette's panel colour with its alpha forced to 1, so what lies behind the window cannot
// show through the table.
constexpr ember::Color kWindowFace{pal::kPanel.r, pal::kPanel.g, pal::kPanel.b, 1};
constexpr Vec2 kControlsSize{1720, 960};
constexpr Vec2 kSlotSize{200, 64};
// A slot is 200 wide, so this step leaves 12 between neighbours; kRowStep leaves the same 12
// between rows of height 64.
constexpr float kSlotStep = 212;
constexpr float kFirstKeyX = -370;  // the key slots, then a gap, then the pad slots
constexpr float kFirstPadX = 310;
// Labels are 320 wide and right aligned, so their text ends at -530, 60 short of the first key
// slot's left edge at -470.
constexpr float kLabelX = -690;
constexpr float kHeaderY = 300;
constexpr float kFirstRowY = 225;
constexpr float kRowStep = 76;
constexpr Vec2 kBottomButtonSize{420, 96};
// The buttons' top edge is at -347, which limits the table. With seven rows the hint's lower edge
// is at -327 and clears them; an eighth row would push it to -403, over the buttons.
constexpr float kBottomY = -395;
// The assists' row of the options window: above the volumes.
constexpr float kAssistY = options_rows::kAssists;
constexpr Vec2 kAssistSize{200, 70};
constexpr float kFirstAssistX = 0;
// The three buttons are centred at 0, 210 and 420, with 10 between them. The row's label ends at
// -120, before the first button's left edge at -100.
constexpr float kAssistStep = 210;
constexpr float kControlsButtonX = 470;  // beside the full-screen button
constexpr float kDisplayRowY = options_rows::kDisplay;

// The caption of a button made without one, filled in by whoever shows its state.
ember::Text* CaptionOf(ember::Button* b) {
    // The text starts empty and shrinks from 34 to as little as 16 to stay inside the button's 8
    // unit margin, since key names and translations vary in length.
    ember::Text* t = ui::CreateText(b->transform(), "Label", RectDef::Fill(8), "", 34);
    t->bold = true;
    t->autoFit = true;
    t->minFontSize = 16;
    t->maxFontSize = 34;
    return t;
}

}  // namespace

// Adds the assists' label and three buttons to the options window w, then the button that opens
// the controls window. The click handlers keep a pointer to the manager, so it has to outlive
// these buttons.
void AddAssistRows(ember::Transform* w, GameManager& gm) {
    ember::Localization& loc = ember::Localization::Main();
    GameManager* owner = &gm;
    ui::CreateText(w, "AssistLabel", RectDef::Centered({-330, kAssistY}, {420, 90}),
                   loc.Get("Options/Assists"), 46, pal::kTextDim, ember::HAlign::Left);
    // One row of the table ties a button to the manager's click method and to the manager's field
    // that receives its caption. A new assist needs an entry here and room for another 210 units
    // of width.
    struct Entry {
        const char* name;
        void (GameManager::*click)();
        ember::Text* GameManager::*caption;
    };
    const Entry entries[] = {
        {"GameSpeedButton", &GameManager::ClickGameSpeedButton, &GameManager::GameSpeedText},
        {"ExtraJumpButton", &GameManager::ClickExtraJumpButton, &GameManager::ExtraJumpText},
        {"HoldToFlyButton", &GameManager::ClickHoldToFlyButton, &GameManager::HoldToFlyText},
    };
    float x = kFirstAssistX;
    for (const Entry& e : entries) {
        // Copied out because the handler runs long after the local table is gone; capturing the
        // entry by reference would dangle.
        auto click = e.click;
        ember::Button* b = ui::CreateButton(w, e.name, RectDef::Centered({x, kAssistY}, kAssistSize), "",
                                            [owner, click] { (owner->*click)(); });
        gm.*e.caption = CaptionOf(b);
        x += kAssistStep;
    }
    ui::CreateButton(w, GameManager::kControlsButtonName,
                     RectDef::Centered({kControlsButtonX, kDisplayRowY}, {200, options_rows::kButtonHeight}),
                     loc.Get("Options/Controls"), [owner] { owner->ClickControlsButton(); });
    // Has to come after the loop: the captions are created empty and their pointers in the manager
    // are set only there.
    gm.ShowAssists();
}

// Builds the window in one pass, then hangs the assisted-run texts on the result panel and the
// endless stages. Those must already be in the manager: a missing ResultUI, frame or StageImage is
// skipped without a message, and its mark or label is then not created.
void BuildControlWindow(ember::Transform* canvas, GameManager& gm) {
    ember::Localization& loc = ember::Localization::Main();
    GameManager* owner = &gm;
    ember::UIWindow* window =
        ui::CreateWindow(canvas, "ControlsUI", RectDef::Centered({0, 0}, kControlsSize), kWindowFace, false);
    ember::Transform* w = ui::Of(window);
    ember::Text* title = ui::CreateText(w, "Title", RectDef::At({0.5f, 1}, {0, -30}, {900, 100}),
                                        loc.Get("Controls/Title"), 72);
    title->bold = true;
    title->gameObject()->AddComponent<AlternativeBestFit>();

    // Created before the buttons because each slot's handler captures it and the loop fills its
    // slot list.
    auto* rebinder = window->gameObject()->AddComponent<ControlRebinder>();
    rebinder->gm = owner;
    // One step past the first slot, so the header sits over the second slot of its group: -370 +
    // 212 = -158 for the keys, 522 for the pad.
    const float keyMiddle = kFirstKeyX + kSlotStep;
    const float padMiddle = kFirstPadX + kSlotStep;
    ui::CreateText(w, "KeysHeader", RectDef::Centered({keyMiddle, kHeaderY}, {600, 60}),
                   loc.Get("Controls/Keyboard"), 40, pal::kAccent);
    ui::CreateText(w, "PadHeader", RectDef::Centered({padMiddle, kHeaderY}, {600, 60}),
                   loc.Get("Controls/Gamepad"), 40, pal::kAccent);

    ember::GameObject* first = nullptr;
    float y = kFirstRowY;
    for (const ControlBindings::Control& c : GameInput::Of(gm).bindings.controls()) {
        ui::CreateText(w, "Label" + std::string(c.control),
                       RectDef::Centered({kLabelX, y}, {320, kSlotSize.y}),
                       loc.Get("Control/" + std::string(c.control)), 36, pal::kTextDim, ember::HAlign::Right);
        // Keys before pad fixes the order of the slot list: a control's kSlots key slots come
        // first, then its kSlots pad slots.
        for (Device d : {Device::Keys, Device::Pad}) {
            const float x0 = d == Device::Keys ? kFirstKeyX : kFirstPadX;
            for (std::size_t i = 0; i < ControlBindings::kSlots; ++i) {
                // The index this slot is about to get, read before the push_back below. The
                // handler keeps the index, not a pointer to the element, because the vector may
                // move its elements as it grows. The first control's first pad slot, for example,
                // gets index kSlots.
                const std::size_t slot = rebinder->slots.size();
                ember::Button* b =
                    ui::CreateButton(w, ControlRebinder::SlotName(c.control, d, i),
                                     RectDef::Centered({x0 + kSlotStep * float(i), y}, kSlotSize), "",
                                     [rebinder, slot] { rebinder->Begin(slot); });
                rebinder->slots.push_back({c.control, d, i, CaptionOf(b)});
                // Keeps the first control's first key slot as the window's initial selection; it
                // stays null if there are no controls.
                if (!first) first = b->gameObject();
            }
        }
        y -= kRowStep;
    }
    // After the loop y is already one step below the last row, so the hint follows the table when
    // controls are added.
    ember::Text* hint = ui::CreateText(w, "Hint", RectDef::Centered({0, y + 10}, {1560, 60}),
                                       loc.Get("Controls/Hint"), 30, pal::kTextDim);
    // One line under the table, whatever its length in a language.
    hint->autoFit = true;
    hint->minFontSize = 20;
    hint->maxFontSize = 30;
    ui::CreateButton(w, "ResetControlsButton", RectDef::Centered({-240, kBottomY}, kBottomButtonSize),
                     loc.Get("Controls/Reset"), [owner] { owner->ClickResetControlsButton(); });
    ui::CreateButton(w, "ControlsBackButton", RectDef::Centered({240, kBottomY}, kBottomButtonSize),
                     loc.Get("Options/Back"), [owner] { owner->ClickControlsBackButton(); });
    window->firstSelected = first;
    gm.ControlsUI = window->gameObject();
    // Runs once the slot list is complete. The callback registered next repeats it for the
    // manager, and holds a raw pointer, so it may be called only while the window's object exists.
    rebinder->Refresh();
    gm.bindingViews.push_back([rebinder] { rebinder->Refresh(); });

    // The mark of an assisted run, over the result's title.
    if (gm.ResultUI)
        if (ember::Transform* frame = gm.ResultUI->transform()->Find("Frame")) {
            gm.ResultAssistMark = ui::CreateText(
                frame, "ResultAssistMark", RectDef::Centered({0, 318}, {940, 40}), "", 30, pal::kAccent);
            // Starts hidden and empty; the dump reports null for it until it is shown.
            gm.ResultAssistMark->gameObject()->SetActive(false);
        }

    ember::Scene& scene = window->scene();
    // Under each endless difficulty's best: the best of its assisted runs.
    for (Stages* d : gm.EndlessStages) {
        if (!d || !d->StageImage) continue;
        // The component sits on the stage image and not on the text, so hiding the text's object
        // below leaves the component's own object active.
        auto* label = d->StageImage->AddComponent<AssistedBestLabel>();
        label->difficulty = d;
        label->text = ui::CreateText(d->StageImage->transform(), "AssistedBestText",
                                     RectDef::Centered({0, -170}, {440, 44}), "", 30, pal::kTextDim);
        label->text->gameObject()->SetActive(false);
    }

    // The dump reads through the captured pointers when it is taken, so it shows the bindings and
    // assists of that moment, not those at build time.
    scene.AddDumper(rebinder, [rebinder, owner](nlohmann::json& out) {
        rebinder->DumpState(out);
        const GameManager& g = *owner;
        nlohmann::json& b = out["bindings"];
        for (const ControlBindings::Control& c : GameInput::Of(*owner).bindings.controls()) {
            // Made arrays explicitly so that a control with nothing bound dumps as [] and not
            // null. Empty slots are dropped: "", "K" becomes ["K"], so a position in the dump is
            // not a slot number.
            nlohmann::json keys = nlohmann::json::array(), buttons = nlohmann::json::array();
            for (const std::string& k : c.keys)
                if (!k.empty()) keys.push_back(k);
            for (const std::string& p : c.buttons)
                if (!p.empty()) buttons.push_back(p);
            b[std::string(c.control)] = {{"keys", keys}, {"buttons", buttons}};
        }
        nlohmann::json& a = out["assists"];
        a["speedPercent"] = g.assists.speedPercent;
        a["extraJump"] = g.assists.extraJump;
        a["holdToFly"] = g.assists.holdToFly;
        a["runAssisted"] = g.runAssisted;
        // Tests the whole parent chain, so a mark left switched on inside a closed result panel
        // still dumps as null.
        a["mark"] = g.ResultAssistMark && g.ResultAssistMark->gameObject()->activeInHierarchy()
                        ? nlohmann::json(g.ResultAssistMark->text)
                        : nlohmann::json(nullptr);
        a["easyAssistScoreData"] = g.easyAssistScoreData;
        a["normalAssistScoreData"] = g.normalAssistScoreData;
        a["hardAssistScoreData"] = g.hardAssistScoreData;
        // AddAssistRows sets the three captions together, so testing one covers the others;
        // without that row the "captions" key is left out.
        if (g.GameSpeedText)
            a["captions"] = {g.GameSpeedText->text, g.ExtraJumpText->text, g.HoldToFlyText->text};
    });
}

}  // namespace emberstep
