/*
 * Turns input frames into replay text and back, and plays a loaded replay as an input source.
 * FormatReplayFrame and ParseReplay are the two halves of one format and share the kCodes table,
 * so a change to an event's fields has to be made in the table and in both switches. A recording
 * begins with Open, which writes the header lines, adds one frame per Record call and ends with
 * Close, which writes the frame count. In the other direction LoadReplayFile reads and parses the
 * whole file before a ReplaySource hands out its frames in order.
 */
#include "engine/input/Replay.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/TextLines.h"
#include "engine/services/Platform.h"

namespace ember {

namespace {

// 64 << 20 is 67,108,864 bytes (64 MiB), the limit LoadReplayFile passes when it reads a file.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Ties a tag in the text to an event type. ParseEvent looks rows up by tag and TagOf by type, so
// both must stay unique in kCodes: of two rows with the same tag the parser would take the last,
// of two with the same type the writer would take the first.
struct EventCode {
    const char* tag;
    InputEventType type;
    // At most 3, the size of the parts array in ParseEvent.
    int fields;  // numbers after the colon
};
// Field order per kind: see the file comment in Replay.h.
constexpr EventCode kCodes[] = {
    {"kd", InputEventType::KeyDown, 1},     {"ku", InputEventType::KeyUp, 1},
    {"mm", InputEventType::MouseMove, 2},   {"md", InputEventType::MouseDown, 3},
    {"mu", InputEventType::MouseUp, 3},     {"td", InputEventType::TouchDown, 3},
    {"tm", InputEventType::TouchMove, 3},   {"tu", InputEventType::TouchUp, 3},
    {"tc", InputEventType::TouchCancel, 3}, {"pd", InputEventType::PadButtonDown, 2},
    {"pu", InputEventType::PadButtonUp, 2}, {"pa", InputEventType::PadAxis, 3},
    {"p+", InputEventType::PadAdded, 1},    {"p-", InputEventType::PadRemoved, 1},
    {"ws", InputEventType::Resize, 2},
};

// Without a format or precision, to_chars writes the shortest text that reads back to the same
// float, 0.1 for instance and not 0.100000001, whatever the locale. That text fits well within 32
// characters, so r.ec is not checked.
void AppendFloat(std::string& out, float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
// The longest value, -9223372036854775808, takes 20 characters.
void AppendInt(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// All of s must be the number: "1.5x" fails because r.ptr stops at the x. from_chars also accepts
// "inf" and "nan", which isfinite turns away.
bool ReadFloat(std::string_view s, float& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}
// Strict like ReadFloat. A value too large for T fails through r.ec, as 3000000000 does for a
// 32-bit int, and an unsigned T refuses a minus sign, so "seed -1" is an error.
template <class T>
bool ReadInt(std::string_view s, T& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Parses one word such as "md:1,20,30": the tag "md", then the parts "1", "20" and "30", as many
// as the table row asks for. When it returns false, e may already be partly filled and must not be
// used.
bool ParseEvent(std::string_view word, InputEvent& e) {
    size_t colon = word.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view tag = word.substr(0, colon);
    const EventCode* code = nullptr;
    for (const EventCode& c : kCodes)
        if (tag == c.tag) code = &c;
    if (!code) return false;
    std::string_view rest = word.substr(colon + 1);
    std::string_view parts[3];
    int n = 0;
    // Splits at the commas into at most 3 parts. A comma with nothing behind it fails at once; an
    // empty part between two commas fails later in ReadInt or ReadFloat. With "md:1,2,3,4" the
    // loop stops after 3 parts and leaves "4" in rest, which the check below refuses.
    while (n < 3) {
        size_t comma = rest.find(',');
        parts[n++] = rest.substr(0, comma);
        if (comma == std::string_view::npos) {
            rest = {};
            break;
        }
        rest = rest.substr(comma + 1);
        if (rest.empty()) return false;
    }
    if (n != code->fields || !rest.empty()) return false;
    // Fields that this kind of event does not carry go back to their defaults.
    e = InputEvent{};
    e.type = code->type;
    switch (code->type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            // Key codes run from 0 to 511; 512 is refused.
            return ReadInt(parts[0], e.code) && e.code >= 0 && e.code < 512;
        case InputEventType::MouseMove:
            return ReadFloat(parts[0], e.x) && ReadFloat(parts[1], e.y);
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            return ReadInt(parts[0], e.code) && ReadFloat(parts[1], e.x) && ReadFloat(parts[2], e.y);
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel:
            return ReadInt(parts[0], e.id) && ReadFloat(parts[1], e.x) && ReadFloat(parts[2], e.y);
        case InputEventType::PadButtonDown:
        case InputEventType::PadButtonUp:
            return ReadInt(parts[0], e.id) && ReadInt(parts[1], e.code);
        case InputEventType::PadAxis:
            return ReadInt(parts[0], e.id) && ReadInt(parts[1], e.code) && ReadFloat(parts[2], e.value);
        case InputEventType::PadAdded:
        case InputEventType::PadRemoved:
            return ReadInt(parts[0], e.id);
        case InputEventType::Resize:
            // Both sides must lie between 1 and 16384, so a replay cannot bring in an empty or
            // negative output size.
            return ReadFloat(parts[0], e.x) && ReadFloat(parts[1], e.y) && e.x >= 1 && e.y >= 1 &&
                   e.x <= 16384 && e.y <= 16384;
    }
    return false;
}

const char* TagOf(InputEventType t) {
    for (const EventCode& c : kCodes)
        if (c.type == t) return c.tag;
    return "??";
}

}  // namespace

void FormatReplayFrame(const InputFrame& frame, std::string& out) {
    for (const InputTeleport& t : frame.teleports) {
        out += "m ";
        out += t.name;
        out += ' ';
        AppendFloat(out, t.x);
        out += ' ';
        AppendFloat(out, t.y);
        out += '\n';
    }
    out += 'f';
    // Seed and frame length must precede the events: ParseReplay rejects either of them after an
    // event.
    if (frame.reseed) {
        out += " s=";
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, frame.seed);
        out.append(buf, r.ptr);
    }
    if (frame.dt > 0) {
        out += " dt=";
        AppendFloat(out, frame.dt);
    }
    // The numbers of each kind must be written in the order in which ParseEvent reads its parts.
    for (const InputEvent& e : frame.events) {
        out += ' ';
        out += TagOf(e.type);
        out += ':';
        switch (e.type) {
            case InputEventType::KeyDown:
            case InputEventType::KeyUp:
                AppendInt(out, e.code);
                break;
            case InputEventType::MouseMove:
                AppendFloat(out, e.x);
                out += ',';
                AppendFloat(out, e.y);
                break;
            case InputEventType::MouseDown:
            case InputEventType::MouseUp:
                AppendInt(out, e.code);
                out += ',';
                AppendFloat(out, e.x);
                out += ',';
                AppendFloat(out, e.y);
                break;
            case InputEventType::TouchDown:
            case InputEventType::TouchMove:
            case InputEventType::TouchUp:
            case InputEventType::TouchCancel:
                AppendInt(out, e.id);
                out += ',';
                AppendFloat(out, e.x);
                out += ',';
                AppendFloat(out, e.y);
                break;
            case InputEventType::PadButtonDown:
            case InputEventType::PadButtonUp:
                AppendInt(out, e.id);
                out += ',';
                AppendInt(out, e.code);
                break;
            case InputEventType::PadAxis:
                AppendInt(out, e.id);
                out += ',';
                AppendInt(out, e.code);
                out += ',';
                AppendFloat(out, e.value);
                break;
            case InputEventType::PadAdded:
            case InputEventType::PadRemoved:
                AppendInt(out, e.id);
                break;
            case InputEventType::Resize:
                AppendFloat(out, e.x);
                out += ',';
                AppendFloat(out, e.y);
                break;
        }
    }
    out += '\n';
}

bool ParseReplay(std::string_view text, Replay& out, std::string& error) {
    out = Replay{};
    std::vector<std::string_view> words;
    // Separate flags are needed because 0 is a valid seed and could not be told from a missing
    // one.
    bool haveHeader = false, haveSeed = false, haveFrameTime = false, ended = false;
    std::vector<InputTeleport> pendingTeleports;
    std::size_t events = 0, teleports = 0;
    int lineNo = 0;
    // Also empties `out`, so a failed parse leaves no half-read replay behind. Errors found after
    // the loop carry the number of the last line read.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        out = Replay{};
        return false;
    };
    TextLines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        lineNo = lines.number();
        SplitWords(line, words);
        if (words.empty()) continue;
        if (!haveHeader) {
            int version = 0;
            if (words.size() != 2 || words[0] != "emberstep-replay")
                return fail("not an emberstep replay file");
            if (!ReadInt(words[1], version) || version != Replay::kVersion)
                return fail("unsupported replay version '" + std::string(words[1]) + "'");
            haveHeader = true;
            continue;
        }
        if (ended) return fail("text after 'end'");
        std::string_view cmd = words[0];
        if (cmd == "seed") {
            if (haveSeed || !out.frames.empty()) return fail("'seed' must come once, before the frames");
            if (words.size() != 2 || !ReadInt(words[1], out.seed)) return fail("bad seed");
            haveSeed = true;
        } else if (cmd == "frame-time") {
            if (haveFrameTime || !out.frames.empty())
                return fail("'frame-time' must come once, before the frames");
            if (words.size() != 2 || !ReadFloat(words[1], out.frameTime) || out.frameTime <= 0 ||
                out.frameTime > 1)
                return fail("bad frame time");
            haveFrameTime = true;
        } else if (cmd == "stage") {
            if (!out.stage.empty() || !out.frames.empty() || words.size() != 2)
                return fail("'stage' must come once, before the frames, as one word");
            out.stage = std::string(words[1]);
        } else if (cmd == "m") {
            InputTeleport t;
            // The last two words are the position and the words between "m" and them are the name,
            // hence at least 4. "m Big Box 1.5 3" gives n = 5: words 3 and 4 become x = 1.5 and y
            // = 3, and the loop joins words 1 and 2 into "Big Box".
            size_t n = words.size();
            if (n < 4 || !ReadFloat(words[n - 2], t.x) || !ReadFloat(words[n - 1], t.y))
                return fail("bad teleport");
            // Object names may hold single spaces.
            for (size_t i = 1; i + 2 < n; ++i) {
                if (i > 1) t.name += ' ';
                t.name += words[i];
            }
            if (++teleports > Replay::kMaxTeleports)
                return fail("more than " + std::to_string(Replay::kMaxTeleports) + " teleports");
            pendingTeleports.push_back(std::move(t));
        } else if (cmd == "f") {
            if (!haveSeed || !haveFrameTime) return fail("frames before 'seed' and 'frame-time'");
            // Tested before the frame is added, so exactly 1,048,576 frames are accepted.
            if (out.frames.size() >= Replay::kMaxFrames)
                return fail("more than " + std::to_string(Replay::kMaxFrames) + " frames");
            InputFrame frame;
            frame.teleports = std::move(pendingTeleports);
            // A moved-from vector holds unspecified contents; clear makes sure that the next frame
            // does not inherit these teleports and that the check after the loop sees only
            // leftovers.
            pendingTeleports.clear();
            // The s= and dt= words may come in either order, but each at most once and before the
            // first event, as in "f s=7 dt=0.0166 ku:44".
            for (size_t i = 1; i < words.size(); ++i) {
                std::string_view w = words[i];
                if (w.starts_with("s=")) {
                    if (frame.reseed || !frame.events.empty() || !ReadInt(w.substr(2), frame.seed))
                        return fail("bad reseed '" + std::string(w) + "'");
                    frame.reseed = true;
                } else if (w.starts_with("dt=")) {
                    // A dt above 0 means that one was already read, which works because 0 itself
                    // is refused as a length.
                    if (frame.dt > 0 || !frame.events.empty() || !ReadFloat(w.substr(3), frame.dt) ||
                        frame.dt <= 0 || frame.dt > 1)
                        return fail("bad frame length '" + std::string(w) + "'");
                } else {
                    InputEvent e;
                    if (!ParseEvent(w, e)) return fail("bad event '" + std::string(w) + "'");
                    // Counted over the whole file, not per frame: 4,194,304 events pass and the
                    // next one fails.
                    if (++events > Replay::kMaxEvents)
                        return fail("more than " + std::to_string(Replay::kMaxEvents) + " events");
                    frame.events.push_back(e);
                }
            }
            out.frames.push_back(std::move(frame));
        } else if (cmd == "end") {
            size_t count = 0;
            if (words.size() != 2 || !ReadInt(words[1], count)) return fail("bad 'end'");
            // Catches frames missing from the middle of a file whose last line is intact.
            if (count != out.frames.size())
                return fail("the file holds " + std::to_string(out.frames.size()) + " frames, 'end' says " +
                            std::to_string(count) + " (truncated?)");
            ended = true;
            out.complete = true;
        } else {
            return fail("unknown line '" + std::string(cmd) + "'");
        }
    }
    if (!haveHeader) return fail("empty file, not an emberstep replay");
    if (!haveSeed || !haveFrameTime) return fail("missing 'seed' or 'frame-time'");
    // Teleports are applied with the frame that follows them, so without one they would be dropped
    // silently.
    if (!pendingTeleports.empty()) return fail("teleport without a frame after it");
    return true;
}

bool LoadReplayFile(const std::string& path, Replay& out, std::string& error) {
    // Scripts and replays are small text files; anything huge is a mistake.
    std::string text, why;
    if (ember::platform::ReadWholeFile(path, text, kMaxFileBytes, &why) != ember::platform::ReadStatus::Ok) {
        error = "cannot open replay file '" + path + "': " + why;
        return false;
    }
    if (!ParseReplay(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    if (!out.complete)
        Log::Warning(path + ": no 'end' line, the replay was cut short; playing its " +
                     std::to_string(out.frames.size()) + " frames");
    return true;
}

// A recording that is still open is closed first, before path_ and frames_ change, because Close
// writes the old frame count and names the old path in its errors.
bool InputRecorder::Open(const std::string& path, uint64_t seed, float frameTime, const std::string& stage,
                         std::string& error) {
    Close();
    error_.clear();
    path_ = path;
    frames_ = 0;
    // Binary mode keeps each '\n' a single byte on Windows too.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write replay file '" + path + "': " + std::strerror(errno);
        return false;
    }
    line_.clear();
    line_ += "emberstep-replay ";
    AppendInt(line_, Replay::kVersion);
    line_ += "\nseed ";
    // The seed does not go through AppendInt: from 2^63 upwards it would turn negative as int64_t,
    // and ParseReplay would refuse the minus sign.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, seed);
    line_.append(buf, r.ptr);
    line_ += "\nframe-time ";
    AppendFloat(line_, frameTime);
    line_ += '\n';
    // The parser wants the stage as exactly one word. A name with white space is left out, since
    // its line would make the whole file unreadable.
    if (!stage.empty() && stage.find_first_of(" \t\r\n") == std::string::npos) {
        line_ += "stage ";
        line_ += stage;
        line_ += '\n';
    }
    if (!Write(line_)) {
        error = error_;
        return false;
    }
    line_.reserve(1024);
    return true;
}

// The flush hands the text to the system at once, so a later crash of the program does not lose
// it. On failure the message is built before fclose, which may change errno, and the null file_
// makes later Write and Record calls return false.
bool InputRecorder::Write(const std::string& text) {
    if (!file_) return false;
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0)
        return true;
    error_ = "cannot write replay file '" + path_ + "': " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
}

bool InputRecorder::Record(const InputFrame& frame) {
    if (!file_) return false;
    line_.clear();
    FormatReplayFrame(frame, line_);
    if (!Write(line_)) return false;
    // Counted only once the line is written, so the number after "end" matches the "f" lines in
    // the file.
    ++frames_;
    return true;
}

bool InputRecorder::Close() {
    // With no file open the result is true after a good Close and false after a failed write. The
    // destructor can therefore call Close again after an explicit one without writing a second
    // "end".
    if (!file_) return !failed();
    line_ = "end " + std::to_string(frames_) + "\n";
    if (!Write(line_)) return false;
    // fclose reports what the system could not write back, as on a full disk.
    const bool closed = std::fclose(file_) == 0;
    // fclose gives up the stream even when it fails, so the pointer must not be used again in
    // either case.
    file_ = nullptr;
    if (!closed) error_ = "cannot write replay file '" + path_ + "': " + std::strerror(errno);
    return closed;
}

// Copies the frame, so replay() stays whole, and replaces whatever `frame` held. next_ stops at
// the frame count, so calls after the end keep returning false.
bool ReplaySource::Read(InputFrame& frame) {
    if (next_ >= replay_.frames.size()) return false;
    frame = replay_.frames[next_++];
    return true;
}

}  // namespace ember
