#pragma once
// The controls window's slots: pressing one waits for the next key (or pad
// button) and binds it there. While it waits, the menus' own keys do nothing, so
// Return, the arrows or Escape can be bound too; an input of the other device or
// a pointer pressed elsewhere stops the wait.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "game/flow/ControlBindings.h"

namespace ember {
class Text;
}

namespace emberstep {

class GameManager;

class ControlRebinder : public ember::Component {
public:
    struct Slot {
        std::string_view control;
        ControlBindings::Device device;
        std::size_t index;
        ember::Text* caption = nullptr;
    };
    std::vector<Slot> slots;
    GameManager* gm = nullptr;

    // A slot pressed: starts waiting for its input (another slot's wait ends).
    void Begin(std::size_t slot);
    void Stop();
    bool waiting() const { return waiting_ >= 0; }
    // Every caption from the live table: the inputs, "-" for none, the prompt for
    // the slot that waits, and the shared ones marked.
    void Refresh();

    bool WantsUpdate() const override { return true; }
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const;

    // The name a slot button has: "BindJumpKey1", "BindFlyPad2".
    static std::string SlotName(std::string_view control, ControlBindings::Device device, std::size_t index);
    // How an input reads in the windows: a pad button by its term, a key by its name.
    static std::string Display(ControlBindings::Device device, std::string_view name);

private:
    void Finish(std::string_view name);
    // What went down in the input frame that opened the wait (the Return, pad A,
    // click or tap that pressed the slot): not the wait's answer.
    struct Downs {
        int key = -1, button = -1;
        bool pointer = false;
    };
    Downs DownsNow(const Downs& except) const;
    int waiting_ = -1;
    Downs opening_;
    bool opened_ = false;  // the wait has seen the frame after its opening
};

}  // namespace emberstep
