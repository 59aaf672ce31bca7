#pragma once
// The game scene (scene 0): the controller with its templates, palette and sound
// sources, the camera, the dead end, the generation cursor, the goal and the stage
// buttons of every chapter read from the stage content.
namespace ember {
class Scene;
}

namespace emberstep {

class GameManager;
class Stages;

void BuildGameScene(ember::Scene& scene);

// The stage of a chapter in the scene built above; null when there is none.
Stages* FindChapterStage(ember::Scene& scene, int chapter, int level);

}  // namespace emberstep
