/*
 * Builds the ghost's figure and its row in the options window. BuildGhost creates the objects,
 * hangs the Ghost component on the root and publishes it through gm.ghost. AddGhostRow picks the
 * component up from there, so it has to run after BuildGhost, or it adds no row at all.
 */
#include "game/templates/GhostTemplate.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/flow/GameManager.h"
#include "game/templates/HeroLook.h"
#include "game/templates/Panels.h"
#include "game/world/Ghost.h"

namespace emberstep {

namespace {

using ember::RectDef;
namespace ui = ember::ui;
namespace pal = ember::UIPalette;
namespace hero = templates::hero;

// Just behind the hero's own parts (drawn from 15 up), in front of the stage.
constexpr int kGhostOrder = 13;

// Height of the row's button only: centred on y, it spans y - 30 to y + 30, while the label's box
// is 90 high.
constexpr float kRowHeight = 60;

// Sprite, size and offset come from the hero's own part constants, so a change to those shapes the
// ghost too. The offset is local, so moving the figure carries its parts along.
ember::SpriteRenderer* Part(ember::Scene& s, ember::Transform* parent, const char* name,
                            const hero::Part& part, int order) {
    ember::GameObject* g = s.CreateObject(name, parent);
    g->transform()->SetLocalPosition(part.at);
    auto* r = g->AddComponent<ember::SpriteRenderer>(ember::GetSprite(part.sprite));
    r->size = part.size;
    r->sortingOrder = order;
    return r;
}

}  // namespace

void BuildGhost(ember::Scene& scene, GameManager& gm) {
    ember::GameObject* root = scene.CreateObject("Ghost");
    // Its figure is a child, so that hiding it never stops the recording.
    ember::GameObject* figure = scene.CreateObject("GhostFigure", root->transform());
    ember::SpriteRenderer* body = Part(scene, figure->transform(), "Body", hero::kBody, kGhostOrder);
    // The eyes draw at 14, over the body at 13 and still under the hero's parts.
    ember::SpriteRenderer* left = Part(scene, figure->transform(), "EyeL", hero::kEyeLeft, kGhostOrder + 1);
    ember::SpriteRenderer* right = Part(scene, figure->transform(), "EyeR", hero::kEyeRight, kGhostOrder + 1);
    // Only the body is listed in ghost->tinted, so the eyes get their colour here: white at the
    // ghost's alpha.
    for (ember::SpriteRenderer* eye : {left, right}) eye->color = {1, 1, 1, Ghost::kAlpha};
    auto* ghost = root->AddComponent<Ghost>();
    ghost->gm = &gm;
    ghost->figure = figure;
    ghost->tinted = {body};
    figure->SetActive(false);
    gm.ghost = ghost;

    // The lambda holds the pointer, not a copy, so each dump reads the ghost's state at that
    // moment.
    scene.AddDumper(ghost, [ghost](nlohmann::json& out) {
        nlohmann::json& g = out["ghost"];
        g["option"] = ghost->option;
        g["racing"] = ghost->racing();
        g["shown"] = ghost->shown();
        g["runSeed"] = ghost->runSeed();
        g["runTime"] = ghost->runTime();
        g["recorded"] = ghost->recording().path.size();
        g["point"] = ghost->pointShown();
        // x and y are written only while the figure is shown, so a reader of the dump must treat
        // them as optional.
        if (ghost->shown() && ghost->figure) {
            const ember::Vec3 p = ghost->figure->transform()->position();
            g["x"] = p.x;
            g["y"] = p.y;
        }
    });
}

void AddGhostRow(ember::Transform* window, GameManager& gm, ember::Selectable* above, ember::Button* below) {
    // Leaves before anything is created, so a missing neighbour never yields a row that is only
    // half linked.
    if (!gm.ghost || !above || !below) return;
    Ghost* ghost = gm.ghost;
    ember::Localization& loc = ember::Localization::Main();
    // Its place among the options window's rows, under the row above.
    const float y = options_rows::kGhost;
    // The label matches the window's other rows: left column, dim text.
    ui::CreateText(window, "GhostLabel", RectDef::Centered({-330, y}, {420, 90}), loc.Get("Options/Ghost"),
                   46, pal::kTextDim, ember::HAlign::Left);
    ember::Button* button = ui::CreateButton(
        window, "GhostButton", RectDef::Centered({200, y}, {300, kRowHeight}), loc.Get(Ghost::kOnTerm));
    ghost->optionCaption = button->gameObject()->GetComponentInChildren<ember::Text>(true);
    // The option is read at click time, so a change made elsewhere is still flipped correctly.
    button->onClick = [ghost] { ghost->SetOption(!ghost->option); };
    // Called only once optionCaption is set; the button was created with the kOnTerm text whatever
    // the option's value.
    ghost->ShowOption();
    // Splices the button between its neighbours in both directions, replacing above's old navDown
    // and below's old navUp; their other links stay as they were.
    above->navDown = button->gameObject();
    button->navUp = above->gameObject();
    button->navDown = below->gameObject();
    below->navUp = button->gameObject();
}

}  // namespace emberstep
