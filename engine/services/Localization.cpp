/*
 * Turns a term key into the text shown to the player, with named parameters filled in and line
 * breaks made uniform. A lookup asks for the current language's table and then the fallback's;
 * each table is read from disk on first need and kept, together with the outcome of that read,
 * until Reload. Parameter filling and line splitting work on the text found and touch no shared
 * state. Lookups fill the caches without a lock, so an instance must not be used from two threads
 * at once.
 */
#include "engine/services/Localization.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentJson.h"
#include "engine/services/ContentPath.h"
#include "engine/services/Platform.h"

namespace ember {
namespace {

constexpr std::size_t kMaxTableBytes = std::size_t(8) << 20;

// Language codes become file names, so only plain codes like "en" or "pt-BR" pass.
bool IsLanguageCode(std::string_view code) {
    if (code.empty() || code.size() > 16) return false;
    // Neither a dot nor a slash passes, so a code such as "../x" cannot lead out of the lang
    // folder.
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// Unlike language codes, names take no hyphen: "{a-b}" is plain text.
bool IsParamNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Translators type line breaks either way; the tables keep real newlines only.
std::string NormaliseLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bounds check lets a lone backslash at the end of the text through as an ordinary
        // character.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else if (text[i] == '\r') {
            // In a CR LF pair only the CR is dropped; the next round copies the LF, so the pair
            // gives one newline and not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') continue;
            out.push_back('\n');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

Localization::Localization() : Localization(ContentDirectory()) {}

Localization::Localization(std::string contentDir) : contentDir_(std::move(contentDir)) {}

Localization& Localization::Main() {
    static Localization instance;
    return instance;
}

const Localization::Table* Localization::TableFor(const std::string& code) {
    // Failures are remembered too, so a missing file is not tried again on every lookup. A true
    // flag means the table was stored below, so the index operator finds it and adds nothing.
    if (const auto known = tableLoaded_.find(code); known != tableLoaded_.end())
        return known->second ? &tables_[code] : nullptr;
    bool ok = false;
    Table table;
    const std::string path = contentDir_ + "/lang/" + code + ".json";
    std::string text;
    // The code is checked before the path is used; a refused code counts as a language without a
    // table.
    if (IsLanguageCode(code) &&
        platform::ReadWholeFile(path, text, kMaxTableBytes) == platform::ReadStatus::Ok) {
        ok = ParseTable(text, path, table);
    }
    tableLoaded_[code] = ok;
    if (!ok) return nullptr;
    // Map nodes stay put when other languages are added, so this pointer, and the texts Get hands
    // out from it, hold until Reload.
    return &tables_.insert_or_assign(code, std::move(table)).first->second;
}

bool Localization::ParseTable(std::string_view text, std::string_view source, Table& out) {
    nlohmann::json doc;
    std::string error;
    if (!ContentJson::Parse(text, doc, error)) {
        Log::Warning("localisation: " + std::string(source) + " is refused: " + error);
        return false;
    }
    if (!doc.is_object()) {
        Log::Warning("localisation: " + std::string(source) + " is not a JSON object of texts");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // emplace keeps an entry already in the caller's table, so parsing a second source into it
        // adds terms but replaces none.
        if (it.value().is_string())
            out.emplace(it.key(), NormaliseLineBreaks(it.value().get_ref<const std::string&>()));
        else
            Log::Warning("localisation: " + std::string(source) + ": the term \"" +
                         ContentJson::Excerpt(it.key()) + "\" is " + ContentJson::Describe(it.value()) +
                         ", not a text");
    }
    return true;
}

bool Localization::SetLanguage(std::string_view code) {
    // A malformed code leaves the current language as it was, unlike a well-formed code without a
    // table, which is still selected below.
    if (!IsLanguageCode(code)) {
        Log::Warning("localisation: refused the language code \"" + std::string(code) + "\"");
        return false;
    }
    language_ = std::string(code);
    fallbackWarned_.clear();  // the warning names the language
    if (TableFor(language_)) return true;
    Log::WarningOnce("Localization/language/" + language_,
                     "localisation: no table for language " + language_ + ", using " + kFallbackLanguage);
    return false;
}

std::vector<std::string> Localization::AvailableLanguages() const {
    std::vector<std::string> names, codes;
    // When the folder cannot be opened the list stays empty, and so does the result.
    platform::ListFiles(contentDir_ + "/lang", names);
    for (const auto& n : names) {
        // For "en.json", 7 characters, the last 5 are compared and "en" remains. Contents are not
        // read, so a listed code can still fail in SetLanguage.
        if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0) {
            std::string code = n.substr(0, n.size() - 5);
            if (IsLanguageCode(code)) codes.push_back(std::move(code));
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

const std::string* Localization::Find(std::string_view term) {
    if (const Table* current = TableFor(language_)) {
        // An empty text counts as found and does not fall back.
        if (const auto it = current->find(term); it != current->end()) return &it->second;
    }
    if (language_ != kFallbackLanguage) {
        if (const Table* fallback = TableFor(kFallbackLanguage)) {
            if (const auto it = fallback->find(term); it != fallback->end()) {
                // Texts are asked for every frame: build the warning only the first time.
                if (fallbackWarned_.find(term) == fallbackWarned_.end()) {
                    fallbackWarned_.emplace(std::string(term), std::string());
                    Log::WarningOnce("Localization/fallback/" + language_ + "/" + std::string(term),
                                     "localisation: term \"" + std::string(term) + "\" missing in " +
                                         language_ + ", using " + kFallbackLanguage);
                }
                return &it->second;
            }
        }
    }
    return nullptr;
}

// Searches in the same order as Find but records nothing in fallbackWarned_ or missing_, so a term
// can be probed without being reported as missing.
bool Localization::HasTerm(std::string_view term) {
    if (const Table* current = TableFor(language_); current && current->find(term) != current->end())
        return true;
    const Table* fallback = TableFor(kFallbackLanguage);
    return fallback && fallback->find(term) != fallback->end();
}

const std::string& Localization::Get(std::string_view term) {
    if (const std::string* text = Find(term)) return *text;
    // Find runs first, so a key remembered here as missing still gets its real text once a
    // language that has it is selected.
    if (const auto known = missing_.find(term); known != missing_.end()) return known->second;
    Log::WarningOnce("Localization/missing/" + std::string(term),
                     "localisation: missing term \"" + std::string(term) + "\"");
    return missing_.emplace(std::string(term), std::string(term)).first->second;
}

std::string Localization::Get(std::string_view term, std::initializer_list<LocParam> params) {
    return Get(term, std::span<const LocParam>(params.begin(), params.size()));
}

std::string Localization::Get(std::string_view term, std::span<const LocParam> params) {
    std::string out;
    GetInto(term, params, out);
    return out;
}

void Localization::GetInto(std::string_view term, std::span<const LocParam> params, std::string& out) {
    ApplyParams(Get(term), params, out);
}

std::vector<std::string> Localization::GetLines(std::string_view term) {
    return SplitLines(Get(term));
}

std::vector<std::string> Localization::GetLines(std::string_view term,
                                                std::initializer_list<LocParam> params) {
    // Values go in after the table's own line breaks were converted, so a backslash and n inside a
    // value split a line here, while Get leaves them as written.
    return SplitLines(Get(term, params));
}

void Localization::Reload() {
    // Ends every reference Get has returned. The selected language stays, and files are read again
    // at the next lookup.
    tables_.clear();
    tableLoaded_.clear();
    missing_.clear();
    fallbackWarned_.clear();
}

void Localization::ApplyParams(std::string_view text, std::span<const LocParam> params, std::string& out) {
    // Neither the text nor a parameter value may point into out, because it is emptied before they
    // are read.
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{') {
            std::size_t end = i + 1;
            while (end < text.size() && IsParamNameChar(text[end])) ++end;
            // With N = 3, "Wave {N} of {M}" has its first brace at 5 and end at 7; the name is
            // "N", copying resumes at 8, and the result is "Wave 3 of {M}". Empty braces are not a
            // placeholder.
            if (end < text.size() && text[end] == '}' && end > i + 1) {
                const std::string_view name = text.substr(i + 1, end - i - 1);
                const auto param = std::find_if(params.begin(), params.end(),
                                                [&](const LocParam& p) { return p.name == name; });
                if (param != params.end()) {
                    out.append(param->value);
                    i = end + 1;
                    continue;
                }
            }
        }
        // Only the brace itself is copied when nothing matched, so the next character gets its own
        // try: "{{N}" becomes "{3".
        out.push_back(c);
        ++i;
    }
}

std::vector<std::string> Localization::SplitLines(std::string_view text) {
    const std::string normalised = NormaliseLineBreaks(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = normalised.find('\n', start);
        // The piece after the last newline is added even when empty: "a\n" gives "a" and "", and
        // an empty text gives one empty line.
        lines.emplace_back(
            normalised.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace ember
