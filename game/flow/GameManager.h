#pragma once
// The scene-wide game controller: mode and stage, the run state, the stage's
// generation parameters, the object pools, the live progress fields, sound and
// vibration, and the theme colours. Every other component reaches it through
// GameManager::instance.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Scene.h"
#include "game/flow/AssistOptions.h"
#include "game/flow/ObjectData.h"
#include "game/flow/ObjectPool.h"
#include "game/flow/PoolKind.h"
#include "game/flow/Stages.h"
#include "game/meta/SaveData.h"
#include "game/world/EffectPool.h"

namespace ember {
class Animator;
class AudioSource;
struct AudioClip;
class Collider2D;
class Text;
class UIImage;
class RectTransform;
class Camera;
class ParticleSystem;
class Slider;
class TrailRenderer;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Block;
class Spike;
class Rock;
class Box;
class Gear;
class DropItems;
enum class ItemType;
class SpiritEnemy;
class SparkEnemy;
class AlienEnemy;
class ChaserEnemy;
class SpiralEnemy;
class CloudEnemy;
class Bullet;
class Particles;
class Player;
class FollowingCamera;
class Hittable;
using Pooled = Hittable;
class GameOverPanel;
class Upgrades;
class ResultPanel;
class Chapters;
class Ghost;

enum class GameMode : int32_t { Ready = 0, Story = 1, Bonus = 2, Boss = 3, Endless = 4 };

class GameManager : public ember::Component {
public:
    static GameManager* instance;

    static constexpr int32_t HealthItemRecovery = 1;
    static constexpr int32_t StompMultiplier = 5;
    static constexpr int32_t BonusLevelLimit = 5;
    static constexpr int32_t FlyingGaugeChargeRequired = 1000;
    static constexpr int32_t RightHanded = 0;
    static constexpr int32_t LeftHanded = 1;
    static constexpr std::array<int32_t, 5> EndlessScoreCriteria{5000, 10000, 25000, 35000, 50000};

    // Rows per generation batch.
    static constexpr int kRowsPerBatch = 15;

    GameManager();
    ~GameManager() override;

    // ---- links (wired by the game scene) ----
    ember::GameObject* playerObject = nullptr;  // the hero's scene object
    Player* player = nullptr;                   // its Player component, once the hero exists
    FollowingCamera* mainCamera = nullptr;      // the camera rig
    ember::Camera* gameCamera = nullptr;        // the engine camera inside it, whose viewport is fitted
    ember::GameObject* tutorialText = nullptr;
    ember::GameObject* clearSoul = nullptr;  // the stage goal
    ember::GameObject* deadEnd = nullptr;
    ember::SpriteRenderer* DeadEndSprite = nullptr;
    ember::GameObject* mapCursor = nullptr;
    // Images of the drop tables' bursts.
    const ember::Sprite* healthIcon = nullptr;
    const ember::Sprite* specialIcon = nullptr;
    const ember::Sprite* gemIcon = nullptr;
    ember::Template otherManagers;
    uint32_t BlockOnly = 0;  // the physics layers that hold blocks, for the respawn search

    ember::Template PlayerTemplate;
    // The template of every pooled kind, by PoolKind; the named ones below are views.
    std::array<ember::Template, kPoolKinds> poolTemplates;
    ember::Template& PoolTemplate(PoolKind k) { return poolTemplates[std::size_t(k)]; }
    ember::Template& BlockTemplate = PoolTemplate(PoolKind::Block);
    ember::Template& SpikeTemplate = PoolTemplate(PoolKind::Spike);
    ember::Template& RockTemplate = PoolTemplate(PoolKind::Rock);
    ember::Template& BoxTemplate = PoolTemplate(PoolKind::Box);
    ember::Template& GearTemplate = PoolTemplate(PoolKind::Gear);
    ember::Template& itemTemplate = PoolTemplate(PoolKind::Item);
    ember::Template& SpiritTemplate = PoolTemplate(PoolKind::Spirit);
    ember::Template& SparkTemplate = PoolTemplate(PoolKind::Spark);
    ember::Template& AlienTemplate = PoolTemplate(PoolKind::Alien);
    ember::Template& ChaserTemplate = PoolTemplate(PoolKind::Chaser);
    ember::Template& SpiralTemplate = PoolTemplate(PoolKind::Spiral);
    ember::Template& CloudTemplate = PoolTemplate(PoolKind::Cloud);
    ember::Template& BulletTemplate = PoolTemplate(PoolKind::Bullet);
    ember::Template EffectTemplate;
    EffectPool effectPool;  // finished effects, handed out again by SpawnEffect

