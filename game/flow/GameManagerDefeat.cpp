// The controller's part in a defeat: the game-over offer, the paid revival, the
// end of a lost challenge run, and the respawn that puts the hero back on safe
// ground after a crush, the dead end or a revival.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameOverPanel.h"
#include "game/player/Player.h"
#include "game/world/FollowingCamera.h"
#include "game/world/Particles.h"

namespace emberstep {

// Takes a defeat from the game-over call to either a result screen or a hero back in play.
// GameOver hides the play UI and blocks input; Bonus and Endless runs then go to the result after
// a delay, while Story and Boss runs get the panel. From there ClickGemRevive charges the price
// and calls Revive, or ClickBackToMainMenuButton ends the run. Respawn picks a place by game mode,
// using BlockSearch when a story run needs ground near the dead end. CanRevive and allowInput
// carry the state between these steps.
int32_t GameManager::RevivePrice(int32_t level) {
    // Integer division toward zero, as the price table is written.
    return ((level - 1) / kLevelsPerPriceStep) * kRevivePriceStep + kRevivePriceStep;
}

bool GameManager::GameOverShown() const {
    return GameOverAnimator && GameOverAnimator->gameObject()->activeSelf();
}

// Each object is switched only when its state differs, so repeated calls do not set the active
// state again.
void GameManager::ShowPlayUI(bool shown) {
    if (HudUI && HudUI->activeSelf() != shown) HudUI->SetActive(shown);
    if (ember::GameObject* pad = GameInput::Of(*this).PadUI; pad && pad->activeSelf() != shown)
        pad->SetActive(shown);
}

void GameManager::GameOver() {
    ShowPlayUI(false);
    switch (CurrentGameMode) {
        case GameMode::Bonus:
        case GameMode::Endless:
            StartRoutine(ChallengeEnd());
            break;
        case GameMode::Story:
        case GameMode::Boss: {
            // The gems of a lost story or boss run are gone, revived or not.
            RunGems = 0;
            // Shows the gem balance a revival is paid from, not the run's gems just cleared.
            if (GameOverGem) GameOverGem->SetText(std::to_string(gemData));
            if (GameOverAnimator) {
                GameOverAnimator->gameObject()->SetActive(true);
                GameOverAnimator->SetTrigger(CanRevive ? GameOverPanel::kAppear : GameOverPanel::kAgain);
            }
            if (RevivePriceText) RevivePriceText->SetText("- " + std::to_string(RevivePrice(Level)));
            if (gameOverPanel) gameOverPanel->SelectFirst(CanRevive);
            break;
        }
        default:
            break;
    }
    // Input stays blocked in every mode, whichever branch ran; Revive turns it on again.
    allowInput = false;
}

ember::Routine GameManager::ChallengeEnd() {
    co_await ember::WaitSeconds{kChallengeEndDelay};
    ShowResult(true);
}

void GameManager::ClickGemRevive() {
    // The same formula as the panel's label, so the price shown is the price charged while Level
    // is unchanged. Levels 1 to kLevelsPerPriceStep cost one kRevivePriceStep, the level after
    // that costs two.
    const int32_t price = RevivePrice(Level);
    if (!CanRevive || gemData < price) {
        PlayGemSound(0.25f);
        return;
    }
    // The revival is used up and paid before Save, so the reduced balance is what gets stored. A
    // balance equal to the price is enough and leaves zero.
    CanRevive = false;
    gemData -= price;
    Save();
    if (GameOverAnimator) GameOverAnimator->gameObject()->SetActive(false);
    ShowPlayUI(true);
    Revive();
}

// The hero is moved before being activated and before the camera focuses, so both start from the
// new place. Input returns only after the player and the UI are set up.
void GameManager::Revive() {
    Respawn();
    if (playerObject) playerObject->SetActive(true);
    SetPlayer();
    if (mainCamera) mainCamera->FocusCamera();
    PlayerUIUpdate();
    allowInput = true;
    if (playerObject)
        if (Particles* fx = SpawnEffect(playerObject->transform()->position()))
            fx->SetParticle(25, 3, PlayerColor, 15, HeroCircleSprite(), false, 0, false);
    PlayBreakSound(1);
}

void GameManager::ClickBackToMainMenuButton() {
    StopAllBgm();
    if (PauseUI) PauseUI->SetActive(false);
    ReturnWarned = false;
    if (GameOverAnimator) GameOverAnimator->gameObject()->SetActive(false);
    ShowResult(false);
    Save();
}

// Boss runs use the fixed respawnPoint, story runs the goal or the block search, other modes the
// map cursor. A missing cursor counts as the origin, which gives (0, kStandAbove).
void GameManager::Respawn() {
    if (!playerObject) return;
    ember::Vec2 at = respawnPoint;
    const ember::Vec3 cursor = mapCursor ? mapCursor->transform()->position() : ember::Vec3{};
    switch (CurrentGameMode) {
        case GameMode::Boss:
            at = respawnPoint;
            break;
        case GameMode::Story:
            if (clearSoul && clearSoul->activeInHierarchy() && Level >= kGoalRespawnLevel) {
                const ember::Vec3 goal = clearSoul->transform()->position();
                // An even draw puts the hero kGoalSideStep to the right or left of the goal rather
                // than on it.
                const bool right = scene().random.gameplay.Range(0, 2) == 0;
                at = {goal.x + (right ? kGoalSideStep : -kGoalSideStep), goal.y + kGoalRise};
            } else {
                at = BlockSearch();
            }
            break;
        default:
            at = {cursor.x, cursor.y + kStandAbove};
            break;
    }
    playerObject->transform()->SetPosition(ember::Vec3{at, 0});
    if (player) {
        // The body is moved along with the transform so the two agree, and its velocity is cleared
        // so the speed of the fall is not carried into the new place.
        if (player->rb) {
            player->rb->SetPosition(at);
            player->rb->SetVelocity({0, 0});
        }
        player->RecoverJump();
    }
}

// Returns a standing point above the blocks over the dead end. Without a physics world it returns
// the dead end's own position, with no height added.
ember::Vec2 GameManager::BlockSearch() const {
    const ember::Vec3 d = deadEnd ? deadEnd->transform()->position() : ember::Vec3{};
    ember::Vec2 candidate{d.x, d.y};
    auto* world = scene().GetSystem<ember::PhysicsWorld>();
    if (!world) return candidate;
    // The lowest band above the dead end that holds any block; its highest block.
    for (int k = 0; k < kSearchBands; ++k) {
        const ember::Vec2 centre{d.x, d.y + kSearchFirstBand + kSearchBandStep * float(k)};
        if (world->OverlapBox(centre, {kSearchBandWidth, kSearchBandHeight}, 0, BlockOnly, respawnHits_) == 0)
            continue;
        const ember::Collider2D* top = respawnHits_.front();
        for (const ember::Collider2D* c : respawnHits_)
            if (c->transform()->position().y > top->transform()->position().y) top = c;
        const ember::Vec3 p = top->transform()->position();
        // If the block's centre is no higher than the dead end, or no band held a block, the climb
        // starts from the dead end itself.
        if (p.y > candidate.y) candidate = {p.x, p.y};
        break;
    }
    // Climb the column: stand above it, and over any block found there.
    for (;;) {
        // Every pass rises by kStandAbove before probing. From a block at y = 5 the probe sits at
        // 5 + kStandAbove; if it touches a block centred higher still, the candidate moves to that
        // centre and the next pass rises from there. The first free circle ends the loop.
        candidate.y += kStandAbove;
        if (world->OverlapCircle(candidate, kClimbRadius, BlockOnly, respawnHits_) == 0) break;
        for (const ember::Collider2D* c : respawnHits_) {
            const ember::Vec3 p = c->transform()->position();
            if (p.y > candidate.y) candidate = {p.x, p.y};
        }
    }
    return candidate;
}

}  // namespace emberstep
