#pragma once
// Shows the game's name and the build's version on its own text, every frame,
// so a change of language shows at once.
#include "engine/core/Component.h"

namespace emberstep {

class VersionLabel : public ember::Component {
public:
    void Update() override;
};

}  // namespace emberstep
