#include "game/templates/GameScene.h"

#include <string>
#include <thread>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/Chapters.h"
#include "game/flow/ColorPalette.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameOverPanel.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"
#include "game/flow/Tags.h"
#include "game/meta/SoundBank.h"
#include "game/templates/Backdrops.h"
#include "game/templates/BossTemplates.h"
#include "game/templates/GhostTemplate.h"
#include "game/templates/Panels.h"
#include "game/templates/Templates.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

// Every clip is made once per process; the clips outlive every scene that plays them.
const SoundBank& GameSounds() {
    static ember::Synth synth;
    static SoundBank bank = [] {
        SoundBank b;
        b.Build(synth);
        return b;
    }();
    return bank;
}

namespace {

// Both assets are function-local statics, whose first construction is thread-safe:
// a caller arriving while a worker builds one blocks until it is done.
struct AssetWarmup {
    std::thread atlas, sounds;
    AssetWarmup() : atlas([] { ember::SpriteAtlas::Default(); }), sounds([] { GameSounds(); }) {}
    ~AssetWarmup() { Join(); }
    void Join() {
        if (atlas.joinable()) atlas.join();
        if (sounds.joinable()) sounds.join();
    }
};

// The assets finish their construction after the warm-up's own, so at exit they
// would be destroyed first, under a worker still building them: a run that ends
// early (a start-up error) waits for the workers through FinishGameAssets instead.
AssetWarmup* startedWarmup = nullptr;

}  // namespace

void PrepareGameAssets() {
    static AssetWarmup warmup;
    startedWarmup = &warmup;
}

void FinishGameAssets() {
    if (startedWarmup) startedWarmup->Join();
}

