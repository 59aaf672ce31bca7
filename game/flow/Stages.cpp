#include "game/flow/Stages.h"

namespace emberstep {

void SortStageRules(const std::vector<ObjectData>& datas, std::vector<ObjectData>& mapObjects,
                    std::vector<ObjectData>& mapEnemies, std::vector<ObjectData>& mapElites) {
    mapObjects.clear();
    mapEnemies.clear();
    mapElites.clear();
    for (const ObjectData& d : datas) {
        switch (d.Type) {
            case ObjectType::Block:
            case ObjectType::Gear:
                mapObjects.push_back(d);
                break;
            case ObjectType::Spirit:
            case ObjectType::Spark:
            case ObjectType::Alien:
                mapEnemies.push_back(d);
                break;
            case ObjectType::Chaser:
            case ObjectType::Spiral:
            case ObjectType::Cloud:
                mapElites.push_back(d);
                break;
            default:
                break;  // unknown types are not generated
        }
    }
}

}  // namespace emberstep
