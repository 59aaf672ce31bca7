/*
 * Turns JSON stage files into chapters and endless difficulties, and answers bad content with a
 * logged warning and a refusal. LoadDirectory reads index.json and passes it to LoadIndexText,
 * which sends each listed chapter file to LoadChapterText and the endless file to LoadEndlessText.
 * Both hand stage records to ReadStage, which checks the JSON types and then calls ValidateStage
 * for the limits. A bad rule costs only that rule, a bad stage only that stage, and a bad chapter
 * header the whole file. The Find methods return pointers into the catalog's own lists, so the
 * catalog must outlive them.
 */
#include "game/flow/StageCatalog.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentJson.h"
#include "engine/services/ContentPath.h"
#include "engine/services/Platform.h"

namespace emberstep {
namespace {

using ember::ContentJson;
using nlohmann::json;

// A name's position is its ObjectType value: "Chaser" is at 5, as in the enum. ReadRule casts the
// position straight to the type and RuleLabel goes back the other way, so a new type must be added
// in the same place in both.
constexpr const char* kTypeNames[] = {"Block", "Gear",   "Spirit", "Spark",
                                      "Alien", "Chaser", "Spiral", "Cloud"};
// ReadStage casts a position in this list and the next two directly to the matching StageData
// enum, so their order must follow those enums.
constexpr const char* kStageTypeNames[] = {"Story", "Bonus", "Boss", "Endless"};
constexpr const char* kThemeNames[] = {"UnderGround", "Tower", "Sky"};
constexpr const char* kAlgorithmNames[] = {"Default", "UpOnly"};

// A chapter file is a few kilobytes; one far larger is not ours.
constexpr std::size_t kMaxChapterBytes = std::size_t(4) << 20;

// ---- the limits of every number a stage file gives ----

struct Range {
    // Both ends are allowed, except min when aboveMin is set. A double holds every int32 and every
    // float exactly, so nothing is rounded before the comparison.
    double min, max;
    bool aboveMin;  // the minimum itself is not allowed
    bool whole;
};

constexpr Range kPercent{0, 100, false, false};
// Story, bonus and boss stages: the star slot of the saved record, which has 999.
constexpr Range kStoryLevels{1, 999, false, true};
// Endless stages: 1 Easy, 2 Normal, 3 Hard.
constexpr Range kEndlessLevels{1, 3, false, true};
// Zero is left out on purpose of the check in LoadChapterText: a story file without a "chapter"
// keeps the number 0 and is refused by this range.
constexpr Range kChapterNumbers{1, 99, false, true};
// The dead end closes this percentage of its gap to the hero each second; past 100
// it would only overshoot.
constexpr Range kAuroraSpeed{0, 100, true, false};
// Rows further apart than this are beyond any double jump, and the gear legs and the
// cursor stay well inside the physics' working range.
constexpr Range kBlockInterval{0, 10, true, false};
// 100 batches of 15 rows are far more climbing than any stage needs; 0 is unlimited.
constexpr Range kMapRepeatCount{0, 100, false, true};
// Each gem of a broken block is an item of its own.
constexpr Range kGemAmount{0, 50, false, true};
constexpr Range kPrice{0, 1000000, false, true};
// A chapter opens once the highest unlocked stage is above this; the record holds 999 stages.
constexpr Range kRequiredLevels{0, 998, false, true};

// One limit for one slot of a rule's Params. The index must be below RequiredParamCount for the
// type, because RuleFault reads the slot with no bounds check of its own.
struct ParamLimit {
    ObjectType type;
    int index;
    const char* name;
    Range range;
};

// Shapes 1 to 3 are the clusters; 0 and 4 (any other shape) a single block. A gear's
// turn is clamped to half a circle by the gear itself, and it carries at most three
// blocks. Enemy levels are those of each kind's table.
constexpr ParamLimit kParamLimits[] = {
    {ObjectType::Block, ObjectData::kShape, "shape", {0, 4, false, true}},
    {ObjectType::Block, ObjectData::kCellChance, "cell chance", kPercent},
    {ObjectType::Block, ObjectData::kGemChance, "gem chance", kPercent},
    {ObjectType::Block, ObjectData::kSpikeChance, "spike chance", kPercent},
    {ObjectType::Block, ObjectData::kTiltChance, "tilt chance", kPercent},
    {ObjectType::Block, ObjectData::kBoxChance, "box chance", kPercent},
    {ObjectType::Block, ObjectData::kRockChance, "rock chance", kPercent},
    {ObjectType::Gear, ObjectData::kDegree, "degree", {-180, 180, false, false}},
    {ObjectType::Gear, ObjectData::kBlockAmount, "blocks", {0, 3, false, false}},
    {ObjectType::Spirit, ObjectData::kLevel, "level", {0, 4, false, true}},
    {ObjectType::Spark, ObjectData::kLevel, "level", {1, 4, false, true}},
    {ObjectType::Alien, ObjectData::kLevel, "level", {1, 4, false, true}},
};

// The comparisons are written as negations so that NaN, for which each comparison is false, is
// refused. With kAuroraSpeed, 0 fails and 100 passes. With a whole range, 2.5 fails even between
// the ends.
bool InRange(double v, const Range& r) {
    if (r.aboveMin ? !(v > r.min) : !(v >= r.min)) return false;
    if (!(v <= r.max)) return false;
    return !r.whole || v == std::floor(v);
}

// Numbers as a designer wrote them: 150, 0.5, -1.
std::string Num(double v) {
    // The size test keeps the cast within what a long long can hold. Infinities and very large
    // values go to the stream instead, which prints six significant digits by default, so
    // 33.333333 reads as 33.3333.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string((long long)v);
    std::ostringstream o;
    o << v;
    return o.str();
}

// "\"enemyOccur\" 150 is outside 0..100", "\"blockInterval\" must be positive and at most 10, is 0".
std::string FieldFault(const char* field, double v, const Range& r) {
    if (r.aboveMin)
        return std::string("\"") + field + "\" must be positive and at most " + Num(r.max) + ", is " + Num(v);
    return std::string("\"") + field + "\" " + Num(v) + " is outside " + Num(r.min) + ".." + Num(r.max);
}

void Warn(std::string_view where, const std::string& what) {
    ember::Log::Warning("Stage content: " + std::string(where) + ": " + what);
}

// An enumeration given by name or by number; false when it is neither a known name
// nor a number in range.
template <size_t N>
bool ReadEnum(const json& v, const char* const (&names)[N], int& out) {
    // The library marks non-negative integers from a file as unsigned, and is_number_integer is
    // true for those as well, so this test comes first and compares huge values before they are
    // narrowed. On failure out is left untouched, which lets callers keep a default. A number
    // written as 1.0 is a float and matches none of the branches.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() >= N) return false;
        out = int(v.get<std::uint64_t>());
        return true;
    }
    if (v.is_number_integer()) {
        long long n = v.get<long long>();
        if (n < 0 || n >= static_cast<long long>(N)) return false;
        out = int(n);
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                out = int(i);
                return true;
            }
    }
    return false;
}