    // ---- mode and run ----
    GameMode CurrentGameMode = GameMode::Ready;
    Stages* currentStage = nullptr;
    int32_t Level = 0;
    ember::Vec2 respawnPoint{};
    float cameraFocus = 0;
    bool CanRevive = false;
    bool allowInput = false;
    bool allowPause = false;
    float remainingTime = 0;
    float RunScore = 0;
    int32_t RunGems = 0;
    int32_t TotalStars = 0;
    int32_t soulCount = 0;
    int32_t maxSoulCount = 0;

    // ---- height tracking ----
    float playerMaxHeight = 0;
    float nextLevelHeightCache = 0;
    float nextLevelHeight = 0;
    bool generateNow = false;

    // ---- stage parameters copied at start ----
    float auroraSpeed = 0;
    int32_t maxMapRepeatAmount = 0;
    int32_t mapRepeatAmount = 0;
    float enemyOccur = 0;
    float eliteOccur = 0;
    float blockInterval = 0;
    int32_t gemAmount = 0;
    Stages::Algorithm currentAlgorithm = Stages::Algorithm::Default;
    std::vector<ObjectData> MapObjects;
    std::vector<ObjectData> MapEnemies;
    std::vector<ObjectData> MapElites;
    // Endless mode picks its next stage among these.
    std::vector<Stages*> selectedEndlessStages;

    // ---- pools (how each kind is made and filled: the pool table) ----
    std::array<PoolQueue, kPoolKinds> poolQueues;
    PoolQueue& Queue(PoolKind k) { return poolQueues[std::size_t(k)]; }
    const PoolQueue& Queue(PoolKind k) const { return poolQueues[std::size_t(k)]; }
    ObjectPool<Block> BlockPool{Queue(PoolKind::Block)};
    ObjectPool<Spike> SpikePool{Queue(PoolKind::Spike)};
    ObjectPool<Rock> RockPool{Queue(PoolKind::Rock)};
    ObjectPool<Box> BoxPool{Queue(PoolKind::Box)};
    ObjectPool<Gear> GearPool{Queue(PoolKind::Gear)};
    ObjectPool<DropItems> ItemPool{Queue(PoolKind::Item)};
    ObjectPool<SpiritEnemy> SpiritPool{Queue(PoolKind::Spirit)};
    ObjectPool<SparkEnemy> SparkPool{Queue(PoolKind::Spark)};
    ObjectPool<AlienEnemy> AlienPool{Queue(PoolKind::Alien)};
    ObjectPool<ChaserEnemy> ChaserPool{Queue(PoolKind::Chaser)};
    ObjectPool<SpiralEnemy> SpiralPool{Queue(PoolKind::Spiral)};
    ObjectPool<CloudEnemy> CloudPool{Queue(PoolKind::Cloud)};
    ObjectPool<Bullet> BulletPool{Queue(PoolKind::Bullet)};
    // What is in play of everything handed out, once each, in hand-out order: an
    // object leaves the list when it goes back to its pool.
    std::vector<ember::GameObject*> enabledObjects;
    bool ChaserSpawned = false;
    bool SpiralSpawned = false;
    bool CloudSpawned = false;

    // ---- input state ----
    // Both press clocks start out of their buffer windows, as at a stage start:
    // a frame before any press must find no press to retry.
    static constexpr float kNoPressYet = -0.5f;
    float jumpTime = kNoPressYet;
    bool inputJump = false;
    float attackTime = kNoPressYet;

    // ---- saved progress (live copy of the record) ----
    bool firstLaunchData = false;
    bool hardModeSwitched = false;
    bool Subscribed = false;
    bool GuardianBossReward = false;
    bool CopyBossReward = false;
    int32_t endingData = 0;
    int32_t gemData = 0;
    int32_t stageData = 0;
    std::vector<int32_t> starDatas;
    int32_t healthData = 0;
    int32_t powerData = 0;
    int32_t specialData = 0;
    int32_t flyingData = 0;
    int32_t easyData = 0;
    int32_t normalData = 0;
    int32_t hardData = 0;
    int32_t bonusCoolDownData = 0;
    int32_t colorButtonData = 0;
    int32_t endlessButtonData = 0;
    int32_t extrasButtonData = 0;
    int32_t infoButtonData = 0;
    int32_t subscribeButtonData = 0;
    int32_t startButtonData = 0;
    float easyScoreData = 0;
    float normalScoreData = 0;
    float hardScoreData = 0;
    // The endless bests of runs played with an assist, kept apart from the others.
    float easyAssistScoreData = 0;
    float normalAssistScoreData = 0;
    float hardAssistScoreData = 0;
    std::string playerColorData;
    std::string enemyColorData;
    bool speicialTutorialData = false;
    bool flyingTutorialData = false;

