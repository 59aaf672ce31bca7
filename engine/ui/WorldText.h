#pragma once
// Text placed in the world (the tutorial lines beside the first blocks), with
// the same colour tags as UI text. Sized in world units and rasterised at the
// size it appears on screen, again only when that size or the text changes.
#include <string>

#include "engine/core/Tintable.h"
#include "engine/render/Drawable.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIDrawList.h"

namespace ember {

class WorldText : public Drawable, public Tintable {
public:
    std::string text;
    float fontSize = 0.5f;  // world units per line of text
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool richText = true;
    // Which point of the text block sits on the object's position.
    HAlign alignH = HAlign::Center;
    VAlign alignV = VAlign::Middle;
    float lineSpacing = 1.0f;
    float wrapWidth = 0;  // world units; 0 = lines break only at '\n'
    bool shadow = true;   // readable over any background
    Color shadowColor{0, 0, 0, 0.6f};
    Vec2 shadowOffset{0.04f, -0.04f};  // world units

    void SetText(std::string_view t) {
        if (text != t) text.assign(t.data(), t.size());
    }
    Color GetTint() const override { return color; }
    void SetTint(Color c) override { color = c; }

    // Size of the block in world units.
    Vec2 WorldSize() const;
    const UIRaster& raster() const { return raster_; }

    void Draw(const DrawContext& ctx) override;
    bool GetWorldBounds(WorldBounds& out) const override;
    bool WantsUpdate() const override { return false; }

private:
    TextStyle StyleAt(int pixelSize, float pixelsPerUnit) const;
    UIRaster raster_;
    std::string rasterText_;
    TextStyle key_{0};
    float rasterPixelsPerUnit_ = 0;
    // The last measure before any raster: the layout is asked for every frame (bounds,
    // the tutorial's fade) but changes only with what the text is and how it is set.
    struct Measure {
        std::string text;
        float fontSize = -1, wrapWidth = 0, lineSpacing = 0;
        bool bold = false, richText = false;
        Vec2 size{0, 0};
    };
    mutable Measure measure_;
};

}  // namespace ember
