#pragma once
// Keeps records as JSON text under a key of the settings store. A record type
// provides to_json / from_json for nlohmann::ordered_json (members then keep the
// record's field order, which the cloud copy relies on) or for nlohmann::json.
// Saving writes the settings file before returning.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace ember {

namespace detail {
template <class T>
concept OrderedJsonRecord = requires(nlohmann::ordered_json& j, const T& t) {
    to_json(j, t);
};
}  // namespace detail

// The record as JSON text (one object, members in field order when available).
template <class T>
std::string ToJsonText(const T& record) {
    using Json = std::conditional_t<detail::OrderedJsonRecord<T>, nlohmann::ordered_json, nlohmann::json>;
    Json j;
    to_json(j, record);
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Reads a record from JSON text. False for text that is not JSON or does not
// hold the record's fields; `record` is then left exactly as it was.
template <class T>
bool FromJsonText(std::string_view text, T& record) {
    using Json = std::conditional_t<detail::OrderedJsonRecord<T>, nlohmann::ordered_json, nlohmann::json>;
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return false;
    try {
        T decoded{};
        from_json(j, decoded);
        record = std::move(decoded);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

class SaveSerializer {
public:
    SaveSerializer() = default;
    explicit SaveSerializer(SettingsStore& store) : store_(&store) {}

    // Where records are kept; set before the first Save or Load.
    void SetStore(SettingsStore& store) { store_ = &store; }
    SettingsStore* store() const { return store_; }

    template <class T>
    bool Save(std::string_view key, const T& record) {
        return SaveText(key, ToJsonText(record));
    }
    template <class T>
    bool Load(std::string_view key, T& record) const {
        const std::string* text = FindText(key);
        if (!text) return false;
        if (FromJsonText(*text, record)) return true;
        Log::WarningOnce(std::string("SaveSerializer/bad/") + std::string(key),
                         "save: the entry " + std::string(key) + " does not hold a readable record");
        return false;
    }

    // How LoadKeepingDamaged ended. Unreadable: an entry was there but neither it nor
    // the backup's copy decoded; it was kept aside (or, failing that, the key is held).
    enum class LoadOutcome { Loaded, FromBackup, Missing, Unreadable };

    // Reads the record under `key` with `decode(text, record)`, which says whether
    // the text holds a record. An entry that does not decode is never lost: it is
    // kept aside as a file of its own beside the settings, and then the copy in the
    // store's backup is tried. When it cannot be kept aside the key is held: saving
    // or deleting under it is refused for the rest of the run, so nothing replaces
    // the only copy. Each step is logged.
    template <class T, class Decode>
    LoadOutcome LoadKeepingDamaged(std::string_view key, T& record, Decode&& decode) {
        const std::optional<std::string> text = EntryText(key);
        if (!text) return LoadOutcome::Missing;
        if (decode(std::string_view(*text), record)) return LoadOutcome::Loaded;
        KeepDamagedEntry(key, *text);
        const std::optional<std::string> backup = BackupEntryText(key);
        if (backup && decode(std::string_view(*backup), record)) {
            Log::Warning("save: the entry " + std::string(key) + " was restored from the backup " +
                         store_->backupPath());
            return LoadOutcome::FromBackup;
        }
        Log::Warning("save: no readable copy of " + std::string(key) + " in the backup either");
        return LoadOutcome::Unreadable;
    }

    // The stored entry under `key` as text, whatever kind of value it is (a number
    // comes back as its JSON text); nothing when there is no entry.
    std::optional<std::string> EntryText(std::string_view key) const;
    // Whether saving and deleting under `key` are refused (see LoadKeepingDamaged).
    bool held(std::string_view key) const;

    bool HasKey(std::string_view key) const;
    bool Delete(std::string_view key);
    bool SaveText(std::string_view key, std::string_view text);
    std::optional<std::string> LoadText(std::string_view key) const;

private:
    const std::string* FindText(std::string_view key) const;
    void KeepDamagedEntry(std::string_view key, const std::string& text);
    std::optional<std::string> BackupEntryText(std::string_view key) const;
    bool RefuseHeld(std::string_view key, const char* what) const;
    SettingsStore* store_ = nullptr;
    std::vector<std::string> held_;
};

}  // namespace ember