    // ---- audio ----
    ember::AudioSource* Main1Bgm = nullptr;
    ember::AudioSource* Main2Bgm = nullptr;
    ember::AudioSource* Main3Bgm = nullptr;
    ember::AudioSource* BossBgm = nullptr;
    ember::AudioSource* Sfx = nullptr;
    ember::AudioSource* GemSfx = nullptr;
    ember::AudioSource* JumpSfx = nullptr;
    const ember::AudioClip* Sfx_Attack = nullptr;
    const ember::AudioClip* Sfx_EnemyAttack = nullptr;
    const ember::AudioClip* Sfx_EnemyLaugh = nullptr;
    const ember::AudioClip* Sfx_BossAttack1 = nullptr;
    const ember::AudioClip* Sfx_BossAttack2 = nullptr;
    const ember::AudioClip* Sfx_BossAttack3 = nullptr;
    const ember::AudioClip* Sfx_Rock = nullptr;
    const ember::AudioClip* Sfx_Item = nullptr;
    const ember::AudioClip* Sfx_JackPot = nullptr;
    const ember::AudioClip* Sfx_LightOff = nullptr;
    const ember::AudioClip* Sfx_ShieldBreak = nullptr;
    const ember::AudioClip* Sfx_PlayerHit = nullptr;
    const ember::AudioClip* Sfx_EnemyHit = nullptr;
    const ember::AudioClip* Sfx_Explosion = nullptr;
    const ember::AudioClip* Sfx_BigExplosion = nullptr;
    const ember::AudioClip* Sfx_GameOver = nullptr;
    float currentMusicVolume = 0;
    float currentSoundVolume = 0;
    ember::RoutineHandle PlayerLongVibration;
    ember::RoutineHandle CopyLongVibration;
    // Pulses asked of the vibrator: single strong pulses and the soft steps of long ones.
    int vibrationPulses = 0;
    int longVibrationPulses = 0;

    // ---- colours ----
    ember::ColorGradient Blue, Red, Green, Yellow, Purple, Pink, Orange, White, Grey, Black;
    ember::ColorGradient PlayerColor;
    ember::ColorGradient EnemyColor;
    std::vector<ember::SpriteRenderer*> coloredSprites;
    // The colour-blind-safe palette (content/palette.json): one colour each for the hero,
    // the enemies, the hazards and the items. While it is chosen (a device setting, like
    // the options) it stands in for the theme colours, and items and hazards, which
    // otherwise wear the hero's colour and their own warning tone, take theirs.
    bool colorBlindPalette = false;
    ember::ColorGradient SafeHero, SafeEnemy, SafeHazard, SafeItem, SafeGlass;
    // Drop items, boxes and rocks: the hero's colour, or SafeItem.
    ember::ColorGradient ItemColor;
    // Glass blocks: the hero's colour, or SafeGlass.
    ember::ColorGradient GlassColor;
    // Spike teeth: empty for their own warning tone, or SafeHazard's.
    std::optional<ember::Color> HazardColor;
    ember::Text* ColorBlindText = nullptr;  // the colour window's switch caption
    static constexpr int32_t kPaletteThemes = 0;
    static constexpr int32_t kPaletteColorBlind = 1;
    static constexpr float kPaletteSwitchVolume = 0.45f;
    static constexpr const char* kPaletteOnTerm = "Colors/Safe On";
    static constexpr const char* kPaletteOffTerm = "Colors/Safe Off";
    // Reads the palette choice from the settings (the theme colours when missing).
    void LoadPaletteOption();
    // The colour window's switch: the safe palette or the theme colours, kept at once.
    void ClickColorBlindButton();
    void ShowPaletteChoice();

    // ---- defeat and revival ----
    static constexpr int32_t kRevivePriceStep = 500;  // gems per 15 levels, from 500 up
    static constexpr int32_t kLevelsPerPriceStep = 15;
    // Gems a revival costs at a stage level: 500 for 1-15, 1000 for 16-30, ...
    static int32_t RevivePrice(int32_t level);
    // The respawn's search: bands of this height, from this far above the dead end up.
    static constexpr float kSearchBandHeight = 250;
    static constexpr float kSearchBandWidth = 10000;
    static constexpr float kSearchFirstBand = 32.5f;
    static constexpr float kSearchBandStep = 25;
    static constexpr int kSearchBands = 500;
    static constexpr float kStandAbove = 1.5f;   // the hero stands this far above the top block
    static constexpr float kClimbRadius = 0.5f;  // blocks this close above are climbed over
    static constexpr float kGoalSideStep = 5;    // a respawn beside an active goal, late stages
    static constexpr float kGoalRise = 10;
    static constexpr int32_t kGoalRespawnLevel = 5;
    static constexpr float kChallengeEndDelay = 1;  // seconds from a lost bonus or endless run to its results

    // The game-over panel (built by GameOverPanel): its animator on the panel's
    // object, the wallet text and the price text.
    GameOverPanel* gameOverPanel = nullptr;
    ember::Animator* GameOverAnimator = nullptr;
    ember::Text* GameOverGem = nullptr;
    ember::Text* RevivePriceText = nullptr;
    ember::GameObject* HudUI = nullptr;  // the in-game display, once it exists

