/*
 * Lets the player replace one control binding by pressing the new input. Begin marks a slot as
 * waiting, Update looks at each frame's new presses, and either Finish stores the input or Stop
 * gives up. waiting_ holds the slot's index, or a negative value when nothing is awaited, and the
 * other methods take their cue from it. While a wait lasts, LateUpdate keeps menu navigation off
 * so that the awaited press doesn't also move the selection.
 */
#include "game/menus/ControlRebinder.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/services/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
using Device = ControlBindings::Device;
constexpr const char* kPressKeyTerm = "Controls/Press Key";
constexpr const char* kPressButtonTerm = "Controls/Press Button";
}  // namespace

// The index counts from 0 but the name from 1: control "Jump" with Device::Keys and index 0 gives
// "BindJumpKey1".
std::string ControlRebinder::SlotName(std::string_view control, Device device, std::size_t index) {
    return "Bind" + std::string(control) + (device == Device::Keys ? "Key" : "Pad") +
           std::to_string(index + 1);
}

std::string ControlRebinder::Display(Device device, std::string_view name) {
    if (device == Device::Keys) return std::string(name);
    return ember::Localization::Main().Get("Pad/" + std::string(name));
}

void ControlRebinder::Begin(std::size_t slot) {
    if (slot >= slots.size()) return;
    waiting_ = int(slot);
    // Remembers what went down in this very frame, so that the press on the slot's button is not
    // taken as the new binding.
    opening_ = DownsNow({});
    opened_ = false;
    Refresh();
}

// Each scan stops at its first hit, so of two keys pressed in one frame the lower index wins.
// Inputs without a name are passed over, because bindings are stored by name. Whatever is set in
// except is ignored.
ControlRebinder::Downs ControlRebinder::DownsNow(const Downs& except) const {
    Downs d;
    const ember::Input* in = scene().GetSystem<ember::Input>();
    if (!in) return d;
    for (int k = 0; k < ember::Input::kKeyCount && d.key < 0; ++k)
        if (k != except.key && in->GetKeyDown(k) && *ember::Input::KeyName(k)) d.key = k;
    for (int b = 0; b < ember::Input::kPadButtonCount && d.button < 0; ++b)
        if (b != except.button && in->GetButtonDown(b) && *ember::Input::PadButtonName(b)) d.button = b;
    if (!except.pointer) {
        d.pointer = in->GetMouseButtonDown(1);
        for (int i = 0; i < in->touchCount(); ++i) d.pointer = d.pointer || in->GetTouch(i).pressedThisFrame;
    }
    return d;
}

void ControlRebinder::Stop() {
    if (waiting_ < 0) return;
    waiting_ = -1;
    Refresh();
}

void ControlRebinder::OnDisable() {
    // Hiding the window drops the wait, so no later press is caught for it when the window comes
    // back.
    waiting_ = -1;
}

void ControlRebinder::Update() {
    if (waiting_ < 0 || !gm) return;
    // An input goes down in one frame only: what opened the wait is passed over
    // until the wait has seen a frame of its own.
    const Downs d = DownsNow(opened_ ? Downs{} : opening_);
    // From the next frame on nothing is excepted, so the same key that opened the wait can be
    // pressed again and bound.
    opened_ = true;
    // Begin checked the index, so slots must not shrink while a wait is on.
    const Slot& s = slots[size_t(waiting_)];
    if (s.device == Device::Keys && d.key >= 0) return Finish(ember::Input::KeyName(d.key));
    if (s.device == Device::Pad && d.button >= 0) return Finish(ember::Input::PadButtonName(d.button));
    // Reached when the press was not of the slot's own device: a pad button, click or touch during
    // a wait for a key cancels it and leaves the binding alone.
    if (d.key >= 0 || d.button >= 0 || d.pointer) Stop();
}

void ControlRebinder::Finish(std::string_view name) {
    // A copy, so it stays valid whatever the calls below do to slots.
    const Slot s = slots[size_t(waiting_)];
    // Ended before the views are refreshed, so that a redraw shows the new name and not the
    // prompt. The binding is changed first, then saved, then shown.
    waiting_ = -1;
    GameInput::Of(*gm).bindings.Bind(s.control, s.device, s.index, name);
    gm->SaveControls();
    gm->RefreshBindingViews();
}

void ControlRebinder::LateUpdate() {
    // After the controller's own switch for the frame: the next frame's menu keys stay off.
    if (waiting_ >= 0) ember::EventSystem::Get(scene()).navigationEnabled = false;
}

void ControlRebinder::Refresh() {
    if (!gm) return;
    const ControlBindings& table = GameInput::Of(*gm).bindings;
    ember::Localization& loc = ember::Localization::Main();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        if (!s.caption) continue;
        // With no wait on, waiting_ is negative and matches no slot, so every caption shows its
        // binding.
        if (int(i) == waiting_) {
            s.caption->SetText(loc.Get(s.device == Device::Keys ? kPressKeyTerm : kPressButtonTerm));
            s.caption->color = ember::UIPalette::kAccent;
            continue;
        }
        const std::string& name = table.Of(s.control).Of(s.device)[s.index];
        s.caption->SetText(name.empty() ? std::string(ControlBindings::kNone) : Display(s.device, name));
        // An input that another control shares is drawn as a warning.
        bool shared = false;
        // Empty slots are left out, or two unbound controls would count as sharing an input. Only
        // other controls on the same device are compared; a name repeated within one control is
        // not marked.
        if (!name.empty())
            for (const ControlBindings::Control& c : table.controls())
                if (c.control != s.control)
                    shared = shared || std::count(c.Of(s.device).begin(), c.Of(s.device).end(), name) > 0;
        s.caption->color = shared ? ember::UIPalette::kBad : ember::UIPalette::kText;
    }
}

void ControlRebinder::DumpState(nlohmann::json& out) const {
    nlohmann::json& c = out["controlsWindow"];
    c["shown"] = gameObject()->activeInHierarchy();
    // Gives the waiting slot's name, or null when no wait is on.
    c["waiting"] =
        waiting_ >= 0
            ? nlohmann::json(SlotName(slots[size_t(waiting_)].control, slots[size_t(waiting_)].device,
                                      slots[size_t(waiting_)].index))
            : nlohmann::json(nullptr);
    nlohmann::json captions = nlohmann::json::object();
    for (const Slot& s : slots)
        if (s.caption) captions[SlotName(s.control, s.device, s.index)] = s.caption->text;
    c["slots"] = std::move(captions);
    if (gm) {
        const ControlBindings& table = GameInput::Of(*gm).bindings;
        // Shared keys and shared pad buttons go into one list, keys first.
        nlohmann::json shared = nlohmann::json::array();
        for (Device d : {Device::Keys, Device::Pad})
            for (std::string_view name : table.Conflicts(d)) shared.push_back(std::string(name));
        c["conflicts"] = std::move(shared);
    }
}

}  // namespace emberstep