// A number kept as a float. Values beyond a float's range become an infinity, which
// every limit refuses with the field's name; converting them would be undefined.
float ToFloat(double d) {
    // NaN also fails this test and turns into minus infinity, which lies below every minimum and
    // is refused in the same way.
    if (std::fabs(d) <= double(FLT_MAX)) return float(d);
    return d > 0 ? INFINITY : -INFINITY;
}

// The return value says whether out was written, while ok is only ever cleared, and only when the
// key is present with a wrong type. A missing key therefore gives false without a fault and keeps
// the default. Callers pass one ok through several reads, so a single load reports all the bad
// fields.
bool ReadNumber(const json& obj, const char* key, float& out, std::string_view where, bool& ok) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_number()) {
        Warn(where, std::string("\"") + key + "\" is " + ContentJson::Describe(*it) + ", not a number");
        ok = false;
        return false;
    }
    out = ToFloat(it->get<double>());
    return true;
}

bool ReadInt(const json& obj, const char* key, int32_t& out, std::string_view where, bool& ok) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    // This goes by how the number is written: 3 is accepted, but 3.0 is stored as a float and
    // refused.
    if (!it->is_number_integer()) {
        Warn(where, std::string("\"") + key + "\" is not a whole number");
        ok = false;
        return false;
    }
    // Unsigned values are compared as unsigned, since one above the long long range would turn
    // negative when converted and could pass the upper limit. For example, 3000000000 is above
    // 2147483647 and is refused.
    const bool fits = it->is_number_unsigned()
                          ? it->get<std::uint64_t>() <= std::uint64_t(INT32_MAX)
                          : it->get<long long>() >= INT32_MIN && it->get<long long>() <= INT32_MAX;
    if (!fits) {
        Warn(where, std::string("\"") + key + "\" " + it->dump() + " is outside the 32-bit range");
        ok = false;
        return false;
    }
    out = int32_t(it->get<long long>());
    return true;
}

