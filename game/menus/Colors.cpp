#include "game/menus/Colors.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
constexpr float kLockedPressPitch = 0.25f;
constexpr float kSelectVolume = 0.45f;
constexpr float kWaitingAlpha = 0.3f;
}  // namespace

void Colors::OnEnable() {
    Refresh();
}

void Colors::Refresh() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    Locked = gm->TotalStars < RequiredStar;
    if (FirstColor) {
        if (coloredUISample) coloredUISample->color = gm->PlayerColor.max;
        PaintPlayerSamples();
        PaintEnemySamples();
    }
    if (Lock) Lock->SetActive(Locked);
    // Faded while the safe palette sets every colour: the entries wait for it to go off.
    if (ColorImage) ColorImage->color.a = gm->colorBlindPalette ? kWaitingAlpha : 1.0f;
    ShowChosen();
    if (Locked) {
        if (ColorName) ColorName->SetEnabled(false);
        if (LockRequireStar) LockRequireStar->SetText(std::to_string(RequiredStar));
        return;
    }
    if (ColorName) {
        ColorName->SetEnabled(true);
        // The palette's own name: these are names of the game's colours, not words to translate.
        ColorName->SetText(Color);
        if (ColorImage) ColorName->color = ColorImage->color;
    }
}

void Colors::SelectColor() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The safe palette sets every colour itself: an entry waits until it is switched off.
    if (Locked || gm->colorBlindPalette) {
        gm->PlayGemSound(kLockedPressPitch);
        return;
    }
    gm->PlayItemSound(kSelectVolume);
    if (coltype == ColorType::enemyColor) {
        gm->enemyColorData = Color;
        gm->SetAllColor();
        PaintEnemySamples();
    } else {
        gm->playerColorData = Color;
        gm->SetAllColor();
        if (coloredUISample) coloredUISample->color = gm->PlayerColor.max;
        PaintPlayerSamples();
    }
    // Kept at once: a player who quits from the menu right after choosing finds it again.
    gm->Save();
    // The mark moves to this entry from whichever of its neighbours had it.
    if (ember::Transform* parent = transform()->parent())
        for (ember::Transform* t : parent->children())
            if (const Colors* c = t->gameObject()->GetComponent<Colors>()) c->ShowChosen();
}

void Colors::ShowChosen() const {
    if (Chosen) Chosen->SetActive(Selected());
}

bool Colors::Selected() const {
    const GameManager* gm = GameManager::instance;
    if (!gm) return false;
    return (coltype == ColorType::enemyColor ? gm->enemyColorData : gm->playerColorData) == Color;
}

void Colors::PaintPlayerSamples() const {
    const GameManager* gm = GameManager::instance;
    for (ember::UIImage* i : coloredPlayerSamples)
        if (i && gm) i->color = gm->PlayerColor.min;
}

void Colors::PaintEnemySamples() const {
    const GameManager* gm = GameManager::instance;
    for (ember::UIImage* i : coloredEnemySamples)
        if (i && gm) i->color = gm->EnemyColor.min;
}

void Colors::DumpState(nlohmann::json& out) const {
    out["coltype"] = coltype == ColorType::enemyColor ? "enemyColor" : "playerColor";
    out["Color"] = Color;
    out["RequiredStar"] = RequiredStar;
    out["Locked"] = Locked;
    out["selected"] = Selected();
}

}  // namespace emberstep
