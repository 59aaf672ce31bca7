#pragma once
// The game scene (scene 0): the controller with its templates, palette and sound
// sources, the camera, the dead end, the generation cursor, the goal and the stage
// buttons of every chapter read from the stage content.
namespace ember {
class Scene;
}

namespace emberstep {

class GameManager;
class SoundBank;
class Stages;

void BuildGameScene(ember::Scene& scene);

// Starts painting the sprite atlas and synthesising every clip on worker threads,
// so start-up overlaps them with opening the window and the devices. Whoever needs
// them first simply waits for them. Safe to call more than once.
void PrepareGameAssets();
// Waits for the workers PrepareGameAssets started; the program calls it before it ends.
void FinishGameAssets();

// The game's clips, made on first use (or by PrepareGameAssets) and shared by every scene.
const SoundBank& GameSounds();

// The objects that hold the story chapters' stage buttons and the alternative list's.
inline constexpr const char* kChaptersObject = "Chapters";
inline constexpr const char* kAlterStagesObject = "AlterStages";
// The endless difficulties' buttons, each holding its pool of stages.
inline constexpr const char* kEndlessObject = "EndlessStages";

// The story, bonus or boss stage `level` of a chapter in the scene built above; null when none.
Stages* FindChapterStage(ember::Scene& scene, int chapter, int level);
// Story, bonus or boss stage `level` of the story list, in whichever chapter holds it.
Stages* FindStoryStage(ember::Scene& scene, int level);

}  // namespace emberstep
