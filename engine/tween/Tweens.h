#pragma once
// Tweens: a value run from one number to another over time (fades, counting
// texts), and position shakes, with completion callbacks. They follow the scaled
// clock (a pause holds them) unless marked unscaled. A tween belongs to an object
// and dies silently with it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace ember {

class Tintable;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
float ApplyEase(Ease e, float t);

struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Tweens : public SceneSystem {
public:
    Tweens() { spareShakePoints_.reserve(kSpareShakePaths); }
    // The scene's tween system, added on first use.
    static Tweens& Of(Scene& scene);

    // Calls setter(value) every frame from `from` to `to`, and once with `to` at the end.
    TweenHandle Float(GameObject* owner, float from, float to, float duration,
                      std::function<void(float)> setter, Ease ease = Ease::Linear);
    // Fades the alpha of a tinted thing (sprite, image, text) to `alpha`.
    TweenHandle Fade(GameObject* owner, Tintable* target, float alpha, float duration);
    // Shakes a transform's local position around where it is, ending exactly there.
    // `vibrato` is the number of direction changes per second; `randomness` in degrees.
    TweenHandle Shake(Transform* target, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

    void OnComplete(TweenHandle h, std::function<void()> fn);
    void SetUnscaled(TweenHandle h, bool unscaled = true);
    void SetDelay(TweenHandle h, float seconds);
    // Without `complete` the tween stops where it is and no callback runs.
    void Kill(TweenHandle h, bool complete = false);
    // Every tween of that owner (or that targets this transform, for shakes).
    void KillAll(GameObject* owner, bool complete = false);
    bool IsActive(TweenHandle h) const;
    size_t active() const;
    // Tweens started since the system was made.
    uint64_t started() const { return nextId_ - 1; }

    void PostUpdate(Scene& scene) override;
    void OnObjectDestroyed(GameObject& obj) override;
    void OnSceneCleared(Scene&) override { tweens_.clear(); }

private:
    struct Tween {
        uint64_t id;
        GameObject* owner;
        float duration;
        float elapsed = 0;
        float delay = 0;
        bool unscaled = false;
        bool alive = true;
        Ease ease = Ease::Linear;
        float from = 0, to = 0;
        std::function<void(float)> setter;
        // Shake: path points relative to the start, visited in equal time slices.
        Transform* shakeTarget = nullptr;
        Vec3 origin{};
        std::vector<Vec3> points;
        std::function<void()> onComplete;
    };
    Tween* Find(uint64_t id);
    const Tween* Find(uint64_t id) const;
    void Apply(Tween& t, float progress);
    void Finish(Tween& t);
    Scene* scene_ = nullptr;
    std::vector<Tween> tweens_;
    static constexpr size_t kSpareShakePaths = 16;
    std::vector<std::vector<Vec3>> spareShakePoints_;
    uint64_t nextId_ = 1;
};

}  // namespace ember