    // ---- menu decoration and display (wired once the menus exist) ----
    ember::ParticleSystem* Wind = nullptr;
    ember::ParticleSystem* Fountain = nullptr;
    std::array<ember::GameObject*, 3> BackGrounds{};
    std::array<ember::GameObject*, 3> BackParitcles{};

    // ---- engine hooks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- defeat, revival and respawn ----
    // The defeat, once per defeat: a revive offer in story and boss runs, the
    // results a second later in bonus and endless ones.
    void GameOver();
    ember::Routine ChallengeEnd();
    void ClickGemRevive();
    void Revive();
    // Puts the living hero on safe ground for the mode, at rest with both jumps.
    void Respawn();
    // The game-over panel's give-up button: the run ends without a result booked.
    void ClickBackToMainMenuButton();
    bool GameOverShown() const;

    // ---- stage flow ----
    void SetRatio();
    void SetRatio(int screenWidth, int screenHeight);
    void GameSeedSet(Stages& stage);
    void GameStart();
    void StageGenerate();

    // ---- pools and spawning ----
    // The one spawn of every pooled kind: takes the object at the head of its pool
    // (making one when the pool is empty), places it (turned and sized for the kinds
    // that take it), activates it and lists it. Null when nothing can be made.
    template <class T>
    T* Spawn(ember::Vec2 point) {
        return static_cast<T*>(Take(T::kPoolKind, point, 0, 0));
    }
    template <class T>
    T* Spawn(ember::Vec2 point, float spawndegree, float size) {
        return static_cast<T*>(Take(T::kPoolKind, point, spawndegree, size));
    }
    Block* SpawnBlock(ember::Vec2 point, float spawndegree, float size);
    Spike* SpawnSpike(ember::Vec2 point, float spawndegree, float size);
    Gear* SpawnGear(ember::Vec2 point, float spawndegree, float size);
    Box* SpawnBox(ember::Vec2 point);
    Rock* SpawnRock(ember::Vec2 point);
    DropItems* SpawnItem(ember::Vec2 point);
    SpiritEnemy* SpawnSpirit(ember::Vec2 point);
    SparkEnemy* SpawnSpark(ember::Vec2 point);
    AlienEnemy* SpawnAlien(ember::Vec2 point);
    ChaserEnemy* SpawnChaser(ember::Vec2 point);
    SpiralEnemy* SpawnSpiral(ember::Vec2 point);
    CloudEnemy* SpawnCloud(ember::Vec2 point);
    Bullet* SpawnBullet(ember::Vec2 point);
    Particles* SpawnEffect(ember::Vec3 point);
    void DisableEnabledObjects();
    void SetPool();
    // A pooled object switched off: off the hand-out list, and into its pool unless
    // it was placed by hand. Called by Pooled::ReturnToPool only.
    void TakeBack(Pooled& object, bool intoPool);
    // The kind of a pooled object, named after its pool ("Block" for BlockPool);
    // null for an object no pool made.
    const char* PooledKind(const ember::GameObject& object) const;

    // ---- sound and vibration ----
    void PlayMain1Bgm();
    void PlayMain2Bgm();
    void PlayMain3Bgm();
    void PlayBossBgm();
    void StopAllBgm();
    void BgmPitchChange(float pitch);
    void SetMusicVolume();
    void SetSFXVolume();
    void PlayAttackSound(float Volume);
    void PlayRockSound(float Volume);
    void PlayItemSound(float Volume);
    void PlayerJackPotSound(float Volume);
    void PlayLightOffSound(float Volume);
    void PlayBreakSound(float Volume);
    void PlayPlayerHitSound(float Volume);
    void PlayEnemyHitSound(float Volume);
    void PlayExplosionSound(float Volume);
    void PlayBigExplosionSound(float Volume);
    void PlayEnemyAttackSound(float Volume);
    void PlayLaughSound(float Volume);
    void PlayBossAttack1Sound(float Volume);
    void PlayBossAttack2Sound(float Volume);
    void PlayBossAttack3Sound(float Volume);
    void PlayGameOverSound();
    void PlayGemSound(float Pitch);
    void PlayJumpSound(float Pitch);
    void Vibrate(float Scale, float Time);
    void LongVibration(float time, float strength, bool isPlayer);
    void StopLongVibration();
    ember::Routine LongVibrating(float time, float strength);
    ember::Routine Vibrating(float Scale, float Time);

    // ---- colours ----
    void SetAllColor();
    void SetUIColor();
    // The palette entry of a theme colour name; null for any other name.
    const ember::ColorGradient* PaletteColor(const std::string& name) const;

