#pragma once
// The engine log: one line per message on stderr, and an optional capture that
// tests read. Warnings can be limited to once per key so a missing term or method
// name does not flood the log every frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Logs the warning the first time this key is seen in the process.
    static void WarningOnce(std::string_view key, std::string_view message);

    // Tests (and the headless runner) capture messages instead of printing them.
    static void SetQuiet(bool quiet);
    static void StartCapture();
    static std::vector<std::string> StopCapture();
    static const std::vector<std::string>& Captured();
    static void ResetOnceKeys();
};

}  // namespace ember
