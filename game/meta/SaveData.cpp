/*
 * Moves the progress record between its JSON text and SaveData, with one lenient and one strict
 * way in. DecodeSaveRecord starts from the first-launch values, overlays whatever it can read, has
 * Normalise pull the result into range and reports each repair. from_json instead logs and throws
 * at the first field it cannot accept. Both walk the same field list and share the Take readers,
 * which return an empty string for success or the reason for a refusal. Those reasons are joined
 * to the field's name to make the messages.
 */
#include "game/meta/SaveData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/flow/ColorPalette.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
using Json = nlohmann::ordered_json;

// The 32-bit limits are held as 64-bit values, so that a number read from JSON can be compared
// with them before it is narrowed.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

std::string Range(int64_t lo, int64_t hi) {
    return "is outside " + std::to_string(lo) + ".." + std::to_string(hi);
}

// Each reader takes a value of its field's kind and width, or says why not (an
// empty answer means taken). The strict form refuses on any answer; the stored
// record's reader falls back field by field.
std::string WholeNumber(const Json& j, int64_t lo, int64_t hi, int32_t& out) {
    if (!j.is_number_integer()) return "is not a whole number";
    // An unsigned number above the 64-bit signed maximum is held at that maximum, which then fails
    // the range test. Converted directly, 18446744073709551615 would turn into -1 and could pass
    // as a valid count.
    const int64_t v =
        j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
            ? std::numeric_limits<int64_t>::max()
            : j.get<int64_t>();
    if (v < lo || v > hi) return Range(lo, hi);
    out = int32_t(v);
    return {};
}

std::string Take(const Json& j, bool& out) {
    if (!j.is_boolean()) return "is not true or false";
    out = j.get<bool>();
    return {};
}
std::string Take(const Json& j, int32_t& out) {
    return WholeNumber(j, kInt32Min, kInt32Max, out);
}
std::string Take(const Json& j, float& out) {
    if (!j.is_number()) return "is not a number";
    const double v = j.get<double>();
    // Checked while still a double, because converting a value beyond a float's range is
    // undefined. 1e39 is refused here, as the largest float is about 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return "is outside the range of a 32-bit float";
    out = float(v);
    return {};
}
std::string Take(const Json& j, std::string& out) {
    if (!j.is_string()) return "is not text";
    out = j.get<std::string>();
    return {};
}
// Stars as the game writes them: at most kStarSlots counts of 0..kMaxStars.
std::string Take(const Json& j, std::vector<int32_t>& out) {
    if (!j.is_array()) return "is not a list";
    if (j.size() > SaveData::kStarSlots)
        return "holds more than " + std::to_string(SaveData::kStarSlots) + " stages";
    // Collected aside and moved over at the end, so that one bad count leaves the caller's list as
    // it was.
    std::vector<int32_t> stars;
    stars.reserve(j.size());
    for (const Json& e : j) {
        int32_t v = 0;
        if (std::string why = WholeNumber(e, 0, SaveData::kMaxStars, v); !why.empty()) return why;
        stars.push_back(v);
    }
    out = std::move(stars);
    return {};
}

// The stored record's star list keeps every count it can; Normalise then fits
// length and range.
std::string TakeAnyStars(const Json& j, std::vector<int32_t>& out) {
    if (!j.is_array()) return "is not a list";
    // Cleared only once the value is known to be a list; anything else leaves the caller's default
    // stars in place.
    out.clear();
    out.reserve(std::min(j.size(), SaveData::kStarSlots));
    std::string why;
    for (const Json& e : j) {
        if (out.size() == SaveData::kStarSlots) {
            why = "holds more than " + std::to_string(SaveData::kStarSlots) + " stages";
            break;
        }
        int32_t v = 0;
        if (WholeNumber(e, kInt32Min, kInt32Max, v).empty())
            out.push_back(v);
        else {
            // A 0 holds the place of an unreadable count, so later stages keep their index: 3,
            // "x", 2 is read as 3, 0, 2.
            out.push_back(0);
            why = "holds a count that is not a whole number";
        }
    }
    return why;
}

