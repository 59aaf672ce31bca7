#pragma once
// Texts shown to the player, looked up by term key in one JSON table per
// language (content/lang/<code>.json: {"Levels/Stage1": "...", ...}).
//
// Texts may hold named parameters written {Name}; Get(term, {{"Name", "5"}})
// puts the values in. A placeholder without a value stays as written, and values
// are inserted as they are (a value holding "{X}" is not expanded again).
// Line breaks are real newlines or the two characters \n; Get turns both into a
// newline and GetLines splits on them.
//
// A term missing from the current language falls back to English ("en"); a
// term missing there too gives the key itself and one warning per key.
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ember {

struct LocParam {
    std::string_view name;
    std::string_view value;
};

class Localization {
public:
    static constexpr const char* kFallbackLanguage = "en";

    // Tables from ContentDirectory()/lang.
    Localization();
    // Tables from an explicit content folder (the folder that holds lang/).
    explicit Localization(std::string contentDir);

    // The instance the game uses; its tables come from ContentDirectory().
    static Localization& Main();

    // Selects the language whose texts Get returns. False (and a warning) when
    // there is no table for it; the language is still selected and every term
    // then comes from the fallback table.
    bool SetLanguage(std::string_view code);
    const std::string& language() const { return language_; }
    // Codes of the tables found in the content folder, sorted.
    std::vector<std::string> AvailableLanguages() const;

    // The text of a term; the reference stays valid until the tables are reloaded.
    const std::string& Get(std::string_view term);
    std::string Get(std::string_view term, std::initializer_list<LocParam> params);
    std::string Get(std::string_view term, std::span<const LocParam> params);
    // Same, writing into `out` so a caller refreshing every frame reuses its buffer.
    void GetInto(std::string_view term, std::span<const LocParam> params, std::string& out);
    std::vector<std::string> GetLines(std::string_view term);
    std::vector<std::string> GetLines(std::string_view term, std::initializer_list<LocParam> params);
    bool HasTerm(std::string_view term);

    // Rereads every table (after content changed on disk).
    void Reload();

    // Helpers for other text sources, exposed for tests.
    static void ApplyParams(std::string_view text, std::span<const LocParam> params, std::string& out);
    static std::vector<std::string> SplitLines(std::string_view text);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;
    // Reads a table's text; `source` names it in warnings. Terms that are not texts are
    // skipped with a warning; false when the text is not a table at all.
    static bool ParseTable(std::string_view text, std::string_view source, Table& out);

private:
    const Table* TableFor(const std::string& code);
    const std::string* Find(std::string_view term);

    std::string contentDir_;
    std::string language_ = kFallbackLanguage;
    std::map<std::string, Table, std::less<>> tables_;
    std::map<std::string, bool, std::less<>> tableLoaded_;  // false: no readable file
    Table missing_;         // key -> key, so Get can hand out a reference for a missing term
    Table fallbackWarned_;  // terms already reported as taken from English in this language
};

}  // namespace ember
