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

// The Copy boss's controller (content/anim/copy.json) and its defeat actor's
// (content/anim/copy_gameover.json).
namespace copy {
inline constexpr const char* AIUpdate = "AIUpdate";
inline constexpr const char* isInvincible = "isInvincible";
inline constexpr const char* isAttack = "isAttack";
inline constexpr const char* isGrounded = "isGrounded";
inline constexpr const char* Speed = "Speed";
inline constexpr const char* Impulse = "Impulse";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* Attack = "Attack";
inline constexpr const char* EndAttack = "EndAttack";
inline constexpr const char* Fall = "Fall";
inline constexpr const char* Fail = "Fail";
inline constexpr const char* Fade = "Fade";
inline constexpr const char* Disappear = "Disappear";
}  // namespace copy

// The Magician's controller (content/anim/magician.json) and the arena's lasers
// (content/anim/magician_lazer.json).
namespace magician {
inline constexpr const char* AIUpdate = "AIUpdate";
inline constexpr const char* isInvincible = "isInvincible";
inline constexpr const char* Appear = "Appear";
inline constexpr const char* Warp = "Warp";
inline constexpr const char* SpawnSpirit = "SpawnSpirit";
inline constexpr const char* SpawnSpark = "SpawnSpark";
inline constexpr const char* SpawnAlien = "SpawnAlien";
inline constexpr const char* BulletAttack = "BulletAttack";
inline constexpr const char* LazerAttack = "LazerAttack";
inline constexpr const char* Down = "Down";
inline constexpr const char* Fire = "Fire";
}  // namespace magician

}  // namespace emberstep::anim
