#pragma once
// Builders of the game's template objects: each makes one object hierarchy with its
// components, tags, layers, colliders and sprites, ready for Scene::Instantiate.
//
// Pooled kinds (Block, Spike, Rock, Box, Gear, Item, the six enemies, Bullet) come
// back inactive: the pool queues a fresh object before its first activation, and
// from then on the object's own deactivation hook puts it back at the tail of its
// pool. The others (Effect, DeadEnd, Goal, Player) come back active.
//
// Physics layers: blocks and gear rows on "Block" (the mask that finds blocks),
// enemies and elites on "Enemy", the hero on "Player", enemy shots on
// "OtherFilter" and the hero's on "PlayerOnlyFilter". The first bullet made in a
// scene switches off the pairs shots must pass through: enemy shots against
// enemies and each other, the hero's against the hero and each other.
namespace ember {
class GameObject;
class Scene;
}  // namespace ember

namespace emberstep::templates {

ember::GameObject* Block(ember::Scene& scene);    // tag "Block"; component Block
ember::GameObject* Spike(ember::Scene& scene);    // component Spike; its teeth carry the tag "Spike"
ember::GameObject* Rock(ember::Scene& scene);     // tag "Rock"; component Rock, dynamic body
ember::GameObject* Box(ember::Scene& scene);      // tag "Box"; component Box
ember::GameObject* Gear(ember::Scene& scene);     // tag "Gear" hit area, "GearBlock" row, "GearGround" strip
ember::GameObject* Item(ember::Scene& scene);     // tag "Item"; component DropItems
ember::GameObject* Spirit(ember::Scene& scene);   // tag "Enemy"; component SpiritEnemy
ember::GameObject* Spark(ember::Scene& scene);    // tag "Enemy"; component SparkEnemy
ember::GameObject* Alien(ember::Scene& scene);    // tag "Enemy"; component AlienEnemy
ember::GameObject* Chaser(ember::Scene& scene);   // tag "Elite"; component ChaserEnemy
ember::GameObject* Spiral(ember::Scene& scene);   // tag "Elite"; component SpiralEnemy
ember::GameObject* Cloud(ember::Scene& scene);    // tag "Elite"; component CloudEnemy
ember::GameObject* Bullet(ember::Scene& scene);   // tag and layer set at firing; component Bullet
ember::GameObject* Effect(ember::Scene& scene);   // component Particles; removes itself when done
ember::GameObject* DeadEnd(ember::Scene& scene);  // tag "DeadEnd", wide trigger, DeadEndSprite
ember::GameObject* Goal(ember::Scene& scene);     // tag "Souls"; component Souls, which makes an Ending
ember::GameObject* Ending(ember::Scene& scene);   // component Ending: the clear sequence and the game's ending
// A trigger of `size` that moves the respawn point to itself (component CheckPoint),
// for the scene layouts that place them.
ember::GameObject* CheckPoint(ember::Scene& scene, float width, float height);
ember::GameObject* Player(ember::Scene& scene);
ember::GameObject* PlayerDefeat(ember::Scene& scene);  // the hero's GameOverAnimation; removes itself
ember::GameObject* GameEndBeam(ember::Scene& scene);   // the beam of a lost bonus or endless run   //
                                                      // placeholder hero: tag and name "Player", dynamic body
// Reads the two endings' animations now, so the frame the hero falls reads no file.
void PreloadHeroEndings();

}  // namespace emberstep::templates
