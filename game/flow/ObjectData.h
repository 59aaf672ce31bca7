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
    ObjectType Type = ObjectType::Block;
    // By index. Block: 0 shape, 1 cell chance, 2 gem chance, 3 spike chance,
    // 4 tilt chance, 5 box chance, 6 rock chance. Gear: 0 degree, 1 blockamount.
    // Spirit, Spark, Alien: 0 level. Elites read none.
    std::vector<float> Params;
};

// Parameters a rule must carry for the generator to read it safely.
inline int RequiredParamCount(ObjectType type) {
    switch (type) {
        case ObjectType::Block:
            return 7;
        case ObjectType::Gear:
            return 2;
        case ObjectType::Spirit:
        case ObjectType::Spark:
        case ObjectType::Alien:
            return 1;
        default:
            return 0;
    }
}

}  // namespace emberstep
