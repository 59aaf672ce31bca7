#include "game/flow/StageCatalog.h"

#include "engine/services/ContentPath.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace emberstep {
namespace {

using nlohmann::json;

constexpr const char* kTypeNames[] = {"Block", "Gear",   "Spirit", "Spark",
                                      "Alien", "Chaser", "Spiral", "Cloud"};
constexpr const char* kStageTypeNames[] = {"Story", "Bonus", "Boss", "Endless"};
constexpr const char* kThemeNames[] = {"UnderGround", "Tower", "Sky"};
constexpr const char* kAlgorithmNames[] = {"Default", "UpOnly"};

// Numbers as a designer wrote them: 150, 0.5, -1.
std::string Num(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

void Warn(std::string_view where, const std::string& what) {
    ember::Log::Warning("Stage content: " + std::string(where) + ": " + what);
}

// An enumeration given by name or by number; false when it is neither a known name
// nor a number in range.
template <size_t N>
bool ReadEnum(const json& v, const char* const (&names)[N], int& out) {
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

bool ReadNumber(const json& obj, const char* key, float& out, std::string_view where, bool& ok) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_number()) {
        Warn(where, std::string("\"") + key + "\" is not a number");
        ok = false;
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadInt(const json& obj, const char* key, int32_t& out, std::string_view where, bool& ok) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_number_integer()) {
        Warn(where, std::string("\"") + key + "\" is not a whole number");
        ok = false;
        return false;
    }
    long long v = it->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) {
        Warn(where, std::string("\"") + key + "\" is out of range");
        ok = false;
        return false;
    }
    out = int32_t(v);
    return true;
}

std::string RuleLabel(size_t index, int type) {
    std::string s = "rule " + std::to_string(index + 1);
    if (type >= 0 && type <= 7) s += std::string(" (") + kTypeNames[type] + ")";
    return s;
}

// What each percent parameter of a Block rule decides, by index.
constexpr const char* kBlockChances[] = {"shape",       "cell chance", "gem chance", "spike chance",
                                         "tilt chance", "box chance",  "rock chance"};

bool InPercent(float v) {
    return v >= 0.0f && v <= 100.0f;
}

// Reads a rule record; false (with a warning) when it cannot become an ObjectData at all.
bool ReadRule(const json& r, size_t index, std::string_view where, ObjectData& out) {
    if (!r.is_object()) {
        Warn(where, RuleLabel(index, -1) + " is not an object; rule skipped");
        return false;
    }
    auto t = r.find("Type");
    if (t == r.end()) {
        Warn(where, RuleLabel(index, -1) + " has no \"Type\"; rule skipped");
        return false;
    }
    if (t->is_number_integer()) {
        // Numbers are kept as they are so that the check below can name a type above 7.
        long long n = t->get<long long>();
        out.Type = ObjectType(int32_t(std::max<long long>(std::min<long long>(n, INT32_MAX), INT32_MIN)));
    } else {
        int type = 0;
        if (!ReadEnum(*t, kTypeNames, type)) {
            Warn(where, RuleLabel(index, -1) + " has an unknown \"Type\" " + t->dump() + "; rule skipped");
            return false;
        }
        out.Type = ObjectType(type);
    }
    out.Params.clear();
    if (auto p = r.find("Params"); p != r.end()) {
        if (!p->is_array()) {
            Warn(where, RuleLabel(index, int(out.Type)) + ": \"Params\" is not a list; rule skipped");
            return false;
        }
        for (const json& v : *p) {
            if (!v.is_number()) {
                Warn(where, RuleLabel(index, int(out.Type)) + ": parameter " + v.dump() +
                                " is not a number; rule skipped");
                return false;
            }
            out.Params.push_back(v.get<float>());
        }
    }
    return true;
}

}  // namespace

