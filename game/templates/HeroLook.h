#pragma once
// The hero's look, in one place: the game's hero, the ending's figure and any menu
// that shows him draw these parts, so he is the same figure everywhere. Offsets are
// from his body's centre in his own units (1 = a block), facing left.
#include "engine/core/Math.h"

namespace emberstep::templates::hero {

struct Part {
    const char* sprite;
    ember::Vec2 size;
    ember::Vec3 at;
};

inline constexpr Part kBody{"hero_body", {0.95f, 0.95f}, {0, 0, 0}};
inline constexpr Part kEyeLeft{"hero_eye", {0.2f, 0.22f}, {-0.2f, 0.08f, 0}};
inline constexpr Part kEyeRight{"hero_eye", {0.2f, 0.22f}, {0.02f, 0.08f, 0}};
// The templates' own hood and sword are the plain ones; the upgrades swap in the gear below.
inline constexpr Part kHat{"triangle", {0.55f, 0.4f}, {0.02f, 0.5f, 0}};
inline constexpr Part kHelm{"helm", {0.62f, 0.3f}, {-0.08f, 0.1f, 0}};
inline constexpr Part kShield{"shield_basic", {0.42f, 0.48f}, {0.3f, -0.12f, 0}};
// The held sword hangs from the arm at the body's side.
inline constexpr ember::Vec3 kSwordArmAt{-0.3f, -0.08f, 0};
inline constexpr Part kHeldSword{"sword", {0.9f, 0.24f}, {-0.42f, 0, 0}};

// The gear the upgrades change: sprite names of each kind.
inline constexpr const char* kBreadSword = "sword_bread";
inline constexpr const char* kSawSword = "sword_saw";
inline constexpr const char* kWingSword = "sword_wing";
inline constexpr const char* kBasicShield = "shield_basic";
inline constexpr const char* kMagicShield = "shield_magic";
inline constexpr const char* kBasicHat = "hat_basic";
inline constexpr const char* kHelmHat = "hat_helm";

}  // namespace emberstep::templates::hero
