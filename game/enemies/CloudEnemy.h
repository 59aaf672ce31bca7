#pragma once
// The elite that hovers above the hero and summons homing spirits; every fifth
// attack after the first round is a strong one from every spawn point.
#include <vector>

#include "game/enemies/EliteEnemy.h"
#include "game/enemies/SpiritEnemy.h"

namespace emberstep {

class CloudEnemy : public EliteEnemy {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Cloud;
    static constexpr int kStrongEvery = 5;
    static constexpr float kStrongDelay = 0.25f;
    static constexpr float kSpiritLevel = SpiritEnemy::kHomingLevel;

    const ember::Sprite* LightIcon = nullptr;
    ember::GameObject* Eye = nullptr;
    std::vector<ember::Transform*> SpawnPoint;
    int AttackCount = 0;

    CloudEnemy();
    void SetEnemy(float level) override;
    void Attack() override;
    void StrongAttack();
    void SlowState();
    void FastState();

protected:
    int StartHealth() const override { return 15; }
    float FirstAttackDelay() const override { return 2.5f; }
    float AttackPeriod() const override { return 2.5f; }
    void Watch(float b) override;

private:
    void Summon(ember::Transform* point);
};

}  // namespace emberstep
