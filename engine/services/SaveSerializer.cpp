#include "engine/services/SaveSerializer.h"

namespace ember {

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

bool SaveSerializer::HasKey(std::string_view key) const {
    return FindText(key) != nullptr;
}

bool SaveSerializer::Delete(std::string_view key) {
    if (!store_) return false;
    store_->DeleteKey(key);
    return store_->Flush();
}

bool SaveSerializer::SaveText(std::string_view key, std::string_view text) {
    if (!store_) {
        Log::WarningOnce("SaveSerializer/nostore", "save: no settings store set");
        return false;
    }
    store_->SetString(key, text);
    return store_->Flush();
}

std::optional<std::string> SaveSerializer::LoadText(std::string_view key) const {
    const std::string* text = FindText(key);
    if (!text) return std::nullopt;
    return *text;
}

}  // namespace ember