// Counts rules from 1 for the reader. A type of -1, used when the type is unknown or out of range,
// leaves out the name and keeps the array access within bounds.
std::string RuleLabel(size_t index, int type) {
    std::string s = "rule " + std::to_string(index + 1);
    if (type >= 0 && type <= 7) s += std::string(" (") + kTypeNames[type] + ")";
    return s;
}

// Reads a rule record; false (with a warning) when it cannot become an ObjectData at all.
bool ReadRule(const json& r, size_t index, std::string_view where, ObjectData& out) {
    // A rule that fails here is dropped by the caller without refusing its stage. The stage falls
    // only if ValidateStage then finds no Block or Gear rule left.
    if (!r.is_object()) {
        Warn(where,
             RuleLabel(index, -1) + " is " + ContentJson::Describe(r) + ", not an object; rule skipped");
        return false;
    }
    auto t = r.find("Type");
    if (t == r.end()) {
        Warn(where, RuleLabel(index, -1) + " has no \"Type\"; rule skipped");
        return false;
    }
    if (t->is_number_integer()) {
        // Numbers are kept as they are so that the check below can name a type above 7.
        const long long n = t->is_number_unsigned()
                                ? (long long)std::min<std::uint64_t>(t->get<std::uint64_t>(), INT32_MAX)
                                : t->get<long long>();
        // Clamping keeps an oversized number outside 0..7, so ValidateStage drops it. A plain
        // narrowing could wrap it onto a real type: 4294967296 would become 0, a Block.
        out.Type = ObjectType(int32_t(std::max<long long>(std::min<long long>(n, INT32_MAX), INT32_MIN)));
    } else {
        int type = 0;
        if (!ReadEnum(*t, kTypeNames, type)) {
            Warn(where, RuleLabel(index, -1) + " has an unknown \"Type\" " + ContentJson::Describe(*t) +
                            "; rule skipped");
            return false;
        }
        out.Type = ObjectType(type);
    }
    out.Params.clear();
    // A rule without "Params" gets an empty list, which is enough for Chaser, Spiral and Cloud.
    // For the other types the count check in ValidateStage drops it.
    if (auto p = r.find("Params"); p != r.end()) {
        if (!p->is_array()) {
            Warn(where, RuleLabel(index, int(out.Type)) + ": \"Params\" is not a list; rule skipped");
            return false;
        }
        for (const json& v : *p) {
            if (!v.is_number()) {
                Warn(where, RuleLabel(index, int(out.Type)) + ": parameter " + ContentJson::Describe(v) +
                                " is not a number; rule skipped");
                return false;
            }
            const double d = v.get<double>();
            // The rule is refused here, not given an infinity as in ToFloat, because RuleFault
            // looks only at the slots listed in kParamLimits. A value such as 1e39 in a Chaser
            // rule, or in a surplus slot, would otherwise be kept.
            if (!(std::fabs(d) <= double(FLT_MAX))) {
                Warn(where, RuleLabel(index, int(out.Type)) + ": parameter " +
                                std::to_string(out.Params.size()) + " is " + Num(d) +
                                ", outside the range of a float; rule skipped");
                return false;
            }
            out.Params.push_back(float(d));
        }
    }
    return true;
}

// The first limit a rule's parameters break, as a warning's text; empty when none.
std::string RuleFault(const ObjectData& rule) {
    // Expects a rule that already has its required number of parameters. Types with no entry in
    // the table, and slots beyond the listed ones, pass unchecked.
    for (const ParamLimit& l : kParamLimits) {
        if (l.type != rule.Type) continue;
        const float v = rule.Params[size_t(l.index)];
        if (InRange(v, l.range)) continue;
        std::string s = "parameter " + std::to_string(l.index) + " (" + l.name + ") is " + Num(v);
        // Rounding down tells the two faults apart. A shape of 2.5 rounds to 2, which is inside
        // 0..4, so the text says it is not whole; 7.5 rounds to 7 and is reported as outside.
        if (l.range.whole && InRange(std::floor(v), l.range))
            s += ", not a whole number";
        else
            s += ", outside " + Num(l.range.min) + ".." + Num(l.range.max);
        return s;
    }
    return {};
}

bool CheckField(const char* field, double v, const Range& r, std::string_view where) {
    if (InRange(v, r)) return true;
    Warn(where, FieldFault(field, v, r) + "; stage refused");
    return false;
}

// Only plain file names inside the stages folder are read.
bool PlainFileName(const std::string& name) {
    // The two dots are refused anywhere in the name, so a name like a..json is turned away as
    // well. An empty name would point at the folder itself.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

const char* ListName(StageList list) {
    return list == StageList::Story ? "story" : "alternative";
}

}  // namespace

