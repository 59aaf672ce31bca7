#pragma once
// One start of the game on a settings folder, as the application builds it: the
// scene with a silent mixer, no vibration and its services, the game's scenes
// registered and the first one loaded. Test files add their own helpers on top.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"

namespace emberstep::testing {

struct GameOnFolderOptions {
    bool quiet = false;                 // no log lines on the test's output
    bool input = false;                 // an input system before the services
    std::optional<std::uint64_t> seed;  // reseeded before the scenes are built
    GameOnFolderOptions& Quiet() { return quiet = true, *this; }
    GameOnFolderOptions& WithInput() { return input = true, *this; }
    GameOnFolderOptions& Seeded(std::uint64_t s) { return seed = s, *this; }
};

struct GameOnFolder {
    explicit GameOnFolder(const std::string& folder, GameOnFolderOptions o = GameOnFolderOptions()) {
        if (o.quiet) ember::Log::SetQuiet(true);
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        mixer = scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        if (o.input) scene.AddSystem<ember::Input>();
        services = scene.AddSystem<ember::Services>(folder);
        if (o.seed) scene.random.Seed(*o.seed);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
    }
    ember::Scene scene;
    ember::Mixer* mixer = nullptr;
    ember::Services* services = nullptr;
    GameManager* gm = nullptr;
};

}  // namespace emberstep::testing
