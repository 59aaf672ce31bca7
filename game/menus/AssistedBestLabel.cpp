/*
 * Shows the assisted best score of one endless difficulty, or hides the label. Show relies on the
 * difficulty's Locked value, so that stage's own state has to be set first.
 */
#include "game/menus/AssistedBestLabel.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"

namespace emberstep {

void AssistedBestLabel::Show() {
    GameManager* gm = GameManager::instance;
    if (!gm || !difficulty || !text) return;
    const float* stored = gm->EndlessBest(difficulty->Level, true);
    // No stored score counts as zero, and zero hides the label.
    const float best = stored ? *stored : 0.0f;
    const bool shown = best > 0 && !difficulty->Locked;
    if (text->gameObject()->activeSelf() != shown) text->gameObject()->SetActive(shown);
    if (!shown) return;
    // The shortest text that reads back as the same float, as the result panel writes it.
    char buf[32];
    // std::to_chars writes no terminating null, so the string is built from buf up to end.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, best);
    text->SetText(ember::Localization::Main().Get("Assist/Best") + " " +
                  (ec == std::errc() ? std::string(buf, end) : std::string("0")));
}

}  // namespace emberstep
