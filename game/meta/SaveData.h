#pragma once
// The stored record of the player's lasting progress, its JSON form, and the
// names of every value the game keeps in the settings store. While the game runs
// the same values live as fields of the controller; MigrateData copies between them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace emberstep {

// Keys of the settings store besides the record (the options and the daily count).
namespace settings_key {
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* SoundVolume = "SoundVolume";
inline constexpr const char* RightHanded = "RightHanded";
inline constexpr const char* DailyAdCount = "DailyAdCount";
inline constexpr const char* LastDate = "LastDate";
inline constexpr const char* ReducedShake = "ReducedShake";
// The controls' inputs, one list per control and device (ControlBindings).
inline constexpr const char* KeysLeft = "KeysLeft";
inline constexpr const char* KeysRight = "KeysRight";
inline constexpr const char* KeysJump = "KeysJump";
inline constexpr const char* KeysAttack = "KeysAttack";
inline constexpr const char* KeysSpecial = "KeysSpecial";
inline constexpr const char* KeysFly = "KeysFly";
inline constexpr const char* KeysPause = "KeysPause";
inline constexpr const char* PadLeft = "PadLeft";
inline constexpr const char* PadRight = "PadRight";
inline constexpr const char* PadJump = "PadJump";
inline constexpr const char* PadAttack = "PadAttack";
inline constexpr const char* PadSpecial = "PadSpecial";
inline constexpr const char* PadFly = "PadFly";
inline constexpr const char* PadPause = "PadPause";
// The assists (AssistOptions): game speed in percent, and two switches.
inline constexpr const char* GameSpeed = "GameSpeed";
inline constexpr const char* ExtraJump = "ExtraJump";
inline constexpr const char* HoldToFly = "HoldToFly";
// 1 races the ghost of the best endless run, 0 plays without it.
inline constexpr const char* EndlessGhost = "EndlessGhost";
// 1 paints the game in the colour-blind-safe palette, 0 in the chosen theme colours.
inline constexpr const char* ColorBlindPalette = "ColorBlindPalette";
}  // namespace settings_key

struct SaveData {
    // The one key the record is kept under, locally and in the cloud copy.
    static constexpr const char* SaveFileName = "QuorvaleEmberstepSaveData";
    static constexpr std::size_t kStarSlots = 999;  // one per story level
    static constexpr int32_t kMaxStars = 3;         // per stage
    static constexpr int32_t kMaxFlyingLevel = 3;   // the flight's speeds are set for levels 1 to 3

    // First-launch values: what Load gives a new player, and what a damaged field
    // of a stored record falls back to.
    static constexpr int32_t kFirstStage = 1;
    static constexpr int32_t kFirstHealth = 3;  // hearts before any Heart upgrade
    static constexpr int32_t kFirstPower = 1;   // attack before any Attack upgrade
    static constexpr int32_t kFirstEndlessOpen = 1;
    static constexpr const char* kFirstPlayerColor = "Blue";
    static constexpr const char* kFirstEnemyColor = "Red";

    bool Obs_firstLaunchData = false;
    bool Obs_alterStorySwitched = false;
    bool Obs_Subscribed = false;
    bool Obs_GuardianBossReward = false;
    bool Obs_CopyBossReward = false;
    int32_t Obs_endingData = 0;
    int32_t Obs_gemData = 0;
    int32_t Obs_stageData = 0;
    std::vector<int32_t> Obs_starDatas;
    int32_t Obs_healthData = 0;
    int32_t Obs_powerData = 0;
    int32_t Obs_specialData = 0;
    int32_t Obs_flyingData = 0;
    int32_t Obs_easyData = 0;
    int32_t Obs_normalData = 0;
    int32_t Obs_hardData = 0;
    int32_t Obs_bonusCoolDownData = 0;
    int32_t colorButtonData = 0;
    int32_t endlessButtonData = 0;
    int32_t extrasButtonData = 0;
    int32_t infoButtonData = 0;
    int32_t subscribeButtonData = 0;
    int32_t startButtonData = 0;
    int32_t Obs_Gems = 0;
    int32_t Obs_Star = 0;
    float Obs_easyScoreData = 0;
    float Obs_normalScoreData = 0;
    float Obs_hardScoreData = 0;
    float easyAssistScoreData = 0;
    float normalAssistScoreData = 0;
    float hardAssistScoreData = 0;
    std::string playerColorData;
    std::string enemyColorData;
    bool speicialTutorialData = false;
    bool flyingTutorialData = false;

