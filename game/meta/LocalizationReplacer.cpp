/*
 * Swaps placeholders in a text for translations each frame, first searching without copying and
 * then editing a copy that is set once at the end.
 */
#include "game/meta/LocalizationReplacer.h"

#include <algorithm>

#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

namespace emberstep {

void LocalizationReplacer::Update() {
    ember::Text* text = textToChange ? textToChange : GetComponent<ember::Text>();
    if (!text) return;
    // Keys and placeholders pair by index; extras in the longer list are ignored.
    const size_t n = std::min(StringToReplace.size(), LocalizationKeys.size());
    // Once replaced, a placeholder is gone: most frames find nothing and copy nothing.
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i)
        any = !StringToReplace[i].empty() && text->text.find(StringToReplace[i]) != std::string::npos;
    if (!any) return;
    std::string s = text->text;
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
        const std::string& from = StringToReplace[i];
        // An empty placeholder matches at every position, so the loop below would never end.
        if (from.empty()) continue;
        const std::string& to = ember::Localization::Main().Get(LocalizationKeys[i]);
        // The search resumes after the inserted text, so a translation containing its own
        // placeholder is not replaced again in this pass.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
            s.replace(at, from.size(), to);
            changed = true;
        }
    }
    if (changed) text->SetText(s);
}

}  // namespace emberstep