    // ---- saved progress ----
    // Saving (ForLoad false): a new record of the live fields; `data` is not read.
    // Loading (ForLoad true): the live fields from `data` when there is one. The
    // star list is copied, never shared, both ways.
    std::optional<SaveData> MigrateData(bool ForLoad, const SaveData* data = nullptr);
    // The live fields from the stored record; with none stored (a first launch, or
    // right after Delete) the first-launch values, stored at once. A stored record
    // that cannot be read is kept aside and the settings' backup tried first.
    void Load();
    // Replaces the stored record with one made from the live fields.
    void Save();
    // Removes the stored record; the live fields stay as they are.
    void Delete();
    // TotalStars from the stars of every stage and the endless best scores.
    void SetStar();

    // ---- results and the end of a run (GameManagerResults.cpp) ----
    void ShowResult(bool CompleteLevel);  // the result panel and the booking of a finished run
    void ClickApplyResult(bool isEnd);
    void ClickReturnButton();  // the pause screen's return button
    void ClickDoubleMoneyButton();
    void RewardDoubleMoney();
    void GameEnd();  // tears the run down and credits its gems
    ember::GameObject* ResultUI = nullptr;
    bool ReturnWarned = false;
    bool RequestReview = false;
    // The result panel's parts (built by BuildResultPanel).
    ResultPanel* resultPanel = nullptr;
    ember::Text* ResultTitle = nullptr;
    ember::Text* ResultScore = nullptr;
    ember::Text* ResultGem = nullptr;
    std::vector<ember::UIImage*> ResultStars;
    ember::UIImage* NoStar = nullptr;
    std::vector<ember::UIImage*> ResultImages;  // tinted with the theme of the result
    std::vector<ember::Text*> ResultTexts;
    ember::GameObject* DoubleMoneyButton = nullptr;

    static constexpr int32_t kEndingLevel = 45;      // the last story stage, whose clear is the game's ending
    static constexpr int32_t kDoubleMoneyGems = 50;  // the least a run must gather to be offered doubling
    static constexpr int32_t kStarsForSecond = 60;   // recovery percent of a story clear's second star
    static constexpr int32_t kStarsForThird = 90;
    // Recovery of a story run in whole percent: killed over met, ties to the even
    // percent, computed exactly (119 of 200 is 60, 121 of 200 is 60); 100 with none met.
    static int32_t RecoveryPercent(int32_t killed, int32_t met);
    static int32_t StoryStars(int32_t percent);
    // How many of EndlessScoreCriteria a score exceeds (strictly): 0 to 5.
    static int32_t EndlessStars(float score);
    // The result now shown closes the game's ending: its button applies the ending.
    bool ResultFollowsEnding() const;
    // The gem sound eleven times, at rising pitches, while doubled gems are counted.
    ember::Routine GemPithecr();
    // A clear earning n stars into the saved progress: stars, the next stage, the
    // endless best and the bonus cool-down.
    void BookClear(int32_t n);
    void TintResult(ember::Color color);

    // ---- in-game display and pause (GameManagerHud.cpp) ----
    void bonusUIUpdate();
    void bossUIUpdate(float HP, float MaxHp);
    void ClickPauseButton();
    void ClickResumeButton();
    ember::GameObject* PCHud = nullptr;
    ember::GameObject* StoryHud = nullptr;
    ember::GameObject* bonusHud = nullptr;
    ember::GameObject* endlessHud = nullptr;
    ember::GameObject* bossHud = nullptr;
    ember::GameObject* PauseUI = nullptr;
    ember::Text* WarningText = nullptr;
    // (display: further fields and operations go here)
    ember::GameObject* PlayerHud = nullptr;
    ember::Text* healthText = nullptr;
    ember::Text* gemText = nullptr;
    ember::UIImage* playerHealthUI = nullptr;
    ember::GameObject* zaradiGood = nullptr;
    ember::GameObject* zaradiNormal = nullptr;
    ember::GameObject* zaradiBad = nullptr;
    ember::RectTransform* distanceHatUI = nullptr;
    ember::Text* mapText = nullptr;
    ember::Text* bonusMapText = nullptr;
    ember::Text* TimerText = nullptr;
    ember::Text* ScoreText = nullptr;
    ember::UIImage* enemyHealthUI = nullptr;
    ember::GameObject* RightSpecialAttackButton = nullptr;
    ember::GameObject* LeftSpecialAttackButton = nullptr;
    ember::GameObject* RightWingButton = nullptr;
    ember::GameObject* LeftWingButton = nullptr;
    ember::UIImage* rightWingButtonImage = nullptr;
    ember::UIImage* leftWingButtonImage = nullptr;
    ember::Text* rightWingButtonText = nullptr;
    ember::Text* leftWingButtonText = nullptr;
    std::vector<ember::Text*> SpecialButtonTexts;
    ember::GameObject* RightSpecialTutorial = nullptr;
    ember::GameObject* LeftSpecialTutorial = nullptr;
    ember::GameObject* RightFlyingTutorial = nullptr;
    ember::GameObject* LeftFlyingTutorial = nullptr;
    // The key display shows on a desktop (set at start-up by the platform's event)
    // until the first touch is seen.
    bool desktopPlatform = false;
    bool PauseShown() const;
    // The wing button's text: empty below flying level 2, "Ready" when full, else
    // the gauge in whole percent, ties to even.
    static std::string WingText(float gauge, int32_t flyingLevel);
    // The bonus timer's text: minutes and seconds, without leading zeros.
    static std::string TimerString(float seconds);
    // The story marker's horizontal offset for the batches made so far.
    static float StoryMarkerX(int32_t maxMapRepeat, int32_t mapRepeat);
    enum class Face { Good, Normal, Bad };
    static Face FaceFor(int health, int maxHealth);
    ember::Routine TutorialBlink();