// Story, bonus and boss stages draw their Level from one numbering, and endless stages from
// another. Level limits, duplicate checks and lookups all rely on this split, so an endless Level
// 2 does not clash with a story Level 2.
bool SharesStoryNumbering(StageData::Type type) {
    return type != StageData::Type::Endless;
}

// Checks the limits of a stage that has been read, and also changes it: unusable rules are removed
// from Datas. It carries on after a fault so that one load logs as many problems as possible.
bool ValidateStage(StageData& stage, std::string_view where) {
    bool ok = true;
    if (SharesStoryNumbering(stage.StageType)) {
        // The check stands to the left of && so that it runs, and warns, even when ok is already
        // false. The other way round, the first fault would hide the later ones.
        ok = CheckField("Level", stage.Level, kStoryLevels, where) && ok;
    } else if (!InRange(stage.Level, kEndlessLevels)) {
        Warn(where, FieldFault("Level", stage.Level, kEndlessLevels) +
                        " (an endless stage's difficulty); stage refused");
        ok = false;
    }
    ok = CheckField("Price", stage.Price, kPrice, where) && ok;
    const bool boss = stage.StageType == StageData::Type::Boss;
    if (boss) {
        // A boss stage plays its arena; the rule list and speeds are not read.
        if (stage.arenaName.empty()) {
            Warn(where, "a boss stage needs an \"arena\"; stage refused");
            ok = false;
        }
        // Leaving here also skips the layout check below, so a boss stage without any rules is
        // accepted.
        return ok;
    }
    ok = CheckField("AuroraSpeed", stage.AuroraSpeed, kAuroraSpeed, where) && ok;
    ok = CheckField("blockInterval", stage.blockInterval, kBlockInterval, where) && ok;
    ok = CheckField("enemyOccur", stage.enemyOccur, kPercent, where) && ok;
    ok = CheckField("eliteOccur", stage.eliteOccur, kPercent, where) && ok;
    ok = CheckField("mapRepeatCount", stage.mapRepeatCount, kMapRepeatCount, where) && ok;
    ok = CheckField("gemAmount", stage.gemAmount, kGemAmount, where) && ok;

    std::vector<ObjectData> kept;
    kept.reserve(stage.Datas.size());
    bool hasLayout = false;
    for (size_t i = 0; i < stage.Datas.size(); ++i) {
        const ObjectData& rule = stage.Datas[i];
        const int type = int(rule.Type);
        // Must come before the count check: RequiredParamCount answers 0 for an unknown type and
        // kParamLimits has no entry for it, so such a rule would otherwise pass both.
        if (type < 0 || type > 7) {
            Warn(where, RuleLabel(i, -1) + " has type " + std::to_string(type) + " (above 7); rule skipped");
            continue;
        }
        const int need = RequiredParamCount(rule.Type);
        // Guards the unchecked reads in RuleFault and in the named accessors of ObjectData. A Gear
        // rule with one parameter is dropped because it needs two, while surplus parameters are
        // allowed.
        if (int(rule.Params.size()) < need) {
            Warn(where, RuleLabel(i, type) + " has " + std::to_string(rule.Params.size()) +
                            " parameters, needs " + std::to_string(need) + "; rule skipped");
            continue;
        }
        if (const std::string fault = RuleFault(rule); !fault.empty()) {
            Warn(where, RuleLabel(i, type) + ": " + fault + "; rule skipped");
            continue;
        }
        // Reached only by rules that passed each check, so a refused Block rule does not count as
        // a layout.
        if (rule.Type == ObjectType::Block || rule.Type == ObjectType::Gear) hasLayout = true;
        kept.push_back(rule);
    }
    // The kept rules replace the list in their original order, even when the stage is refused
    // afterwards.
    stage.Datas.swap(kept);
    if (!hasLayout) {
        Warn(where, "no usable Block or Gear rule; stage refused");
        ok = false;
    }
    return ok;
}

