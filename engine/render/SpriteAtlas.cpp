#include "engine/render/SpriteAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ember {

namespace {
constexpr int kPadding = 2;  // transparent gutter so linear filtering never bleeds
}

SpriteAtlas::SpriteAtlas(std::vector<SpriteDef> defs) {
    // The two sprites every drawer relies on come first.
    std::vector<SpriteDef> base;
    base.push_back({std::string(kWhiteName), 8, 8, 64.0f, {0.5f, 0.5f}, BlendMode::Alpha, [](Image& img) {
                        std::fill(img.pixels.begin(), img.pixels.end(), uint8_t(255));
                    }});
    base.push_back(
        {std::string(kFallbackName), 64, 64, 64.0f, {0.5f, 0.5f}, BlendMode::Alpha, [](Image& img) {
             for (int y = 0; y < img.height; ++y)
                 for (int x = 0; x < img.width; ++x) {
                     uint8_t* p = img.At(x, y);
                     bool on = ((x / 16) + (y / 16)) % 2 == 0;
                     p[0] = 255;
                     p[1] = on ? 0 : 255;
                     p[2] = 255;
                     p[3] = 255;
                 }
         }});
    for (auto& d : defs)
        if (d.name != kWhiteName && d.name != kFallbackName) base.push_back(std::move(d));
    Pack(base);
    white_ = Find(kWhiteName);
    fallback_ = Find(kFallbackName);
}

SpriteAtlas& SpriteAtlas::Default() {
    static SpriteAtlas atlas;
    return atlas;
}

void SpriteAtlas::Add(std::vector<SpriteDef> defs) {
    std::vector<SpriteDef> fresh;
    for (auto& d : defs) {
        if (Has(d.name)) {
            Log::Warning("sprite atlas: sprite \"" + d.name + "\" already exists");
            continue;
        }
        fresh.push_back(std::move(d));
    }
    Pack(fresh);
}

void SpriteAtlas::Pack(std::vector<SpriteDef>& defs) {
    // Tallest first keeps shelves tight; ties keep the given order so packing is stable.
    std::vector<size_t> order(defs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return defs[a].height > defs[b].height; });
    for (size_t oi : order) {
        SpriteDef& d = defs[oi];
        int w = std::min(d.width, kPageSize - 2 * kPadding), h = std::min(d.height, kPageSize - 2 * kPadding);
        if (pages_.empty() || shelfX_ + w + kPadding > kPageSize) {
            shelfX_ = kPadding;
            shelfY_ += shelfH_ + kPadding;
            shelfH_ = 0;
        }
        if (pages_.empty() || shelfY_ + h + kPadding > kPageSize) {
            pages_.emplace_back(kPageSize, kPageSize);
            shelfX_ = shelfY_ = kPadding;
            shelfH_ = 0;
        }
        Image cell(w, h);
        if (d.paint) d.paint(cell);
        Image& page = pages_.back();
        for (int y = 0; y < h; ++y)
            std::copy(cell.At(0, y), cell.At(0, y) + size_t(w) * 4, page.At(shelfX_, shelfY_ + y));
        auto s = std::make_unique<Sprite>();
        s->name = d.name;
        s->page = int(pages_.size()) - 1;
        s->region = {shelfX_, shelfY_, w, h};
        s->uvMin = {float(shelfX_) / kPageSize, float(shelfY_) / kPageSize};
        s->uvMax = {float(shelfX_ + w) / kPageSize, float(shelfY_ + h) / kPageSize};
        s->pivot = d.pivot;
        s->pixelsPerUnit = d.pixelsPerUnit;
        s->blend = d.blend;
        byName_[s->name] = s.get();
        sprites_.push_back(std::move(s));
        shelfX_ += w + kPadding;
        shelfH_ = std::max(shelfH_, h);
    }
    ++revision_;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const Sprite* SpriteAtlas::Get(std::string_view name) const {
    if (const Sprite* s = Find(name)) return s;
    Log::WarningOnce("sprite:" + std::string(name),
                     "sprite atlas: unknown sprite \"" + std::string(name) + "\"");
    return fallback_;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (auto& s : sprites_) names.push_back(s->name);
    return names;
}

const Sprite* GetSprite(std::string_view name) {
    return SpriteAtlas::Default().Get(name);
}

}  // namespace ember
