/*
 * Recolours the parts of the dead end from one optional hazard colour. The first SetColor that
 * finds a manager stores the parts' own colours in own_; every call computes from that copy, so
 * repeated switching neither piles up tint nor loses the originals.
 */
#include "game/world/DeadEndGlow.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
ember::Color Tinted(ember::Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}
ember::Color Mixed(ember::Color a, ember::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void DeadEndGlow::SetColor() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (!own_) {
        Own o;
        if (body) o.body = body->color;
        if (core) o.core = core->color;
        // An empty slot still adds an entry, which keeps o.glow and glow matched by index.
        for (const ember::SpriteRenderer* s : glow) o.glow.push_back(s ? s->color : ember::Color{});
        if (embers) o.embers = embers->settings.startColor;
        own_ = o;
    }
    const Own& o = *own_;
    const std::optional<ember::Color>& hazard = gm->HazardColor;
    // A hazard channel of 0.8 becomes 0.8 * 0.3 = 0.24 here and 0.8 + 0.2 * 0.5 = 0.9 in the core.
    if (body) body->color = hazard ? Mixed({0, 0, 0, 1}, Tinted(*hazard, 1), kBodyShade) : o.body;
    if (core) core->color = hazard ? Mixed(Tinted(*hazard, 1), {1, 1, 1, 1}, kCoreLift) : o.core;
    for (size_t i = 0; i < glow.size(); ++i)
        if (glow[i]) glow[i]->color = hazard ? Tinted(*hazard, o.glow[i].a) : o.glow[i];
    if (embers)
        embers->settings.startColor =
            hazard
                ? ember::ColorGradient{Tinted(*hazard, 1), Mixed(Tinted(*hazard, 1), {1, 1, 1, 1}, kCoreLift)}
                : o.embers;
}

}  // namespace emberstep
