#include "game/meta/Tutorials.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/services/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
constexpr std::string_view kColorA = "{ColorA}";
// The names of the colour-blind-safe set's hero and enemy colours (content/palette.json).
const std::string kSafeHeroColor = "SkyBlue";
const std::string kSafeEnemyColor = "Vermillion";
constexpr std::string_view kColorB = "{ColorB}";

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

int Channel(float v) {
    return int(std::lround(ember::mathf::Clamp01(v) * 255.0f));
}

// A colour's name as the player reads it; a name without a term is shown as it is.
std::string ColorName(const std::string& name) {
    ember::Localization& loc = ember::Localization::Main();
    const std::string term = "Color/" + name;
    return loc.HasTerm(term) ? loc.Get(term) : name;
}
}  // namespace

std::string Tutorials::Hex(ember::Color c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b));
    return buffer;
}

std::string Tutorials::NameControls(std::string text, Hand hand, const ControlBindings& bindings,
                                    const ember::GameObject* touchPads) {
    constexpr std::string_view kKey = "{Key:", kPad = "{Pad:";
    if (hand == Hand::Touch && touchPads) {
        std::vector<ember::Text*> labels;
        touchPads->GetComponentsInChildren<ember::Text>(labels, true);
        ember::Localization& loc = ember::Localization::Main();
        for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + 1)) {
            const size_t close = text.find('}', at);
            if (close == std::string::npos) break;
            // A pad's label is a text named after its control ("JumpLabel"); both
            // layouts wear the same labels.
            const std::string label = text.substr(at + kKey.size(), close - at - kKey.size()) + "Label";
            const auto pad = std::find_if(labels.begin(), labels.end(), [&](const ember::Text* t) {
                return t->gameObject()->name() == label;
            });
            if (pad == labels.end()) continue;
            const std::string named = loc.Get("Touch/Pad", {{"Pad", (*pad)->text}});
            text.replace(at, close + 1 - at, named);
            at += named.size() - 1;
        }
    } else if (hand == Hand::Pad) {
        ReplaceAll(text, kKey, std::string(kPad));
    }
    return bindings.Fill(std::move(text));
}

std::string Tutorials::Compose(std::string text, const std::string& playerHex, const std::string& playerName,
                               const std::string& enemyHex, const std::string& enemyName) {
    ReplaceAll(text, kColorA, "<color=#" + playerHex + ">" + playerName + "</color>");
    ReplaceAll(text, kColorB, "<color=#" + enemyHex + ">" + enemyName + "</color>");
    return text;
}

void Tutorials::SetText() {
    GameManager* gm = GameManager::instance;
    if (!gm || !Information) return;
    playerColorHex = Hex(gm->PlayerColor.min);
    enemyColorHex = Hex(gm->EnemyColor.min);
    ember::Localization& loc = ember::Localization::Main();
    const std::string term = "Tutorial/Tutorial" + std::to_string(gm->Level);
    // Decision: a level without a tutorial term shows no line rather than the term's key.
    if (!loc.HasTerm(term)) {
        Information->SetText("");
        return;
    }
    // The controls it names are the player's own, on the hand in use.
    // The safe palette draws its own colours, whatever the player chose: the line names
    // what is on screen.
    const bool safe = gm->colorBlindPalette;
    const GameInput& input = GameInput::Of(*gm);
    written_ = true;
    writtenFor_ = HandInUse();
    writtenRevision_ = input.bindings.revision();
    Information->SetText(NameControls(
        Compose(loc.Get(term), playerColorHex, ColorName(safe ? kSafeHeroColor : gm->playerColorData),
                enemyColorHex, ColorName(safe ? kSafeEnemyColor : gm->enemyColorData)),
        writtenFor_, input.bindings, input.TouchPads));
}

Tutorials::Hand Tutorials::HandInUse() const {
    GameManager* gm = GameManager::instance;
    if (!gm) return Hand::Keys;
    const GameInput& input = GameInput::Of(*gm);
    // Once a finger has brought the pads up they stay, and the key row with them gone.
    if (input.touchSeen) return Hand::Touch;
    return input.shownDevice == ControlBindings::Device::Pad ? Hand::Pad : Hand::Keys;
}

float Tutorials::Strength(float lineBottom, float rowTop) {
    return ember::mathf::Clamp01((lineBottom - rowTop) / kFadeRise);
}

void Tutorials::LateUpdate() {
    if (!Information) return;
    if (written_)
        if (GameManager* gm = GameManager::instance)
            if (HandInUse() != writtenFor_ || GameInput::Of(*gm).bindings.revision() != writtenRevision_)
                SetText();
    if (!pads)
        if (GameManager* gm = GameManager::instance) pads = GameInput::Of(*gm).TouchPads;
    const bool betweenPads = pads && pads->activeInHierarchy();
    Information->fontSize = betweenPads ? kPadsLineSize : kLineSize;
    Information->wrapWidth = betweenPads ? kPadsLineWidth : kLineWidth;
    float strength = 1;
    if (view && clearOf && clearOf->gameObject()->activeInHierarchy()) {
        // Both in fractions of the view's height, so the window's size plays no part: the
        // view is fitted to 16:9 in any window, and the UI's reference size is one.
        const ember::Rect seen =
            view->View(int(ember::Canvas::kReferenceWidth), int(ember::Canvas::kReferenceHeight))
                .VisibleRect(0);
        const ember::Rect row = clearOf->rect();
        const float rowTop = seen.y + seen.h * (row.y + row.h) / ember::Canvas::kReferenceHeight;
        const float height = Information->WorldSize().y;
        const float y = transform()->position().y;
        const float bottom = Information->alignV == ember::VAlign::Top      ? y - height
                             : Information->alignV == ember::VAlign::Middle ? y - height / 2
                                                                            : y;
        strength = Strength(bottom, rowTop);
    }
    Information->color.a = strength;
}

}  // namespace emberstep
