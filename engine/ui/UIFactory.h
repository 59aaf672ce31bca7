#pragma once
// Builders for the usual UI pieces, so game code and templates can write
// `auto* b = ui::CreateButton(panel, "StartButton", rect, "Start", onClick)`.
// Every element is a GameObject with a RectTransform under its parent.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/TextLayout.h"

namespace ember {

class Scene;
class Transform;
class GameObject;
class RectTransform;
class Canvas;
class UIImage;
class Text;
class Button;
class Slider;
class UIWindow;

// The default look: dark translucent panels, light text, an ember accent.
namespace UIPalette {
constexpr Color kPanel{0.07f, 0.08f, 0.13f, 0.88f};
constexpr Color kPanelLight{0.15f, 0.17f, 0.25f, 0.95f};
constexpr Color kButton{0.22f, 0.25f, 0.36f, 1.0f};
constexpr Color kAccent{0.98f, 0.52f, 0.20f, 1.0f};
constexpr Color kAccentDark{0.62f, 0.25f, 0.10f, 1.0f};
constexpr Color kText{0.95f, 0.95f, 0.97f, 1.0f};
constexpr Color kTextDim{0.66f, 0.69f, 0.78f, 1.0f};
constexpr Color kTrack{0.04f, 0.05f, 0.08f, 0.9f};
constexpr Color kGood{0.36f, 0.85f, 0.45f, 1.0f};
constexpr Color kBad{0.92f, 0.28f, 0.30f, 1.0f};
constexpr float kRadius = 18.0f;  // panels
constexpr float kButtonRadius = 14.0f;
}  // namespace UIPalette

// Placement of a new element (see RectTransform for the meaning of each field).
struct RectDef {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};

    // Anchored at one point of the parent, pivot at the same point.
    static RectDef At(Vec2 anchor, Vec2 position, Vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    static RectDef Centered(Vec2 position, Vec2 size) { return At({0.5f, 0.5f}, position, size); }
    // Fills the parent, inset by `inset` on every side.
    static RectDef Fill(float inset = 0) {
        return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
    }
};

namespace ui {

// A root object with a Canvas (and the scene's EventSystem).
Canvas* CreateCanvas(Scene& scene, std::string name, int sortOrder = 0);
// An empty element (a group to show or hide together).
RectTransform* CreateElement(Transform* parent, std::string name, const RectDef& rect);
UIImage* CreateImage(Transform* parent, std::string name, const RectDef& rect, Color color,
                     float cornerRadius = 0, std::string_view sprite = {});
Text* CreateText(Transform* parent, std::string name, const RectDef& rect, std::string_view text,
                 float fontSize = 36, Color color = UIPalette::kText, HAlign h = HAlign::Center,
                 VAlign v = VAlign::Middle);
// A rounded button with a centred label child named "Label".
Button* CreateButton(Transform* parent, std::string name, const RectDef& rect, std::string_view label,
                     std::function<void()> onClick = {}, Color color = UIPalette::kButton);
// Track, fill and handle children ("Track", "Fill", "Handle"); 0..10 whole numbers.
Slider* CreateSlider(Transform* parent, std::string name, const RectDef& rect, float value = 0,
                     std::function<void(float)> onChange = {});
// A rounded panel that is shown and hidden by name; hidden when `shown` is false.
UIWindow* CreateWindow(Transform* parent, std::string name, const RectDef& rect,
                       Color background = UIPalette::kPanel, bool shown = false);

Transform* Of(Canvas* c);
Transform* Of(UIWindow* w);

}  // namespace ui

}  // namespace ember
