/*
 * Builds ready-wired UI objects: each creator makes a scene object, adds its components, fills in
 * their fields and returns the main component. Elements under a parent go through CreateElement,
 * which places them by a RectDef; images and texts build on it, and buttons, sliders and windows
 * build on those. Canvases are made straight in the scene and have no RectDef. The pointers
 * returned are plain pointers to components attached to scene objects.
 */
#include "engine/ui/UIFactory.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"

namespace ember::ui {

namespace {
RectTransform* Place(GameObject* g, const RectDef& r) {
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = r.anchorMin;
    rt->anchorMax = r.anchorMax;
    rt->pivot = r.pivot;
    rt->anchoredPosition = r.position;
    rt->sizeDelta = r.size;
    return rt;
}
}  // namespace

Canvas* CreateCanvas(Scene& scene, std::string name, int sortOrder) {
    EventSystem::Get(scene);
    GameObject* g = scene.CreateObject(std::move(name));
    auto* c = g->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
}

RectTransform* CreateElement(Transform* parent, std::string name, const RectDef& rect) {
    // The new object joins the parent's own scene, so parent must not be null and must already
    // belong to one.
    GameObject* g = parent->gameObject()->scene().CreateObject(std::move(name), parent);
    return Place(g, rect);
}

UIImage* CreateImage(Transform* parent, std::string name, const RectDef& rect, Color color,
                     float cornerRadius, std::string_view sprite) {
    RectTransform* rt = CreateElement(parent, std::move(name), rect);
    auto* img = rt->gameObject()->AddComponent<UIImage>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    // Copied by pointer and length, because a string_view need not end in a zero.
    img->sprite.assign(sprite.data(), sprite.size());
    return img;
}

Text* CreateText(Transform* parent, std::string name, const RectDef& rect, std::string_view text,
                 float fontSize, Color color, HAlign h, VAlign v) {
    RectTransform* rt = CreateElement(parent, std::move(name), rect);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignH = h;
    t->alignV = v;
    return t;
}

Button* CreateButton(Transform* parent, std::string name, const RectDef& rect, std::string_view label,
                     std::function<void()> onClick, Color color) {
    UIImage* img = CreateImage(parent, std::move(name), rect, color, UIPalette::kButtonRadius);
    GameObject* g = img->gameObject();
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = img;
    b->onClick = std::move(onClick);
    // An empty label adds no child at all, so code looking for "Label" must allow for its absence.
    if (!label.empty()) {
        Text* t = CreateText(g->transform(), "Label", RectDef::Fill(8), label, 40);
        t->bold = true;
        t->autoFit = true;
        t->minFontSize = 14;
        t->maxFontSize = 40;
    }
    return b;
}

Slider* CreateSlider(Transform* parent, std::string name, const RectDef& rect, float value,
                     std::function<void(float)> onChange) {
    RectTransform* root = CreateElement(parent, std::move(name), rect);
    GameObject* g = root->gameObject();
    // Taken from the rect's size, not from a finished layout. A height of 50 gives a track 18
    // thick with radius 9, and a 50 by 50 handle with radius 25, a full circle.
    float h = rect.size.y;
    // The root's graphic is an invisible hit area the height of the handle.
    auto* hit = g->AddComponent<UIImage>();
    hit->color = {1, 1, 1, 0};
    UIImage* track =
        CreateImage(g->transform(), "Track", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, h * 0.36f}},
                    UIPalette::kTrack, h * 0.18f);
    // Track, fill and handle all opt out of raycasts, which leaves the pointer to the root's hit
    // area.
    track->raycastTarget = false;
    UIImage* fill =
        CreateImage(g->transform(), "Fill", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, h * 0.36f}},
                    UIPalette::kAccent, h * 0.18f);
    fill->raycastTarget = false;
    UIImage* handle =
        CreateImage(g->transform(), "Handle", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {h, h}},
                    UIPalette::kText, h * 0.5f);
    handle->raycastTarget = false;
    auto* s = g->AddComponent<Slider>();
    s->targetGraphic = handle;
    s->fillImage = fill;
    s->handle = handle->rectTransform();
    // Set once the fill and handle are wired, and before the callback is stored, so onChange
    // cannot run for the starting value.
    s->SetValueWithoutNotify(value);
    s->onValueChanged = std::move(onChange);
    return s;
}

UIWindow* CreateWindow(Transform* parent, std::string name, const RectDef& rect, Color background,
                       bool shown) {
    UIImage* bg = CreateImage(parent, std::move(name), rect, background, UIPalette::kRadius);
    auto* w = bg->gameObject()->AddComponent<UIWindow>();
    // Hidden only after the window component is attached; the caller still gets a valid pointer to
    // show it later.
    if (!shown) bg->gameObject()->SetActive(false);
    return w;
}

Transform* Of(Canvas* c) {
    return c->transform();
}
Transform* Of(UIWindow* w) {
    return w->transform();
}

}  // namespace ember::ui
