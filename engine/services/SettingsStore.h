#pragma once
// The device's key-value settings store: int, float and text values by key, kept
// in one JSON file (settings.json) in the game's preference folder. Saving
// replaces the file atomically and keeps the previous copy as settings.json.bak;
// a file that was read but does not parse is moved aside (settings.json.corrupt-...)
// and the backup is tried before starting empty. A file that cannot be read at all
// stays where it is and the store does not save over it. A store holds a lock on
// its folder for its whole life, so a second game on the same folder cannot save.
// Main thread only.
#include <chrono>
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
    // Hidden, so that a cloud folder set to this same folder never offers it as a key.
    static constexpr const char* kLockFileName = ".settings.lock";

    // Unreadable: a settings file is there but could not be read (permissions, not
    // a regular file, an I/O error); the store starts empty and saves nothing.
    enum class LoadSource { Main, Backup, Empty, Unreadable };

    // The folder of the player's settings: $EMBERSTEP_HOME when set, else the
    // platform's preference folder for Quorvale/Emberstep; empty when there is
    // neither (a store opened on an empty folder loads nothing and never saves).
    static std::string DefaultFolder();

    // Opens the store in `folder` (created if missing), takes the folder's lock and
    // loads it. When another store holds the lock for all of `lockWait`, this one
    // still loads the values but never saves (see folderInUse()).
    explicit SettingsStore(std::string folder, std::chrono::milliseconds lockWait = {});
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
    // replaced (the values stay in memory and the next Save tries again), and
    // always while saving is off (see saveRefusal()).
    bool Save();
    // Saves only when something changed since the last save.
    bool Flush();
    // When on, every change is saved at once.
    void SetAutoSave(bool on) { autoSave_ = on; }
    bool dirty() const { return dirty_; }

    // Keeps `text` as a file of its own in the folder, named `name` + ".corrupt-<time>-<n>",
    // never replacing a file. Its path, or empty when it could not be written (the
    // reason is logged). `name` is a plain file name, without folders.
    std::string KeepAside(std::string_view name, std::string_view text);
    // The values of the backup copy as it is on disk now; false when there is none
    // that reads as a settings file.
    bool ReadBackup(SettingsValues& out) const;

    // Loads again from the folder, dropping unsaved changes.
    void Reload();

    const std::string& folder() const { return folder_; }
    std::string filePath() const;
    std::string backupPath() const;
    const SettingsValues& values() const { return values_; }
    // Where the last load found its values, and the names of files it moved aside.
    LoadSource loadSource() const { return loadSource_; }
    const std::vector<std::string>& movedAside() const { return movedAside_; }
    // Why this store will not save, or empty when it may: another game holds the
    // folder, or a settings file there could not be read.
    const std::string& saveRefusal() const { return saveRefusal_; }
    bool folderInUse() const { return folderInUse_; }
    // The names of the files a store makes in its folder, for whoever must clear a
    // folder the game made for itself. (Damaged files moved aside are not among
    // them: they came from someone else.)
    static std::vector<std::string> OwnFileNames();

private:
    void Changed();
    enum class TryResult { Loaded, Missing, Damaged, Unreadable };
    TryResult TryLoad(const std::string& path);

    std::string folder_;
    SettingsValues values_;
    bool dirty_ = false;
    bool autoSave_ = false;
    LoadSource loadSource_ = LoadSource::Empty;
    std::vector<std::string> movedAside_;
    int lock_ = -1;
    bool folderInUse_ = false;
    std::string lockRefusal_;
    std::string saveRefusal_;
    bool refusalTold_ = false;
};

}  // namespace ember
