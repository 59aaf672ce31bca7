/*
 * Turns a ghost run into lines of text and back, and finds where the ghost stands at a given run
 * time. Serialize and Parse mirror each other: a header, the named fields, the points, then a mark
 * after which the rest of the text goes to the engine's replay parser. Parse fills its output as
 * it reads and resets it on failure, so the caller gets a full run or a blank one. Playback asks
 * PointAt for an index and hands that index to PoseAt.
 */
#include "game/world/GhostRun.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/TextLines.h"

namespace emberstep {

namespace {

constexpr std::string_view kHeader = "emberstep-ghost";
constexpr std::string_view kReplayMark = "replay";

// std::to_chars writes the shortest text that reads back as the same value, whatever the locale,
// so times and positions survive a round trip. No int, size_t, float or double needs more than the
// 40 characters.
template <class T>
void Append(std::string& out, T v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The whole word must be a number: '12x' stops from_chars before its end and fails. 'inf' and
// 'nan' do parse as floating point, so the finite test turns them away.
template <class T>
bool Read(std::string_view s, T& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    return true;
}

}  // namespace

std::string GhostRun::StageKey(std::string_view name) {
    // The cut counts bytes and comes first; swapping blanks one for one then keeps the length. An
    // empty name becomes '_', since an empty word would vanish when the line is split.
    std::string key(name.substr(0, kMaxStageName));
    for (char& c : key)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
    return key.empty() ? "_" : key;
}

std::string GhostRun::FileName(int32_t difficulty) {
    return "EndlessGhost" + std::to_string(difficulty) + ".ghost";
}

std::string GhostRun::Serialize() const {
    std::string out;
    out.reserve(64 + path.size() * 40);
    out += kHeader;
    out += ' ';
    Append(out, kVersion);
    out += "\ndifficulty ";
    Append(out, difficulty);
    out += "\nscore ";
    Append(out, score);
    out += "\nstages";
    // Names go out as stored, so they must already be in StageKey's form: a blank inside one would
    // read back as two stages.
    for (const std::string& name : stages) {
        out += ' ';
        out += name;
    }
    out += "\npoints ";
    // The count goes before the points because Parse refuses a 'p' line until it knows how many to
    // expect.
    Append(out, path.size());
    out += '\n';
    for (const GhostPoint& p : path) {
        out += "p ";
        Append(out, p.t);
        out += ' ';
        Append(out, p.x);
        out += ' ';
        Append(out, p.y);
        out += ' ';
        Append(out, int(p.facing));
        out += '\n';
    }
    out += kReplayMark;
    out += "\nemberstep-replay ";
    Append(out, ember::Replay::kVersion);
    out += "\nseed ";
    Append(out, replay.seed);
    out += "\nframe-time ";
    Append(out, replay.frameTime);
    out += '\n';
    for (const ember::InputFrame& f : replay.frames) ember::FormatReplayFrame(f, out);
    out += "end ";
    Append(out, replay.frames.size());
    out += '\n';
    return out;
}

bool GhostRun::Parse(std::string_view text, GhostRun& out, std::string& error) {
    out = GhostRun{};
    if (text.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        out = GhostRun{};
        return false;
    };
    std::vector<std::string_view> words;
    bool header = false, haveDifficulty = false, haveScore = false, haveStages = false;
    std::size_t points = 0;
    bool havePoints = false;
    std::size_t replayStart = std::string_view::npos;
    ember::TextLines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        lineNo = lines.number();
        ember::SplitWords(line, words);
        if (words.empty()) continue;
        if (!header) {
            int version = 0;
            if (words.size() != 2 || words[0] != kHeader) return fail("not an emberstep ghost file");
            if (!Read(words[1], version) || version != kVersion)
                return fail("unsupported ghost version '" + std::string(words[1]) + "'");
            header = true;
            continue;
        }
        const std::string_view cmd = words[0];
        if (cmd == "difficulty") {
            if (haveDifficulty || words.size() != 2 || !Read(words[1], out.difficulty) ||
                out.difficulty < kFirstDifficulty || out.difficulty > kLastDifficulty)
                return fail("difficulty must come once, a whole number in " +
                            std::to_string(kFirstDifficulty) + ".." + std::to_string(kLastDifficulty));
            haveDifficulty = true;
        } else if (cmd == "score") {
            if (haveScore || words.size() != 2 || !Read(words[1], out.score) || out.score < 0 ||
                out.score > kMaxScore)
                return fail("score must come once, a number in 0..1e9");
            haveScore = true;
        } else if (cmd == "stages") {
            // words is not empty here, so the subtraction cannot wrap. A bare 'stages' line is
            // accepted and leaves the pool empty.
            if (haveStages || words.size() - 1 > kMaxStages)
                return fail("stages must come once, at most " + std::to_string(kMaxStages) + " names");
            for (std::size_t i = 1; i < words.size(); ++i) {
                if (words[i].size() > kMaxStageName)
                    return fail("a stage name is longer than " + std::to_string(kMaxStageName) +
                                " characters");
                out.stages.emplace_back(words[i]);
            }
            haveStages = true;
        } else if (cmd == "points") {
            // The limit is tested before the reserve below, so a huge count in the file cannot
            // demand huge memory.
            if (havePoints || words.size() != 2 || !Read(words[1], points) || points > kMaxPoints)
                return fail("points must come once, a whole number in 0.." + std::to_string(kMaxPoints));
            havePoints = true;
            out.path.reserve(points);
        } else if (cmd == "p") {
            if (!havePoints) return fail("a point before 'points'");
            if (out.path.size() >= points) return fail("more points than 'points' says");
            GhostPoint p;
            int facing = 0;
            if (words.size() != 5 || !Read(words[1], p.t) || !Read(words[2], p.x) || !Read(words[3], p.y) ||
                !Read(words[4], facing))
                return fail("a point is 'p SECONDS X Y FACING'");
            // Equal times pass and only a step back fails; PointAt's binary search relies on this
            // order.
            if (p.t < 0 || (!out.path.empty() && p.t < out.path.back().t))
                return fail("the points' seconds must not go back");
            if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate)
                return fail("a point lies outside -1e6..1e6");
            // Tested while still an int: 257 narrowed to int8_t would pass as 1.
            if (facing != -1 && facing != 1) return fail("facing must be -1 or 1");
            p.facing = int8_t(facing);
            out.path.push_back(p);
        } else if (cmd == kReplayMark) {
            if (words.size() != 1) return fail("'replay' stands alone on its line");
            replayStart = lines.next();
            break;
        } else {
            return fail("unknown line '" + std::string(cmd.substr(0, 32)) + "'");
        }
    }
    if (!header) return fail("not an emberstep ghost file");
    if (!haveDifficulty || !haveScore || !haveStages || !havePoints)
        return fail("difficulty, score, stages or points missing");
    if (out.path.size() != points)
        return fail("'points' says " + std::to_string(points) + ", the file holds " +
                    std::to_string(out.path.size()));
    if (replayStart == std::string_view::npos) return fail("no replay");
    std::string why;
    const int replayLine = lineNo;
    if (!ember::ParseReplay(text.substr(replayStart), out.replay, why)) {
        error = "its replay after line " + std::to_string(replayLine) + ", " + why;
        out = GhostRun{};
        return false;
    }
    if (!out.replay.complete || out.replay.frames.size() != out.path.size()) {
        error = "its replay holds " + std::to_string(out.replay.frames.size()) + " frames" +
                (out.replay.complete ? "" : " and no end") + " for " + std::to_string(out.path.size()) +
                " points";
        out = GhostRun{};
        return false;
    }
    return true;
}

