#pragma once
// Replaces placeholders in a text by translated terms, every frame: each
// occurrence of StringToReplace[i] becomes the translation of LocalizationKeys[i].
// Once replaced a placeholder is gone, so later frames change nothing until the
// text is set again.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace ember {
class Text;
}

namespace emberstep {

class LocalizationReplacer : public ember::Component {
public:
    ember::Text* textToChange = nullptr;  // the object's own text when not set
    std::vector<std::string> StringToReplace;
    std::vector<std::string> LocalizationKeys;  // same length

    void Update() override;
    // The replacement on a text of its own, for callers without a Text.
    static std::string Replaced(std::string text, const std::vector<std::string>& placeholders,
                                const std::vector<std::string>& terms);
};

}  // namespace emberstep
