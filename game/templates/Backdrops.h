#pragma once
// The three stage backdrops (underground, tower, sky) and their drifting motes.
#include <array>

namespace ember {
class GameObject;
class Scene;
}  // namespace ember

namespace emberstep {

class FollowingCamera;

struct Backdrops {
    std::array<ember::GameObject*, 3> backgrounds{};  // by theme: UnderGround, Tower, Sky
    std::array<ember::GameObject*, 3> particles{};    // motes: embers, dust, sparkles
};

// Builds every backdrop hidden; the controller shows the one of the stage's theme.
Backdrops BuildBackdrops(ember::Scene& scene, FollowingCamera* rig);

}  // namespace emberstep
