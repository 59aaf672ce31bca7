/*
 * Runs each placeholder and term pair over the text in list order, so a later placeholder can also
 * match inside an earlier translation.
 */
#include "game/ui/LocalizationReplacer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

namespace emberstep {

std::string LocalizationReplacer::Replaced(std::string text, const std::vector<std::string>& placeholders,
                                           const std::vector<std::string>& terms) {
    ember::Localization& loc = ember::Localization::Main();
    // Lists of unequal length are cut to the shorter one; unpaired entries are ignored.
    const std::size_t n = std::min(placeholders.size(), terms.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& from = placeholders[i];
        // An empty placeholder would match everywhere and never end.
        if (from.empty()) continue;
        const std::string to = loc.Get(terms[i]);
        // The search resumes behind the inserted text. Turning "A" into "AA" in "A-A" goes on from
        // index 2; resuming at 0 would match its own output forever.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

void LocalizationReplacer::Update() {
    ember::Text* t = textToChange ? textToChange : GetComponent<ember::Text>();
    if (!t) return;
    std::string changed = Replaced(t->text, StringToReplace, LocalizationKeys);
    if (changed != t->text) t->SetText(changed);
}

}  // namespace emberstep
