#pragma once
// Lets a boss's line fade once it has been up long enough to read, so that the
// fight line does not sit over the play for the whole fight. Only the drawing
// fades: the line itself stays what the boss last said, and a new line shows
// at full strength again.
#include <string>

#include "engine/core/Component.h"

namespace ember {
class Text;
}

namespace emberstep {

class BossLineFade : public ember::Component {
public:
    static constexpr float kHold = 4.0f;  // seconds a line stays at full strength
    static constexpr float kFade = 1.0f;  // seconds it takes to vanish after that

    ember::Text* line = nullptr;

    void Update() override;
    // 1 while the line is fresh, falling to 0 over kFade after kHold.
    float Strength() const;

private:
    std::string shown_;
    float age_ = 0;
    float alpha_ = -1;  // the line's own alpha, taken on the first frame
};

}  // namespace emberstep
