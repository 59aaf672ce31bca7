#pragma once
// The names the game compares: the tags that contacts and the sword sort by, and
// the physics layers. Content and code name them through these constants only.
namespace emberstep {

namespace tag {
// The hero and his sensors.
inline constexpr const char* Player = "Player";
inline constexpr const char* PlayerAttack = "PlayerAttack";
inline constexpr const char* PlayerFoot = "PlayerFoot";
inline constexpr const char* PlayerHead = "PlayerHead";
inline constexpr const char* PlayerHeart = "PlayerHeart";
inline constexpr const char* PlayerInnerHeart = "PlayerInnerHeart";
inline constexpr const char* Light = "Light";  // the flight glow
// Shots: the hero's small ones, his daggers, and the enemies'.
inline constexpr const char* PlayerBullet = "PlayerBullet";
inline constexpr const char* PlayerSpecial = "PlayerSpecial";
inline constexpr const char* EnemyBullet = "EnemyBullet";
// Stage pieces.
inline constexpr const char* Block = "Block";
inline constexpr const char* BlackBlock = "BlackBlock";
inline constexpr const char* Box = "Box";
inline constexpr const char* Rock = "Rock";
inline constexpr const char* Spike = "Spike";
inline constexpr const char* Gear = "Gear";              // a gear's hit area
inline constexpr const char* GearBlock = "GearBlock";    // the solid row it carries
inline constexpr const char* GearGround = "GearGround";  // the strip on top of that row
inline constexpr const char* Item = "Item";
inline constexpr const char* Trigger = "Trigger";  // switched off by the sword in flight
// Foes.
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Elite = "Elite";
inline constexpr const char* EnemyMelee = "EnemyMelee";
inline constexpr const char* EnemyShield = "EnemyShield";
inline constexpr const char* Boss = "Boss";
inline constexpr const char* BossAttack = "BossAttack";
// The stage around them.
inline constexpr const char* DeadEnd = "DeadEnd";
inline constexpr const char* Souls = "Souls";  // the stage goal
inline constexpr const char* MainCamera = "MainCamera";
}  // namespace tag

namespace layer {
inline constexpr const char* Block = "Block";  // blocks and gear rows: what the hero's probes find
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Player = "Player";
inline constexpr const char* Item = "Item";                          // drop items: they meet the hero only
inline constexpr const char* OtherFilter = "OtherFilter";            // enemy shots
inline constexpr const char* PlayerOnlyFilter = "PlayerOnlyFilter";  // the hero's shots
inline constexpr const char* BossBody = "BossBody";  // a walking boss's feet: they meet blocks only
}  // namespace layer

}  // namespace emberstep
