/*
 * Turns the palette's JSON text into gradients and copies them into the controller's fields.
 * LoadDefault reads the file and hands its text to LoadText, which checks each entry by itself: a
 * bad one costs a warning and keeps what the palette held, while the others still load. ApplyTo
 * then writes the whole set to the controller through tables of member pointers, so those tables
 * and the name lists in the header must keep the same order. Find looks a name up in the palette
 * itself, ThemeField in a controller.
 */
#include "game/flow/ColorPalette.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentJson.h"
#include "engine/services/ContentPath.h"
#include "engine/services/Platform.h"
#include "game/flow/GameManager.h"

namespace emberstep {
namespace {

using ember::ContentJson;
using nlohmann::json;

// 64 << 10 is 65536 bytes, the 64 KiB that LoadDefault's warning quotes; change both together.
constexpr std::size_t kMaxPaletteBytes = std::size_t(64) << 10;

// The controller's field of each name, in the order of kNames.
constexpr std::array<ember::ColorGradient GameManager::*, ColorPalette::kCount> kFields{
    &GameManager::Blue, &GameManager::Red,    &GameManager::Green, &GameManager::Yellow, &GameManager::Purple,
    &GameManager::Pink, &GameManager::Orange, &GameManager::Grey,  &GameManager::White,  &GameManager::Black};

// The controller's field of each safe role, in the order of kSafeRoles.
constexpr std::array<ember::ColorGradient GameManager::*, ColorPalette::kSafeCount> kSafeFields{
    &GameManager::SafeHero, &GameManager::SafeEnemy, &GameManager::SafeHazard, &GameManager::SafeItem,
    &GameManager::SafeGlass};

void Warn(std::string_view source, const std::string& what) {
    ember::Log::Warning("Palette: " + std::string(source) + ": " + what);
}

// [r, g, b] or [r, g, b, a], whole numbers 0 to 255; empty when it is one.
std::string ReadColor(const json& v, ember::Color& out) {
    // The size is checked first because the loop below writes one slot of c for each element, and
    // c has four.
    if (!v.is_array() || v.size() < 3 || v.size() > 4)
        return "is " + ContentJson::Describe(v) + ", not a list of 3 or 4 channels";
    // Alpha starts at 255, so a list of three such as [255, 128, 0] gives an opaque colour.
    int c[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& ch = v[i];
        // A number written with a fraction, even 3.0, is refused here, since JSON reads it as a
        // float and not an integer.
        if (!ch.is_number_integer() || ch.get<long long>() < 0 || ch.get<long long>() > 255 ||
            (ch.is_number_unsigned() && ch.get<std::uint64_t>() > 255))
            return "channel " + std::to_string(i) + " is " + ContentJson::Describe(ch) +
                   ", not a whole number in 0..255";
        c[i] = int(ch.get<long long>());
    }
    // Reached only once every channel has passed, so a refused colour leaves out untouched.
    out = ember::Color::FromBytes(c[0], c[1], c[2], c[3]);
    return {};
}

// A gradient {"min": [...], "max": [...]}; empty when it is one, else what is wrong.
std::string ReadGradient(const json& v, ember::ColorGradient& g) {
    if (!v.is_object()) return "is " + ContentJson::Describe(v) + ", not {\"min\": [...], \"max\": [...]}";
    for (const char* end : {"min", "max"}) {
        auto e = v.find(end);
        if (e == v.end()) return std::string("has no \"") + end + "\"";
        // The second letter tells the ends apart: 'i' in "min", 'a' in "max". A good min is
        // already stored when max fails, so on an error g may be half filled and the caller must
        // drop it.
        if (std::string f = ReadColor(*e, end[1] == 'i' ? g.min : g.max); !f.empty())
            return std::string("\"") + end + "\" " + f;
    }
    return {};
}

}  // namespace

// The result tells only whether the text was a JSON object. Missing or faulty colours are warned
// about and still give true, even if none could be read.
bool ColorPalette::LoadText(std::string_view text, std::string_view source) {
    json doc;
    std::string error;
    if (!ContentJson::Parse(text, doc, error)) {
        Warn(source, error + "; every colour left white");
        return false;
    }
    if (!doc.is_object()) {
        Warn(source, "expected an object of colours; every colour left white");
        return false;
    }
    for (std::size_t i = 0; i < kCount; ++i) {
        const char* name = kNames[i];
        auto it = doc.find(name);
        if (it == doc.end()) {
            Warn(source, std::string("\"") + name + "\" is missing; left white");
            continue;
        }
        // A fresh gradient for each name keeps a half-read one out of the palette; it is copied
        // over only after both ends are good.
        ember::ColorGradient g;
        if (const std::string fault = ReadGradient(*it, g); !fault.empty()) {
            Warn(source, std::string("\"") + name + "\" " + fault + "; left white");
            continue;
        }
        colors[i] = g;
    }
    auto safeSet = doc.find(kSafeKey);
    if (safeSet == doc.end() || !safeSet->is_object()) {
        Warn(source, std::string("\"") + kSafeKey + "\" is missing or not an object; its colours left white");
    } else {
        for (std::size_t i = 0; i < kSafeCount; ++i) {
            auto it = safeSet->find(kSafeRoles[i]);
            ember::ColorGradient g;
            const std::string fault = it == safeSet->end() ? std::string("is missing") : ReadGradient(*it, g);
            if (!fault.empty()) {
                Warn(source, std::string(kSafeKey) + "." + kSafeRoles[i] + " " + fault + "; left white");
                continue;
            }
            safe[i] = g;
        }
    }
    // Catches misspelt names, which would otherwise show only as a missing colour. Only the top
    // level is checked, not the roles inside the safe set.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The colour window's entries share the file (ColorEntries reads them).
        if (it.key() == "note" || it.key() == "window" || it.key() == kSafeKey) continue;
        bool known = false;
        for (const char* n : kNames) known = known || it.key() == n;
        if (!known) Warn(source, "unknown colour \"" + ContentJson::Excerpt(it.key()) + "\" ignored");
    }
    return true;
}

bool ColorPalette::LoadDefault() {
    const std::string path = ember::ContentDirectory() + "/palette.json";
    std::string text;
    if (ember::platform::ReadWholeFile(path, text, kMaxPaletteBytes) != ember::platform::ReadStatus::Ok) {
        Warn(path,
             "cannot be read (missing, not a regular file, or larger than 64 KiB); every colour left white");
        return false;
    }
    return LoadText(text, path);
}

// The pointer leads into this palette, so it lasts no longer than the palette does and shows the
// new value after another load.
const ember::ColorGradient* ColorPalette::Find(std::string_view name) const {
    for (std::size_t i = 0; i < kCount; ++i)
        if (name == kNames[i]) return &colors[i];
    return nullptr;
}

// Stops at kThemeCount, so "White" and "Black" give null although the controller has fields for
// them. The pointer leads into gm and follows a later ApplyTo.
const ember::ColorGradient* ColorPalette::ThemeField(const GameManager& gm, std::string_view name) {
    for (std::size_t i = 0; i < kThemeCount; ++i)
        if (name == kNames[i]) return &(gm.*kFields[i]);
    return nullptr;
}

// Overwrites all the palette fields, including those whose colour failed to load, so load the
// palette before applying it.
void ColorPalette::ApplyTo(GameManager& gm) const {
    for (std::size_t i = 0; i < kCount; ++i) gm.*kFields[i] = colors[i];
    for (std::size_t i = 0; i < kSafeCount; ++i) gm.*kSafeFields[i] = safe[i];
}

}  // namespace emberstep
