#include "engine/services/SettingsStore.h"

#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Platform.h"

namespace ember {
namespace {

constexpr const char* kFormatName = "emberstep-settings";
constexpr int kFormatVersion = 1;
// Far above anything the game writes; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;

// The shortest decimal that reads back as the same float keeps the file
// readable ("0.8" rather than 0.800000011920929); when going through a double
// would round it differently, the exact double value is written instead.
double FloatForJson(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec == std::errc()) {
        *result.ptr = '\0';
        const double shortest = std::strtod(buffer, nullptr);
        if (static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value))
            return shortest;
    }
    return static_cast<double>(value);
}

std::string CorruptSuffix() {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = "unknown";
    if (const std::tm* utc = std::gmtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", utc);
    return std::string(SettingsStore::kCorruptSuffix) + "-" + stamp;
}

}  // namespace

bool ParseSettingsText(std::string_view text, SettingsValues& out) {
    out.clear();
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return false;
    const auto format = doc.find("format");
    const auto version = doc.find("version");
    const auto values = doc.find("values");
    if (format == doc.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormatName)
        return false;
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kFormatVersion)
        return false;
    if (values == doc.end() || !values->is_object()) return false;
    SettingsValues parsed;
    for (auto it = values->begin(); it != values->end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // The shortest text of the largest float reads back slightly above it as
            // a double; anything from there up to the rounding midpoint is that float.
            const double fmax = double(std::numeric_limits<float>::max());
            const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
            if (!std::isfinite(d) || !(std::fabs(d) < limit)) return false;
            parsed.emplace(
                it.key(), std::fabs(d) > fmax ? std::copysign(float(fmax), float(d)) : static_cast<float>(d));
        } else if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > std::uint64_t(std::numeric_limits<int>::max())) return false;
            parsed.emplace(it.key(), static_cast<int>(u));
        } else if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
            parsed.emplace(it.key(), static_cast<int>(i));
        } else if (v.is_string()) {
            parsed.emplace(it.key(), v.get<std::string>());
        } else {
            // Only the three kinds above are ever written, so anything else means
            // the file was damaged or written by something else.
            return false;
        }
    }
    out = std::move(parsed);
    return true;
}

