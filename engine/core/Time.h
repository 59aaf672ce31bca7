#pragma once
// The frame clock handed to game code. Game logic reads these fields, never the
// wall clock, so headless runs and replays step exactly.

namespace ember {

struct Time {
    float deltaTime = 0;           // scaled seconds of this frame
    float unscaledDeltaTime = 0;   // real seconds of this frame
    double time = 0;               // scaled seconds since the scene clock started
    double unscaledTime = 0;       // real seconds since start, runs during pause
    float timeScale = 1;           // 0 pauses physics, scheduled calls and game-time waits
    float fixedDeltaTime = 0.02f;  // physics step in scaled seconds
    int maxFixedStepsPerFrame = 4;
    long frameCount = 0;
    int targetFrameRate = 121;
    bool vSync = false;

    void Advance(float realSeconds) {
        unscaledDeltaTime = realSeconds;
        deltaTime = realSeconds * timeScale;
        time += deltaTime;
        unscaledTime += realSeconds;
        ++frameCount;
    }
};

// Headless runs use this frame length unless told otherwise.
constexpr float kHeadlessFrameTime = 1.0f / 121.0f;

}  // namespace ember