namespace {

ember::AudioSource* MakeSource(ember::Scene& scene, ember::Transform* parent, const char* name,
                               const ember::AudioClip* clip, bool music) {
    ember::GameObject* g = scene.CreateObject(name, parent);
    auto* s = g->AddComponent<ember::AudioSource>();
    s->clip = clip;
    s->music = music;
    s->loop = music;
    // Music plays while its object is active and starts over when it is shown again.
    s->playOnEnable = music;
    if (music) g->SetActive(false);
    return s;
}

void SetPalette(GameManager& gm) {
    ColorPalette palette;
    palette.LoadDefault();
    palette.ApplyTo(gm);
    // The scene's theme colours until the stored names are read.
    gm.PlayerColor = gm.Blue;
    gm.EnemyColor = gm.Red;
}

struct SoundSources {
    ember::AudioSource *main1, *main2, *main3, *boss, *sfx, *gem, *jump;
};

// Made before the controller, so that they are awake when it starts the menu music.
SoundSources MakeSounds(ember::Scene& scene) {
    const SoundBank& bank = GameSounds();
    ember::GameObject* audio = scene.CreateObject("Audio");
    ember::Transform* p = audio->transform();
    SoundSources s;
    s.main1 = MakeSource(scene, p, "Main1Bgm", bank.Get(SoundBank::kMain1Bgm), true);
    s.main2 = MakeSource(scene, p, "Main2Bgm", bank.Get(SoundBank::kMain2Bgm), true);
    s.main3 = MakeSource(scene, p, "Main3Bgm", bank.Get(SoundBank::kMain3Bgm), true);
    s.boss = MakeSource(scene, p, "BossBgm", bank.Get(SoundBank::kBossBgm), true);
    s.sfx = MakeSource(scene, p, "Sfx", nullptr, false);
    s.gem = MakeSource(scene, p, "GemSfx", bank.Get(SoundBank::kGem), false);
    s.jump = MakeSource(scene, p, "JumpSfx", bank.Get(SoundBank::kJump), false);
    return s;
}

void WireSounds(GameManager& gm, const SoundSources& s) {
    const SoundBank& bank = GameSounds();
    gm.Main1Bgm = s.main1;
    gm.Main2Bgm = s.main2;
    gm.Main3Bgm = s.main3;
    gm.BossBgm = s.boss;
    gm.Sfx = s.sfx;
    gm.GemSfx = s.gem;
    gm.JumpSfx = s.jump;
    gm.Sfx_Attack = bank.Get("Sfx_Attack");
    gm.Sfx_EnemyAttack = bank.Get("Sfx_EnemyAttack");
    gm.Sfx_EnemyLaugh = bank.Get("Sfx_EnemyLaugh");
    gm.Sfx_BossAttack1 = bank.Get("Sfx_BossAttack1");
    gm.Sfx_BossAttack2 = bank.Get("Sfx_BossAttack2");
    gm.Sfx_BossAttack3 = bank.Get("Sfx_BossAttack3");
    gm.Sfx_Rock = bank.Get("Sfx_Rock");
    gm.Sfx_Item = bank.Get("Sfx_Item");
    gm.Sfx_JackPot = bank.Get("Sfx_JackPot");
    gm.Sfx_LightOff = bank.Get("Sfx_LightOff");
    gm.Sfx_ShieldBreak = bank.Get("Sfx_ShieldBreak");
    gm.Sfx_PlayerHit = bank.Get("Sfx_PlayerHit");
    gm.Sfx_EnemyHit = bank.Get("Sfx_EnemyHit");
    gm.Sfx_Explosion = bank.Get("Sfx_Explosion");
    gm.Sfx_BigExplosion = bank.Get("Sfx_BigExplosion");
    gm.Sfx_GameOver = bank.Get("Sfx_GameOver");
    // The options' defaults, until the stored options are read.
    gm.currentMusicVolume = GameManager::kDefaultMusicVolume;
    gm.currentSoundVolume = GameManager::kDefaultSoundVolume;
}

void WireTemplates(GameManager& gm) {
    gm.PlayerTemplate = templates::Player;
    gm.BlockTemplate = templates::Block;
    gm.SpikeTemplate = templates::Spike;
    gm.RockTemplate = templates::Rock;
    gm.BoxTemplate = templates::Box;
    gm.GearTemplate = templates::Gear;
    gm.itemTemplate = templates::Item;
    gm.SpiritTemplate = templates::Spirit;
    gm.SparkTemplate = templates::Spark;
    gm.AlienTemplate = templates::Alien;
    gm.ChaserTemplate = templates::Chaser;
    gm.SpiralTemplate = templates::Spiral;
    gm.CloudTemplate = templates::Cloud;
    gm.BulletTemplate = templates::Bullet;
    gm.EffectTemplate = templates::Effect;
}

// One object per story chapter, holding one Stages per stage of the content; the
// alternative list's stages sit together under one object of their own.
void BuildChapters(ember::Scene& scene) {
    StageCatalog catalog;
    catalog.LoadDirectory(StageCatalog::DefaultDirectory());
    ember::GameObject* root = scene.CreateObject(kChaptersObject);
    ember::GameObject* alternative = nullptr;
    for (const ChapterData& chapter : catalog.chapters) {
        ember::GameObject* c = nullptr;
        if (chapter.list == StageList::Story) {
            c = scene.CreateObject("Chapter" + std::to_string(chapter.number), root->transform());
            auto* button = c->AddComponent<Chapters>();
            button->ChapterNumber = chapter.number;
            button->RequiredLevel = chapter.RequiredLevel;
        } else {
            if (!alternative) alternative = scene.CreateObject(kAlterStagesObject);
            c = alternative;
        }
        for (const StageData& data : chapter.stages) {
            ember::GameObject* s = scene.CreateObject("Stage" + std::to_string(data.Level), c->transform());
            Stages* stage = s->AddComponent<Stages>(data);
            stage->stageTemplate = ArenaTemplate(data.arenaName);
        }
    }
    // One button per endless difficulty, holding the stages its runs pick from.
    ember::GameObject* endless = scene.CreateObject(kEndlessObject);
    for (const EndlessDifficulty& d : catalog.difficulties) {
        ember::GameObject* b =
            scene.CreateObject("Endless" + std::to_string(d.button.Level), endless->transform());
        Stages* button = b->AddComponent<Stages>(d.button);
        for (const StageData& data : d.pool)
            button->EndlessStages.push_back(
                scene.CreateObject(data.OtherName, b->transform())->AddComponent<Stages>(data));
    }
}

// The pairs of layers that never touch. Enemy shots pass through every enemy, so
// that none bursts on its own shooter as it leaves, and through each other; the
// hero's shots pass through the hero and each other. Every other pair touches.
void SetLayerMatrix(ember::PhysicsWorld& world) {
    static constexpr std::pair<const char*, const char*> kApart[] = {
        {layer::OtherFilter, layer::Enemy},
        {layer::OtherFilter, layer::OtherFilter},
        {layer::PlayerOnlyFilter, layer::Player},
        {layer::PlayerOnlyFilter, layer::PlayerOnlyFilter},
    };
    for (const auto& [a, b] : kApart)
        world.SetLayerCollision(ember::Layers::NameToLayer(a), ember::Layers::NameToLayer(b), false);
}

}  // namespace

