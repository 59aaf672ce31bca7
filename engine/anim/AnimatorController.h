#pragma once
// An animation state machine described in content JSON: parameters, states with
// a length and looping, keyed tracks on child objects, events at fixed times and
// transitions on conditions. Shared by every Animator that plays it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ember {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0;
};

// A keyed property of an object below the animated one ("" = the object itself).
enum class TrackProperty { Active, Position, Rotation, Scale, Color, Alpha };

struct AnimKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
};

struct AnimTrack {
    std::string path;  // child names separated by '/'
    TrackProperty property = TrackProperty::Active;
    std::vector<AnimKey> keys;  // sorted by time
};

struct AnimEvent {
    float time = 0;
    std::string method;
};

struct AnimState {
    std::string name;
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // sorted by time
};

enum class ConditionOp { If, IfNot, Greater, Less, Equals, NotEqual, Trigger };

struct AnimCondition {
    int parameter = -1;
    ConditionOp op = ConditionOp::If;
    float value = 0;
};

struct AnimTransition {
    int from = -1;  // -1: any state
    int to = -1;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int defaultState = 0;

    int FindParameter(std::string_view n) const;
    int FindState(std::string_view n) const;

    // Parses a controller's text; refuses text nested deeper than content ever is.
    static std::shared_ptr<AnimatorController> FromText(std::string_view text, std::string& error);
    // Parses a controller; on a fault fills `error` (naming the state or field) and returns null.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, std::string& error);
    // Loads content/anim/<name>.json (cached); logs and returns null when missing or bad.
    static std::shared_ptr<AnimatorController> Load(std::string_view name);
};

}  // namespace ember