namespace {

// Reads one stage record into `stage` and checks it; `where` becomes the stage's
// name in warnings. False when the stage is refused.
bool ReadStage(const json& st, std::string_view source, std::string& where, StageData& stage) {
    bool ok = true;
    // Level and name are read before the rest because the label for later warnings is built from
    // them. A fault in Level itself is still reported under the caller's label, which gives the
    // position in the file.
    ReadInt(st, "Level", stage.Level, where, ok);
    if (auto n = st.find("OtherName"); n != st.end() && n->is_string())
        stage.OtherName = n->get<std::string>();
    where = std::string(source) + " stage \"" + ContentJson::Excerpt(stage.OtherName) + "\" (Level " +
            std::to_string(stage.Level) + ")";

    // Fields the record leaves out keep what the caller set.
    int type = int(stage.StageType), theme = int(stage.BackGroundTheme),
        algorithm = int(stage.StageAlgorithm);
    // ReadEnum runs only when the field is present. If it fails, type keeps its earlier value, so
    // the casts below still get a valid number while ok records the refusal.
    if (auto v = st.find("StageType"); v != st.end() && !ReadEnum(*v, kStageTypeNames, type)) {
        Warn(where, "unknown \"StageType\" " + ContentJson::Describe(*v) + "; stage refused");
        ok = false;
    }
    if (auto v = st.find("BackGroundTheme"); v != st.end() && !ReadEnum(*v, kThemeNames, theme)) {
        Warn(where, "unknown \"BackGroundTheme\" " + ContentJson::Describe(*v) + "; stage refused");
        ok = false;
    }
    if (auto v = st.find("StageAlgorithm"); v != st.end() && !ReadEnum(*v, kAlgorithmNames, algorithm)) {
        Warn(where, "unknown \"StageAlgorithm\" " + ContentJson::Describe(*v) + "; stage refused");
        ok = false;
    }
    stage.StageType = StageData::Type(type);
    stage.BackGroundTheme = StageData::Theme(theme);
    stage.StageAlgorithm = StageData::Algorithm(algorithm);
    // The return values of these reads can be ignored: a missing field keeps its default, and a
    // malformed one clears ok.
    ReadNumber(st, "AuroraSpeed", stage.AuroraSpeed, where, ok);
    ReadInt(st, "mapRepeatCount", stage.mapRepeatCount, where, ok);
    ReadNumber(st, "blockInterval", stage.blockInterval, where, ok);
    ReadNumber(st, "eliteOccur", stage.eliteOccur, where, ok);
    ReadNumber(st, "enemyOccur", stage.enemyOccur, where, ok);
    ReadInt(st, "gemAmount", stage.gemAmount, where, ok);
    ReadInt(st, "Price", stage.Price, where, ok);
    // An "arena" that is not a string leaves the name as it was. If that is empty, ValidateStage
    // refuses a boss stage for it.
    if (auto a = st.find("arena"); a != st.end() && a->is_string()) stage.arenaName = a->get<std::string>();
    if (auto d = st.find("Datas"); d != st.end()) {
        if (!d->is_array()) {
            Warn(where, "\"Datas\" is not a list; stage refused");
            ok = false;
        } else {
            for (size_t i = 0; i < d->size(); ++i) {
                // A fresh rule for each entry, so nothing carries over from one that was skipped
                // halfway. A skipped rule does not clear ok.
                ObjectData rule;
                if (ReadRule((*d)[i], i, where, rule)) stage.Datas.push_back(std::move(rule));
            }
        }
    }
    // Any field read above must be listed here too, or each stage that uses it logs a warning.
    // "note" is listed but not read, so a remark in the file passes without one.
    static constexpr const char* kKnown[] = {
        "Level",       "OtherName",      "StageType",     "BackGroundTheme", "StageAlgorithm",
        "AuroraSpeed", "mapRepeatCount", "blockInterval", "eliteOccur",      "enemyOccur",
        "gemAmount",   "Price",          "arena",         "Datas",           "note"};
    for (auto it = st.begin(); it != st.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        if (!known) Warn(where, "unknown field \"" + ContentJson::Excerpt(it.key()) + "\" ignored");
    }
    // Runs even when a field was already found bad, so limit faults show up in the same load. It
    // cannot turn an earlier refusal back into a success.
    if (!ValidateStage(stage, where)) ok = false;
    return ok;
}

}  // namespace

