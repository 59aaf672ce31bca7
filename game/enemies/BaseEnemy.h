#pragma once
// Base of every hostile actor (common enemies, elites, bosses): the stats a level
// gives, the flags the camera keeps, and the virtual contract through which the
// generator, the hero's attacks, the dead end and the pools handle any enemy.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/flow/Pooled.h"
#include "game/world/Hittable.h"

namespace ember {
class Animator;
class GameObject;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

// The kinds an enemy spawner can produce.
enum class EnemyType { Spark = 0, Alien = 1 };

class BaseEnemy : public Hittable {
public:
    // Enemies this weak and this low pay the stomp multiplier when stomped.
    static constexpr int kStompBonusMaxHealth = 3;
    static constexpr float kStompBonusMaxLevel = 3;

    ember::GameObject* Player = nullptr;
    float Level = 0;
    int Health = 1;
    int Gem = 0;
    int Score = 0;
    bool Visible = false;
    bool Showed = false;  // seen once since its set-up: counted among the enemies met
    bool AIUpdate = false;
    const ember::Sprite* Icon = nullptr;  // its death burst
    ember::Animator* animator = nullptr;
    std::vector<ember::SpriteRenderer*> coloredSprites;
    ember::ColorGradient enemyColor;

    // Always called after the enemy has been placed and activated.
    virtual void SetEnemy(float level);
    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    // The common kinds' hit: health down, the hit sound, then death or the flinch.
    virtual void TakeDamage(int Damage);
    // The common kinds' death (see CommonDeath): credit when seen, drops by level.
    virtual void Disappear();
    // Sorts every hit once: the sword and a stomp hurt, a shot of the hero and the
    // dead end are kind-specific (ShotBy, ReachedByDeadEnd).
    bool OnHit(const Hit& hit) override;
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    // Cancels its calls, forgets being seen and goes back to its pool (bosses have none).
    void OnDisable() override;

    // Fills the hero reference before the first update of the object's first life.
    void Start() override;
    // Copies the theme's enemy colour and tints every part in coloredSprites.
    void SetColor();

protected:
    // The hero's shots end a common enemy at a touch.
    virtual void ShotBy(HitBy /*shot*/) { Disappear(); }
    virtual void ReachedByDeadEnd() { Disappear(); }
    // Whether being seen counts it among the enemies met.
    virtual bool CountsAsMet() const { return true; }
    // The common kinds' death: credit (when seen), sound, burst, gems and the drop
    // roll, then switch off. `itemChance` is in percent.
    void CommonDeath(const ember::Sprite* icon, bool credit, float itemChance);
    // The start of every common set-up: the level, its gems (two a level) and
    // score, and a life not yet seen.
    void StartLife(float level, int scorePerLevel);
    // The row of a kind's level table for levels 1..N; null, with the
    // development-log line, for a level the kind does not know.
    template <class Row, std::size_t N>
    const Row* LevelRow(const Row (&rows)[N], std::string_view kindWord) const {
        for (std::size_t i = 0; i < N; ++i)
            if (Level == float(i + 1)) return &rows[i];
        WarnUnknownLevel(kindWord);
        return nullptr;
    }
    // The development-log line for a level a kind does not know.
    void WarnUnknownLevel(std::string_view kindWord) const;
    bool HeroActive() const;
};

}  // namespace emberstep
