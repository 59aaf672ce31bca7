#pragma once
// A scene with one canvas and helpers to place elements in reference units.
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"

namespace ember::uitest {

struct UIScene {
    Scene scene;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;

    UIScene() {
        canvas = ui::CreateCanvas(scene, "Canvas");
        events = scene.GetSystem<EventSystem>();
    }
    Transform* root() const { return canvas->transform(); }
    // An image with its bottom-left corner at (x, y) in reference units.
    UIImage* Box(std::string name, float x, float y, float w, float h, Transform* parent = nullptr) {
        return ui::CreateImage(parent ? parent : root(), std::move(name), RectDef::At({0, 0}, {x, y}, {w, h}),
                               {1, 1, 1, 1});
    }
    Button* ButtonAt(std::string name, float x, float y, float w, float h, int* clicks = nullptr) {
        Button* b = ui::CreateButton(root(), std::move(name), RectDef::At({0, 0}, {x, y}, {w, h}), "");
        if (clicks) b->onClick = [clicks] { ++*clicks; };
        return b;
    }
    // Reference point (y up) to window pixels with the current view.
    Vec2 Screen(float x, float y) const { return canvas->ToScreen(Vec2{x, y}); }
};

}  // namespace ember::uitest
