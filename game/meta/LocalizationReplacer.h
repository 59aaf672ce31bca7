#pragma once
// Replaces placeholders in a text by translated terms, every frame: each
// StringToReplace[i] becomes the translation of LocalizationKeys[i].
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace ember {
class Text;
}

namespace emberstep {

class LocalizationReplacer : public ember::Component {
public:
    ember::Text* textToChange = nullptr;  // its own text when unset
    std::vector<std::string> StringToReplace;
    std::vector<std::string> LocalizationKeys;

    void Update() override;
};

}  // namespace emberstep
