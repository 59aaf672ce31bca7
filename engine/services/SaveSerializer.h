#pragma once
// Keeps records as JSON text under a key of the settings store. A record type
// provides to_json / from_json for nlohmann::ordered_json (members then keep the
// record's field order, which the cloud copy relies on) or for nlohmann::json.
// Saving writes the settings file before returning.
#include <optional>
#include <string>
#include <string_view>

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

    bool HasKey(std::string_view key) const;
    bool Delete(std::string_view key);
    bool SaveText(std::string_view key, std::string_view text);
    std::optional<std::string> LoadText(std::string_view key) const;

private:
    const std::string* FindText(std::string_view key) const;
    SettingsStore* store_ = nullptr;
};

}  // namespace ember
