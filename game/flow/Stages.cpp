/*
 * Sorts a stage's rules into three generation lists, and drives a stage's menu button from the
 * progress that GameManager holds. SetStage reads that progress into Locked, BestScore and the
 * button's widgets. ClickStage then decides by the Locked value that SetStage left behind, so
 * SetStage has to run before a press can be judged rightly. For endless buttons both go through
 * pointers straight into GameManager's fields, so buying a difficulty changes the progress in
 * place, and a second SetStage redraws the button from it.
 */
#include "game/flow/Stages.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/services/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/world/Particles.h"

namespace emberstep {

void SortStageRules(const std::vector<ObjectData>& datas, std::vector<ObjectData>& mapObjects,
                    std::vector<ObjectData>& mapEnemies, std::vector<ObjectData>& mapElites) {
    // The lists are refilled, not appended to, so a caller can reuse them. None of them may be the
    // same vector as datas, which would then be emptied before it is read. Within each list the
    // rules keep their order from datas.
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

namespace emberstep {

namespace {

// The endless difficulties' names, by Level - 1: a localisation term each.
constexpr const char* kDifficultyTerms[] = {"Easy", "Normal", "Hard"};

void Show(ember::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}

// Scores are kept as floats; the buttons show their whole part.
std::string ScoreText(float score) {
    // Without the whole-number cast std::to_string would print six decimals; 1234.9 shows as
    // "1234".
    return std::to_string(static_cast<long long>(std::floor(score)));
}

}  // namespace

// The pointer leads into the GameManager instance, so writing through it changes the progress
// itself. Null means either no GameManager or a Level outside 1 to 3, and callers have to test for
// it.
int32_t* Stages::UnlockFlag() const {
    GameManager* gm = GameManager::instance;
    if (!gm) return nullptr;
    switch (Level) {
        case 1:
            return &gm->easyData;
        case 2:
            return &gm->normalData;
        case 3:
            return &gm->hardData;
        default:
            return nullptr;
    }
}

// Uses the same Level mapping as UnlockFlag; the two switches have to stay in step, since SetStage
// pairs their results.
float* Stages::BestScoreOf() const {
    GameManager* gm = GameManager::instance;
    if (!gm) return nullptr;
    switch (Level) {
        case 1:
            return &gm->easyScoreData;
        case 2:
            return &gm->normalScoreData;
        case 3:
            return &gm->hardScoreData;
        default:
            return nullptr;
    }
}

void Stages::SetStage() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The loops further down only switch stars on, so all go dark first; otherwise a redraw with a
    // lower count would leave old stars lit.
    for (ember::GameObject* star : Stars) Show(star, false);

    if (StageType != Type::Endless) {
        if (LevelText) LevelText->text = std::to_string(Level);
        const size_t slot = size_t(Level - 1);
        // Level 1 is slot 0. A level below 1, or one past the end of the saved list, counts as
        // zero stars instead of being read out of bounds.
        const int32_t earned = Level >= 1 && slot < gm->starDatas.size() ? gm->starDatas[slot] : 0;
        for (size_t i = 0; i < Stars.size() && int32_t(i) < earned; ++i) Show(Stars[i], true);
        // stageData is the highest level that is open: at 5, level 5 can be played and level 6 is
        // locked.
        Locked = gm->stageData < Level;
        if (StageType == Type::Bonus && Light) Show(Light, !Locked && gm->bonusCoolDownData <= 0);
    } else {
        int32_t* flag = UnlockFlag();
        float* best = BestScoreOf();
        // Leaving here keeps Locked and the padlock as they were. It also guards the
        // kDifficultyTerms lookup below, because only levels 1 to 3 get past it.
        if (!flag || !best) return;  // the content refuses any other difficulty
        Locked = *flag == 0;
        // Only the first difficulty wears an outline: the way into endless mode.
        if (Level == 1) Show(OutLine, Locked);
        ember::Localization& loc = ember::Localization::Main();
        if (LevelText) LevelText->text = loc.Get(kDifficultyTerms[Level - 1]);
        BestScore = *best;
        // The scores are added before the fraction is dropped, so the total can exceed the sum of
        // the shown parts: three bests of 10.5 read "10" on each button but "31" here.
        if (TotalScoreText)
            TotalScoreText->text = loc.Get("FinalScore") + " : " +
                                   ScoreText(gm->easyScoreData + gm->normalScoreData + gm->hardScoreData);
        if (BestScoreText) {
            BestScoreText->text = ScoreText(BestScore);
            BestScoreText->gameObject()->SetActive(!Locked);
        }
        const int32_t stars = GameManager::EndlessStars(BestScore);
        for (size_t i = 0; i < Stars.size() && int32_t(i) < stars; ++i) Show(Stars[i], true);
        if (InfoText) {
            InfoText->text = std::to_string(Price);
            InfoText->gameObject()->SetActive(Locked);
        }
    }
    // Padlock and star slots share one place, so exactly one of the two is asked to show.
    Show(Lock, Locked);
    Show(StarSlots, !Locked);
}

void Stages::ClickStage() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    switch (StageType) {
        case Type::Story:
        case Type::Boss:
            if (Locked)
                gm->PlayGemSound(GameManager::kRefusedPitch);
            else
                gm->GameSeedSet(*this);
            return;
        case Type::Bonus:
            if (Locked)
                gm->PlayGemSound(GameManager::kRefusedPitch);
            else
                gm->BonusGameSet(*this);
            return;
        case Type::Endless:
            break;
    }
    // An endless button hands over its list of candidate stages instead of itself. Only a locked
    // one goes on to the purchase below.
    if (!Locked) {
        gm->EndlessGameSet(EndlessStages);
        return;
    }
    int32_t* flag = UnlockFlag();
    // Too few gems: the price stays on the button, and nothing answers.
    if (!flag || gm->gemData < Price) return;
    *flag = 1;
    // The check above ensures that gemData covers the price: 500 gems at a price of 300 leave 200.
    // Flag and gems are both changed before Save, so the purchase is saved as a whole.
    gm->gemData -= Price;
    gm->Save();
    // Reads the new flag back, which clears Locked; the next press then starts a run instead of
    // buying again.
    SetStage();
    // The burst goes where the button is seen, in the world the camera shows.
    ember::Vec3 at{0, 0, 0};
    // If the image, the camera or the button's centre can't be had, the burst stays at the world
    // origin.
    ember::Vec2 screen;
    if (StageImage && gm->gameCamera &&
        ember::EventSystem::Get(scene()).ButtonCenter(StageImage->name(), screen))
        at = gm->gameCamera->ScreenToWorld(screen, 0);
    if (Particles* fx = gm->SpawnEffect(at))
        fx->SetParticle(150, 10, gm->PlayerColor, 25, ember::GetSprite("circle"), false, 0, false);
    gm->PlayerJackPotSound(1);
}

}  // namespace emberstep
