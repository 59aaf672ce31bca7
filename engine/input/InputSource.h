#pragma once
// Something that produces the input of each frame: SDL events, a replay file,
// the scenario runner.
#include "engine/input/InputFrame.h"

namespace ember {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `frame` (already cleared) with this frame's input. Returns false once
    // the source has nothing more to give (a replay at its end).
    virtual bool Read(InputFrame& frame) = 0;
};

}  // namespace ember
