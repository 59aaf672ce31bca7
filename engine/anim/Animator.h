#pragma once
// Plays an AnimatorController on its object: parameters and triggers set by game
// code, transitions, keyed tracks on child objects and events that call a bound
// method of a component on the same object (Component::Bind).
//
// Animators advance in the frame after Update and the scheduled calls, before
// LateUpdate, so parameters set in Update take effect in the same frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace ember {

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<AnimatorController> controller) : controller_(std::move(controller)) {}

    void SetController(std::shared_ptr<AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetBool(std::string_view name, bool v);
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    // Back to the default state with default parameters; child objects are looked up again.
    void Rebind();
    // Jumps to a state now (time 0).
    void Play(std::string_view state);

    std::string_view currentStateName() const;
    bool IsInState(std::string_view state) const { return currentStateName() == state; }
    float stateTime() const { return stateTime_; }
    float normalizedTime() const;

    float speed = 1;
    // Menu animators keep running while the game is paused.
    bool unscaledTime = false;

    // Advances by dt seconds: transitions, tracks and events. Called by the scene's animator pass.
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    void EnterState(int state);
    void ApplyTracks();
    void FireEvents(float from, float to);
    bool CheckTransitions();
    bool ConditionsHold(const AnimTransition& t) const;
    void ConsumeTriggers(const AnimTransition& t);
    GameObject* Resolve(const std::string& path);
    float& Value(std::string_view name, AnimParamType type, bool& ok);

    std::shared_ptr<AnimatorController> controller_;
    std::vector<float> values_;
    int state_ = -1;
    float stateTime_ = 0;
    struct Binding {
        std::string path;
        GameObject* object;
    };
    std::vector<Binding> resolved_;
};

// Steps every enabled Animator once per frame.
class AnimatorSystem : public SceneSystem {
public:
    static AnimatorSystem& Of(Scene& scene);
    void Add(Animator* a);
    void Remove(Animator* a);
    void PostUpdate(Scene& scene) override;
    void OnSceneCleared(Scene&) override { animators_.clear(); }

private:
    std::vector<Animator*> animators_;
};

}  // namespace ember