bool ValidateStage(StageData& stage, std::string_view where) {
    bool ok = true;
    if (stage.Level < 1 || stage.Level > 999) {
        Warn(where, "\"Level\" " + std::to_string(stage.Level) + " is outside 1..999; stage refused");
        ok = false;
    }
    const bool boss = stage.StageType == StageData::Type::Boss;
    if (boss) {
        // A boss stage plays its arena; the rule list and speeds are not read.
        if (stage.arenaName.empty()) {
            Warn(where, "a boss stage needs an \"arena\"; stage refused");
            ok = false;
        }
        return ok;
    }
    if (!(stage.AuroraSpeed > 0) || !std::isfinite(stage.AuroraSpeed)) {
        Warn(where,
             "\"AuroraSpeed\" must be positive and finite, is " + Num(stage.AuroraSpeed) + "; stage refused");
        ok = false;
    }
    if (!(stage.blockInterval > 0) || !std::isfinite(stage.blockInterval)) {
        Warn(where, "\"blockInterval\" must be positive and finite, is " + Num(stage.blockInterval) +
                        "; stage refused");
        ok = false;
    }
    if (!InPercent(stage.enemyOccur)) {
        Warn(where, "\"enemyOccur\" " + Num(stage.enemyOccur) + " is outside 0..100; stage refused");
        ok = false;
    }
    if (!InPercent(stage.eliteOccur)) {
        Warn(where, "\"eliteOccur\" " + Num(stage.eliteOccur) + " is outside 0..100; stage refused");
        ok = false;
    }
    if (stage.mapRepeatCount < 0) {
        Warn(where, "\"mapRepeatCount\" must be 0 (unlimited) or more; stage refused");
        ok = false;
    }
    if (stage.gemAmount < 0) {
        Warn(where, "\"gemAmount\" must not be negative; stage refused");
        ok = false;
    }

    std::vector<ObjectData> kept;
    kept.reserve(stage.Datas.size());
    bool hasLayout = false;
    for (size_t i = 0; i < stage.Datas.size(); ++i) {
        const ObjectData& rule = stage.Datas[i];
        const int type = int(rule.Type);
        if (type < 0 || type > 7) {
            Warn(where, RuleLabel(i, -1) + " has type " + std::to_string(type) + " (above 7); rule skipped");
            continue;
        }
        const int need = RequiredParamCount(rule.Type);
        if (int(rule.Params.size()) < need) {
            Warn(where, RuleLabel(i, type) + " has " + std::to_string(rule.Params.size()) +
                            " parameters, needs " + std::to_string(need) + "; rule skipped");
            continue;
        }
        bool ruleOk = true;
        if (rule.Type == ObjectType::Block) {
            // Parameters 1 to 6 are percent chances.
            for (int p = 1; p <= 6; ++p)
                if (!InPercent(rule.Params[p])) {
                    Warn(where, RuleLabel(i, type) + ": parameter " + std::to_string(p) + " (" +
                                    kBlockChances[p] + ") is " + Num(rule.Params[p]) +
                                    ", outside 0..100; rule skipped");
                    ruleOk = false;
                    break;
                }
        }
        if (!ruleOk) continue;
        if (rule.Type == ObjectType::Block || rule.Type == ObjectType::Gear) hasLayout = true;
        kept.push_back(rule);
    }
    stage.Datas.swap(kept);
    if (!hasLayout) {
        Warn(where, "no usable Block or Gear rule; stage refused");
        ok = false;
    }
    return ok;
}

