/*
 * Passes messages of each level to Write, which holds one mutex while it adds the line to the
 * capture and prints it. Capturing and quiet are separate switches, so a message can be stored,
 * printed, both or neither. The state is a function-local static, built on first use.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace ember {
namespace {
struct LogState {
    std::mutex mutex;
    bool quiet = false;
    bool capturing = false;
    std::vector<std::string> captured;
    std::unordered_set<std::string> onceKeys;
};
LogState& State() {
    static LogState s;
    return s;
}
void Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const char* prefix = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    if (s.capturing) s.captured.push_back(std::string(prefix) + ": " + std::string(message));
    // A string_view need not end in a zero byte, so its length is given as the precision.
    if (!s.quiet) std::fprintf(stderr, "[%s] %.*s\n", prefix, int(message.size()), message.data());
}
}  // namespace

void Log::Info(std::string_view m) {
    Write(LogLevel::Info, m);
}
void Log::Warning(std::string_view m) {
    Write(LogLevel::Warning, m);
}
void Log::Error(std::string_view m) {
    Write(LogLevel::Error, m);
}
void Log::WarningOnce(std::string_view key, std::string_view m) {
    {
        // This scope releases the mutex before Write locks it again; std::mutex is not recursive,
        // so holding it would deadlock.
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.onceKeys.insert(std::string(key)).second) return;
    }
    Write(LogLevel::Warning, m);
}
void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}
void Log::StartCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capturing = true;
    s.captured.clear();
}
std::vector<std::string> Log::StopCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capturing = false;
    return std::move(s.captured);
}
const std::vector<std::string>& Log::Captured() {
    return State().captured;
}
void Log::ResetOnceKeys() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.onceKeys.clear();
}

}  // namespace ember
