#pragma once
// Every kind of object the controller pools, in the order of the pool table
// (game/flow/PoolTable.cpp), which says how each kind is made and filled.
#include <cstddef>
#include <cstdint>

namespace emberstep {

enum class PoolKind : uint8_t {
    Block,
    Spike,
    Gear,
    Box,
    Rock,
    Spirit,
    Spark,
    Alien,
    Item,
    Bullet,
    Chaser,
    Spiral,
    Cloud,
    Count  // not a kind: how many there are
};
inline constexpr std::size_t kPoolKinds = std::size_t(PoolKind::Count);

}  // namespace emberstep
