/*
 * Keeps the table of inputs for each control and moves it between the built-in defaults, the
 * player's changes and the settings store. Load starts from the defaults and replaces each list
 * that the store holds in good form; Bind edits the table in memory, and Save writes it out. Lists
 * stay packed, with empty slots last, because Bind looks for the first free slot and Fill shows
 * slot 0. Each change raises the revision, by which readers notice that their copy is stale.
 */
#include "game/flow/ControlBindings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "game/flow/GameInput.h"
#include "game/meta/SaveData.h"

namespace emberstep {

namespace {
// Load and Save pair these rows with the live table by index alone, so a new control needs its row
// here at the same place as in GameInput::kBindings.
constexpr std::array<ControlBindings::StoredAs, ControlBindings::kControls> kStored{{
    {"Left", settings_key::KeysLeft, settings_key::PadLeft},
    {"Right", settings_key::KeysRight, settings_key::PadRight},
    {"Jump", settings_key::KeysJump, settings_key::PadJump},
    {"Attack", settings_key::KeysAttack, settings_key::PadAttack},
    {"Special", settings_key::KeysSpecial, settings_key::PadSpecial},
    {"Fly", settings_key::KeysFly, settings_key::PadFly},
    {"Pause", settings_key::KeysPause, settings_key::PadPause},
}};
// Equal sizes also keep SameOrder from indexing past the end of the default table.
static_assert(GameInput::kBindings.size() == ControlBindings::kControls);
// Stored and default lists go by the same index.
constexpr bool SameOrder() {
    for (std::size_t i = 0; i < kStored.size(); ++i)
        if (kStored[i].control != GameInput::kBindings[i].control) return false;
    return true;
}
static_assert(SameOrder(), "the stored keys follow the default table's order");

using Device = ControlBindings::Device;

// Drops empty names and closes the gaps, so {"", "W", ""} becomes {"W", "", ""}.
ControlBindings::Names NamesOf(const std::array<std::string_view, 3>& from) {
    ControlBindings::Names out;
    std::size_t n = 0;
    for (std::string_view s : from)
        if (!s.empty() && n < out.size()) out[n++] = std::string(s);
    return out;
}
}  // namespace

const std::array<ControlBindings::StoredAs, ControlBindings::kControls>& ControlBindings::StoredKeys() {
    return kStored;
}

// ResetToDefaults counts as a change and leaves the revision at 1; it goes back to 0 so that a new
// table starts its count there.
ControlBindings::ControlBindings() {
    ResetToDefaults();
    revision_ = 0;
}

void ControlBindings::ResetToDefaults() {
    for (std::size_t i = 0; i < kControls; ++i) {
        const GameInput::KeyBinding& d = GameInput::kBindings[i];
        table_[i] = {d.control, NamesOf(d.keys), NamesOf(d.buttons)};
    }
    ++revision_;
}

const ControlBindings::Control& ControlBindings::Of(std::string_view control) const {
    for (const Control& c : table_)
        if (c.control == control) return c;
    // Static, so the returned reference stays valid after the call. Its slots are all empty, which
    // is why Fill writes "-" for an unknown control.
    static const Control kUnbound{};
    return kUnbound;
}

ControlBindings::Control* ControlBindings::Find(std::string_view control) {
    for (Control& c : table_)
        if (c.control == control) return &c;
    return nullptr;
}

// Moves the empty names to the end and keeps the others in order: {"", "W", "Up"} becomes {"W",
// "Up", ""}. The order matters, as the first name is the one shown to the player.
void ControlBindings::Pack(Names& names) {
    std::stable_partition(names.begin(), names.end(), [](const std::string& s) { return !s.empty(); });
}

// The input layer's lookups answer with a negative number for a name they don't know.
bool ControlBindings::Known(Device device, std::string_view name) {
    if (name.empty()) return false;
    return device == Device::Keys ? ember::Input::KeyFromName(name) >= 0
                                  : ember::Input::PadButtonFromName(name) >= 0;
}

bool ControlBindings::Bind(std::string_view control, Device device, std::size_t slot, std::string_view name) {
    Control* target = Find(control);
    // Everything is checked before the first write, so a refused call leaves the table and the
    // revision as they were.
    if (!target || slot >= kSlots || !Known(device, name)) return false;
    Names& names = target->Of(device);
    // A slot past the packed list is the list's next free one.
    slot = std::min<std::size_t>(
        slot, std::size_t(std::find(names.begin(), names.end(), std::string()) - names.begin()));
    // Empty when the slot is free; the swap below then simply takes the input away from its old
    // place.
    const std::string previous = names[slot];
    // Binding the input a slot already holds works as a toggle and empties it.
    if (previous == name) {
        names[slot].clear();
    } else {
        // Wherever the input was bound, it gives way to what this slot held.
        for (Control& c : table_)
            for (std::string& s : c.Of(device))
                if (s == name) s = previous;
        // With Left on "A" and Right on "D", binding "D" to Left's slot has just given Right "A",
        // and Left now gets "D". The swap works within one control too, where it reorders the
        // list.
        names[slot] = std::string(name);
    }
    // Clearing a slot or swapping with a free one can leave a gap in any control's list, not just
    // the target's.
    for (Control& c : table_) Pack(c.Of(device));
    ++revision_;
    return true;
}

// Controls come out in table order, each once, and both sides of a shared input are listed. An
// input repeated within one control is no conflict, since a control is not compared with itself.
std::vector<std::string_view> ControlBindings::Conflicts(Device device) const {
    std::vector<std::string_view> out;
    for (const Control& c : table_) {
        bool shared = false;
        for (const std::string& name : c.Of(device)) {
            if (name.empty()) continue;
            for (const Control& other : table_)
                if (&other != &c && std::count(other.Of(device).begin(), other.Of(device).end(), name) > 0)
                    shared = true;
        }
        if (shared) out.push_back(c.control);
    }
    return out;
}

std::string ControlBindings::Fill(std::string text) const {
    for (Device device : {Device::Keys, Device::Pad}) {
        const std::string open = device == Device::Keys ? "{Key:" : "{Pad:";
        // In "{Key:Jump}" the marker opens at 0 with 5 characters and closes at 9, so the name is
        // the 4 characters from 5, and all 10 are replaced.
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
            const std::size_t close = text.find('}', at);
            // A marker without its closing brace stays in the text as written.
            if (close == std::string::npos) break;
            // A view into text itself, so it must be used before the replace below changes that
            // text.
            const std::string_view control =
                std::string_view(text).substr(at + open.size(), close - at - open.size());
            const std::string& first = Of(control).Of(device)[0];
            std::string shown = first.empty()            ? std::string(kNone)
                                : device == Device::Keys ? first
                                                         : ember::Localization::Main().Get("Pad/" + first);
            text.replace(at, close + 1 - at, shown);
            // Goes on after the inserted name, so this pass does not search what it has just
            // written.
            at += shown.size();
        }
    }
    return text;
}

