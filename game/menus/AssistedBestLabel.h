#pragma once
// On an endless difficulty's button: the line under its best score that shows the
// best of its assisted runs, kept apart from it; hidden while there is none or
// the difficulty is locked. Written each time the button is shown.
#include <cstdint>

#include "engine/core/Component.h"

namespace ember {
class Text;
}

namespace emberstep {

class Stages;

class AssistedBestLabel : public ember::Component {
public:
    Stages* difficulty = nullptr;
    ember::Text* text = nullptr;

    void OnEnable() override { Show(); }
    bool WantsUpdate() const override { return false; }
    void Show();
};

}  // namespace emberstep