    // ---- main menu, upgrades (game/menus/GameManagerMenus.cpp) ----
    ember::GameObject* MainMenuUI = nullptr;
    ember::GameObject* HardModeSwitchUI = nullptr;
    ember::GameObject* ModeLockedUI = nullptr;
    ember::GameObject* UpgradeUI = nullptr;
    ember::GameObject* CreditUI = nullptr;
    ember::GameObject* ExtrasUI = nullptr;
    ember::GameObject* InfoUI = nullptr;
    ember::GameObject* KeyBoardUI = nullptr;
    ember::GameObject* GamePadUI = nullptr;
    ember::GameObject* GuideUI = nullptr;
    ember::GameObject* ExitUI = nullptr;
    ember::GameObject* ResetUI = nullptr;
    ember::GameObject* SubscribeUI = nullptr;
    void ClickUpgradeButton();
    // The menu's buttons, each with the lock shown while it is hidden and the
    // outline that marks it as new.
    ember::GameObject* StartButton = nullptr;
    ember::GameObject* StartLock = nullptr;
    ember::GameObject* StartOutLine = nullptr;
    ember::GameObject* UpgradeButton = nullptr;
    ember::GameObject* UpgradeLock = nullptr;
    ember::GameObject* UpgradeOutLine = nullptr;
    ember::GameObject* ColorButton = nullptr;
    ember::GameObject* ColorLock = nullptr;
    ember::GameObject* ColorOutLine = nullptr;
    ember::GameObject* EndlessButton = nullptr;
    ember::GameObject* EndlessLock = nullptr;
    ember::GameObject* EndlessOutLine = nullptr;
    ember::GameObject* ExtrasButton = nullptr;
    ember::GameObject* ExtrasLock = nullptr;
    ember::GameObject* ExtrasOutLine = nullptr;
    ember::GameObject* InfoGroup = nullptr;
    ember::Text* gemCurrencyText = nullptr;
    ember::Text* starCurrencyText = nullptr;
    ember::GameObject* OtherLogo = nullptr;
    ember::Animator* MainMenuAnimator = nullptr;
    std::vector<ember::GameObject*> trueEndingWings;
    ember::GameObject* mainMenuDidoredFace = nullptr;
    ember::GameObject* mainMenuDidoredHelm = nullptr;
    ember::GameObject* mainMenuDidoredHat = nullptr;
    ember::GameObject* mainMenuDidoredHatHelm = nullptr;
    ember::GameObject* XBoxPad = nullptr;
    ember::GameObject* PsPad = nullptr;
    // The shop's entries in window order, the last one the refund; the entry
    // chosen for buying (none after every purchase) and the Buy button.
    std::vector<Upgrades*> UpgradeButtons;
    Upgrades* SelectedUpgrade = nullptr;
    ember::GameObject* BuyButton = nullptr;
    // The last story stage: the buttons past the story open after it.
    static constexpr int32_t kFinalStoryStage = 45;
    static constexpr int32_t kColorOpensAfter = 4;
    void MainMenuUIUpdate();
    void MainMenuDidoredUpdate();
    void ClickStartButton();
    void ClickExtrasButton();
    void ClickSubscribeButton();
    void ClickAlterSwitchButton();
    void ClickAchievementButton();
    void ClickInfoButton();
    void ClickKeyboardInfoButton();
    void ClickGamePadInfoButton();
    void ClickGuideButton();
    void ClickCreditButton();
    void ClickResetButton();
    void ClickGameExitButton();
    void ClickMenuBackButton();
    void ClickExitButton();
    void ClickSwitchYesButton();
    // The shop's Buy button: the next level of the selected entry, or the refund.
    void Upgrade();
    void RefundAll();
    // Escape or the pad's B between runs: any menu window backs out to the main
    // menu (a chapter's stages to the chapters), and the main menu asks to quit.
    void MenuBackOut();
    // Set when the menu's start animation is asked to begin a run, cleared by
    // GameStart: a run begun at once (the command line) is not begun again when
    // the animation ends.
    bool menuStartPending = false;
    // (menu: further fields and operations go here)

