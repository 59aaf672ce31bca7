// The two theme colours of GameManager and the repaint of everything that carries them.
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/services/Localization.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/ColorPalette.h"
#include "game/flow/GameManager.h"
#include "game/menus/Colors.h"
#include "game/meta/SaveData.h"
#include "game/player/Player.h"
#include "game/world/Box.h"
#include "game/world/DeadEndGlow.h"
#include "game/world/DropItems.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace emberstep {

// Turns the chosen theme names, or the fixed colour-blind set, into the current colour fields and
// repaints what uses them. SetAllColor is the centre: it fills the fields first, then recolours
// the UI, the hero, the pooled enemies and props, the warp trail and the ending effects. The
// colorBlindPalette flag picks the source; LoadPaletteOption reads it from the settings, and
// ClickColorBlindButton flips, applies and stores it. Loading sets just the flag and its label, so
// the colours follow at the next SetAllColor.
const ember::ColorGradient* GameManager::PaletteColor(const std::string& name) const {
    return ColorPalette::ThemeField(*this, name);
}

// The colour fields must be final before the first repaint call, because SetUIColor and
// SetWarpTrailColor read them directly.
void GameManager::SetAllColor() {
    if (colorBlindPalette) {
        // The chosen names stay as they are, for the day the palette is switched back.
        PlayerColor = SafeHero;
        EnemyColor = SafeEnemy;
        ItemColor = SafeItem;
        GlassColor = SafeGlass;
        HazardColor = SafeHazard.min;
    } else {
        // A null lookup leaves the field untouched, so the colour applied before stays on, even
        // one taken from the colour-blind set.
        if (const ember::ColorGradient* c = PaletteColor(playerColorData)) PlayerColor = *c;
        if (const ember::ColorGradient* c = PaletteColor(enemyColorData)) EnemyColor = *c;
        ItemColor = PlayerColor;
        GlassColor = PlayerColor;
        // Emptied so that the hazard colour of the colour-blind set does not outlive the switch
        // back to a theme.
        HazardColor.reset();
    }
    SetUIColor();
    SetHeroColor();

    SpikePool.ForEach([](Spike* s) { s->SetColor(); });
    ItemPool.ForEach([](DropItems* d) { d->SetColor(); });
    BoxPool.ForEach([](Box* b) { b->SetColor(); });
    RockPool.ForEach([](Rock* r) { r->SetColor(); });
    SpiritPool.ForEach([](SpiritEnemy* e) { e->SetColor(); });
    SparkPool.ForEach([](SparkEnemy* e) { e->SetColor(); });
    AlienPool.ForEach([](AlienEnemy* e) { e->SetColor(); });
    ChaserPool.ForEach([](ChaserEnemy* e) { e->SetColor(); });
    SpiralPool.ForEach([](SpiralEnemy* e) { e->SetColor(); });
    CloudPool.ForEach([](CloudEnemy* e) { e->SetColor(); });

    SetWarpTrailColor();
    if (DeadEndSprite)
        if (DeadEndGlow* g = DeadEndSprite->gameObject()->GetComponentInParent<DeadEndGlow>()) g->SetColor();

    // Both effects get a start range with equal ends, hence one flat colour. The fountain is
    // activated after its colour is set; the wind is recoloured but not activated here.
    if (endingData == 1) {
        const ember::Color c = PlayerColor.max;
        if (Fountain) Fountain->settings.startColor = {c, c};
        if (Wind) Wind->settings.startColor = {c, c};
        if (Fountain) Fountain->gameObject()->SetActive(true);
    }
}

// Null entries in the lists are skipped. Sprites and hero images take the min end of the player
// gradient, other images and texts the max end, and the reverse groups the enemy colour's max end.
void GameManager::SetUIColor() {
    for (ember::SpriteRenderer* s : coloredSprites)
        if (s) s->color = PlayerColor.min;
    for (ember::UIImage* i : coloredImage)
        if (i) i->color = PlayerColor.max;
    for (ember::UIImage* i : heroColoredImage)
        if (i) i->color = PlayerColor.min;
    for (ember::Text* t : coloredText)
        if (t) t->color = PlayerColor.max;
    for (ember::UIImage* i : reverseColoredImage)
        if (i) i->color = EnemyColor.max;
    for (ember::Text* t : reverseColoredText)
        if (t) t->color = EnemyColor.max;
}

// Without services the flag and the label keep their present state. A stored value such as 7 is
// logged and counts as the theme choice, but is not rewritten in the settings.
void GameManager::LoadPaletteOption() {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) return;
    const int v = services->settings().GetInt(settings_key::ColorBlindPalette, kPaletteThemes);
    if (v != kPaletteThemes && v != kPaletteColorBlind)
        ember::Log::Warning(std::string("options: \"") + settings_key::ColorBlindPalette + "\" is " +
                            std::to_string(v) + ", not 0 or 1; the theme colours used");
    colorBlindPalette = v == kPaletteColorBlind;
    ShowPaletteChoice();
}

// The flag flips first because SetAllColor and ShowPaletteChoice both read it. The open colour
// window is refreshed after the repaint, once the new colours are in place.
void GameManager::ClickColorBlindButton() {
    colorBlindPalette = !colorBlindPalette;
    PlayItemSound(kPaletteSwitchVolume);
    SetAllColor();
    ShowPaletteChoice();
    // The window's previews and the entries' marks follow at once.
    if (ColorUI && ColorUI->activeSelf()) {
        std::vector<Colors*> entries;
        ColorUI->GetComponentsInChildren<Colors>(entries, true);
        for (Colors* e : entries) e->Refresh();
    }
    if (ember::Services* services = ember::Services::Of(scene())) {
        services->settings().SetInt(settings_key::ColorBlindPalette,
                                    colorBlindPalette ? kPaletteColorBlind : kPaletteThemes);
        // A failed flush is only logged; the new palette stays in force for the running game.
        if (!services->settings().Flush()) ember::Log::Warning("options: the palette choice was not saved");
    }
}

void GameManager::ShowPaletteChoice() {
    if (ColorBlindText)
        ColorBlindText->SetText(
            ember::Localization::Main().Get(colorBlindPalette ? kPaletteOnTerm : kPaletteOffTerm));
}

void GameManager::SetHeroColor() {
    if (player) player->SetColor();
}
void GameManager::SetWarpTrailColor() {
    if (!WarpTrail) return;
    WarpTrail->startColor = PlayerColor.min;
    WarpTrail->endColor = PlayerColor.max;
}

}  // namespace emberstep
