#include "game/meta/VersionLabel.h"

#include <string>

#include "engine/services/App.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

namespace emberstep {

void VersionLabel::Update() {
    ember::Text* text = GetComponent<ember::Text>();
    if (!text) return;
    std::string label = ember::Localization::Main().Get("App_Name");
    label += ' ';
    label += ember::App::Version();
    if (label != text->text) text->SetText(label);
}

}  // namespace emberstep