    // Every field in declaration order (the order it is written in): its name, the
    // name of the live field in G that mirrors it, and the two members.
    template <class G, class F>
    static void ForEachField(F&& f) {
        f("Obs_firstLaunchData", "firstLaunchData", &SaveData::Obs_firstLaunchData, &G::firstLaunchData);
        f("Obs_alterStorySwitched", "hardModeSwitched", &SaveData::Obs_alterStorySwitched,
          &G::hardModeSwitched);
        f("Obs_Subscribed", "Subscribed", &SaveData::Obs_Subscribed, &G::Subscribed);
        f("Obs_GuardianBossReward", "GuardianBossReward", &SaveData::Obs_GuardianBossReward,
          &G::GuardianBossReward);
        f("Obs_CopyBossReward", "CopyBossReward", &SaveData::Obs_CopyBossReward, &G::CopyBossReward);
        f("Obs_endingData", "endingData", &SaveData::Obs_endingData, &G::endingData);
        f("Obs_gemData", "gemData", &SaveData::Obs_gemData, &G::gemData);
        f("Obs_stageData", "stageData", &SaveData::Obs_stageData, &G::stageData);
        f("Obs_starDatas", "starDatas", &SaveData::Obs_starDatas, &G::starDatas);
        f("Obs_healthData", "healthData", &SaveData::Obs_healthData, &G::healthData);
        f("Obs_powerData", "powerData", &SaveData::Obs_powerData, &G::powerData);
        f("Obs_specialData", "specialData", &SaveData::Obs_specialData, &G::specialData);
        f("Obs_flyingData", "flyingData", &SaveData::Obs_flyingData, &G::flyingData);
        f("Obs_easyData", "easyData", &SaveData::Obs_easyData, &G::easyData);
        f("Obs_normalData", "normalData", &SaveData::Obs_normalData, &G::normalData);
        f("Obs_hardData", "hardData", &SaveData::Obs_hardData, &G::hardData);
        f("Obs_bonusCoolDownData", "bonusCoolDownData", &SaveData::Obs_bonusCoolDownData,
          &G::bonusCoolDownData);
        f("colorButtonData", "colorButtonData", &SaveData::colorButtonData, &G::colorButtonData);
        f("endlessButtonData", "endlessButtonData", &SaveData::endlessButtonData, &G::endlessButtonData);
        f("extrasButtonData", "extrasButtonData", &SaveData::extrasButtonData, &G::extrasButtonData);
        f("infoButtonData", "infoButtonData", &SaveData::infoButtonData, &G::infoButtonData);
        f("subscribeButtonData", "subscribeButtonData", &SaveData::subscribeButtonData,
          &G::subscribeButtonData);
        f("startButtonData", "startButtonData", &SaveData::startButtonData, &G::startButtonData);
        f("Obs_Gems", "RunGems", &SaveData::Obs_Gems, &G::RunGems);
        f("Obs_Star", "TotalStars", &SaveData::Obs_Star, &G::TotalStars);
        f("Obs_easyScoreData", "easyScoreData", &SaveData::Obs_easyScoreData, &G::easyScoreData);
        f("Obs_normalScoreData", "normalScoreData", &SaveData::Obs_normalScoreData, &G::normalScoreData);
        f("Obs_hardScoreData", "hardScoreData", &SaveData::Obs_hardScoreData, &G::hardScoreData);
        f(kEasyAssistScore, kEasyAssistScore, &SaveData::easyAssistScoreData, &G::easyAssistScoreData);
        f(kNormalAssistScore, kNormalAssistScore, &SaveData::normalAssistScoreData,
          &G::normalAssistScoreData);
        f(kHardAssistScore, kHardAssistScore, &SaveData::hardAssistScoreData, &G::hardAssistScoreData);
        f("playerColorData", "playerColorData", &SaveData::playerColorData, &G::playerColorData);
        f("enemyColorData", "enemyColorData", &SaveData::enemyColorData, &G::enemyColorData);
        f("speicialTutorialData", "speicialTutorialData", &SaveData::speicialTutorialData,
          &G::speicialTutorialData);
        f("flyingTutorialData", "flyingTutorialData", &SaveData::flyingTutorialData, &G::flyingTutorialData);
    }

    // Fields added after records were first written: a record without them is
    // whole, and they take their first value without a note.
    static bool AddedLater(std::string_view name);
    static constexpr const char* kEasyAssistScore = "easyAssistScoreData";
    static constexpr const char* kNormalAssistScore = "normalAssistScoreData";
    static constexpr const char* kHardAssistScore = "hardAssistScoreData";

    bool operator==(const SaveData&) const = default;

    // The record a damaged field is taken from: the first-launch values, and false
    // or 0 for the fields a first launch leaves alone.
    static SaveData Fallback();

    // Puts every value the game could never have written back into range, field by
    // field, so that nothing read from outside can index past a table: the star
    // list becomes kStarSlots long with each count in 0..kMaxStars, the wallet and
    // the upgrade levels no lower than at a first launch, the colours theme colour
    // names. Each change is noted in `repairs`, naming the field and the limit.
    void Normalise(std::vector<std::string>& repairs);
};

// Reads a stored record (the settings store's entry, the cloud copy) as far as it
// goes, for the live fields. False when the text is no record at all: not JSON,
// not an object, or an object with none of the record's fields; `out` is then
// untouched. Otherwise a field that is missing or of the wrong kind takes its
// Fallback value and the whole is normalised; `repairs` lists what was changed.
bool DecodeSaveRecord(std::string_view text, SaveData& out, std::vector<std::string>& repairs);

// The JSON form: one object, the fields by name in declaration order. Reading
// refuses a missing field, a value of the wrong kind, a whole number outside 32
// bits, a star count outside 0..3, a star list longer than kStarSlots or a flying
// level outside 0..kMaxFlyingLevel; the warning names the field and the limit.
void to_json(nlohmann::ordered_json& j, const SaveData& record);
void from_json(const nlohmann::ordered_json& j, SaveData& record);

}  // namespace emberstep
