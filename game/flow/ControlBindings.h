#pragma once
// The live table of which keys and pad buttons drive each of the hero's controls.
// It starts as GameInput::kBindings and is what the player made of it in the
// controls window, kept in the settings store one key per control and device.
// Every reader of bindings (the input layer, the help windows, the key display)
// reads this table, so none of them can show an input the game does not use.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ember {
class SettingsStore;
}

namespace emberstep {

class ControlBindings {
public:
    static constexpr std::size_t kSlots = 3;  // inputs per control and device
    static constexpr std::size_t kControls = 7;
    // Between the names of one stored list. No key or button name holds it.
    static constexpr std::string_view kSeparator = ", ";
    // How a control without an input reads in the windows and texts.
    static constexpr std::string_view kNone = "-";

    enum class Device { Keys, Pad };

    // The inputs of one control on one device, packed from the first slot: an
    // empty name ends the list.
    using Names = std::array<std::string, kSlots>;
    struct Control {
        std::string_view control;  // "Left", "Jump"...: the help texts' "Control/" terms
        Names keys;
        Names buttons;
        const Names& Of(Device d) const { return d == Device::Keys ? keys : buttons; }
        Names& Of(Device d) { return d == Device::Keys ? keys : buttons; }
    };

    // Where a control's inputs are stored: the settings keys of its keys and its buttons.
    struct StoredAs {
        std::string_view control;
        const char* keys;
        const char* buttons;
    };
    static const std::array<StoredAs, kControls>& StoredKeys();

    ControlBindings();

    const std::array<Control, kControls>& controls() const { return table_; }
    // The inputs of a control by name; an empty entry for a name no control has.
    const Control& Of(std::string_view control) const;
    // Counts every change, so a view built from the table knows when to redraw.
    int revision() const { return revision_; }

    // Back to GameInput::kBindings.
    void ResetToDefaults();

    // Binds `name` (an SDL key or controller button name) to slot `slot` of
    // `control`. An input already bound elsewhere swaps places with what the slot
    // held, so no input ever drives two controls; the same input as the slot holds
    // clears the slot. False (nothing changes) for an unknown control or name.
    bool Bind(std::string_view control, Device device, std::size_t slot, std::string_view name);

    // The controls that share an input with another (only a hand-edited file can
    // make such a table; the window marks them).
    std::vector<std::string_view> Conflicts(Device device) const;

    // Reads every stored list. A list that is missing stays the default silently;
    // one that is not text, names an unknown input or holds more than kSlots names
    // falls back to the default with one warning naming its settings key, and the
    // default is written back so the warning is not repeated at every start.
    // True when the store was changed.
    bool Load(ember::SettingsStore& store);
    void Save(ember::SettingsStore& store) const;

    // A text for the player with "{Key:Jump}" written as the first key of that
    // control and "{Pad:Pause}" as its first pad button (by its "Pad/" term), so
    // the texts that name inputs name the ones in use; "-" where none is bound.
    std::string Fill(std::string text) const;

    // The stored form of a list ("Space, W, Up"), and back. Parse is false for a
    // list with an unknown name or more than kSlots names; `why` says which.
    static std::string Join(const Names& names);
    static bool Parse(std::string_view text, Device device, Names& out, std::string& why);
    static bool Known(Device device, std::string_view name);

private:
    Control* Find(std::string_view control);
    static void Pack(Names& names);
    std::array<Control, kControls> table_;
    int revision_ = 0;
};

}  // namespace emberstep