// False means that nothing was added. True means that the chapter was stored, even if all of its
// stages were refused and it is empty.
bool StageCatalog::LoadChapterText(std::string_view text, std::string_view source, StageList list) {
    json doc;
    std::string error;
    if (!ContentJson::Parse(text, doc, error)) {
        Warn(source, error + "; file skipped");
        return false;
    }
    // The contains test has to come first: on a non-const object, operator[] would insert a
    // missing "stages" key as null.
    if (!doc.is_object() || !doc.contains("stages") || !doc["stages"].is_array()) {
        Warn(source, "expected an object with a \"stages\" list; file skipped");
        return false;
    }
    ChapterData chapter;
    chapter.list = list;
    bool headerOk = true;
    int32_t number = 0;
    // An alternative file may leave out its number, but one that is given must still be in range.
    // When ReadInt has already complained, headerOk is false and the range check is skipped, so
    // the fault is logged once.
    const bool numbered = ReadInt(doc, "chapter", number, source, headerOk);
    // Story chapters are found by their number; the alternative list is one list.
    if ((numbered || list == StageList::Story) && headerOk && !InRange(number, kChapterNumbers)) {
        Warn(source, FieldFault("chapter", number, kChapterNumbers) + "; file skipped");
        headerOk = false;
    }
    if (!headerOk) return false;
    chapter.number = number;
    // Has to wait until the number is known to be valid. The first file to claim a story chapter
    // keeps it, and a later one with the same number is dropped whole.
    if (list == StageList::Story && FindChapter(number)) {
        Warn(source, "chapter " + std::to_string(number) + " is already loaded; file skipped");
        return false;
    }
    if (auto n = doc.find("name"); n != doc.end() && n->is_string()) chapter.name = n->get<std::string>();
    // ReadInt returns false both for a missing field and for a bad one. A missing one keeps the
    // default and loading goes on, while a bad one has cleared headerOk and stops at the test
    // below.
    if (ReadInt(doc, "RequiredLevel", chapter.RequiredLevel, source, headerOk) &&
        !InRange(chapter.RequiredLevel, kRequiredLevels)) {
        Warn(source, FieldFault("RequiredLevel", chapter.RequiredLevel, kRequiredLevels) + "; file skipped");
        return false;
    }
    if (!headerOk) return false;

    const json& stages = doc["stages"];
    for (size_t s = 0; s < stages.size(); ++s) {
        const json& st = stages[s];
        // Names the stage by its position for now; ReadStage replaces this with the stage's name
        // and Level.
        std::string where = std::string(source) + " stage " + std::to_string(s + 1);
        if (!st.is_object()) {
            Warn(where, "is " + ContentJson::Describe(st) + ", not an object; stage refused");
            continue;
        }
        StageData stage;
        bool ok = ReadStage(st, source, where, stage);
        // One numbering per list and kind: a second stage in the same slot is refused,
        // whichever chapter of the list holds the first.
        auto sameSlot = [&](const StageData& other) {
            return other.Level == stage.Level &&
                   SharesStoryNumbering(other.StageType) == SharesStoryNumbering(stage.StageType);
        };
        const StageData* taken = nullptr;
        const ChapterData* holder = nullptr;
        // Searches the chapters already loaded into the same list. A bonus stage with Level 12
        // here clashes with a story stage of Level 12 in another chapter, while an endless stage
        // does not.
        for (const ChapterData& c : chapters)
            for (const StageData& other : c.stages)
                if (!taken && c.list == list && sameSlot(other)) {
                    taken = &other;
                    holder = &c;
                }
        // The chapter being built is not in the catalog yet, so its own stages need a separate
        // search. The holder stays null in that case, which makes the warning say "the chapter".
        for (const StageData& other : chapter.stages)
            if (!taken && sameSlot(other)) taken = &other;
        // A stage that was already refused gets no second warning about its slot.
        if (ok && taken) {
            const std::string kind =
                SharesStoryNumbering(stage.StageType) ? "story, bonus or boss" : "endless";
            const std::string place =
                holder ? "chapter " + std::to_string(holder->number) + " of the " + ListName(list) + " list"
                       : std::string("the chapter");
            Warn(where, "a " + kind + " stage with Level " + std::to_string(stage.Level) + " is already in " +
                            place + " (\"" + ContentJson::Excerpt(taken->OtherName) + "\", " +
                            kStageTypeNames[int(taken->StageType)] + "); stage refused");
            ok = false;
        }
        // Only accepted stages are stored, so a refused one leaves its Level free for a later
        // stage.
        if (ok) chapter.stages.push_back(std::move(stage));
    }
    chapters.push_back(std::move(chapter));
    return true;
}