std::string SerializeSettings(const SettingsValues& values) {
    nlohmann::ordered_json doc;
    doc["format"] = kFormatName;
    doc["version"] = kFormatVersion;
    nlohmann::ordered_json& out = doc["values"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            out[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            out[key] = FloatForJson(*f);
        else
            out[key] = std::get<std::string>(value);
    }
    // Text that is not valid UTF-8 cannot be stored as JSON; replacing the bad
    // bytes keeps the rest of the settings rather than failing the whole save.
    return doc.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string SettingsStore::DefaultFolder() {
    if (const char* home = std::getenv("EMBERSTEP_HOME"); home && *home) return home;
    std::string folder;
    if (char* pref = SDL_GetPrefPath("Quorvale", "Emberstep")) {
        folder = pref;
        SDL_free(pref);
    }
    // No fallback to the working folder: a settings.json found there belongs to
    // something else, and the store would move it aside or save over it.
    if (folder.empty()) return folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

SettingsStore::SettingsStore(std::string folder, std::chrono::milliseconds lockWait)
    : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    if (folder_.empty()) {
        lockRefusal_ = "there is no folder for saved progress";
        Reload();
        return;
    }
    if (!platform::CreateFolders(folder_)) Log::Warning("settings: cannot create folder " + folder_);
    std::string detail;
    switch (platform::LockFolder(folder_, kLockFileName, lockWait, lock_, detail)) {
        case platform::LockStatus::Locked:
            break;
        case platform::LockStatus::Busy:
            // Two games saving one folder would each overwrite the other's progress.
            folderInUse_ = true;
            lockRefusal_ = "the folder " + folder_ + " is in use by another Emberstep" +
                           (detail.empty() ? std::string() : " (" + detail + ")");
            Log::Warning("settings: " + lockRefusal_ + "; this run will not save its settings");
            break;
        case platform::LockStatus::Failed:
            // Without a lock file the folder cannot take a settings file either, or
            // the file system has no locks: saving (or failing to) tells the rest.
            Log::Warning("settings: " + detail + "; going on without a lock");
            break;
    }
    Reload();
}

SettingsStore::SettingsStore() : SettingsStore(DefaultFolder()) {}

SettingsStore::~SettingsStore() {
    Flush();
    platform::UnlockFolder(lock_);
}

std::string SettingsStore::filePath() const {
    return folder_ + "/" + kFileName;
}
std::string SettingsStore::backupPath() const {
    return filePath() + kBackupSuffix;
}

std::vector<std::string> SettingsStore::OwnFileNames() {
    return {kFileName, std::string(kFileName) + kBackupSuffix, kLockFileName};
}

SettingsStore::TryResult SettingsStore::TryLoad(const std::string& path) {
    std::string text, why;
    const platform::ReadStatus status = platform::ReadWholeFile(path, text, kMaxFileBytes, &why);
    if (status == platform::ReadStatus::Missing) return TryResult::Missing;
    if (status != platform::ReadStatus::Ok) {
        // Nothing was read, so nothing says the file is damaged: it may hold the
        // player's newest progress behind a permission or a passing fault. Moving
        // it aside or saving over it would lose that.
        const std::string reason = "cannot read " + path + " (" + why + ")";
        if (saveRefusal_.empty()) saveRefusal_ = reason;
        Log::Warning("settings: " + reason + "; it stays as it is and this run will not save its settings");
        return TryResult::Unreadable;
    }
    if (ParseSettingsText(text, values_)) return TryResult::Loaded;
    if (folderInUse_) {
        // The game that holds the folder decides what happens to its files.
        Log::Warning("settings: " + path + " is damaged; left to the game that holds the folder");
        return TryResult::Damaged;
    }
    // Keep the damaged file for inspection; it must not be overwritten by the next save.
    const std::string aside = platform::MoveAside(path, CorruptSuffix());
    if (aside.empty()) {
        Log::Warning("settings: " + path + " is damaged and cannot be moved aside");
    } else {
        Log::Warning("settings: " + path + " is damaged, moved to " + aside);
        movedAside_.push_back(aside);
    }
    return TryResult::Damaged;
}

void SettingsStore::Reload() {
    values_.clear();
    movedAside_.clear();
    dirty_ = false;
    saveRefusal_ = lockRefusal_;
    refusalTold_ = false;
    if (folder_.empty()) {
        loadSource_ = LoadSource::Empty;
        return;
    }
    switch (TryLoad(filePath())) {
        case TryResult::Loaded:
            loadSource_ = LoadSource::Main;
            return;
        case TryResult::Unreadable:
            // The backup is older than the file that could not be read: loading it
            // would quietly roll the player's progress back.
            values_.clear();
            loadSource_ = LoadSource::Unreadable;
            return;
        case TryResult::Missing:
        case TryResult::Damaged:
            break;
    }
    // The backup is also the answer when the main file is missing but a backup
    // exists: that only happens when the file was lost, never on a first start.
    switch (TryLoad(backupPath())) {
        case TryResult::Loaded:
            loadSource_ = LoadSource::Backup;
            Log::Warning("settings: using the backup " + backupPath());
            return;
        case TryResult::Unreadable:
            values_.clear();
            loadSource_ = LoadSource::Unreadable;
            return;
        case TryResult::Missing:
        case TryResult::Damaged:
            break;
    }
    values_.clear();
    loadSource_ = LoadSource::Empty;
}

std::string SettingsStore::KeepAside(std::string_view name, std::string_view text) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.front() == '.') {
        Log::Warning("settings: refused to keep a copy under the name " + std::string(name));
        return {};
    }
    const std::string base = folder_ + "/" + std::string(name) + CorruptSuffix();
    std::string error;
    for (int n = 1; n < 10000; ++n) {
        const std::string path = base + "-" + std::to_string(n);
        if (platform::WriteNewFile(path, text, error)) return path;
        if (errno != EEXIST) break;
    }
    Log::Warning("settings: cannot keep a copy of " + std::string(name) + ": " + error);
    return {};
}

bool SettingsStore::ReadBackup(SettingsValues& out) const {
    out.clear();
    std::string text;
    if (platform::ReadWholeFile(backupPath(), text, kMaxFileBytes) != platform::ReadStatus::Ok) return false;
    return ParseSettingsText(text, out);
}

bool SettingsStore::Save() {
    if (!saveRefusal_.empty()) {
        if (!refusalTold_) Log::Warning("settings: not saved: " + saveRefusal_);
        refusalTold_ = true;
        return false;
    }
    std::string error;
    if (!platform::WriteFileAtomically(filePath(), SerializeSettings(values_), backupPath(), error)) {
        Log::Warning("settings: save failed: " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

bool SettingsStore::Flush() {
    return dirty_ ? Save() : true;
}

void SettingsStore::Changed() {
    dirty_ = true;
    if (autoSave_) Save();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

const std::string& SettingsStore::GetString(std::string_view key) const {
    static const std::string empty;
    const auto it = values_.find(key);
    if (it == values_.end()) return empty;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : empty;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const int* old = std::get_if<int>(&it->second); old && *old == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    Changed();
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("settings: refused a non-finite value for " + std::string(key));
        return;
    }
    const auto it = values_.find(key);
    if (it != values_.end()) {
        const float* old = std::get_if<float>(&it->second);
        if (old && *old == value && std::signbit(*old) == std::signbit(value)) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    Changed();
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (std::string* old = std::get_if<std::string>(&it->second)) {
            if (*old == value) return;
            old->assign(value);  // reuses the buffer of the old text
        } else {
            it->second = std::string(value);
        }
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    Changed();
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Changed();
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    Changed();
}

}  // namespace ember