bool StageCatalog::LoadChapterText(std::string_view text, std::string_view source) {
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        Warn(source, "not valid JSON; file skipped");
        return false;
    }
    if (!doc.is_object() || !doc.contains("stages") || !doc["stages"].is_array()) {
        Warn(source, "expected an object with a \"stages\" list; file skipped");
        return false;
    }
    ChapterData chapter;
    bool headerOk = true;
    int32_t number = 0;
    ReadInt(doc, "chapter", number, source, headerOk);
    chapter.number = number;
    if (auto n = doc.find("name"); n != doc.end() && n->is_string()) chapter.name = n->get<std::string>();

    const json& list = doc["stages"];
    for (size_t s = 0; s < list.size(); ++s) {
        const json& st = list[s];
        std::string where = std::string(source) + " stage " + std::to_string(s + 1);
        if (!st.is_object()) {
            Warn(where, "is not an object; stage refused");
            continue;
        }
        StageData stage;
        bool ok = true;
        ReadInt(st, "Level", stage.Level, where, ok);
        if (auto n = st.find("OtherName"); n != st.end() && n->is_string())
            stage.OtherName = n->get<std::string>();
        where = std::string(source) + " stage \"" + stage.OtherName + "\" (Level " +
                std::to_string(stage.Level) + ")";

        int type = 0, theme = 0, algorithm = 0;
        if (auto v = st.find("StageType"); v != st.end() && !ReadEnum(*v, kStageTypeNames, type)) {
            Warn(where, "unknown \"StageType\" " + v->dump() + "; stage refused");
            ok = false;
        }
        if (auto v = st.find("BackGroundTheme"); v != st.end() && !ReadEnum(*v, kThemeNames, theme)) {
            Warn(where, "unknown \"BackGroundTheme\" " + v->dump() + "; stage refused");
            ok = false;
        }
        if (auto v = st.find("StageAlgorithm"); v != st.end() && !ReadEnum(*v, kAlgorithmNames, algorithm)) {
            Warn(where, "unknown \"StageAlgorithm\" " + v->dump() + "; stage refused");
            ok = false;
        }
        stage.StageType = StageData::Type(type);
        stage.BackGroundTheme = StageData::Theme(theme);
        stage.StageAlgorithm = StageData::Algorithm(algorithm);
        ReadNumber(st, "AuroraSpeed", stage.AuroraSpeed, where, ok);
        ReadInt(st, "mapRepeatCount", stage.mapRepeatCount, where, ok);
        ReadNumber(st, "blockInterval", stage.blockInterval, where, ok);
        ReadNumber(st, "eliteOccur", stage.eliteOccur, where, ok);
        ReadNumber(st, "enemyOccur", stage.enemyOccur, where, ok);
        ReadInt(st, "gemAmount", stage.gemAmount, where, ok);
        ReadInt(st, "Price", stage.Price, where, ok);
        if (auto a = st.find("arena"); a != st.end() && a->is_string())
            stage.arenaName = a->get<std::string>();
        if (auto d = st.find("Datas"); d != st.end()) {
            if (!d->is_array()) {
                Warn(where, "\"Datas\" is not a list; stage refused");
                ok = false;
            } else {
                for (size_t i = 0; i < d->size(); ++i) {
                    ObjectData rule;
                    if (ReadRule((*d)[i], i, where, rule)) stage.Datas.push_back(std::move(rule));
                }
            }
        }
        static constexpr const char* kKnown[] = {
            "Level",       "OtherName",      "StageType",     "BackGroundTheme", "StageAlgorithm",
            "AuroraSpeed", "mapRepeatCount", "blockInterval", "eliteOccur",      "enemyOccur",
            "gemAmount",   "Price",          "arena",         "Datas",           "note"};
        for (auto it = st.begin(); it != st.end(); ++it) {
            bool known = false;
            for (const char* k : kKnown) known = known || it.key() == k;
            if (!known) Warn(where, "unknown field \"" + it.key() + "\" ignored");
        }
        if (!ValidateStage(stage, where)) ok = false;
        for (const StageData& other : chapter.stages)
            if (other.Level == stage.Level && other.StageType == stage.StageType) {
                Warn(where, "a stage with this Level is already in the chapter; stage refused");
                ok = false;
                break;
            }
        if (ok) chapter.stages.push_back(std::move(stage));
    }
    chapters.push_back(std::move(chapter));
    return true;
}

int StageCatalog::LoadDirectory(const std::string& directory) {
    const std::string indexPath = directory + "/index.json";
    std::ifstream in(indexPath, std::ios::binary);
    if (!in) {
        Warn(indexPath, "cannot be opened; no stages loaded");
        return 0;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    json index = json::parse(buf.str(), nullptr, false);
    if (index.is_discarded() || !index.is_object() || !index.contains("chapters") ||
        !index["chapters"].is_array()) {
        Warn(indexPath, "expected {\"chapters\": [file names]}; no stages loaded");
        return 0;
    }
    for (const json& entry : index["chapters"]) {
        if (!entry.is_string()) {
            Warn(indexPath, "chapter entry " + entry.dump() + " is not a file name; skipped");
            continue;
        }
        const std::string name = entry.get<std::string>();
        // Only plain file names inside the stages folder are read.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.find("..") != std::string::npos) {
            Warn(indexPath, "chapter file \"" + name + "\" is not a plain file name; skipped");
            continue;
        }
        std::ifstream f(directory + "/" + name, std::ios::binary);
        if (!f) {
            Warn(directory + "/" + name, "cannot be opened; chapter skipped");
            continue;
        }
        std::stringstream text;
        text << f.rdbuf();
        LoadChapterText(text.str(), name);
    }
    return stageCount();
}

const ChapterData* StageCatalog::FindChapter(int number) const {
    for (const ChapterData& c : chapters)
        if (c.number == number) return &c;
    return nullptr;
}

const StageData* StageCatalog::FindStage(int chapter, int level) const {
    const ChapterData* c = FindChapter(chapter);
    if (!c) return nullptr;
    for (const StageData& s : c->stages)
        if (s.Level == level) return &s;
    return nullptr;
}

int StageCatalog::stageCount() const {
    int n = 0;
    for (const ChapterData& c : chapters) n += int(c.stages.size());
    return n;
}

std::string StageCatalog::DefaultDirectory() {
    return ember::ContentDirectory() + "/stages";
}

}  // namespace emberstep