std::string Field(const char* name) {
    // Ends in a space because the reasons begin with a verb and are simply appended: field
    // 'Obs_gemData' is not a whole number.
    return std::string("save record ") + SaveData::SaveFileName + ": field '" + name + "' ";
}

[[noreturn]] void Refuse(const Json& j, const char* name, const std::string& why) {
    const std::string what = Field(name) + why;
    // Logged before the throw, so the reason is on record even if a caller swallows the exception.
    ember::Log::Warning(what);
    throw Json::out_of_range::create(406, what, &j);
}

void AtLeast(int32_t& value, int32_t lo, const char* name, std::vector<std::string>& repairs) {
    if (value >= lo) return;
    repairs.push_back(Field(name) + "is below " + std::to_string(lo) + " (" + std::to_string(value) +
                      "), made " + std::to_string(lo));
    value = lo;
}

void AtMost(int32_t& value, int32_t hi, const char* name, std::vector<std::string>& repairs) {
    if (value <= hi) return;
    repairs.push_back(Field(name) + "is above " + std::to_string(hi) + " (" + std::to_string(value) +
                      "), made " + std::to_string(hi));
    value = hi;
}

void ThemeColor(std::string& value, const char* fallback, const char* name,
                std::vector<std::string>& repairs) {
    const auto first = ColorPalette::kNames.begin();
    // Compares with the first kThemeCount names only; a name that stands later in the table is
    // replaced by the fallback as well.
    if (std::find(first, first + ColorPalette::kThemeCount, std::string_view(value)) !=
        first + ColorPalette::kThemeCount)
        return;
    repairs.push_back(Field(name) + "is no theme colour, made " + fallback);
    value = fallback;
}
}  // namespace

bool SaveData::AddedLater(std::string_view name) {
    return name == kEasyAssistScore || name == kNormalAssistScore || name == kHardAssistScore;
}

SaveData SaveData::Fallback() {
    SaveData d;
    d.Obs_firstLaunchData = true;
    d.Obs_stageData = kFirstStage;
    d.Obs_starDatas.assign(kStarSlots, 0);
    d.Obs_healthData = kFirstHealth;
    d.Obs_powerData = kFirstPower;
    d.Obs_easyData = kFirstEndlessOpen;
    d.Obs_normalData = kFirstEndlessOpen;
    d.Obs_hardData = kFirstEndlessOpen;
    d.playerColorData = kFirstPlayerColor;
    d.enemyColorData = kFirstEnemyColor;
    return d;
}

void SaveData::Normalise(std::vector<std::string>& repairs) {
    if (Obs_starDatas.size() != kStarSlots) {
        repairs.push_back(Field("Obs_starDatas") + "holds " + std::to_string(Obs_starDatas.size()) +
                          " stages, made " + std::to_string(kStarSlots));
        // The length is fixed before the counts are clamped. A list of two stages gains 997 zeros,
        // and a longer one loses its tail.
        Obs_starDatas.resize(kStarSlots, 0);
    }
    int32_t clamped = 0;
    for (int32_t& s : Obs_starDatas) {
        const int32_t fitted = std::clamp(s, int32_t(0), kMaxStars);
        // Adds 1 for each count that had to change, so that a damaged list yields one note with a
        // total and not up to 999 notes.
        clamped += fitted != s;
        s = fitted;
    }
    if (clamped > 0)
        repairs.push_back(Field("Obs_starDatas") + "holds " + std::to_string(clamped) + " counts " +
                          Range(0, kMaxStars) + ", brought into it");
    AtLeast(Obs_gemData, 0, "Obs_gemData", repairs);
    AtLeast(Obs_stageData, kFirstStage, "Obs_stageData", repairs);
    AtLeast(Obs_healthData, kFirstHealth, "Obs_healthData", repairs);
    AtLeast(Obs_powerData, kFirstPower, "Obs_powerData", repairs);
    AtLeast(Obs_specialData, 0, "Obs_specialData", repairs);
    // Both limits apply to this level, one after the other: -2 becomes 0 and 7 becomes 3, while 0
    // to 3 pass without a note.
    AtLeast(Obs_flyingData, 0, "Obs_flyingData", repairs);
    AtMost(Obs_flyingData, kMaxFlyingLevel, "Obs_flyingData", repairs);
    ThemeColor(playerColorData, kFirstPlayerColor, "playerColorData", repairs);
    ThemeColor(enemyColorData, kFirstEnemyColor, "enemyColorData", repairs);
}

