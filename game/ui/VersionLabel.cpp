/*
 * Rebuilds the app name and version every frame, so a language change shows by itself, but sets
 * the text only when it differs.
 */
#include "game/ui/VersionLabel.h"

#include <string>

#include "engine/services/App.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/meta/ServiceNames.h"

namespace emberstep {

void VersionLabel::Update() {
    ember::Text* t = GetComponent<ember::Text>();
    if (!t) return;
    std::string label = ember::Localization::Main().Get(terms::AppName);
    label += ' ';
    label += ember::App::Version();
    if (label != t->text) t->SetText(label);
}

}  // namespace emberstep
