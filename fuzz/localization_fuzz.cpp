// libFuzzer target: language tables. Any bytes parse without crashing, and every
// text of a table that is accepted fills in its parameters and splits into lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/services/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        ember::Log::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ember::Localization::Table table;
    if (!ember::Localization::ParseTable(text, "fuzz.json", table)) {
        if (!table.empty()) std::abort();
        return 0;
    }
    const ember::LocParam params[] = {{"Amount", "12"}, {"A", "{B}"}, {"B", ""}};
    std::string out;
    for (const auto& [term, value] : table) {
        if (value.find('\r') != std::string::npos) std::abort();  // line breaks are kept as newlines only
        ember::Localization::ApplyParams(value, params, out);
        (void)ember::Localization::SplitLines(out);
    }
    return 0;
}
