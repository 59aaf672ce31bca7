/*
 * Turns the price file into one checked list per upgrade kind. LoadDefault reads the file with a
 * size limit and hands its text to LoadText, which parses it and passes each known field through
 * ReadList. Faults are contained per field: a bad list stays empty and is warned about while the
 * others load. Only an unreadable file, a parse error or a document that is no object makes
 * loading fail as a whole.
 */
#include "game/menus/UpgradePrices.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentJson.h"
#include "engine/services/ContentPath.h"
#include "engine/services/Platform.h"
#include "game/meta/SaveData.h"

namespace emberstep {

namespace {
using ember::ContentJson;
using nlohmann::json;

// 16384 bytes; the warning in LoadDefault spells this limit out as 16 KiB, so change both
// together.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 10;

void Warn(std::string_view source, const std::string& what) {
    ember::Log::Warning("Upgrades: " + std::string(source) + ": " + what);
}

// Empty when `v` is a list the kind may have; otherwise why not.
std::string ReadList(const json& v, Upgrades::UpgradeType t, std::vector<int32_t>& out) {
    // On a fault `out` may already hold the prices before the bad one, so it is usable only when
    // the returned text is empty.
    const std::size_t most = UpgradePrices::MaxLength(t);
    const bool refund = t == Upgrades::UpgradeType::Refund;
    if (!v.is_array()) return "is " + ContentJson::Describe(v) + ", not a list of prices";
    // The refund needs exactly one element. Other kinds may have fewer than the limit, even none,
    // which passes without a warning and offers nothing.
    if (refund ? v.size() != 1 : v.size() > most)
        return "has " + std::to_string(v.size()) + " prices, " +
               (refund ? std::string("not exactly 1 (the fee)")
                       : "more than the limit of " + std::to_string(most));
    // A refund may be free, but an upgrade costs at least 1.
    const long long least = refund ? 0 : 1;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& p = v[i];
        // Numbers written with a fraction, even 3.0, are not integers to the parser and are
        // refused. Unsigned values are compared before the conversion to long long, which could
        // not hold the largest of them. So 250 passes, 1000001 fails, and 0 passes only as the
        // refund's fee.
        if (!p.is_number_integer() ||
            (p.is_number_unsigned() && p.get<std::uint64_t>() > UpgradePrices::kMaxPrice) ||
            p.get<long long>() < least || p.get<long long>() > UpgradePrices::kMaxPrice)
            return "[" + std::to_string(i) + "] is " + ContentJson::Describe(p) + ", not a whole number in " +
                   std::to_string(least) + ".." + std::to_string(UpgradePrices::kMaxPrice);
        out.push_back(int32_t(p.get<long long>()));
    }
    return {};
}
}  // namespace

std::size_t UpgradePrices::MaxLength(Upgrades::UpgradeType t) {
    switch (t) {
        case Upgrades::UpgradeType::Flying:
            return std::size_t(SaveData::kMaxFlyingLevel);
        case Upgrades::UpgradeType::Refund:
            return 1;
        default:
            return kMaxLevels;
    }
}

bool UpgradePrices::LoadText(std::string_view text, std::string_view source) {
    // Cleared before parsing, so a failed reload leaves no earlier prices in force.
    for (auto& l : lists) l.clear();
    json doc;
    std::string error;
    if (!ContentJson::Parse(text, doc, error)) {
        Warn(source, error + "; nothing can be bought");
        return false;
    }
    if (!doc.is_object()) {
        Warn(source, "expected an object of price lists; nothing can be bought");
        return false;
    }
    // The index serves as field name, enum value and list slot at once, so kFields has to keep the
    // order of UpgradeType.
    for (std::size_t i = 0; i < kKinds; ++i) {
        auto it = doc.find(kFields[i]);
        if (it == doc.end()) {
            Warn(source, std::string("\"") + kFields[i] + "\" is missing; that entry offers nothing");
            continue;
        }
        std::vector<int32_t> list;
        if (std::string why = ReadList(*it, Upgrades::UpgradeType(i), list); !why.empty()) {
            Warn(source, std::string("\"") + kFields[i] + "\" " + why + "; that entry offers nothing");
            continue;
        }
        lists[i] = std::move(list);
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // "note" is accepted as free text; any other unknown key, such as a misspelt kind, is
        // reported but does no harm to the rest.
        if (it.key() == "note") continue;
        bool known = false;
        for (const char* n : kFields) known = known || it.key() == n;
        if (!known) Warn(source, "unknown field \"" + ContentJson::Excerpt(it.key()) + "\" ignored");
    }
    // True means only that the text was an object; single lists may still be empty.
    return true;
}

bool UpgradePrices::LoadDefault() {
    const std::string path = ember::ContentDirectory() + "/upgrades.json";
    std::string text;
    if (ember::platform::ReadWholeFile(path, text, kMaxFileBytes) != ember::platform::ReadStatus::Ok) {
        Warn(path,
             "cannot be read (missing, not a regular file, or larger than 16 KiB); nothing can be bought");
        // LoadText is not reached on this path, so the old lists are dropped here.
        for (auto& l : lists) l.clear();
        return false;
    }
    return LoadText(text, path);
}

}  // namespace emberstep
