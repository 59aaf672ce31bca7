#pragma once
// The animation parameters and event methods that code and the controllers in
// content/anim share. Code names them through these constants only.
namespace emberstep::anim {

// Triggers of the enemies' controllers.
inline constexpr const char* Attack = "Attack";  // the wind-up of a shot
inline constexpr const char* Hit = "Hit";        // the flinch of a blow that did not kill
// The method the shooters' "Attack" state calls at its firing frame.
inline constexpr const char* BulletAttack = "BulletAttack";

// The Guardian's controller (content/anim/guardian.json): its parameters and the
// methods its attack and defeat animations call.
namespace guardian {
inline constexpr const char* AIUpdate = "AIUpdate";
inline constexpr const char* isInvincible = "isInvincible";
inline constexpr const char* GroundAttack = "GroundAttack";
inline constexpr const char* BulletSlashAttack = "BulletSlashAttack";
inline constexpr const char* BulletAttackTrigger = "BulletAttack";
inline constexpr const char* Disappear1 = "Disappear1";
inline constexpr const char* Disappear2 = "Disappear2";
inline constexpr const char* Disappear3 = "Disappear3";
inline constexpr const char* StartAttack = "StartAttack";
inline constexpr const char* EndAttack = "EndAttack";
inline constexpr const char* GroundAttackFeedback = "GroundAttackFeedback";
inline constexpr const char* BulletAttackFeedback = "BulletAttackFeedback";
inline constexpr const char* BulletSlashAttackFeedback = "BulletSlashAttackFeedback";
inline constexpr const char* Talk1 = "Talk1";
inline constexpr const char* SpawnItems = "SpawnItems";
inline constexpr const char* Talk2 = "Talk2";
inline constexpr const char* SetCameraToBlocks = "SetCameraToBlocks";
inline constexpr const char* BlocksDisappear = "BlocksDisappear";
inline constexpr const char* DisappearFinal = "DisappearFinal";
}  // namespace guardian

// The Chaser's laser (content/anim/chaser_lazer.json).
namespace lazer {
inline constexpr const char* Attack = "Attack";
inline constexpr const char* Fire = "Fire";
inline constexpr const char* LazerAttack = "LazerAttack";
}  // namespace lazer

}  // namespace emberstep::anim