// A list without inputs becomes empty text, which Parse reads back as an empty list, so a control
// the player unbound stays unbound.
std::string ControlBindings::Join(const Names& names) {
    std::string out;
    for (const std::string& n : names) {
        if (n.empty()) continue;
        if (!out.empty()) out += kSeparator;
        out += n;
    }
    return out;
}

bool ControlBindings::Parse(std::string_view text, Device device, Names& out, std::string& why) {
    Names names;
    std::size_t n = 0;
    while (!text.empty()) {
        // The first separator ends a name: "Keypad ," before it stays whole.
        const std::size_t at = text.find(kSeparator);
        const std::string_view name = text.substr(0, at);
        text = at == std::string_view::npos ? std::string_view{} : text.substr(at + kSeparator.size());
        // Tested before the write, so a fourth name is refused instead of landing past the last
        // slot.
        if (n == kSlots) {
            why = "holds more than " + std::to_string(kSlots) + " names";
            return false;
        }
        if (!Known(device, name)) {
            why = "names an unknown " + std::string(device == Device::Keys ? "key" : "pad button") + " '" +
                  std::string(name) + "'";
            return false;
        }
        names[n++] = std::string(name);
    }
    // Set only when the whole text was good; on failure out keeps what it held.
    out = std::move(names);
    return true;
}

bool ControlBindings::Load(ember::SettingsStore& store) {
    ResetToDefaults();
    bool wrote = false;
    for (std::size_t i = 0; i < kControls; ++i) {
        for (Device device : {Device::Keys, Device::Pad}) {
            const char* key = device == Device::Keys ? kStored[i].keys : kStored[i].buttons;
            if (!store.HasKey(key)) continue;
            // The fallback is a text no list uses, so a value that is not text can be told from an
            // empty one, which is a valid list.
            const std::string text = store.GetString(key, std::string_view("\x01"));
            std::string why;
            Names names;
            if (text == "\x01")
                why = "is not text";
            else
                Parse(text, device, names, why);
            // Parse's result is not needed here: why starts empty for each list and is filled on
            // every failure.
            if (why.empty()) {
                table_[i].Of(device) = std::move(names);
                continue;
            }
            ember::Log::Warning(std::string("controls: ") + ember::SettingsStore::kFileName + " \"" + key +
                                "\" " + why + "; the default \"" + Join(table_[i].Of(device)) + "\" used");
            // This list has not been replaced, so the table still holds its default, and that is
            // what gets stored. The control's list for the other device is judged separately.
            store.SetString(key, Join(table_[i].Of(device)));
            wrote = true;
        }
    }
    ++revision_;
    return wrote;
}

// Writes both lists of each control, those still at their defaults included.
void ControlBindings::Save(ember::SettingsStore& store) const {
    for (std::size_t i = 0; i < kControls; ++i) {
        store.SetString(kStored[i].keys, Join(table_[i].keys));
        store.SetString(kStored[i].buttons, Join(table_[i].buttons));
    }
}

}  // namespace emberstep
