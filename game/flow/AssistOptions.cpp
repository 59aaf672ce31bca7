/*
 * Keeps the assist options in step with the settings store. Load passes each key through
 * ReadChoice, which accepts only listed values and repairs the rest, while Save writes the current
 * values back as whole numbers. ReadChoice treats the first listed value as the default, so the
 * order of each list matters.
 */
#include "game/flow/AssistOptions.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/meta/SaveData.h"

namespace emberstep {

namespace {
// A stored whole number from `allowed`, or the first of them with a warning.
template <std::size_t N>
int32_t ReadChoice(ember::SettingsStore& store, const char* key, const std::array<int32_t, N>& allowed,
                   const char* allowedText, bool& wrote) {
    if (!store.HasKey(key)) {
        store.SetInt(key, allowed[0]);
        wrote = true;
        return allowed[0];
    }
    // INT_MIN serves as the mark of an unreadable value, as no list offers it.
    const int v = store.GetInt(key, INT_MIN);
    if (std::find(allowed.begin(), allowed.end(), v) != allowed.end()) return v;
    const std::string was = v == INT_MIN ? std::string("not a whole number") : std::to_string(v);
    ember::Log::Warning(std::string("options: ") + ember::SettingsStore::kFileName + " \"" + key + "\" is " +
                        was + ", not one of " + allowedText + "; " + std::to_string(allowed[0]) + " used");
    store.SetInt(key, allowed[0]);
    wrote = true;
    return allowed[0];
}

constexpr std::array<int32_t, 2> kSwitch{0, 1};
}  // namespace

void AssistOptions::StepSpeed() {
    const auto it = std::find(kSpeeds.begin(), kSpeeds.end(), speedPercent);
    // Steps 100 to 80 to 60 and back to 100; a speed outside the list also returns to 100.
    speedPercent = (it == kSpeeds.end() || it + 1 == kSpeeds.end()) ? kSpeeds[0] : *(it + 1);
}

bool AssistOptions::Load(ember::SettingsStore& store) {
    // Shared by the three reads and only ever raised, so one repaired key is enough to report a
    // change.
    bool wrote = false;
    speedPercent = ReadChoice(store, settings_key::GameSpeed, kSpeeds, "100, 80, 60", wrote);
    extraJump = ReadChoice(store, settings_key::ExtraJump, kSwitch, "0, 1", wrote) == 1;
    holdToFly = ReadChoice(store, settings_key::HoldToFly, kSwitch, "0, 1", wrote) == 1;
    return wrote;
}

void AssistOptions::Save(ember::SettingsStore& store) const {
    store.SetInt(settings_key::GameSpeed, speedPercent);
    store.SetInt(settings_key::ExtraJump, extraJump ? 1 : 0);
    store.SetInt(settings_key::HoldToFly, holdToFly ? 1 : 0);
}

}  // namespace emberstep
