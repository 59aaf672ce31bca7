#include "game/world/EffectPool.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "game/world/Particles.h"

namespace emberstep {

EffectPool::~EffectPool() {
    for (Particles* fx : all_) fx->pool_ = nullptr;
}

Particles* EffectPool::Spawn(ember::Scene& scene, const ember::Template& effect, ember::Vec3 point) {
    for (Particles* fx : all_) {
        ember::GameObject* g = fx->gameObject();
        if (g->activeSelf() || g->destroyed() || &g->scene() != &scene) continue;
        fx->Refresh();
        ember::Transform* t = g->transform();
        t->SetPosition(point);
        t->SetRotation(0);
        g->SetActive(true);
        return fx;
    }
    Particles* fx = Build(scene, effect, point);
    if (!fx || !fx->pool_) return fx;
    // The pool has met a new peak: it doubles, parking the spares at once, so a long
    // fight settles on its busiest moment after a few growths instead of building
    // an effect at every new record.
    const size_t spares = std::min(all_.size() - 1, kMostSparesAtOnce);
    for (size_t i = 0; i < spares; ++i)
        if (Particles* spare = Build(scene, effect, point)) spare->gameObject()->SetActive(false);
    return fx;
}

void EffectPool::Prepare(ember::Scene& scene, const ember::Template& effect, ember::Vec3 parking, int count) {
    all_.reserve(std::max(all_.size(), size_t(std::max(count, 0)) * 2 + kMostSparesAtOnce));
    while (int(all_.size()) < count) {
        const size_t before = all_.size();
        if (Particles* fx = Build(scene, effect, parking)) fx->gameObject()->SetActive(false);
        if (all_.size() == before) return;  // the template's effects cannot come back
    }
}

Particles* EffectPool::Build(ember::Scene& scene, const ember::Template& effect, ember::Vec3 point) {
    ember::GameObject* obj = scene.Instantiate(effect, point, 0);
    Particles* fx = obj ? obj->GetComponentInChildren<Particles>(true) : nullptr;
    if (!fx) return nullptr;
    // Only an effect whose object parks itself when done can come back.
    if (fx->particle && fx->gameObject() == obj &&
        fx->particle->settings.stopAction == ember::StopAction::Disable) {
        fx->pool_ = this;
        all_.push_back(fx);
    }
    return fx;
}

void EffectPool::Forget(Particles* fx) {
    all_.erase(std::remove(all_.begin(), all_.end(), fx), all_.end());
}

}  // namespace emberstep