    // ---- chapter, stage and difficulty selection; bonus and endless runs (game/menus/GameManagerSelect.cpp)
    // ----
    ember::GameObject* ChapterSelectUI = nullptr;
    ember::GameObject* DifficultySelectUI = nullptr;
    ember::GameObject* HardModeStageSelectUI = nullptr;
    ember::GameObject* BonusUI = nullptr;
    // The stage window of the chapter last chosen; null until one is.
    ember::GameObject* CurrentSelectedChapterArea = nullptr;
    void ClickChapterSelectButton();
    void ClickAlterStageSelectButton();
    void ClickCurrentStageSelectButton();
    void ClickDifficultySelectButton();
    // The story chapters, the hard-mode stage list and the endless difficulties' buttons.
    std::vector<emberstep::Chapters*> Chapters;
    std::vector<Stages*> AlterStages;
    std::vector<Stages*> EndlessStages;
    emberstep::Chapters* CurrentSelectedChapter = nullptr;
    // The bonus stage waiting for its cool-down; null when none waits.
    Stages* currentBonusStage = nullptr;
    ember::Text* BonusInfoText = nullptr;
    ember::GameObject* ADButtonForBonusTime = nullptr;
    // Whether an upgrade is within the wallet's reach (the upgrade shop's rule); the
    // chapters' shortcut to the shop is outlined while it holds.
    std::function<bool()> upgradeWithinReach;
    // Pitches of the gem sound: a refused press and a chosen button.
    static constexpr float kRefusedPitch = 0.25f;
    static constexpr float kChosenPitch = 0.5f;
    // Runs of other stages between two bonus runs, and a bonus run's seconds.
    static constexpr int32_t kBonusCoolDownRuns = 5;
    static constexpr int32_t kBonusRunSeconds = 90;
    // The music rises by this pitch for every second of a bonus run gone by.
    static constexpr float kBonusPitchPerSecond = 0.005f;
    void BonusGameSet(Stages& bonus);
    // Starts the waiting bonus stage once its cool-down is over, else says why not.
    void BonusUIUpdate();
    void EndlessGameSet(const std::vector<Stages*>& endless);
    // (selection: further fields and operations go here)

    // ---- colour window and options (game/menus/GameManagerOptions.cpp) ----
    ember::GameObject* ColorUI = nullptr;
    ember::GameObject* OptionsUI = nullptr;
    void ClickColorButton();
    void ClickOptionsButton();
    // The options' defaults, written when the keys are missing.
    static constexpr float kDefaultMusicVolume = 1.0f;
    static constexpr float kDefaultSoundVolume = 0.8f;
    static constexpr int32_t kShakeOff = 0;
    static constexpr int32_t kShakeNormal = 1;
    static constexpr float kSliderSteps = 10;  // a volume slider runs 0 .. 10
    // Camera shakes at full strength (kShakeNormal) or none (kShakeOff).
    int32_t shakeOption = kShakeNormal;
    std::vector<ember::Slider*> MusicSliders;
    std::vector<ember::Slider*> SoundSliders;
    ember::UIImage* RightHandImage = nullptr;
    ember::Text* RightHandText = nullptr;
    ember::UIImage* LeftHandImage = nullptr;
    ember::Text* LeftHandText = nullptr;
    ember::Text* ShakeText = nullptr;  // the shake button's caption: on or off
    // Theme-coloured menu parts: the hero's colour, and the enemies' (reverse).
    std::vector<ember::UIImage*> coloredImage;
    std::vector<ember::Text*> coloredText;
    std::vector<ember::UIImage*> reverseColoredImage;
    std::vector<ember::Text*> reverseColoredText;
    // Pictures of the hero himself (the menu's figure): the same tint as his sprites.
    std::vector<ember::UIImage*> heroColoredImage;
    ember::TrailRenderer* WarpTrail = nullptr;  // a menu decoration's trail, in the hero's colour
    // The hand option lives with the pads (GameInput::currentHand); these read and set it.
    int32_t currentHand() const;
    void SaveOptions();
    void SlideMusicVolume(float Value);
    void SlideSFXVolume(float Value);
    void ClickRightHandButton();
    void ClickLeftHandButton();
    void ClickFullScreenButton();
    void ClickShakeButton();
    // (options: further fields and operations go here)

