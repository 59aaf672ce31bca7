/*
 * Reads the colour window's entries from JSON text, checking each one before it is kept.
 * LoadDefault reads the palette file under a size limit and passes its text to LoadText, which
 * does all the parsing. Bad entries are dropped one by one with a warning that gives their
 * position, while a document without a usable window object fails the whole load and leaves the
 * list empty.
 */
#include "game/menus/ColorEntries.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentJson.h"
#include "engine/services/ContentPath.h"
#include "engine/services/Platform.h"
#include "game/flow/ColorPalette.h"

namespace emberstep {

namespace {

using ember::ContentJson;
using nlohmann::json;

// 64 shifted left by 10 is 65536 bytes. The warning in LoadDefault spells this limit out as 64
// KiB, so the two have to change together.
constexpr std::size_t kMaxPaletteBytes = std::size_t(64) << 10;

void Warn(std::string_view source, const std::string& what) {
    ember::Log::Warning("Colour window: " + std::string(source) + ": " + what);
}

bool IsThemeName(std::string_view name) {
    for (std::size_t i = 0; i < ColorPalette::kThemeCount; ++i)
        if (name == ColorPalette::kNames[i]) return true;
    return false;
}

}  // namespace

bool ColorEntries::LoadText(std::string_view text, std::string_view source) {
    // Cleared before parsing, so a failed load leaves no entries from an earlier one.
    entries.clear();
    json doc;
    std::string error;
    if (!ContentJson::Parse(text, doc, error)) {
        Warn(source, error + "; the colour window is empty");
        return false;
    }
    // The end iterator stands in when the document is not an object; the test below turns such a
    // document away before it looks at the iterator.
    auto window = doc.is_object() ? doc.find(kWindowKey) : doc.end();
    if (!doc.is_object() || window == doc.end() || !window->is_object()) {
        Warn(source, std::string("no \"") + kWindowKey + "\" object; the colour window is empty");
        return false;
    }
    const std::pair<const char*, Colors::ColorType> lists[] = {{kPlayerKey, Colors::ColorType::playerColor},
                                                               {kEnemyKey, Colors::ColorType::enemyColor}};
    // The hero's entries land in front of the enemies'. A missing list is skipped without failing
    // the load, so the other one still counts.
    for (const auto& [key, type] : lists) {
        auto list = window->find(key);
        if (list == window->end() || !list->is_array()) {
            Warn(source, std::string(kWindowKey) + "." + key + " is not a list; no entries for it");
            continue;
        }
        // Starts afresh for each list: a colour may appear once for the hero and once for the
        // enemies.
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& e = (*list)[i];
            const std::string where = std::string(kWindowKey) + "." + key + "[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                Warn(source, where + " is " + ContentJson::Describe(e) + ", not an entry; left out");
                continue;
            }
            auto color = e.find("color");
            auto stars = e.find("requiredStar");
            // The type is checked before get, which throws when asked for a string from any other
            // kind of value.
            if (color == e.end() || !color->is_string() || !IsThemeName(color->get<std::string>())) {
                Warn(source, where + ".color is not one of the eight theme colours; left out");
                continue;
            }
            const std::string name = color->get<std::string>();
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
                Warn(source, where + ".color \"" + name + "\" is already in this list; left out");
                continue;
            }
            // The order matters: presence, then integer type, then range. 0 and 3000 pass, while
            // -1, 3001 and 12.5 are left out. Unsigned values are also compared in their own type,
            // without a conversion to signed.
            if (stars == e.end() || !stars->is_number_integer() || stars->get<long long>() < 0 ||
                stars->get<long long>() > kMaxRequiredStar ||
                (stars->is_number_unsigned() &&
                 stars->get<std::uint64_t>() > std::uint64_t(kMaxRequiredStar))) {
                Warn(source, where + ".requiredStar is " +
                                 (stars == e.end() ? std::string("missing") : ContentJson::Describe(*stars)) +
                                 ", not a whole number in 0.." + std::to_string(kMaxRequiredStar) +
                                 "; left out");
                continue;
            }
            // Noted only after every check has passed, so a colour whose first entry had a bad
            // price can still be supplied by a later one.
            seen.push_back(name);
            entries.push_back({type, name, int32_t(stars->get<long long>())});
        }
    }
    // True means that a window was found, even if every entry in it was left out.
    return true;
}

bool ColorEntries::LoadDefault() {
    const std::string path = ember::ContentDirectory() + "/palette.json";
    std::string text;
    if (ember::platform::ReadWholeFile(path, text, kMaxPaletteBytes) != ember::platform::ReadStatus::Ok) {
        Warn(path,
             "cannot be read (missing, not a regular file, or larger than 64 KiB); the colour window is "
             "empty");
        return false;
    }
    return LoadText(text, path);
}

}  // namespace emberstep
