#pragma once
// One generation rule of a stage: what to place in a row and its parameters.
#include <cstdint>
#include <vector>

namespace emberstep {

enum class ObjectType : int32_t {
    Block = 0,
    Gear = 1,
    Spirit = 2,
    Spark = 3,
    Alien = 4,
    Chaser = 5,
    Spiral = 6,
    Cloud = 7,
};

struct ObjectData {
    // Where each kind of rule keeps its parameters in Params.
    // Block: the cluster shape, then six percent chances.
    static constexpr int kShape = 0;
    static constexpr int kCellChance = 1;
    static constexpr int kGemChance = 2;
    static constexpr int kSpikeChance = 3;
    static constexpr int kTiltChance = 4;
    static constexpr int kBoxChance = 5;
    static constexpr int kRockChance = 6;
    static constexpr int kBlockParamCount = 7;
    // Gear: the turn per leg and the blocks it carries.
    static constexpr int kDegree = 0;
    static constexpr int kBlockAmount = 1;
    static constexpr int kGearParamCount = 2;
    // Spirit, Spark, Alien: the enemy level. Elites read none.
    static constexpr int kLevel = 0;
    static constexpr int kEnemyParamCount = 1;

    ObjectType Type = ObjectType::Block;
    std::vector<float> Params;

    // Named reads; valid once the stage checks have passed (RequiredParamCount).
    float Shape() const { return Params[kShape]; }
    float CellChance() const { return Params[kCellChance]; }
    float GemChance() const { return Params[kGemChance]; }
    float SpikeChance() const { return Params[kSpikeChance]; }
    float TiltChance() const { return Params[kTiltChance]; }
    float BoxChance() const { return Params[kBoxChance]; }
    float RockChance() const { return Params[kRockChance]; }
    float Degree() const { return Params[kDegree]; }
    float BlockAmount() const { return Params[kBlockAmount]; }
    float EnemyLevel() const { return Params[kLevel]; }
};

// Parameters a rule must carry for the generator to read it safely.
inline int RequiredParamCount(ObjectType type) {
    switch (type) {
        case ObjectType::Block:
            return ObjectData::kBlockParamCount;
        case ObjectType::Gear:
            return ObjectData::kGearParamCount;
        case ObjectType::Spirit:
        case ObjectType::Spark:
        case ObjectType::Alien:
            return ObjectData::kEnemyParamCount;
        default:
            return 0;
    }
}

}  // namespace emberstep
