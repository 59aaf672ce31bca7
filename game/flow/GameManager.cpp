/*
 * Runs a game from the main menu to the end of a climb: it prepares the scene once, sets up a
 * chosen stage, starts the run and then drives it frame by frame. GameSeedSet must come before
 * GameStart, because it chooses the mode and places the start point, the cursor and the first
 * batch or arena that GameStart relies on. From then on Update compares the hero's height with two
 * thresholds to decide when to build more of the stage and when to show the goal, while the dead
 * end closes in from below. Saved progress lives in plain fields that are copied to and from a
 * record as a whole.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameInput.h"
#include "game/flow/PoolTable.h"
#include "game/flow/StageTemplate.h"
#include "game/player/Player.h"
#include "game/world/Block.h"
#include "game/world/FollowingCamera.h"
#include "game/world/Particles.h"

namespace emberstep {

// Points at the controller whose Awake ran last, and is null before the first one and after that
// one is gone.
GameManager* GameManager::instance = nullptr;

namespace {
// The hero waits out of sight between the stage's set-up and its start.
constexpr ember::Vec3 kHeroParking{0, -100, 0};
// The dead end waits this far below the start of a climbing stage.
constexpr float kDeadEndStartY = -150;
// Generation and the goal are pushed this far up once they must never trigger again.
constexpr float kNeverAgain = 50000;
// The dead end stops this far below an active goal.
constexpr float kDeadEndGoalGap = 50;
// Camera clear colour of every climbing stage.
constexpr ember::Color kStageBackground{20 / 255.0f, 20 / 255.0f, 20 / 255.0f, 1 / 255.0f};
}  // namespace

// The name given to Bind has to match the one GameStart hands to InvokeRepeating, or the bonus
// countdown has no method to call.
GameManager::GameManager() {
    Bind("BonusTimeInvoke", &GameManager::BonusTimeInvoke);
    MapObjects.reserve(16);
    MapEnemies.reserve(16);
    MapElites.reserve(8);
}

// The comparison matters when a second controller has already taken over: the old one going away
// must not clear the pointer to the new one. OnDestroy makes the same test, so whichever of the
// two runs first does the clearing and the other finds nothing left to do.
GameManager::~GameManager() {
    if (instance == this) instance = nullptr;
}

// Saved progress and options are read before the colour, volume and pad steps, so that those can
// start from the stored values. Input stays off until GameStart, which keeps the hero's controls
// out of the menu.
void GameManager::Awake() {
    instance = this;
    EnsureInputCompanion();

    time().vSync = false;
    time().targetFrameRate = 121;

    if (PlayerTemplate) {
        // The hero is created once and kept inactive; runs reuse this one object, and GameStart
        // moves it into place and switches it on. Without a template both playerObject and player
        // stay null, which is why later code tests them.
        playerObject = scene().Instantiate(PlayerTemplate, transform()->position(), 0);
        if (playerObject) {
            player = playerObject->GetComponent<Player>();
            playerObject->SetActive(false);
        }
    } else {
        ember::Log::Warning("GameManager: no hero template; runs cannot start");
    }

    SetRatio();
    Load();
    LoadOptions();
    SetPool();
    SetAllColor();
    SetMusicVolume();
    SetSFXVolume();
    SetPad();

    ShowOtherLogo(true);
    ShowMainMenu();
    allowInput = false;
    // The menu plays the boss music at half pitch; GameSeedSet puts the pitch back to 1 when a
    // stage is chosen.
    if (BossBgm) BossBgm->pitch = 0.5f;
    PlayBossBgm();
}

void GameManager::Start() {
    TutorialBlinkRoutine();
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// With no renderer the size stays 0 by 0, which the overload below ignores, so the camera keeps
// its current viewport.
void GameManager::SetRatio() {
    int w = 0, h = 0;
    if (auto* r = scene().GetSystem<ember::Renderer>()) {
        w = r->device().width();
        h = r->device().height();
    }
    SetRatio(w, h);
}

void GameManager::SetRatio(int screenWidth, int screenHeight) {
    // A minimised window reports no size; keep the last viewport until it has one.
    if (screenWidth <= 0 || screenHeight <= 0 || !gameCamera) return;
    // Update compares these with the window size each frame and refits only on a difference. They
    // are stored only after a usable size, so a window that is minimised and comes back at its old
    // size needs no new fit.
    fittedWidth_ = screenWidth;
    fittedHeight_ = screenHeight;
    // Each fit starts from the whole output, so no bar of an earlier shape stays behind.
    gameCamera->rect = ember::Camera::LetterboxRect(float(screenWidth), float(screenHeight));
}

// Prepares a run without starting it: the hero stays parked and input stays as it was until
// GameStart. Climbing stages get three blocks to stand on and their first batch, while a boss
// stage gets its whole arena at once and leaves early. The arena check comes first, so a boss
// stage that cannot be built changes nothing.
void GameManager::GameSeedSet(Stages& stage) {
    if (stage.StageType == Stages::Type::Boss && !stage.stageTemplate) {
        ember::Log::Warning("GameManager: boss stage \"" + stage.OtherName + "\" has no arena; not started");
        PlayGemSound(0.25f);
        return;
    }
    if (clearSoul) clearSoul->SetActive(false);
    if (deadEnd) deadEnd->SetActive(true);

    // A locked stage stops here, before the current stage, the menu or the run's counters are
    // touched.
    if (stage.Locked) {
        PlayGemSound(0.25f);
        return;
    }

    // Keeps a pointer, not a copy, so the stage must outlive the run: GameStart reads its theme
    // and Dump its name later.
    currentStage = &stage;
    MainMenuTrigger("GameStart");
    ShowOtherLogo(false);
    CloseAllUI();

    ember::Transform* cursor = mapCursor->transform();
    cursor->SetPosition(ember::Vec3{0, 0, 0});
    cursor->SetRotation(0);
    respawnPoint = {0, 0};
    if (playerObject) playerObject->transform()->SetPosition(kHeroParking);

    // Both heights start at 2, a little above the start at height 0, so the goal step in Update
    // first runs once the hero has climbed past 2.
    playerMaxHeight = 2;
    nextLevelHeight = 2;
    RunGems = 0;
    RunScore = 0;
    jumpTime = kNoPressYet;
    attackTime = kNoPressYet;
    // Re-arms generation. Update sets this flag when it asks for a batch and does not ask again
    // while it is set.
    generateNow = false;
    Level = stage.Level;

    StopAllBgm();
    BgmPitchChange(1);
    if (BossBgm) BossBgm->pitch = 1;
    PlayItemSound(1);
    if (Wind) Wind->settings.simulationSpeed = 2;
    if (Fountain) {
        Fountain->settings.simulationSpeed = 15;
        Fountain->settings.maxParticles = 0;
    }

    cameraFocus = 3;

    const bool boss = stage.StageType == Stages::Type::Boss;
    if (!boss) {
        // The start platform: blocks at x -1, 0 and 1, one unit below the cursor, which is still
        // at the origin. The respawn point (0, 0) is therefore just above the middle one.
        const ember::Vec3 c = cursor->position();
        for (int dx = -1; dx <= 1; ++dx)
            if (Block* b = SpawnBlock({c.x + float(dx), c.y - 1}, 0, 1)) b->SetBlock(0);
        if (tutorialText &&
            (stage.StageType == Stages::Type::Story || stage.StageType == Stages::Type::Bonus))
            tutorialText->SetActive(true);
    }

    {
        // The cursor goes from height 0 to 5 after the text is placed at 2.5, so the first batch
        // begins above the start platform. Boss stages pass through here too, and the arena's
        // position below is worked out from the raised cursor.
        const ember::Vec3 c = cursor->position();
        if (tutorialText) tutorialText->transform()->SetPosition(ember::Vec3{c.x, c.y + 2.5f, 0});
        TutorialSetText();
        cursor->SetPosition(ember::Vec3{c.x, c.y + 5, 0});
    }

    if (boss) {
        CurrentGameMode = GameMode::Boss;
        StopAllBgm();
        // With zero speed the dead end does not rise during a boss run; Update still slides it
        // sideways under the hero.
        auroraSpeed = 0;
        // Decision: a boss run clears the batch counters. Left from a finished finite
        // stage they would make the goal step below show the arena's goal as soon as
        // the hero rose above height 2, before the boss was beaten.
        mapRepeatAmount = 0;
        maxMapRepeatAmount = 0;
        const ember::Vec3 c = cursor->position();
        // A boss run started again mid-fight: the old arena and its boss stop now, with
        // every call they had scheduled, before the new one is built.
        if (ember::GameObject* old = bossArena.Get()) {
            old->SetActive(false);
            scene().Destroy(old);
        }
        // The cursor is at height 5 here, so the arena's origin lands at 5 - 125 = -120. The hero,
        // the goal and the dead end are then placed from the arena's own markers, not from this
        // origin.
        ember::GameObject* arena =
            scene().Instantiate(stage.stageTemplate, ember::Vec3{c.x, c.y - 125, 0}, 0);
        bossArena = ember::ObjectHandle(arena);
        StageTemplate* layout = arena ? arena->GetComponentInChildren<StageTemplate>(true) : nullptr;
        // All three markers are needed together. If one is missing, none is used: the respawn
        // point stays at (0, 0) and the cursor stays where it was.
        if (layout && layout->StartPoint && layout->GoalPoint && layout->DeadEndPoint) {
            respawnPoint = layout->StartPoint->position().xy();
            const ember::Vec3 goal = layout->GoalPoint->position();
            cursor->SetPosition(goal);
            if (clearSoul) clearSoul->transform()->SetPosition(goal);
            if (deadEnd) deadEnd->transform()->SetPosition(layout->DeadEndPoint->position());
        } else {
            ember::Log::Warning("GameManager: the arena of \"" + stage.OtherName + "\" lacks its markers");
        }
        // Puts the generation threshold 50000 above the cursor, out of the hero's reach, since an
        // arena is complete from the start and must not have batches built on top of it.
        nextLevelHeightCache = cursor->position().y + kNeverAgain;
        return;
    }

    switch (stage.StageType) {
        case Stages::Type::Bonus:
            CurrentGameMode = GameMode::Bonus;
            break;
        case Stages::Type::Endless:
            CurrentGameMode = GameMode::Endless;
            break;
        default:
            CurrentGameMode = GameMode::Story;
            break;
    }
    // The parameters have to be in place before StageGenerate runs, so that the first batch
    // follows this stage and not the one played before.
    CopyStageParameters(stage);
    // The first batch is built right here, so it is taken off the count at once. A repeat count of
    // 3 leaves 2: Update builds two more, going to 1 and then 0, and 0 with a non-zero maximum
    // means the goal is due. A repeat count of 0 starts at -1 with a maximum of 0, which Update
    // reads as a stage without a last batch.
    maxMapRepeatAmount = mapRepeatAmount = stage.mapRepeatCount;
    --mapRepeatAmount;
    StageGenerate();
}

// Turns the prepared stage into a running one. The mode test catches a call that comes before
// GameSeedSet has chosen a mode.
void GameManager::GameStart() {
    menuStartPending = false;
    if (!currentStage || CurrentGameMode == GameMode::Ready) {
        ember::Log::Warning("GameManager: GameStart without a prepared stage");
        return;
    }
    if (Fountain) Fountain->gameObject()->SetActive(false);
    if (Wind) Wind->gameObject()->SetActive(false);
    if (playerObject) {
        // The hero is moved and set up while still inactive, so it becomes active at the start
        // point and not at its parking place far below.
        playerObject->transform()->SetPosition(ember::Vec3{respawnPoint, 0});
        SetPlayer();
        playerObject->SetActive(true);
    }
    allowInput = true;
    allowPause = true;
    ApplyAssists();

    if (playerObject)
        if (Particles* fx = SpawnEffect(playerObject->transform()->position()))
            fx->SetParticle(10, 3, PlayerColor, 20, HeroCircleSprite(), false, 0, false);

    // Must follow the move to the start point, because the camera is aimed at the hero's position.
    FocusCameraOnHero();

    // A boss run skips all of this, since its dead end was already put at the arena's marker. In
    // climbing stages the dead end starts at -150, well under the start platform.
    if (CurrentGameMode != GameMode::Boss) {
        if (deadEnd) deadEnd->transform()->SetPosition(ember::Vec3{0, kDeadEndStartY, 0});
        const Stages::Theme theme = currentStage->BackGroundTheme;
        switch (CurrentGameMode) {
            case GameMode::Endless:
                ShowBackParticles(2);
                PlaceThemeBackgroundAndMusic(theme, true);
                if (gameCamera) gameCamera->backgroundColor = kStageBackground;
                break;
            case GameMode::Bonus:
                ShowBackParticles(2);
                // A bonus run takes only the music from the theme; its backdrop is the particle
                // set shown on the line before.
                PlaceThemeBackgroundAndMusic(theme, false);
                if (gameCamera) gameCamera->backgroundColor = kStageBackground;
                break;
            default:
                if (gameCamera) gameCamera->backgroundColor = kStageBackground;
                PlaceThemeBackgroundAndMusic(theme, true);
                break;
        }
    }

    ShowRunHud();
    PlayerUIUpdate();

    switch (CurrentGameMode) {
        case GameMode::Endless:
            RunScore = 0;
            EndlessUIUpdate();
            break;
        case GameMode::Bonus:
            // The time is filled in before the countdown is scheduled, because the first call has
            // no delay.
            remainingTime = float(kBonusRunSeconds);
            InvokeRepeating("BonusTimeInvoke", 0, 1);
            break;
        case GameMode::Story:
            storyUIUpdate();
            break;
        default:
            break;
    }

    CanRevive = true;
    PlayBreakSound(0.5f);
}

// Sky uses background 2, particles 1 and the third track; Tower uses background 1, particles 0 and
// the second track; other themes use background 0, no particles and the first track. It only
// switches objects on, so those of an earlier stage must already be off.
void GameManager::PlaceThemeBackgroundAndMusic(Stages::Theme theme, bool background) {
    switch (theme) {
        case Stages::Theme::Sky:
            if (background) {
                ShowBackGround(2);
                ShowBackParticles(1);
            }
            PlayMain3Bgm();
            break;
        case Stages::Theme::Tower:
            if (background) {
                ShowBackGround(1);
                ShowBackParticles(0);
            }
            PlayMain2Bgm();
            break;
        default:
            if (background) ShowBackGround(0);
            PlayMain1Bgm();
            break;
    }
}

// An unset slot is skipped, but the index itself is not checked and must lie within the array, as
// in ShowBackParticles.
void GameManager::ShowBackGround(int index) {
    if (BackGrounds[size_t(index)]) BackGrounds[size_t(index)]->SetActive(true);
}

void GameManager::ShowBackParticles(int index) {
    if (BackParitcles[size_t(index)]) BackParitcles[size_t(index)]->SetActive(true);
}

// The order of the steps matters. Input comes first, then generation, then the goal, which has to
// see the cursor and the batch count as this frame's generation left them. The dead end moves
// after that, so it can stop for a goal shown in the same frame, and the pause key is read last.
void GameManager::Update() {
    // A desktop window can be resized at any time; the view keeps its 16:9 bars.
    if (auto* r = scene().GetSystem<ember::Renderer>()) {
        const int w = r->device().width(), h = r->device().height();
        if (w != fittedWidth_ || h != fittedHeight_) SetRatio(w, h);
    }

    // While the hero is steered, walking and jumping keys must not move a menu selection.
    if (auto* events = scene().GetSystem<ember::EventSystem>()) events->navigationEnabled = !allowInput;
    // Runs even when input is off, so the hand in use is followed in menus as well.
    GameInput::Of(*this).WatchHand();
    if (allowInput) {
        MobileInput();
    }
    InputBuffers();

    if (CurrentGameMode != GameMode::Ready && playerObject) {
        const ember::Vec3 hero = playerObject->transform()->position();
        // The record height only grows, so falling back never delays or repeats a batch. The goal
        // step below uses the current height instead.
        if (hero.y > playerMaxHeight) playerMaxHeight = hero.y;

        if (playerMaxHeight > nextLevelHeightCache && !generateNow) {
            // Set even when no batch is left, so the test is not entered again each frame after
            // the last one.
            generateNow = true;
            if (mapRepeatAmount != 0 || maxMapRepeatAmount == 0) {
                --mapRepeatAmount;
                // The new stage is drawn before generating, so the batch about to be built already
                // follows its rules.
                if (CurrentGameMode == GameMode::Endless) PickEndlessStage();
                StageGenerate();
            }
        }

        if (hero.y > nextLevelHeight) {
            if (CurrentGameMode == GameMode::Story) storyUIUpdate();
            // True once the last batch of a finite stage is built. The goal appears at the cursor,
            // and both thresholds then move 50000 up so that neither step runs again. Until then
            // the next check waits for the cursor's height. A stage without a last batch has a
            // maximum of 0 and always takes the other branch.
            if (mapRepeatAmount == 0 && maxMapRepeatAmount != 0 && clearSoul) {
                const ember::Vec3 c = mapCursor->transform()->position();
                clearSoul->transform()->SetPosition(c);
                clearSoul->SetActive(true);
                nextLevelHeightCache = c.y + kNeverAgain;
                nextLevelHeight = clearSoul->transform()->position().y + kNeverAgain;
            } else {
                nextLevelHeight = mapCursor->transform()->position().y;
            }
        }

        if (playerObject->activeInHierarchy() && deadEnd) {
            ember::Transform* de = deadEnd->transform();
            if (CurrentGameMode == GameMode::Bonus) {
                // When the bonus time is used up the dead end stops rising, but the lines below
                // keep it under the hero.
                if (remainingTime != 0) MoveDeadEndTowardHero(hero.x, hero.y);
                ember::Vec3 p = de->position();
                de->SetPosition(ember::Vec3{hero.x, p.y, p.z});
            } else {
                // With the goal at height 300, the dead end stops once it has reached 250, which
                // leaves the hero room to get to the goal.
                if (clearSoul && clearSoul->activeInHierarchy() &&
                    de->position().y >= clearSoul->transform()->position().y - kDeadEndGoalGap)
                    auroraSpeed = 0;
                MoveDeadEndTowardHero(hero.x, hero.y);
                ember::Vec3 p = de->position();
                // Replaces the partial sideways step of MoveDeadEndTowardHero with the hero's
                // exact x, so only the height lags behind.
                de->SetPosition(ember::Vec3{hero.x, p.y, p.z});
                if (CurrentGameMode == GameMode::Endless) EndlessUIUpdate();
            }
        }
    }

    if (CurrentGameMode != GameMode::Ready) EscapePressed();
}

void GameManager::MoveDeadEndTowardHero(float heroX, float heroY) {
    // A fixed share of the gap per second: the farther behind, the faster it rises.
    const float t = ember::mathf::Clamp(auroraSpeed * 0.01f * time().deltaTime, 0.0f, 1.0f);
    ember::Transform* de = deadEnd->transform();
    const ember::Vec3 old = de->position();
    de->SetPosition(ember::Vec3{old.x + (heroX - old.x) * t, old.y + (heroY - old.y) * t, 0});
}

void GameManager::PickEndlessStage() {
    if (selectedEndlessStages.empty()) {
        ember::Log::WarningOnce("GameManager.endless",
                                "GameManager: no endless stages chosen; keeping the stage");
        return;
    }
    // The result is used directly as an index, so this relies on the range leaving out its upper
    // bound. The same stage can be drawn twice in a row.
    const int pick = scene().random.generation.Range(0, int(selectedEndlessStages.size()));
    Stages* s = selectedEndlessStages[size_t(pick)];
    currentStage = s;
    CopyStageParameters(*s);
}

// Leaves the mode, Level and the batch counters alone, so PickEndlessStage can change the rules in
// the middle of a run without restarting it. The dead end takes on the new stage's speed at once.
void GameManager::CopyStageParameters(const Stages& stage) {
    auroraSpeed = stage.AuroraSpeed;
    enemyOccur = stage.enemyOccur;
    eliteOccur = stage.eliteOccur;
    blockInterval = stage.blockInterval;
    gemAmount = stage.gemAmount;
    currentAlgorithm = stage.StageAlgorithm;
    SortStageRules(stage.Datas, MapObjects, MapEnemies, MapElites);
}

// ---- steps of features that are not in the game yet ----
// Each is called where the game flow needs it and does nothing visible until the
// feature it belongs to lands.

void GameManager::SetPad() {
    GameInput::Of(*this).SetPad();
}
void GameManager::MobileInput() {
    GameInput::Of(*this).MobileInput();
}
void GameManager::InputBuffers() {
    GameInput::Of(*this).InputBuffers();
}
void GameManager::EscapePressed() {
    GameInput::Of(*this).EscapePressed();
}
void GameManager::SetPlayer() {
    if (player) player->SetPlayer();
}

void GameManager::FocusCameraOnHero() {
    if (!mainCamera) return;
    mainCamera->SetTarget(playerObject, ember::Vec3{0, cameraFocus, -10});
    mainCamera->FocusCamera();
}

// Null without a renderer; GameStart passes the result on to the start effect as it is.
const ember::Sprite* GameManager::HeroCircleSprite() const {
    if (auto* r = scene().GetSystem<ember::Renderer>()) return r->atlas().Find("circle");
    return nullptr;
}

// ---- saved progress ----

void GameManager::Load() {
    ember::Services* services = ember::Services::Of(scene());
    if (services) {
        ember::SaveSerializer& serializer = services->serializer();
        SaveData record;
        std::vector<std::string> repairs;
        const auto outcome = serializer.LoadKeepingDamaged(
            SaveData::SaveFileName, record,
            [&](std::string_view text, SaveData& out) { return DecodeSaveRecord(text, out, repairs); });
        using Outcome = ember::SaveSerializer::LoadOutcome;
        if (outcome == Outcome::Loaded || outcome == Outcome::FromBackup) {
            for (const std::string& r : repairs) ember::Log::Warning(r);
            MigrateData(true, &record);
            // The damaged entry is kept aside now: storing what was restored keeps
            // the next start from finding it again.
            if (outcome == Outcome::FromBackup) Save();
            return;
        }
        if (outcome == Outcome::Unreadable)
            ember::Log::Warning(std::string("save: ") + SaveData::SaveFileName +
                                " could not be restored; starting from the first-launch values");
    }
    // A first launch sets only these; whatever else the live fields hold (cleared at
    // creation, or their values from before a progress reset) is stored with them.
    firstLaunchData = true;
    endingData = 0;
    gemData = 0;
    powerData = SaveData::kFirstPower;
    healthData = SaveData::kFirstHealth;
    specialData = 0;
    flyingData = 0;
    stageData = SaveData::kFirstStage;
    // Replaces the whole list, so stars from before a progress reset do not survive.
    starDatas.assign(SaveData::kStarSlots, 0);
    playerColorData = SaveData::kFirstPlayerColor;
    enemyColorData = SaveData::kFirstEnemyColor;
    easyData = SaveData::kFirstEndlessOpen;
    normalData = SaveData::kFirstEndlessOpen;
    hardData = SaveData::kFirstEndlessOpen;
    easyScoreData = 0;
    normalScoreData = 0;
    hardScoreData = 0;
    easyAssistScoreData = 0;
    normalAssistScoreData = 0;
    hardAssistScoreData = 0;
    // Stores the first-launch values at once, so the next start finds a record.
    Save();
}

void GameManager::Save() {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) {
        ember::Log::WarningOnce("GameManager.save", "GameManager: no settings store; progress is not kept");
        return;
    }
    // MigrateData(false) always returns a record, so its result can be dereferenced without a
    // test.
    if (!services->serializer().Save(SaveData::SaveFileName, *MigrateData(false)))
        ember::Log::Warning(std::string("GameManager: the record ") + SaveData::SaveFileName +
                            " was not saved");
}

// Removes only the stored entry. The live fields keep their values, and a later Save would write
// them back.
void GameManager::Delete() {
    if (ember::Services* services = ember::Services::Of(scene()))
        services->serializer().Delete(SaveData::SaveFileName);
}

// Adds the stars of the stages to those earned by the three endless best scores; the assisted
// scores do not count. Stage stars of 3 and 2 with endless stars of 1, 0 and 2 give 8.
void GameManager::SetStar() {
    int32_t total = 0;
    for (int32_t s : starDatas) total += s;
    for (float best : {easyScoreData, normalScoreData, hardScoreData}) total += EndlessStars(best);
    TotalStars = total;
}

// Copies in either direction over one shared field list, so a field added to that list is saved,
// loaded and dumped together. Saving returns the filled record. Loading writes the live fields,
// recounts the total stars and returns nothing, and a null record changes no field.
std::optional<SaveData> GameManager::MigrateData(bool ForLoad, const SaveData* data) {
    if (!ForLoad) {
        SaveData record;
        SaveData::ForEachField<GameManager>(
            [&](const char*, const char*, auto field, auto live) { record.*field = this->*live; });
        return record;
    }
    if (!data) return std::nullopt;
    SaveData::ForEachField<GameManager>(
        [&](const char*, const char*, auto field, auto live) { this->*live = data->*field; });
    SetStar();
    return std::nullopt;
}

// ---- observable state ----

void GameManager::Dump(nlohmann::json& out) const {
    auto rules = [](const std::vector<ObjectData>& list) {
        nlohmann::json a = nlohmann::json::array();
        for (const ObjectData& d : list) a.push_back({{"Type", int(d.Type)}, {"Params", d.Params}});
        return a;
    };
    nlohmann::json& g = out["game"];
    g["CurrentGameMode"] = int(CurrentGameMode);
    g["Level"] = Level;
    g["currentStage"] = currentStage ? currentStage->OtherName : std::string();
    g["RunScore"] = RunScore;
    g["RunGems"] = RunGems;
    g["TotalStars"] = TotalStars;
    g["soulCount"] = soulCount;
    g["maxSoulCount"] = maxSoulCount;
    g["CanRevive"] = CanRevive;
    g["playerMaxHeight"] = playerMaxHeight;
    g["nextLevelHeight"] = nextLevelHeight;
    g["nextLevelHeightCache"] = nextLevelHeightCache;
    g["generateNow"] = generateNow;
    g["mapRepeatAmount"] = mapRepeatAmount;
    g["maxMapRepeatAmount"] = maxMapRepeatAmount;
    g["auroraSpeed"] = auroraSpeed;
    g["enemyOccur"] = enemyOccur;
    g["eliteOccur"] = eliteOccur;
    g["blockInterval"] = blockInterval;
    g["gemAmount"] = gemAmount;
    g["currentAlgorithm"] = int(currentAlgorithm);
    g["allowInput"] = allowInput;
    g["allowPause"] = allowPause;
    g["revivePrice"] = RevivePrice(Level);
    g["remainingTime"] = remainingTime;
    g["respawnPoint"] = {respawnPoint.x, respawnPoint.y};
    g["cameraFocus"] = cameraFocus;
    g["ChaserSpawned"] = ChaserSpawned;
    g["SpiralSpawned"] = SpiralSpawned;
    g["CloudSpawned"] = CloudSpawned;
    if (mapCursor) {
        const ember::Vec3 c = mapCursor->transform()->position();
        g["cursor"] = {{"x", c.x}, {"y", c.y}, {"rotation", mapCursor->transform()->rotation()}};
    }
    if (deadEnd) {
        const ember::Vec3 d = deadEnd->transform()->position();
        g["deadEnd"] = {{"x", d.x}, {"y", d.y}, {"active", deadEnd->activeInHierarchy()}};
    }
    if (clearSoul) {
        const ember::Vec3 s = clearSoul->transform()->position();
        g["clearSoul"] = {{"active", clearSoul->activeInHierarchy()}, {"x", s.x}, {"y", s.y}};
    }
    if (playerObject) {
        const ember::Vec3 p = playerObject->transform()->position();
        g["hero"] = {{"active", playerObject->activeInHierarchy()}, {"x", p.x}, {"y", p.y}};
    }
    g["MapObjects"] = rules(MapObjects);
    g["MapEnemies"] = rules(MapEnemies);
    g["MapElites"] = rules(MapElites);
    g["batchesMade"] = batchesMade;

    // The live copy of the saved record, by the controller's field names.
    nlohmann::json& record = out["record"];
    SaveData::ForEachField<GameManager>(
        [&](const char*, const char* liveName, auto, auto live) { record[liveName] = this->*live; });
    // The record as the settings store holds it now, by its own field names: live
    // changes not saved yet are not in it. Null when nothing is stored.
    nlohmann::json& stored = out["storedRecord"];
    stored = nullptr;
    if (ember::Services* services = ember::Services::Of(scene()))
        if (const auto text = services->serializer().EntryText(SaveData::SaveFileName)) {
            // Parsing without exceptions gives a discarded value for broken text, which is then
            // shown as a plain string so that the damage can be seen.
            nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
            stored = j.is_discarded() ? nlohmann::json(*text) : std::move(j);
        }

    nlohmann::json& pools = out["pools"];
    for (const PoolRow& row : kPoolTable) pools[row.poolName] = Queue(row.kind).Count();
    pools["enabledObjects"] = enabledObjects.size();
    // Every pooled object in play, once, in hand-out order (a returned object that
    // was handed out again is listed where it came back).
    nlohmann::json& live = out["pooled"];
    live = nlohmann::json::array();
    std::unordered_set<const ember::GameObject*> seen;
    // Walking backwards makes the first sighting of an object its latest hand-out. A list of A, B,
    // A yields A then B, and the reversal after the loop turns that into B, A.
    for (auto it = enabledObjects.rbegin(); it != enabledObjects.rend(); ++it) {
        const ember::GameObject* o = *it;
        if (!o || o->destroyed() || !o->activeInHierarchy() || !seen.insert(o).second) continue;
        const char* kind = PooledKind(*o);
        if (!kind) continue;
        const ember::Vec3 p = o->transform()->position();
        live.push_back({{"kind", kind}, {"x", p.x}, {"y", p.y}});
    }
    std::reverse(live.begin(), live.end());

    DumpItems(out);

    const BlockCounts b = CountBlocks();
    out["blocks"] = {{"iron", b.iron}, {"glass", b.glass}, {"regen", b.regen}, {"moving", b.moving}};

    nlohmann::json& audio = out["gameAudio"];
    const char* playing = "";
    float pitch = 1;
    // Later checks overwrite earlier ones, so if several tracks are active the last in this order
    // is reported. With none active the name is empty and the pitch 1.
    if (BossBgm && BossBgm->gameObject()->activeInHierarchy()) playing = "BossBgm", pitch = BossBgm->pitch;
    if (Main1Bgm && Main1Bgm->gameObject()->activeInHierarchy())
        playing = "Main1Bgm", pitch = Main1Bgm->pitch;
    if (Main2Bgm && Main2Bgm->gameObject()->activeInHierarchy())
        playing = "Main2Bgm", pitch = Main2Bgm->pitch;
    if (Main3Bgm && Main3Bgm->gameObject()->activeInHierarchy())
        playing = "Main3Bgm", pitch = Main3Bgm->pitch;
    audio["music"] = playing;
    audio["musicPitch"] = pitch;
    audio["vibrationPulses"] = vibrationPulses;
}

}  // namespace emberstep
