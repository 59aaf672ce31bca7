/*
 * Turns controller JSON into an AnimatorController whose transitions refer to states and
 * parameters by index instead of by name. Load reads a file and hands its text to FromText, which
 * parses it and passes the result to FromJson. FromJson builds parameters first, then states, the
 * default state and last the transitions, because each later part looks up names stored by an
 * earlier one. A fault at any stage gives null plus a message, and Load logs the message and keeps
 * the null in its cache.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/services/ContentPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentJson.h"
#include "engine/services/Platform.h"

namespace ember {

// Conditions store the index found here, so the parameter list must keep its order once
// transitions have been read. The list follows the JSON library's object order, which is sorted by
// key and not the order in the file.
int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

// The first match wins. FromJson uses the -1 both to detect a duplicate state and to refuse a
// default or transition that names an unknown one.
int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

namespace {

// Names must match exactly, including case: "bool" is accepted, "Bool" is not. On false, t keeps
// its old value.
bool ParseType(const std::string& s, AnimParamType& t) {
    if (s == "float")
        t = AnimParamType::Float;
    else if (s == "int")
        t = AnimParamType::Int;
    else if (s == "bool")
        t = AnimParamType::Bool;
    else if (s == "trigger")
        t = AnimParamType::Trigger;
    else
        return false;
    return true;
}

// Besides the property, this gives the count of values that follow the time in each key. The
// widest entry, color with 4, fills AnimKey::v exactly, so a wider property needs a larger array
// there first.
bool ParseProperty(const std::string& s, TrackProperty& p, size_t& width) {
    static const struct {
        const char* name;
        TrackProperty prop;
        size_t width;
    } table[] = {{"active", TrackProperty::Active, 1},     {"position", TrackProperty::Position, 2},
                 {"rotation", TrackProperty::Rotation, 1}, {"scale", TrackProperty::Scale, 2},
                 {"color", TrackProperty::Color, 4},       {"alpha", TrackProperty::Alpha, 1}};
    for (auto& e : table)
        if (s == e.name) {
            p = e.prop;
            width = e.width;
            return true;
        }
    return false;
}

// On false, op is left as it was, and the caller reports the unknown word.
bool ParseOp(const std::string& s, ConditionOp& op) {
    static const std::pair<const char*, ConditionOp> table[] = {
        {"if", ConditionOp::If},           {"ifnot", ConditionOp::IfNot},
        {"greater", ConditionOp::Greater}, {"less", ConditionOp::Less},
        {"equals", ConditionOp::Equals},   {"notequal", ConditionOp::NotEqual},
        {"trigger", ConditionOp::Trigger}};
    for (auto& [n, o] : table)
        if (s == n) {
            op = o;
            return true;
        }
    return false;
}

// Controllers are a few kilobytes; a file far larger is not one of ours.
constexpr std::size_t kMaxControllerBytes = std::size_t(1) << 20;

// Lives at namespace scope because ListOr returns a reference to it. Looping over this empty array
// does nothing, so a missing list needs no special case in FromJson.
const nlohmann::json kNone = nlohmann::json::array();

// A member that may be missing, read in place: copying a member copies all of it.
const nlohmann::json& ListOr(const nlohmann::json& j, const char* key) {
    if (auto it = j.find(key); it != j.end()) return *it;
    return kNone;
}

// A number that the animator keeps as a float. Values a float cannot hold are refused
// by name here, since converting them would be undefined.
float Number(const nlohmann::json& v, const std::string& what) {
    // Throws instead of filling an error string, so that it can be used inside expressions; the
    // catch in FromJson turns the exception into the error text.
    if (!v.is_number()) throw std::runtime_error(what + " is " + ContentJson::Describe(v) + ", not a number");
    const double d = v.get<double>();
    // The comparison is negated so that NaN, for which it is false, is refused along with
    // infinity. 1e39 is refused too, as FLT_MAX is about 3.4e38.
    if (!(std::fabs(d) <= double(FLT_MAX)))
        throw std::runtime_error(what + " is " + v.dump() + ", outside the range of a float");
    return float(d);
}

// The fallback stands in for an absent key only. A key that is present with null or a string still
// goes to Number and throws.
float NumberOr(const nlohmann::json& j, const char* key, float fallback, const std::string& what) {
    auto it = j.find(key);
    return it == j.end() ? fallback : Number(*it, what);
}

std::string Quote(const std::string& text) {
    return "'" + ContentJson::Excerpt(text) + "'";
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromText(std::string_view text, std::string& error) {
    nlohmann::json j;
    if (!ContentJson::Parse(text, j, error)) return nullptr;
    return FromJson(j, error);
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                 std::string& error) {
    // Filled step by step but returned only at the very end, so a caller gets a complete
    // controller or null.
    auto c = std::make_shared<AnimatorController>();
    // The JSON library throws on a missing required member or a wrong type, so absent "states" or
    // a numeric "name" needs no check of its own here.
    try {
        if (!j.is_object()) {
            error = "controller is not an object";
            return nullptr;
        }
        c->name = j.value("name", std::string());
        if (j.contains("parameters")) {
            for (auto& [name, v] : j.at("parameters").items()) {
                AnimParameter p;
                p.name = name;
                // A parameter has a short and a long form: "run": "bool", or "run": {"type":
                // "bool", "default": 1}. The short form keeps the default of 0. A value that is
                // neither string nor object makes value() throw.
                std::string type = v.is_string() ? v.get<std::string>() : v.value("type", std::string());
                if (!ParseType(type, p.type)) {
                    error = "parameter " + Quote(name) + " has unknown type " + Quote(type);
                    return nullptr;
                }
                if (v.is_object())
                    p.defaultValue = NumberOr(v, "default", 0.0f, "parameter " + Quote(name) + " default");
                c->parameters.push_back(p);
            }
        }
        for (auto& sj : j.at("states")) {
            AnimState s;
            s.name = sj.at("name").get<std::string>();
            const std::string where = "state " + Quote(s.name);
            s.length = NumberOr(sj, "length", 1.0f, where + " length");
            s.loop = sj.value("loop", false);
            s.speed = NumberOr(sj, "speed", 1.0f, where + " speed");
            // Tests the converted float, so a tiny positive number such as 1e-50, which rounds to
            // 0, is refused as well. An omitted length is 1 and passes.
            if (!(s.length > 0)) {
                error = where + " needs a positive length";
                return nullptr;
            }
            for (auto& ej : ListOr(sj, "events"))
                s.events.push_back(
                    {Number(ej.at("time"), where + " event time"), ej.at("method").get<std::string>()});
            // The sort is not stable, so events with equal times may end up in either order.
            std::sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
            for (auto& tj : ListOr(sj, "tracks")) {
                AnimTrack t;
                t.path = tj.value("path", std::string());
                size_t width = 1;
                std::string prop = tj.at("property").get<std::string>();
                if (!ParseProperty(prop, t.property, width)) {
                    error = where + " has a track with unknown property " + Quote(prop);
                    return nullptr;
                }
                for (auto& kj : tj.at("keys")) {
                    // A key is one flat array with the time first: scale needs 3 numbers, color 5.
                    // The size is checked before indexing because reading past the end of a const
                    // JSON array is undefined.
                    if (!kj.is_array() || kj.size() != width + 1) {
                        error = where + " track '" + prop + "' has a key of the wrong size";
                        return nullptr;
                    }
                    AnimKey k;
                    k.time = Number(kj[0], where + " track '" + prop + "' key time");
                    for (size_t i = 0; i < width; ++i)
                        k.v[i] = Number(kj[i + 1], where + " track '" + prop + "' key value");
                    t.keys.push_back(k);
                }
                std::sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
                // A track without keys is dropped, so each stored track has at least one key.
                if (!t.keys.empty()) s.tracks.push_back(std::move(t));
            }
            // The state is not in the list yet, so this finds earlier ones only. A second state of
            // the same name could never be reached through FindState.
            if (c->FindState(s.name) >= 0) {
                error = where + " is defined twice";
                return nullptr;
            }
            c->states.push_back(std::move(s));
        }
        // With at least one state present, the initial defaultState of 0 is a valid index, and the
        // first state listed is the default when the file names none.
        if (c->states.empty()) {
            error = "controller has no states";
            return nullptr;
        }
        if (j.contains("default")) {
            c->defaultState = c->FindState(j.at("default").get<std::string>());
            if (c->defaultState < 0) {
                error = "default state " + Quote(j.at("default").get<std::string>()) + " does not exist";
                return nullptr;
            }
        }
        for (auto& tj : ListOr(j, "transitions")) {
            AnimTransition t;
            std::string from = tj.at("from").get<std::string>(), to = tj.at("to").get<std::string>();
            const std::string where =
                "transition " + ContentJson::Excerpt(from) + " -> " + ContentJson::Excerpt(to);
            // As a source, "any" is reserved and gives -1, even if a state has that name.
            // FindState also answers -1 for a missing state, so the check below looks at the text
            // again to tell the two apart.
            t.from = from == "any" ? -1 : c->FindState(from);
            t.to = c->FindState(to);
            if ((from != "any" && t.from < 0) || t.to < 0) {
                error = where + " names a missing state";
                return nullptr;
            }
            // The flag records that the key was present, so an exitTime of 0 differs from having
            // none.
            if (tj.contains("exitTime")) {
                t.hasExitTime = true;
                t.exitTime = Number(tj.at("exitTime"), where + " exitTime");
            }
            t.canTransitionToSelf = tj.value("toSelf", false);
            for (auto& cj : ListOr(tj, "conditions")) {
                AnimCondition cond;
                std::string pname = cj.at("param").get<std::string>();
                cond.parameter = c->FindParameter(pname);
                if (cond.parameter < 0) {
                    error = where + " uses unknown parameter " + Quote(pname);
                    return nullptr;
                }
                // Without "op", a trigger parameter is tested as a trigger and other types with
                // "if". The index was checked just above, so it can be used here.
                std::string op = cj.value(
                    "op", std::string(c->parameters[cond.parameter].type == AnimParamType::Trigger ? "trigger"
                                                                                                   : "if"));
                if (!ParseOp(op, cond.op)) {
                    error = where + " has unknown condition " + Quote(op);
                    return nullptr;
                }
                cond.value = NumberOr(cj, "value", 0.0f, where + " condition value");
                t.conditions.push_back(cond);
            }
            c->transitions.push_back(std::move(t));
        }
    } catch (const std::exception& e) {
        error = std::string("bad controller: ") + e.what();
        return nullptr;
    }
    return c;
}

// The lock is held through reading and parsing, so two threads asking for the same name load it
// once, while requests for other names wait.
std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view name) {
    static std::mutex mutex;
    // The transparent comparator lets find take the string_view without building a string.
    static std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> cache;
    std::lock_guard lock(mutex);
    // A stored null is a hit as well: a missing or bad file is logged once and not tried again
    // while the process runs. Callers with the same name share one object.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path = ContentDirectory() + "/anim/" + std::string(name) + ".json";
    std::string text;
    std::shared_ptr<AnimatorController> c;
    const platform::ReadStatus read = platform::ReadWholeFile(path, text, kMaxControllerBytes);
    if (read == platform::ReadStatus::Missing) {
        Log::Warning("animator controller '" + std::string(name) + "' not found at " + path);
    } else if (read != platform::ReadStatus::Ok) {
        Log::Warning("animator controller '" + std::string(name) + "' cannot be read at " + path +
                     " (not a regular file, or larger than 1 MiB)");
    } else {
        std::string error;
        c = FromText(text, error);
        if (!c)
            Log::Warning("animator controller '" + std::string(name) + "': " + error);
        else if (c->name.empty())
            c->name = std::string(name);
    }
    // Runs on failure too, with c still null.
    cache.emplace(std::string(name), c);
    return c;
}

}  // namespace ember
