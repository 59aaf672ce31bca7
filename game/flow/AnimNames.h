#pragma once
// The animation parameters and event methods that code and the controllers in
// content/anim share. Code names them through these constants only.
namespace emberstep::anim {

// Triggers of the enemies' controllers.
inline constexpr const char* Attack = "Attack";  // the wind-up of a shot
inline constexpr const char* Hit = "Hit";        // the flinch of a blow that did not kill
// The method the shooters' "Attack" state calls at its firing frame.
inline constexpr const char* BulletAttack = "BulletAttack";

}  // namespace emberstep::anim
