#pragma once
// The device's key-value settings store: int, float and text values by key, kept
// in one JSON file (settings.json) in the game's preference folder. Saving
// replaces the file atomically and keeps the previous copy as settings.json.bak;
// a file that cannot be read is moved aside (settings.json.corrupt-...) and the
// backup is tried before starting empty. Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ember {

using SettingsValue = std::variant<int, float, std::string>;
using SettingsValues = std::map<std::string, SettingsValue, std::less<>>;

// Reads the text of a settings file. False (and `out` empty) for anything that is
// not a complete settings file: the reader never throws, whatever the bytes.
bool ParseSettingsText(std::string_view text, SettingsValues& out);
// The file text for a set of values; ParseSettingsText gives the same values back.
std::string SerializeSettings(const SettingsValues& values);

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kCorruptSuffix = ".corrupt";

    enum class LoadSource { Main, Backup, Empty };

    // The folder of the player's settings: $EMBERSTEP_HOME when set, else the
    // platform's preference folder for Quorvale/Emberstep.
    static std::string DefaultFolder();

    // Opens the store in `folder` (created if missing) and loads it.
    explicit SettingsStore(std::string folder);
    // Opens the store in DefaultFolder().
    SettingsStore();
    // Writes unsaved changes.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key holds one kind of value; asking for another kind gives the default,
    // as does a missing key.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    const std::string& GetString(std::string_view key) const;  // empty text when missing
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    void SetInt(std::string_view key, int value);
    // Non-finite floats cannot be written to the file and are refused with a warning.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file now. False when the file could not be
    // replaced (the values stay in memory and the next Save tries again).
    bool Save();
    // Saves only when something changed since the last save.
    bool Flush();
    // When on, every change is saved at once.
    void SetAutoSave(bool on) { autoSave_ = on; }
    bool dirty() const { return dirty_; }

    // Loads again from the folder, dropping unsaved changes.
    void Reload();

    const std::string& folder() const { return folder_; }
    std::string filePath() const;
    std::string backupPath() const;
    const SettingsValues& values() const { return values_; }
    // Where the last load found its values, and the names of files it moved aside.
    LoadSource loadSource() const { return loadSource_; }
    const std::vector<std::string>& movedAside() const { return movedAside_; }

private:
    void Changed();
    bool TryLoad(const std::string& path, bool& exists);

    std::string folder_;
    SettingsValues values_;
    bool dirty_ = false;
    bool autoSave_ = false;
    LoadSource loadSource_ = LoadSource::Empty;
    std::vector<std::string> movedAside_;
};

}  // namespace ember
