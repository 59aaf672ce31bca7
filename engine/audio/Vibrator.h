#pragma once
// The device vibrator: one short pulse through a game controller's rumble, or a
// haptic device, where one is present; otherwise the pulse is only counted.
// Found with scene.GetSystem<Vibrator>().
#include <cstdint>

#include "engine/core/Scene.h"

namespace ember {

class Vibrator : public SceneSystem {
public:
    static constexpr int kPulseMilliseconds = 150;

    // `useDevice` false keeps every pulse off the hardware (headless runs).
    explicit Vibrator(bool useDevice = true) : useDevice_(useDevice) {}
    ~Vibrator() override;
    Vibrator(const Vibrator&) = delete;
    Vibrator& operator=(const Vibrator&) = delete;

    // One pulse at a strength of 0..1 (values outside are clamped).
    void Pulse(float strength = 1.0f, int milliseconds = kPulseMilliseconds);
    long pulseCount() const { return pulses_; }
    // The last pulse reached a rumble or haptic device.
    bool lastPulseFelt() const { return lastFelt_; }

    void Dump(nlohmann::json& out) const override;

private:
    bool RumbleController(float strength, int milliseconds);
    bool RumbleHaptic(float strength, int milliseconds);

    bool useDevice_;
    long pulses_ = 0;
    bool lastFelt_ = false;
    void* haptic_ = nullptr;  // SDL_Haptic*, opened on the first pulse that needs it
    bool hapticTried_ = false;
};

}  // namespace ember
