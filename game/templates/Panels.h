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

// The rows of the options window, top to bottom: each row's centre in the window's
// own units (0 at its middle). The window is as tall as the rows need and sits
// inside the screen with a margin; whoever builds a row places it here.
namespace options_rows {
inline constexpr float kWindowHeight = 1000;
inline constexpr float kTitleTop = 25;  // below the window's top edge
inline constexpr float kAssists = 325;
inline constexpr float kMusic = 245;
inline constexpr float kSound = 170;
inline constexpr float kHand = 55;
inline constexpr float kShake = -70;
inline constexpr float kDisplay = -160;
inline constexpr float kCloudFolder = -250;
inline constexpr float kGhost = -335;
inline constexpr float kBackBottom = 35;  // above the window's bottom edge
inline constexpr float kButtonHeight = 80;
inline constexpr float kHandHeight = 140;
}  // namespace options_rows

}  // namespace emberstep
