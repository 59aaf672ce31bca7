#include "game/meta/SaveData.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
using Json = nlohmann::ordered_json;

[[noreturn]] void Refuse(const Json& j, const char* name, const std::string& limit) {
    const std::string what =
        std::string("save record ") + SaveData::SaveFileName + ": field '" + name + "' " + limit;
    ember::Log::Warning(what);
    throw Json::out_of_range::create(406, what, &j);
}

int32_t WholeNumber(const Json& j, const char* name, int64_t lo, int64_t hi) {
    if (!j.is_number_integer()) Refuse(j, name, "is not a whole number");
    const int64_t v =
        j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
            ? std::numeric_limits<int64_t>::max()
            : j.get<int64_t>();
    if (v < lo || v > hi) Refuse(j, name, "is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return int32_t(v);
}

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

void Read(const Json& j, const char* name, bool& out) {
    if (!j.is_boolean()) Refuse(j, name, "is not true or false");
    out = j.get<bool>();
}
void Read(const Json& j, const char* name, int32_t& out) {
    out = WholeNumber(j, name, kInt32Min, kInt32Max);
}
void Read(const Json& j, const char* name, float& out) {
    if (!j.is_number()) Refuse(j, name, "is not a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        Refuse(j, name, "is outside the range of a 32-bit float");
    out = float(v);
}
void Read(const Json& j, const char* name, std::string& out) {
    if (!j.is_string()) Refuse(j, name, "is not text");
    out = j.get<std::string>();
}
void Read(const Json& j, const char* name, std::vector<int32_t>& out) {
    if (!j.is_array()) Refuse(j, name, "is not a list");
    if (j.size() > SaveData::kStarSlots)
        Refuse(j, name, "holds more than " + std::to_string(SaveData::kStarSlots) + " stages");
    out.clear();
    out.reserve(j.size());
    for (const Json& e : j) out.push_back(WholeNumber(e, name, 0, SaveData::kMaxStars));
}
}  // namespace

void to_json(Json& j, const SaveData& record) {
    j = Json::object();
    SaveData::ForEachField<GameManager>(
        [&](const char* name, const char*, auto field, auto) { j[name] = record.*field; });
}

void from_json(const Json& j, SaveData& record) {
    if (!j.is_object()) Refuse(j, SaveData::SaveFileName, "is not a record");
    SaveData::ForEachField<GameManager>([&](const char* name, const char*, auto field, auto) {
        const auto it = j.find(name);
        if (it == j.end()) Refuse(j, name, "is missing");
        Read(*it, name, record.*field);
        // The flight's speeds exist for its levels only.
        if constexpr (std::is_same_v<decltype(field), int32_t SaveData::*>)
            if (field == &SaveData::Obs_flyingData) WholeNumber(*it, name, 0, SaveData::kMaxFlyingLevel);
    });
}

}  // namespace emberstep
