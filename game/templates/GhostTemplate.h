#pragma once
// The ghost of the best endless run (its figure, the dump) and its row in the
// options window.
namespace ember {
class Button;
class Scene;
class Selectable;
class Transform;
}  // namespace ember

namespace emberstep {

class GameManager;

// Makes the ghost and hands it to the controller.
void BuildGhost(ember::Scene& scene, GameManager& gm);
// The options' ghost switch: a row of its own under `above`, before `below` (the
// window's Back button, which moves down to make room), joined to both for key and
// pad navigation.
void AddGhostRow(ember::Transform* window, GameManager& gm, ember::Selectable* above, ember::Button* below);

}  // namespace emberstep
