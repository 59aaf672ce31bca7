#include "engine/anim/AnimatorController.h"

#include "engine/services/ContentPath.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace ember {

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

namespace {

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

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                 std::string& error) {
    auto c = std::make_shared<AnimatorController>();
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
                std::string type = v.is_string() ? v.get<std::string>() : v.value("type", std::string());
                if (!ParseType(type, p.type)) {
                    error = "parameter '" + name + "' has unknown type '" + type + "'";
                    return nullptr;
                }
                if (v.is_object()) p.defaultValue = v.value("default", 0.0f);
                c->parameters.push_back(p);
            }
        }
        for (auto& sj : j.at("states")) {
            AnimState s;
            s.name = sj.at("name").get<std::string>();
            s.length = sj.value("length", 1.0f);
            s.loop = sj.value("loop", false);
            s.speed = sj.value("speed", 1.0f);
            if (!(s.length > 0)) {
                error = "state '" + s.name + "' needs a positive length";
                return nullptr;
            }
            for (auto& ej : sj.value("events", nlohmann::json::array()))
                s.events.push_back({ej.at("time").get<float>(), ej.at("method").get<std::string>()});
            std::sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
            for (auto& tj : sj.value("tracks", nlohmann::json::array())) {
                AnimTrack t;
                t.path = tj.value("path", std::string());
                size_t width = 1;
                std::string prop = tj.at("property").get<std::string>();
                if (!ParseProperty(prop, t.property, width)) {
                    error = "state '" + s.name + "' has a track with unknown property '" + prop + "'";
                    return nullptr;
                }
                for (auto& kj : tj.at("keys")) {
                    if (!kj.is_array() || kj.size() != width + 1) {
                        error = "state '" + s.name + "' track '" + prop + "' has a key of the wrong size";
                        return nullptr;
                    }
                    AnimKey k;
                    k.time = kj[0].get<float>();
                    for (size_t i = 0; i < width; ++i) k.v[i] = kj[i + 1].get<float>();
                    t.keys.push_back(k);
                }
                std::sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
                if (!t.keys.empty()) s.tracks.push_back(std::move(t));
            }
            if (c->FindState(s.name) >= 0) {
                error = "state '" + s.name + "' is defined twice";
                return nullptr;
            }
            c->states.push_back(std::move(s));
        }
        if (c->states.empty()) {
            error = "controller has no states";
            return nullptr;
        }
        if (j.contains("default")) {
            c->defaultState = c->FindState(j.at("default").get<std::string>());
            if (c->defaultState < 0) {
                error = "default state '" + j.at("default").get<std::string>() + "' does not exist";
                return nullptr;
            }
        }
        for (auto& tj : j.value("transitions", nlohmann::json::array())) {
            AnimTransition t;
            std::string from = tj.at("from").get<std::string>(), to = tj.at("to").get<std::string>();
            t.from = from == "any" ? -1 : c->FindState(from);
            t.to = c->FindState(to);
            if ((from != "any" && t.from < 0) || t.to < 0) {
                error = "transition " + from + " -> " + to + " names a missing state";
                return nullptr;
            }
            if (tj.contains("exitTime")) {
                t.hasExitTime = true;
                t.exitTime = tj.at("exitTime").get<float>();
            }
            t.canTransitionToSelf = tj.value("toSelf", false);
            for (auto& cj : tj.value("conditions", nlohmann::json::array())) {
                AnimCondition cond;
                std::string pname = cj.at("param").get<std::string>();
                cond.parameter = c->FindParameter(pname);
                if (cond.parameter < 0) {
                    error = "transition " + from + " -> " + to + " uses unknown parameter '" + pname + "'";
                    return nullptr;
                }
                std::string op = cj.value(
                    "op", std::string(c->parameters[cond.parameter].type == AnimParamType::Trigger ? "trigger"
                                                                                                   : "if"));
                if (!ParseOp(op, cond.op)) {
                    error = "transition " + from + " -> " + to + " has unknown condition '" + op + "'";
                    return nullptr;
                }
                cond.value = cj.value("value", 0.0f);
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

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path = ContentDirectory() + "/anim/" + std::string(name) + ".json";
    std::ifstream in(path);
    std::shared_ptr<AnimatorController> c;
    if (!in) {
        Log::Warning("animator controller '" + std::string(name) + "' not found at " + path);
    } else {
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        std::string error;
        if (j.is_discarded())
            error = "not valid JSON";
        else
            c = FromJson(j, error);
        if (!c)
            Log::Warning("animator controller '" + std::string(name) + "': " + error);
        else if (c->name.empty())
            c->name = std::string(name);
    }
    cache.emplace(std::string(name), c);
    return c;
}

}  // namespace ember