    // ---- controls window and assists (game/menus/GameManagerControls.cpp) ----
    ember::GameObject* ControlsUI = nullptr;
    AssistOptions assists;
    // The run now played had an assist on when it started; its result is marked.
    bool runAssisted = false;
    ember::Text* GameSpeedText = nullptr;  // the assist buttons' captions
    ember::Text* ExtraJumpText = nullptr;
    ember::Text* HoldToFlyText = nullptr;
    ember::Text* ResultAssistMark = nullptr;
    // Redraws of everything that shows the bindings (help windows, key display).
    std::vector<std::function<void()>> bindingViews;
    // The bindings and the assists from the settings (with the other options).
    void LoadControls();
    void SaveControls();
    void RefreshBindingViews();
    void ClickControlsButton();
    // Back to the options, with their controls button selected.
    void ClickControlsBackButton();
    static constexpr const char* kControlsButtonName = "ControlsButton";
    void ClickResetControlsButton();
    void ClickGameSpeedButton();
    void ClickExtraJumpButton();
    void ClickHoldToFlyButton();
    void ShowAssists();
    // At a run's start: the clock's scale and the hero's assists, and the run's mark.
    void ApplyAssists();
    // The clock's scale of a run being played (1 without the speed assist).
    float RunTimeScale() const;
    void ShowAssistMark();
    // The endless best of a difficulty, of the unassisted runs or the assisted ones;
    // null for a level that is no difficulty.
    float* EndlessBest(int32_t level, bool assisted);

    // ---- rewarded actions, cloud copy, progress reset, social reward (game/meta/GameManagerServices.cpp)
    // ----
    ember::GameObject* CloudUI = nullptr;
    // The main menu's entry to the cloud window.
    void ClickCloudButton();
    // Leaves one of the cloud, reset and social-reward windows: the social reward
    // for the Extras window, the others for the main menu.
    void ClickServiceWindowBack(ember::GameObject* window);
    // A window of these that must not be left now: the social reward pending, a
    // reset or a restart under way. Back-out keys should leave it alone too.
    bool ServiceWindowBusy() const;
    // (services: further fields and operations go here)

    // ---- the ghost of the best endless run (game/world/Ghost.*) ----
    Ghost* ghost = nullptr;

    // ---- boss arenas (game/bosses/) ----
    ember::Text* bossDialogue = nullptr;  // the line a boss is speaking
    // The arena of the boss run now in play; a new run removes the one before at once.
    ember::ObjectHandle bossArena;

    // ---- steps of other features, waiting for them (they do nothing visible yet) ----
    void EnsureInputCompanion();
    // The drop tables: an item for a broken box or rock, and for a defeated enemy,
    // each drawn on the gameplay source, spawned and marked with a burst.
    void SpawnObjectItem(ember::Vec3 point);
    void SpawnEnemyItem(ember::Vec3 point);
    // The kinds those tables draw, for the run as it stands.
    ItemType ObjectItemKind();
    ItemType EnemyItemKind();
    void LoadOptions();
    void SetPad();
    void ShowMainMenu();
    void CloseAllUI();
    void ShowOtherLogo(bool shown);
    void MainMenuTrigger(const char* trigger);
    void PlayerUIUpdate();
    void storyUIUpdate();
    void EndlessUIUpdate();
    void MobileInput();
    void InputBuffers();
    void EscapePressed();
    void BonusTimeInvoke();
    void TutorialSetText();
    void TutorialBlinkRoutine();
    void ShowRunHud();
    void SetPlayer();
    void SetHeroColor();
    void SetWarpTrailColor();

    // Batches generated since the scene started.
    int batchesMade = 0;

    // Blocks of the stage now in play, by kind (for the dump and the tests).
    struct BlockCounts {
        int iron = 0, glass = 0, regen = 0, moving = 0;
    };
    BlockCounts CountBlocks() const;
    // The run's observable state, by the fields' names, for the scene's dump.
    void Dump(nlohmann::json& out) const;
    // Drop items in play by kind, under "items".
    void DumpItems(nlohmann::json& out) const;

private:
    int fittedWidth_ = 0, fittedHeight_ = 0;  // the screen the viewport was last fitted to
    void MoveDeadEndTowardHero(float heroX, float heroY);
    void FocusCameraOnHero();
    void PickEndlessStage();
    // The one place a stage's generation parameters and sorted rules enter the controller,
    // at a stage's start and at each endless re-choice; the batch counters are the caller's.
    void CopyStageParameters(const Stages& stage);
    void PlaceThemeBackgroundAndMusic(Stages::Theme theme, bool background);
    void ShowBackGround(int index);
    void ShowBackParticles(int index);
    const ember::Sprite* HeroCircleSprite() const;
    ember::Component* Take(PoolKind kind, ember::Vec2 point, float spawndegree, float size);
    ember::Component* MakeInto(PoolKind kind);
    ember::Vec2 BlockSearch() const;
    void ShowPlayUI(bool shown);
    mutable std::vector<ember::Collider2D*> respawnHits_;
    // The list being cleared by DisableEnabledObjects, kept for its capacity.
    std::vector<ember::GameObject*> clearing_;
};

// Raises v to the next multiple of 0.1 (3.14 -> 3.2, -1.25 -> -1.2), as the
// generation cursor is kept on a 0.1 grid.
float RoundUpToTenth(float v);

}  // namespace emberstep