void BuildGameScene(ember::Scene& scene) {
    auto* world = scene.GetSystem<ember::PhysicsWorld>();
    if (!world) world = scene.AddSystem<ember::PhysicsWorld>();
    SetLayerMatrix(*world);

    scene.Instantiate([](ember::Scene& s) -> ember::GameObject* {
        // The rig: the focus follows the hero, the shake carries shakes, the camera
        // eases to its viewing offset inside them.
        ember::GameObject* focus = s.CreateObject("CameraFocus");
        ember::GameObject* shake = s.CreateObject("CameraShake", focus->transform());
        ember::GameObject* cam = s.CreateObject("Main Camera", shake->transform());
        cam->SetTag(tag::MainCamera);
        cam->transform()->SetLocalPosition(ember::Vec3{0, 3, -10});
        auto* camera = cam->AddComponent<ember::Camera>();
        auto* rig = focus->AddComponent<FollowingCamera>();
        rig->camFocus = focus->transform();
        rig->camShake = shake->transform();
        rig->mainCam = cam->transform();

        const Backdrops backdrops = BuildBackdrops(s, rig);
        ember::GameObject* deadEnd = templates::DeadEnd(s);
        // Where a run start puts it: far below, so the menus stay clear of its glow.
        if (deadEnd) deadEnd->transform()->SetPosition(ember::Vec3{0, -150, 0});
        ember::GameObject* goal = templates::Goal(s);
        if (goal) goal->SetActive(false);
        ember::GameObject* cursor = s.CreateObject("MapCursor");

        BuildChapters(s);
        const SoundSources sounds = MakeSounds(s);

        ember::GameObject* root = s.CreateObject("GameManager");
        auto* gm = root->AddComponent<GameManager>();
        gm->mainCamera = rig;
        gm->gameCamera = camera;
        gm->deadEnd = deadEnd;
        gm->DeadEndSprite = deadEnd ? deadEnd->GetComponentInChildren<ember::SpriteRenderer>(true) : nullptr;
        gm->clearSoul = goal;
        gm->mapCursor = cursor;
        gm->healthIcon = ember::GetSprite("heart");
        gm->specialIcon = ember::GetSprite("dagger");
        gm->gemIcon = ember::GetSprite("gem");
        gm->BlockOnly = ember::Layers::Mask(layer::Block);
        GameOverPanel::Build(s, *gm);
        BuildResultPanel(s, *gm);

        BuildHud(s, *gm);

        BuildMenus(s, *gm);

        BuildStageSelect(s, *gm);

        BuildGhost(s, *gm);
        BuildOptionWindows(s, *gm);

        BuildServiceWindows(s, *gm);

        BuildBossUI(s, *gm);

        gm->BackGrounds = backdrops.backgrounds;
        gm->BackParitcles = backdrops.particles;
        SetPalette(*gm);
        WireSounds(*gm, sounds);
        WireTemplates(*gm);
        return root;
    });
}

namespace {

Stages* FindNumbered(ember::GameObject* holder, int level) {
    if (!holder) return nullptr;
    for (ember::Transform* t : holder->transform()->children())
        if (Stages* s = t->gameObject()->GetComponent<Stages>();
            s && s->Level == level && SharesStoryNumbering(s->StageType))
            return s;
    return nullptr;
}

}  // namespace

Stages* FindChapterStage(ember::Scene& scene, int chapter, int level) {
    ember::GameObject* root = scene.Find(kChaptersObject);
    if (!root) return nullptr;
    const std::string name = "Chapter" + std::to_string(chapter);
    for (ember::Transform* c : root->transform()->children())
        if (c->gameObject()->name() == name) return FindNumbered(c->gameObject(), level);
    return nullptr;
}

Stages* FindStoryStage(ember::Scene& scene, int level) {
    ember::GameObject* root = scene.Find(kChaptersObject);
    if (!root) return nullptr;
    for (ember::Transform* c : root->transform()->children())
        if (Stages* s = FindNumbered(c->gameObject(), level)) return s;
    return nullptr;
}

}  // namespace emberstep
