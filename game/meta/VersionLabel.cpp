#include "game/meta/VersionLabel.h"

#include <string>

#include "engine/services/App.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

namespace emberstep {

void VersionLabel::Update() {
    ember::Text* text = GetComponent<ember::Text>();
    if (!text) return;
    // Built in a kept buffer, so a steady frame allocates nothing.
    label_.assign(ember::Localization::Main().Get("App_Name"));
    label_ += ' ';
    label_ += ember::App::Version();
    if (label_ != text->text) text->SetText(label_);
}

}  // namespace emberstep
