/*
 * Advances a list of value tweens and position shakes in PostUpdate, writing results through a
 * setter or to a Transform. Float, Fade and Shake append an entry and return its id; Kill,
 * SetDelay and the other handle calls look that id up and do nothing once the tween has ended.
 * Ending a tween clears its alive flag but leaves the entry in place. PostUpdate erases dead
 * entries after its loop, so a kill from inside a callback does not shift the indices being
 * walked.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Tintable.h"

namespace ember {

float ApplyEase(Ease e, float t) {
    t = mathf::Clamp01(t);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // Both halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::OutBack: {
            // The result passes 1 before settling: t = 0.5 gives about 1.09, so setters must
            // accept values beyond the end value.
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tweens& Tweens::Of(Scene& scene) {
    Tweens* t = scene.GetSystem<Tweens>();
    if (!t) t = scene.AddSystem<Tweens>();
    // Set here as well as in PostUpdate, so a Shake started before the first update already has a
    // random source.
    t->scene_ = &scene;
    return *t;
}

TweenHandle Tweens::Float(GameObject* owner, float from, float to, float duration,
                          std::function<void(float)> setter, Ease ease) {
    Tween t{};
    t.id = nextId_++;
    t.owner = owner;
    if (owner) Scene::WatchDestroy(*owner, *this);
    // A negative duration becomes 0, which finishes on the first update after any delay.
    t.duration = std::max(duration, 0.0f);
    t.from = from;
    t.to = to;
    t.ease = ease;
    t.setter = std::move(setter);
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

TweenHandle Tweens::Fade(GameObject* owner, Tintable* target, float alpha, float duration) {
    float start = target ? target->GetTint().a : alpha;
    // The tint is read again on each call and only its alpha replaced, so colour changes made
    // during the fade survive. The lambda keeps a plain pointer: target must live as long as the
    // tween, which ends when owner is destroyed.
    return Float(owner, start, alpha, duration, [target](float a) {
        if (!target) return;
        Color c = target->GetTint();
        c.a = a;
        target->SetTint(c);
    });
}

TweenHandle Tweens::Shake(Transform* target, float duration, Vec3 strength, int vibrato, float randomness,
                          bool fadeOut) {
    Tween t{};
    t.id = nextId_++;
    t.owner = target ? target->gameObject() : nullptr;
    if (t.owner) Scene::WatchDestroy(*t.owner, *this);
    t.duration = std::max(duration, 0.0f);
    t.shakeTarget = target;
    t.origin = target ? target->localPosition() : Vec3{};
    // At least two segments, so there is one displaced point before the return to zero. A vibrato
    // of 10 over 0.5 seconds gives 5.
    int segments = std::max(2, int(float(vibrato) * duration));
    if (!spareShakePoints_.empty()) {
        t.points = std::move(spareShakePoints_.back());
        spareShakePoints_.pop_back();
        // Clearing drops the old path but keeps its capacity for the pushes below.
        t.points.clear();
    }
    Random* rnd = scene_ ? &scene_->random.cosmetic : nullptr;
    float angle = rnd ? rnd->Range(0.0f, 360.0f) : 0.0f;
    for (int i = 0; i < segments - 1; ++i) {
        // With 5 segments the decay runs 1, 0.8, 0.6, 0.4 before the closing zero point.
        float decay = fadeOut ? float(segments - i) / float(segments) : 1.0f;
        if (i > 0) {
            float jitter = rnd ? rnd->Range(-randomness, randomness) : 0.0f;
            // Each point lies roughly opposite the previous one, turned by up to randomness
            // degrees either way.
            angle = angle + 180.0f + jitter;
        }
        float r = angle * kDeg2Rad;
        t.points.push_back({std::cos(r) * strength.x * decay, std::sin(r) * strength.y * decay, 0});
    }
    t.points.push_back({0, 0, 0});
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

Tweens::Tween* Tweens::Find(uint64_t id) {
    for (auto& t : tweens_)
        if (t.id == id && t.alive) return &t;
    return nullptr;
}
const Tweens::Tween* Tweens::Find(uint64_t id) const {
    for (auto& t : tweens_)
        if (t.id == id && t.alive) return &t;
    return nullptr;
}

void Tweens::OnComplete(TweenHandle h, std::function<void()> fn) {
    if (Tween* t = Find(h.id)) t->onComplete = std::move(fn);
}
void Tweens::SetUnscaled(TweenHandle h, bool unscaled) {
    if (Tween* t = Find(h.id)) t->unscaled = unscaled;
}
void Tweens::SetDelay(TweenHandle h, float seconds) {
    if (Tween* t = Find(h.id)) t->delay = seconds;
}
bool Tweens::IsActive(TweenHandle h) const {
    return Find(h.id) != nullptr;
}
size_t Tweens::active() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.alive; }));
}

void Tweens::Apply(Tween& t, float progress) {
    if (t.shakeTarget) {
        size_t n = t.points.size();
        float pos = progress * float(n);
        // Progress 1 would index one past the end, hence the clamp. With 5 points, progress 0.5
        // gives pos 2.5: segment 2, halfway from points[1] to points[2].
        size_t seg = std::min(size_t(pos), n - 1);
        float f = pos - float(seg);
        Vec3 a = seg == 0 ? Vec3{} : t.points[seg - 1];
        Vec3 b = t.points[seg];
        Vec3 off = a + (b - a) * f;
        // Avoids a rounding remainder, so the transform ends exactly on origin.
        if (progress >= 1) off = {};
        t.shakeTarget->SetLocalPosition(t.origin + off);
        return;
    }
    if (t.setter) t.setter(t.from + (t.to - t.from) * ApplyEase(t.ease, progress));
}

void Tweens::Finish(Tween& t) {
    // Cleared first, so a Kill on this handle from the setter or callback finds nothing and cannot
    // finish it twice.
    t.alive = false;
    Apply(t, 1);
    if (t.onComplete) {
        // Moved to a local because a tween started inside fn may reallocate tweens_ and destroy
        // the stored function while it runs.
        auto fn = std::move(t.onComplete);
        fn();  // may start new tweens: `t` must not be used after this
    }
}

void Tweens::Kill(TweenHandle h, bool complete) {
    Tween* t = Find(h.id);
    if (!t) return;
    if (complete)
        Finish(*t);
    else
        t->alive = false;
}

void Tweens::KillAll(GameObject* owner, bool complete) {
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // Shakes match through the owner taken from their target; a null owner matches tweens
        // started without one.
        if (!tweens_[i].alive || tweens_[i].owner != owner) continue;
        if (complete)
            Finish(tweens_[i]);
        else
            tweens_[i].alive = false;
    }
}

void Tweens::PostUpdate(Scene& scene) {
    scene_ = &scene;
    // Fixed before the loop, so tweens started by callbacks first advance on the next update.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!tweens_[i].alive) continue;
        float dt = tweens_[i].unscaled ? scene.time.unscaledDeltaTime : scene.time.deltaTime;
        if (tweens_[i].delay > 0) {
            tweens_[i].delay -= dt;
            if (tweens_[i].delay > 0) continue;
            // The time left over after the delay counts towards the tween: a delay of 0.1 with a
            // step of 0.25 leaves 0.15.
            dt = -tweens_[i].delay;
            tweens_[i].delay = 0;
        }
        tweens_[i].elapsed += dt;
        if (tweens_[i].duration <= 0 || tweens_[i].elapsed >= tweens_[i].duration) {
            Finish(tweens_[i]);
        } else {
            Apply(tweens_[i], tweens_[i].elapsed / tweens_[i].duration);
        }
    }
    // Keep the path buffers of finished shakes for the next ones: a shaking camera
    // then allocates nothing in steady play.
    for (Tween& t : tweens_)
        if (!t.alive && t.points.capacity() > 0 && spareShakePoints_.size() < kSpareShakePaths)
            spareShakePoints_.push_back(std::move(t.points));
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.alive; }),
                  tweens_.end());
}

void Tweens::OnObjectDestroyed(GameObject& obj) {
    // Only marks the entries, since this may arrive during the PostUpdate loop; neither setter nor
    // onComplete runs.
    for (auto& t : tweens_)
        if (t.owner == &obj) t.alive = false;
}

}  // namespace ember
