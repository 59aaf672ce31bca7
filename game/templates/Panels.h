#pragma once
// The UI windows of the game scene, each built onto its own canvas and wired
// into the controller. The game scene calls each once, after the controller exists.
namespace ember {
class Scene;
class Transform;
}  // namespace ember

namespace emberstep {

class GameManager;

void BuildResultPanel(ember::Scene& scene, GameManager& gm);
void BuildHud(ember::Scene& scene, GameManager& gm);
void BuildMenus(ember::Scene& scene, GameManager& gm);
void BuildStageSelect(ember::Scene& scene, GameManager& gm);
void BuildOptionWindows(ember::Scene& scene, GameManager& gm);
void BuildServiceWindows(ember::Scene& scene, GameManager& gm);
// The controls window, onto the options' canvas (ControlWindows.cpp), and the
// assists' row and the controls button of the options window.
void BuildControlWindow(ember::Transform* canvas, GameManager& gm);
void AddAssistRows(ember::Transform* optionsWindow, GameManager& gm);
// Scene 1: a cover that fades away before the game scene is loaded again.
void BuildResetScene(ember::Scene& scene);

}  // namespace emberstep
