/*
 * Reads and writes save records as entries of the settings store, on behalf of the templates in
 * the header. Saving and deleting first check the list of held keys, then change the store and
 * flush it, so the result tells whether the change reached the file. Loading a damaged record runs
 * through EntryText, KeepDamagedEntry and BackupEntryText in that order. A key becomes held when
 * its damaged text could not be copied to a file.
 */
#include "engine/services/SaveSerializer.h"

namespace ember {

// The pointer leads into the store's own map, so use it before that entry is changed, deleted or
// reloaded. A number under the key gives null, just like a missing entry.
const std::string* SaveSerializer::FindText(std::string_view key) const {
    if (!store_) {
        Log::WarningOnce("SaveSerializer/nostore", "save: no settings store set");
        return nullptr;
    }
    const auto& values = store_->values();
    const auto it = values.find(key);
    if (it == values.end()) return nullptr;
    return std::get_if<std::string>(&it->second);
}

namespace {
std::optional<std::string> ValueText(const SettingsValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) return *text;
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    // The float is widened to double first, so 0.8f comes out as 0.800000011920929, not as the
    // shorter text the settings file uses.
    return nlohmann::json(std::get<float>(value)).dump();
}
}  // namespace

std::optional<std::string> SaveSerializer::EntryText(std::string_view key) const {
    if (!store_) {
        Log::WarningOnce("SaveSerializer/nostore", "save: no settings store set");
        return std::nullopt;
    }
    const auto it = store_->values().find(key);
    if (it == store_->values().end()) return std::nullopt;
    return ValueText(it->second);
}

std::optional<std::string> SaveSerializer::BackupEntryText(std::string_view key) const {
    SettingsValues backup;
    // There is no null check here: LoadKeepingDamaged gets this far only after EntryText has found
    // an entry, which needs a store.
    if (!store_->ReadBackup(backup)) return std::nullopt;
    const auto it = backup.find(key);
    if (it == backup.end()) return std::nullopt;
    return ValueText(it->second);
}

void SaveSerializer::KeepDamagedEntry(std::string_view key, const std::string& text) {
    const std::string aside = store_->KeepAside(key, text);
    if (!aside.empty()) {
        Log::Warning("save: the entry " + std::string(key) + " does not hold a readable record; kept as " +
                     aside);
        return;
    }
    if (!held(key)) held_.emplace_back(key);
    Log::Warning("save: the entry " + std::string(key) +
                 " does not hold a readable record and cannot be kept aside; it will not be saved over");
}

bool SaveSerializer::held(std::string_view key) const {
    for (const std::string& k : held_)
        if (k == key) return true;
    return false;
}

bool SaveSerializer::RefuseHeld(std::string_view key, const char* what) const {
    if (!held(key)) return false;
    // The action is part of the warning's key, so a refused save and a refused delete of one entry
    // are each logged once.
    Log::WarningOnce(std::string("SaveSerializer/held/") + what + "/" + std::string(key),
                     std::string("save: not ") + what + " " + std::string(key) +
                         ": its unreadable entry could not be kept aside");
    return true;
}

bool SaveSerializer::HasKey(std::string_view key) const {
    return FindText(key) != nullptr;
}

bool SaveSerializer::Delete(std::string_view key) {
    if (!store_ || RefuseHeld(key, "deleted")) return false;
    store_->DeleteKey(key);
    // Deleting an absent key changes nothing, so with no other unsaved changes Flush returns true
    // without writing.
    return store_->Flush();
}

bool SaveSerializer::SaveText(std::string_view key, std::string_view text) {
    if (!store_) {
        Log::WarningOnce("SaveSerializer/nostore", "save: no settings store set");
        return false;
    }
    if (RefuseHeld(key, "saved")) return false;
    store_->SetString(key, text);
    return store_->Flush();
}

std::optional<std::string> SaveSerializer::LoadText(std::string_view key) const {
    const std::string* text = FindText(key);
    if (!text) return std::nullopt;
    return *text;
}

}  // namespace ember