// True means that the file had the expected outline, not that a difficulty was added: each entry
// can still be refused on its own.
bool StageCatalog::LoadEndlessText(std::string_view text, std::string_view source) {
    json doc;
    std::string error;
    if (!ContentJson::Parse(text, doc, error)) {
        Warn(source, error + "; file skipped");
        return false;
    }
    if (!doc.is_object() || !doc.contains("difficulties") || !doc["difficulties"].is_array()) {
        Warn(source, "expected an object with a \"difficulties\" list; file skipped");
        return false;
    }
    const json& list = doc["difficulties"];
    for (size_t d = 0; d < list.size(); ++d) {
        const json& entry = list[d];
        std::string where = std::string(source) + " difficulty " + std::to_string(d + 1);
        if (!entry.is_object()) {
            Warn(where, "is " + ContentJson::Describe(entry) + ", not an object; difficulty refused");
            continue;
        }
        EndlessDifficulty difficulty;
        StageData& button = difficulty.button;
        // The button is checked field by field here, not by ValidateStage, which would refuse it
        // for having no Block or Gear rule.
        button.StageType = StageData::Type::Endless;
        bool ok = true;
        ReadInt(entry, "Level", button.Level, where, ok);
        ReadInt(entry, "Price", button.Price, where, ok);
        if (auto n = entry.find("OtherName"); n != entry.end() && n->is_string())
            button.OtherName = n->get<std::string>();
        // Tested only after both numbers have been read, so a bad Level and a bad Price are
        // reported together.
        if (!ok) continue;
        if (!InRange(button.Level, kEndlessLevels)) {
            Warn(where, FieldFault("Level", button.Level, kEndlessLevels) + "; difficulty refused");
            continue;
        }
        if (!CheckField("Price", button.Price, kPrice, where)) continue;
        // Only difficulties that were stored count as loaded. If an entry for Level 2 was refused,
        // a later entry may still supply Level 2.
        if (FindDifficulty(button.Level)) {
            Warn(where,
                 "difficulty " + std::to_string(button.Level) + " is already loaded; difficulty refused");
            continue;
        }
        auto pool = entry.find("stages");
        if (pool == entry.end() || !pool->is_array()) {
            Warn(where, "needs a \"stages\" list to pick from; difficulty refused");
            continue;
        }
        for (size_t s = 0; s < pool->size(); ++s) {
            const json& st = (*pool)[s];
            std::string stageWhere = where + " stage " + std::to_string(s + 1);
            if (!st.is_object()) {
                Warn(stageWhere, "is " + ContentJson::Describe(st) + ", not an object; stage refused");
                continue;
            }
            // A run books its score under the difficulty of the stage it is playing,
            // and never ends with a goal.
            StageData stage;
            // Set before reading because ReadStage keeps what the record leaves out, so a pool
            // stage need not repeat its Level or StageType. A record that does give different
            // values is caught by the check after the read.
            stage.Level = button.Level;
            stage.StageType = StageData::Type::Endless;
            bool stageOk = ReadStage(st, source, stageWhere, stage);
            if (stage.StageType != StageData::Type::Endless || stage.Level != button.Level) {
                Warn(stageWhere, "an endless pool holds only Endless stages of its own Level " +
                                     std::to_string(button.Level) + "; stage refused");
                stageOk = false;
            }
            if (stage.mapRepeatCount != 0) {
                Warn(stageWhere, "\"mapRepeatCount\" " + std::to_string(stage.mapRepeatCount) +
                                     " must be 0 in an endless pool (no goal); stage refused");
                stageOk = false;
            }
            if (stageOk) difficulty.pool.push_back(std::move(stage));
        }
        // Guarantees that each stored difficulty has at least one stage, so picking from its pool
        // does not have to deal with an empty list.
        if (difficulty.pool.empty()) {
            Warn(where, "no usable stage to pick from; difficulty refused");
            continue;
        }
        difficulties.push_back(std::move(difficulty));
    }
    return true;
}

// Gives the entry whose button has this Level, or null. The loader refuses a second entry for a
// Level, so the first match is the only one it can have stored.
const EndlessDifficulty* StageCatalog::FindDifficulty(int level) const {
    for (const EndlessDifficulty& d : difficulties)
        if (d.button.Level == level) return &d;
    return nullptr;
}

int StageCatalog::LoadDirectory(const std::string& directory) {
    const std::string indexPath = directory + "/index.json";
    std::string text;
    // The index is held to the same size limit as a chapter file. The limit is 4 << 20 = 4194304
    // bytes, and the warnings spell it out as 4 MiB, so their text must change along with the
    // constant.
    if (ember::platform::ReadWholeFile(indexPath, text, kMaxChapterBytes) !=
        ember::platform::ReadStatus::Ok) {
        Warn(indexPath,
             "cannot be read (missing, not a regular file, or larger than 4 MiB); no stages loaded");
        return 0;
    }
    return LoadIndexText(text, directory);
}