long GhostRun::PointAt(double t) const {
    if (path.empty() || t < path.front().t || t > path.back().t) return -1;
    // upper_bound finds the first point later than t, and the one before it is the answer. With
    // points at 0, 0.5 and 1, t = 0.7 finds index 2 and returns 1, while t = 1 finds the end and
    // returns 2. Of several points at one time, the last wins.
    auto it =
        std::upper_bound(path.begin(), path.end(), t, [](double v, const GhostPoint& p) { return v < p.t; });
    return long(it - path.begin()) - 1;
}

GhostPoint GhostRun::PoseAt(double t, long k) const {
    // k must be a real index, so the caller has to deal with PointAt's -1 before calling.
    GhostPoint p = path[size_t(k)];
    if (size_t(k) + 1 >= path.size()) return p;
    const GhostPoint& q = path[size_t(k) + 1];
    // Two points at the same time would make the division below divide by zero.
    if (q.t <= p.t || t <= p.t) return p;
    // With points at 0 s and 0.5 s whose x is 1 and 3, t = 0.125 gives f = 0.25 and x = 1.5.
    // Facing is not blended; it stays that of point k.
    const float f = float((t - p.t) / (q.t - p.t));
    p.x = p.x + (q.x - p.x) * f;
    p.y = p.y + (q.y - p.y) * f;
    p.t = t;
    return p;
}

}  // namespace emberstep
