#pragma once
// Shows the game's name and the version it was built as: "Emberstep 0.1.0".
#include "engine/core/Component.h"

namespace emberstep {

class VersionLabel : public ember::Component {
public:
    void Update() override;
};

}  // namespace emberstep
