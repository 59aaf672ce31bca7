/*
 * Turns a pulse request into rumble on the open game controllers, or on the first haptic device
 * when no controller takes it. Pulse counts the request first, then tries RumbleController and,
 * only if that fails, RumbleHaptic. The haptic device is opened once, on demand, and stays open
 * until the destructor.
 */
#include "engine/audio/Vibrator.h"

#include <SDL.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace ember {

Vibrator::~Vibrator() {
    if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
}

void Vibrator::Pulse(float strength, int milliseconds) {
    ++pulses_;
    lastFelt_ = false;
    if (!useDevice_) return;
    strength = std::clamp(strength, 0.0f, 1.0f);
    milliseconds = std::max(1, milliseconds);
    lastFelt_ = RumbleController(strength, milliseconds) || RumbleHaptic(strength, milliseconds);
}

bool Vibrator::RumbleController(float strength, int milliseconds) {
    // Controllers are opened by the input layer; we only use the ones already open.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    bool felt = false;
    // Full strength gives 65535 and 0.5 gives 32767; Pulse has already clamped the value, so the
    // conversion cannot overflow.
    const Uint16 level = Uint16(strength * 65535.0f);
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // SDL returns null here for a controller nobody has opened, hence the check below.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad && SDL_GameControllerRumble(pad, level, level, Uint32(milliseconds)) == 0) felt = true;
    }
    return felt;
}

bool Vibrator::RumbleHaptic(float strength, int milliseconds) {
    if (!SDL_WasInit(SDL_INIT_HAPTIC)) return false;
    if (!haptic_ && !hapticTried_) {
        // Set before trying, so a failed open is not repeated on every pulse.
        hapticTried_ = true;
        if (SDL_NumHaptics() > 0) {
            SDL_Haptic* h = SDL_HapticOpen(0);
            if (h && SDL_HapticRumbleInit(h) == 0) {
                haptic_ = h;
            } else if (h) {
                SDL_HapticClose(h);
            }
        }
    }
    if (!haptic_) return false;
    return SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), strength, Uint32(milliseconds)) == 0;
}

void Vibrator::Dump(nlohmann::json& out) const {
    out["vibrations"] = pulses_;
}

}  // namespace ember
