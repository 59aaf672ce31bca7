#include "game/flow/GameEntry.h"

#include "engine/core/Scene.h"

namespace emberstep {

void RegisterGameScenes(ember::Scene& scene) {
    scene.RegisterSceneBuilder(0, [](ember::Scene&) {});
    scene.RegisterSceneBuilder(1, [](ember::Scene&) {});
}

bool StartStageFromCommandLine(ember::Scene&, std::string_view stage, std::string& error) {
    error = "no stage named '" + std::string(stage) + "'";
    return false;
}

}  // namespace emberstep