bool DecodeSaveRecord(std::string_view text, SaveData& out, std::vector<std::string>& repairs) {
    repairs.clear();
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    const SaveData fallback = SaveData::Fallback();
    // Work goes on in a copy that already holds the first values, so a missing field needs no
    // assignment and the caller's record stays untouched until the end.
    SaveData decoded = fallback;
    std::size_t found = 0;
    std::vector<std::string> notes;
    SaveData::ForEachField<GameManager>([&](const char* name, const char*, auto field, auto) {
        const auto it = j.find(name);
        if (it == j.end()) {
            if (!SaveData::AddedLater(name))
                notes.push_back(Field(name) + "is missing, given its first value");
            return;
        }
        // Counts a field that is present even if its value turns out unusable. One known name is
        // enough for the text to be treated as a damaged record and not as something foreign.
        ++found;
        std::string why;
        if constexpr (std::is_same_v<std::decay_t<decltype(decoded.*field)>, std::vector<int32_t>>)
            why = TakeAnyStars(*it, decoded.*field);
        else
            why = Take(*it, decoded.*field);
        if (why.empty()) return;
        notes.push_back(Field(name) + why + ", given its first value");
        if constexpr (!std::is_same_v<std::decay_t<decltype(decoded.*field)>, std::vector<int32_t>>)
            decoded.*field = fallback.*field;
    });
    if (found == 0) return false;
    decoded.Normalise(notes);
    // Handed over only after normalising, together with the notes, so the caller gets a finished
    // record and the full list of its repairs.
    out = std::move(decoded);
    repairs = std::move(notes);
    return true;
}

void to_json(Json& j, const SaveData& record) {
    j = Json::object();
    // An ordered_json keeps keys in the order they are inserted, so the field list decides the
    // order in the text.
    SaveData::ForEachField<GameManager>(
        [&](const char* name, const char*, auto field, auto) { j[name] = record.*field; });
}

void from_json(const Json& j, SaveData& record) {
    if (!j.is_object()) Refuse(j, SaveData::SaveFileName, "is not a record");
    SaveData::ForEachField<GameManager>([&](const char* name, const char*, auto field, auto) {
        const auto it = j.find(name);
        if (it == j.end() && SaveData::AddedLater(name)) {
            record.*field = {};
            return;
        }
        if (it == j.end()) Refuse(j, name, "is missing");
        // Fields are stored as they pass, so after a throw the record holds new values up to the
        // refused field and old ones from there on.
        if (std::string why = Take(*it, record.*field); !why.empty()) Refuse(*it, name, why);
        // The flight's speeds exist for its levels only.
        if constexpr (std::is_same_v<decltype(field), int32_t SaveData::*>)
            if (field == &SaveData::Obs_flyingData) {
                // The field was already stored by Take; level only serves this narrower check. A
                // flying level of 4 fits 32 bits and passes the first test, but is refused here.
                int32_t level = 0;
                if (std::string why = WholeNumber(*it, 0, SaveData::kMaxFlyingLevel, level); !why.empty())
                    Refuse(*it, name, why);
            }
    });
}

}  // namespace emberstep
