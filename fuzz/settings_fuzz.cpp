// Feeds arbitrary bytes to the settings file reader. Whatever it accepts must
// write back to text that reads as the same values: a file the game once read
// must survive its next save unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ember::SettingsValues values;
    if (!ember::ParseSettingsText(text, values)) {
        if (!values.empty()) std::abort();  // a refused file must leave nothing behind
        return 0;
    }
    ember::SettingsValues again;
    if (!ember::ParseSettingsText(ember::SerializeSettings(values), again)) std::abort();
    // The reader accepts only valid UTF-8, so the writer's repair of bad bytes never
    // applies here and kinds, numbers and texts must all come back exactly.
    if (again != values) std::abort();
    return 0;
}
