#pragma once
// Replay files: the seed, the frame time and each frame's input, as lines of text.
//
//   emberstep-replay 1
//   seed 42
//   frame-time 0.008264463
//   stage story:3            the stage started from the command line (optional)
//   f                        a frame without input
//   f kd:44                  key down (scancode 44 = Space)
//   m Hero 1.5 3             teleport applied before the next frame
//   f s=7 dt=0.0166 ku:44    reseed before the frame; a frame of its own length
//   end 3                    frame count (optional; checked when present)
//
// Events: kd ku (scancode), mm (x,y), md mu (button,x,y), td tm tu tc (finger,x,y),
// pd pu (pad,button), pa (pad,axis,value), p+ p- (pad), ws (width,height of the
// output). Numbers are written so
// that they read back to the same bits.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace ember {

struct Replay {
    static constexpr int kVersion = 1;
    // Far beyond a real run (about two and a half hours at 121 frames a second):
    // the limits keep a small file of empty frames from claiming gigabytes.
    static constexpr std::size_t kMaxFrames = std::size_t(1) << 20;
    static constexpr std::size_t kMaxEvents = std::size_t(1) << 22;
    static constexpr std::size_t kMaxTeleports = std::size_t(1) << 16;
    uint64_t seed = 0;
    float frameTime = 0;
    std::string stage;
    std::vector<InputFrame> frames;
    // The file held its closing "end" line: a file without one was cut short
    // (a full disk, a killed run) and plays only as far as it goes.
    bool complete = false;
};

// Parses a whole replay; on failure returns false with "line N: reason" in `error`.
bool ParseReplay(std::string_view text, Replay& out, std::string& error);
// Reads a replay file (refused unless it is a regular file); warns in the log when
// the file was cut short.
bool LoadReplayFile(const std::string& path, Replay& out, std::string& error);
// One frame as its "f ..." line (teleport lines first), with a trailing newline.
void FormatReplayFrame(const InputFrame& frame, std::string& out);

// Writes a replay as the run goes, one flushed line per frame, so a run that
// ends badly still leaves its input behind. Every write is checked: after the
// first failure the recorder closes the file, keeps the reason in error(), and
// Record and Close return false.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder() { Close(); }
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool Open(const std::string& path, uint64_t seed, float frameTime, const std::string& stage,
              std::string& error);
    bool Record(const InputFrame& frame);
    // Writes the closing line; false when it, or any write before it, failed.
    bool Close();
    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    long frames() const { return frames_; }

private:
    bool Write(const std::string& text);
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string line_;
    std::string error_;
    long frames_ = 0;
};

// Hands out the frames of a loaded replay, then reports the end.
class ReplaySource : public InputSource {
public:
    explicit ReplaySource(Replay replay) : replay_(std::move(replay)) {}
    bool Read(InputFrame& frame) override;
    const Replay& replay() const { return replay_; }
    bool finished() const { return next_ >= replay_.frames.size(); }

private:
    Replay replay_;
    size_t next_ = 0;
};

}  // namespace ember
