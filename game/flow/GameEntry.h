#pragma once
// The game's entry points for the application: the scenes it builds and the
// command-line stage start.
#include <cstdint>
#include <string>
#include <string_view>

namespace ember {
class Scene;
}

namespace emberstep {

// Registers the builders of scene 0 (the game) and scene 1 (the reset scene).
void RegisterGameScenes(ember::Scene& scene);

// Starts a stage named on the command line, e.g. "story:3": stage 3 of the story
// list, in whichever chapter holds it.
// Returns false and fills `error` when the name does not match a stage.
// Puts `gems` in the wallet the record would hold, for trying paid actions (a
// revival) before saved progress is read at start.
void SetWallet(ember::Scene& scene, int32_t gems);

bool StartStageFromCommandLine(ember::Scene& scene, std::string_view stage, std::string& error);

}  // namespace emberstep
