#pragma once
// Shows the game's name and the build's version on its own text, every frame,
// so a change of language shows at once.
#include <string>

#include "engine/core/Component.h"

namespace emberstep {

class VersionLabel : public ember::Component {
public:
    void Update() override;

private:
    std::string label_;
};

}  // namespace emberstep
