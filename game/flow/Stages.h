#pragma once
// A stage: its generation parameters and rule list, or the arena of a boss stage.
// The component also stands for the stage's button in a chapter or mode menu.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/flow/ObjectData.h"

namespace ember {
class Text;
}

namespace emberstep {

// The data half of a stage, as the content files give it.
struct StageData {
    enum class Type : int32_t { Story = 0, Bonus = 1, Boss = 2, Endless = 3 };
    enum class Theme : int32_t { UnderGround = 0, Tower = 1, Sky = 2 };
    enum class Algorithm : int32_t { Default = 0, UpOnly = 1 };

    int32_t Level = 1;
    std::string OtherName;
    Type StageType = Type::Story;
    Theme BackGroundTheme = Theme::UnderGround;
    // Boss stages: builds the arena (its root carries a StageTemplate).
    ember::Template stageTemplate;
    std::string arenaName;  // the content's name for stageTemplate
    Algorithm StageAlgorithm = Algorithm::Default;
    float AuroraSpeed = 0;
    int32_t mapRepeatCount = 0;
    float blockInterval = 0;
    float eliteOccur = 0;
    float enemyOccur = 0;
    int32_t gemAmount = 0;
    bool Locked = false;
    float BestScore = 0;
    std::vector<ObjectData> Datas;
    int32_t Price = 0;
};

class Stages : public ember::Component, public StageData {
public:
    Stages() = default;
    explicit Stages(const StageData& data) : StageData(data) {}
    bool WantsUpdate() const override { return false; }

    // Endless buttons: the stages among which the endless mode picks.
    std::vector<Stages*> EndlessStages;

    // ---- the stage's button (wired by the selection windows; any may be null) ----
    ember::GameObject* StageImage = nullptr;  // the button itself
    ember::GameObject* Lock = nullptr;
    std::vector<ember::GameObject*> Stars;
    // Stage buttons: the row of star slots, hidden while the padlock stands in its place.
    ember::GameObject* StarSlots = nullptr;
    ember::Text* LevelText = nullptr;
    ember::Text* BestScoreText = nullptr;
    ember::Text* TotalScoreText = nullptr;
    ember::Text* InfoText = nullptr;  // endless buttons: the price while locked
    ember::GameObject* OutLine = nullptr;
    ember::GameObject* Light = nullptr;  // bonus stages: lit while the bonus is ready

    // Shows the stage's state from the saved progress: lock, stars, best score.
    void SetStage();
    // The button's press: starts the stage, opens the bonus screen, starts an
    // endless run, or buys a locked difficulty.
    void ClickStage();
    // Endless buttons: the saved unlock flag and best score of this difficulty; null
    // for any other Level.
    int32_t* UnlockFlag() const;
    float* BestScoreOf() const;
};

// Sorts rules into the object, enemy and elite lists; a type above 7 is skipped.
void SortStageRules(const std::vector<ObjectData>& datas, std::vector<ObjectData>& mapObjects,
                    std::vector<ObjectData>& mapEnemies, std::vector<ObjectData>& mapElites);

}  // namespace emberstep