// The directory is used only to build paths for the listed files and for warnings, since the index
// itself arrives as text. Loading adds to what the catalog already holds and does not clear it
// first.
int StageCatalog::LoadIndexText(std::string_view indexText, const std::string& directory) {
    const std::string indexPath = directory + "/index.json";
    std::string text, error;
    json index;
    // The order matters: parsing must succeed before the type is asked, and the key must exist
    // before operator[] reads it.
    if (!ContentJson::Parse(indexText, index, error) || !index.is_object() || !index.contains("chapters") ||
        !index["chapters"].is_array()) {
        Warn(indexPath, "expected {\"chapters\": [file names]}; no stages loaded");
        return 0;
    }
    const struct {
        const char* key;
        StageList list;
    } lists[] = {{"chapters", StageList::Story}, {"alternative", StageList::Alternative}};
    // Story files come first, then the alternative ones, each in the order of the index. That
    // order decides which of two files claiming the same chapter number or stage slot wins. A
    // missing "alternative" list is no fault.
    for (const auto& l : lists) {
        auto files = index.find(l.key);
        if (files == index.end()) continue;
        if (!files->is_array()) {
            Warn(indexPath, std::string("\"") + l.key + "\" is not a list of file names; skipped");
            continue;
        }
        for (const json& entry : *files) {
            if (!entry.is_string()) {
                Warn(indexPath,
                     "chapter entry " + ContentJson::Describe(entry) + " is not a file name; skipped");
                continue;
            }
            const std::string name = entry.get<std::string>();
            if (!PlainFileName(name)) {
                Warn(indexPath,
                     "chapter file \"" + ContentJson::Excerpt(name) + "\" is not a plain file name; skipped");
                continue;
            }
            const std::string path = directory + "/" + name;
            // The same buffer is reused for each file. That works because the loader copies the
            // strings it keeps before the next read overwrites the text.
            if (ember::platform::ReadWholeFile(path, text, kMaxChapterBytes) !=
                ember::platform::ReadStatus::Ok) {
                Warn(path,
                     "cannot be read (missing, not a regular file, or larger than 4 MiB); chapter skipped");
                continue;
            }
            // The result is not needed: a refused file has logged its own warning, and the
            // remaining files should still load.
            LoadChapterText(text, name, l.list);
        }
    }
    if (auto e = index.find("endless"); e != index.end()) {
        // The type is tested first because get<std::string> throws on a value that is not a
        // string.
        if (!e->is_string() || !PlainFileName(e->get<std::string>())) {
            Warn(indexPath, "\"endless\" is not a plain file name; skipped");
        } else {
            const std::string path = directory + "/" + e->get<std::string>();
            if (ember::platform::ReadWholeFile(path, text, kMaxChapterBytes) !=
                ember::platform::ReadStatus::Ok)
                Warn(path, "cannot be read (missing, not a regular file, or larger than 4 MiB); skipped");
            else
                LoadEndlessText(text, e->get<std::string>());
        }
    }
    // This is the total over all the chapters in the catalog, including those from earlier loads.
    // The endless pools are not part of it.
    return stageCount();
}

// Alternative chapters are passed over, since their numbers may be missing or repeated and do not
// identify them.
const ChapterData* StageCatalog::FindChapter(int number) const {
    for (const ChapterData& c : chapters)
        if (c.list == StageList::Story && c.number == number) return &c;
    return nullptr;
}

const StageData* StageCatalog::FindStage(int chapter, int level) const {
    const ChapterData* c = FindChapter(chapter);
    if (!c) return nullptr;
    // An endless stage in the chapter can have the same Level, so the kind is checked too. Bonus
    // and boss stages are found as well as story ones.
    for (const StageData& s : c->stages)
        if (s.Level == level && SharesStoryNumbering(s.StageType)) return &s;
    return nullptr;
}

// Finds a stage by Level alone, whichever story chapter holds it. LoadChapterText allows each
// Level once per list in this numbering, so the search can stop at the first match.
const StageData* StageCatalog::FindStoryStage(int level) const {
    for (const ChapterData& c : chapters) {
        if (c.list != StageList::Story) continue;
        for (const StageData& s : c.stages)
            if (s.Level == level && SharesStoryNumbering(s.StageType)) return &s;
    }
    return nullptr;
}

// Counts the stored stages of both lists, endless ones inside chapters included; refused stages
// were never stored.
int StageCatalog::stageCount() const {
    int n = 0;
    for (const ChapterData& c : chapters) n += int(c.stages.size());
    return n;
}

// The folder to give to LoadDirectory, which looks for index.json directly inside it.
std::string StageCatalog::DefaultDirectory() {
    return ember::ContentDirectory() + "/stages";
}

}  // namespace emberstep
