/*
 * Paints sprites through their callbacks, packs them into fixed-size pages and serves them by
 * name. The constructor and Add both feed Pack, which places each cell on a shelf, copies its
 * pixels into a page and records its region, UVs and outline. Shelf positions persist between Pack
 * calls, so additions continue where the last call stopped and leave earlier sprites in place.
 * Each Sprite has its own heap allocation, so pointers handed out survive growth of the list.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace ember {

namespace {
constexpr int kPadding = 2;  // transparent gutter so linear filtering never bleeds
// Outlines that keep more of the rectangle than this are not worth their triangles.
constexpr float kMostOutlineArea = 0.95f;

// Keeps the part of the convex polygon where a * x + b * y <= c.
void ClipTo(std::vector<Vec2>& poly, float a, float b, float c) {
    std::vector<Vec2> out;
    out.reserve(poly.size() + 1);
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        const float dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
        // A corner exactly on the line is kept here; the strict tests below add no crossing for
        // it, so it is not doubled.
        if (dp <= 0) out.push_back(p);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            // The signs differ, so the divisor cannot be zero: dp = -1 and dq = 3 give t = 0.25, a
            // quarter of the way from p to q.
            const float t = dp / (dp - dq);
            out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
        }
    }
    poly.swap(out);
}

// An octagon (axis bounds and diagonal cuts) around every texel a linear filter can
// read: texel (x, y), centred at (x + 0.5, y + 0.5), weighs on sample points less
// than one texel away on each axis. Coordinates are texels, y down, until the end.
void Outline(const Image& cell, Sprite& s) {
    const int w = cell.width, h = cell.height;
    // Ranges start inverted, beyond any texel's value, so the first visible texel sets both ends.
    // S is x + y and T is x - y, the two diagonals.
    int minX = w, maxX = -1, minY = h, maxY = -1;
    int minS = w + h, maxS = -1, minT = w, maxT = -h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (cell.At(x, y)[3] == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            minS = std::min(minS, x + y);
            maxS = std::max(maxS, x + y);
            minT = std::min(minT, x - y);
            maxT = std::max(maxT, x - y);
        }
    if (maxX < 0) return;
    // A sliver more than the footprint, so rounding never cuts into it.
    const float e = 1.0f / 64.0f;
    const float x0 = std::max(0.0f, float(minX) - 0.5f - e), x1 = std::min(float(w), float(maxX) + 1.5f + e);
    const float y0 = std::max(0.0f, float(minY) - 0.5f - e), y1 = std::min(float(h), float(maxY) + 1.5f + e);
    std::vector<Vec2> poly{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Each bound comes from a corner of the footprint: x + 1.5 plus y + 1.5 gives maxS + 3, x -
    // 0.5 plus y - 0.5 gives minS - 1, and the x - y cuts reach 2 past either end.
    ClipTo(poly, 1, 1, float(maxS) + 3 + e);
    ClipTo(poly, -1, -1, 1 - float(minS) + e);
    ClipTo(poly, 1, -1, float(maxT) + 2 + e);
    ClipTo(poly, -1, 1, 2 - float(minT) + e);
    std::vector<Vec2> corners;
    for (const Vec2& p : poly)
        if (corners.empty() || std::fabs(p.x - corners.back().x) + std::fabs(p.y - corners.back().y) > 1e-3f)
            corners.push_back(p);
    // The loop above compares each corner with the one before it, so the closing pair, last
    // against first, is checked here.
    while (corners.size() > 1 && std::fabs(corners.front().x - corners.back().x) +
                                         std::fabs(corners.front().y - corners.back().y) <=
                                     1e-3f)
        corners.pop_back();
    if (corners.size() < 3 || corners.size() > size_t(Sprite::kMaxOutline)) return;
    // Shoelace sum, twice the signed area. In a 64 x 64 cell an outline of 3072 square texels
    // gives 0.75 and is kept; an uncut rectangle gives 1 and is dropped.
    float twice = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec2 p = corners[i], q = corners[(i + 1) % corners.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    const float area = std::fabs(twice) * 0.5f / (float(w) * float(h));
    if (area > kMostOutlineArea) return;
    // Stored as fractions of the cell with y up, so the top edge, y = 0, becomes 1.
    for (size_t i = 0; i < corners.size(); ++i)
        s.outline[i] = {corners[i].x / float(w), 1.0f - corners[i].y / float(h)};
    s.outlineCount = int(corners.size());
    s.outlineArea = area;
}

// all_of is true for an empty range, so the size test keeps an empty cell from counting as solid.
bool AllOpaqueWhite(const Image& cell) {
    return cell.width > 0 && cell.height > 0 &&
           std::all_of(cell.pixels.begin(), cell.pixels.end(), [](uint8_t v) { return v == 255; });
}
}  // namespace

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
    // Caller definitions using either reserved name are dropped without a warning.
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
    // Linear sprites come first, so adding nearest ones never moves them.
    std::vector<size_t> order(defs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const bool nearA = defs[a].filter == TextureFilter::Nearest,
                   nearB = defs[b].filter == TextureFilter::Nearest;
        if (nearA != nearB) return nearB;
        return defs[a].height > defs[b].height;
    });
    for (size_t oi : order) {
        SpriteDef& d = defs[oi];
        Shelf& shelf = shelves_[size_t(d.filter)];
        // A side is cut to 1020 at most, leaving a gutter at both page edges; the painter then
        // gets the smaller image.
        int w = std::min(d.width, kPageSize - 2 * kPadding), h = std::min(d.height, kPageSize - 2 * kPadding);
        // With sprites 64 wide, x runs 2, 68 and so on to 926; the sixteenth, at 992, would pass
        // 1024 and starts a new shelf.
        if (shelf.page < 0 || shelf.x + w + kPadding > kPageSize) {
            shelf.x = kPadding;
            shelf.y += shelf.h + kPadding;
            shelf.h = 0;
        }
        // Tested after the shelf change so that it sees the new y. It also catches a taller sprite
        // from a later call that fits the open shelf's width but not the height left.
        if (shelf.page < 0 || shelf.y + h + kPadding > kPageSize) {
            pages_.emplace_back(kPageSize, kPageSize);
            pageFilters_.push_back(d.filter);
            shelf.page = int(pages_.size()) - 1;
            shelf.x = shelf.y = kPadding;
            shelf.h = 0;
        }
        // A separate cell keeps the painter off neighbouring sprites and lets the outline and
        // solid tests read this one alone.
        Image cell(w, h);
        if (d.paint) d.paint(cell);
        // Taken after emplace_back, which may move the images.
        Image& page = pages_[size_t(shelf.page)];
        for (int y = 0; y < h; ++y)
            std::copy(cell.At(0, y), cell.At(0, y) + size_t(w) * 4, page.At(shelf.x, shelf.y + y));
        auto s = std::make_unique<Sprite>();
        s->name = d.name;
        s->page = shelf.page;
        s->region = {shelf.x, shelf.y, w, h};
        s->uvMin = {float(shelf.x) / kPageSize, float(shelf.y) / kPageSize};
        s->uvMax = {float(shelf.x + w) / kPageSize, float(shelf.y + h) / kPageSize};
        s->pivot = d.pivot;
        s->pixelsPerUnit = d.pixelsPerUnit;
        s->blend = d.blend;
        Outline(cell, *s);
        s->solid = AllOpaqueWhite(cell);
        byName_[s->name] = s.get();
        sprites_.push_back(std::move(s));
        shelf.x += w + kPadding;
        // A later call can put a taller sprite on the open shelf, so the height must be able to
        // grow.
        shelf.h = std::max(shelf.h, h);
    }
    ++revision_;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// The constructor packs the fallback, so callers get a usable sprite even for an unknown name.
const Sprite* SpriteAtlas::Get(std::string_view name) const {
    if (const Sprite* s = Find(name)) return s;
    Log::WarningOnce("sprite:" + std::string(name),
                     "sprite atlas: unknown sprite \"" + std::string(name) + "\"");
    return fallback_;
}

// Names come in packing order, not the order given: within one call, linear before nearest, then
// tallest first.
std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (auto& s : sprites_) names.push_back(s->name);
    return names;
}

const Sprite* GetSprite(std::string_view name) {
    return SpriteAtlas::Default().Get(name);
}

}  // namespace ember
