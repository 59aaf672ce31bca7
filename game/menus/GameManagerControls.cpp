// The controls window and the assists: the bindings and the three assists live in
// the settings store beside the other options, and a run takes the assists that
// are on when it starts.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/Localization.h"
#include "engine/services/Services.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/menus/ControlRebinder.h"
#include "game/player/Player.h"

namespace emberstep {

namespace {
constexpr const char* kOnTerm = "Assist/On";
constexpr const char* kOffTerm = "Assist/Off";

// Builds a caption such as "Extra Jump: On", with both halves taken from the current language.
std::string Switch(const char* term, bool on) {
    ember::Localization& loc = ember::Localization::Main();
    return loc.Get(term) + ": " + loc.Get(on ? kOnTerm : kOffTerm);
}

// An open window is switched off first, so that whatever its entries do on being enabled runs
// again.
void Reshow(ember::GameObject* window) {
    if (!window) return;
    if (window->activeSelf()) window->SetActive(false);
    window->SetActive(true);
}
}  // namespace

void GameManager::LoadControls() {
    ember::Services* services = ember::Services::Of(scene());
    if (services) {
        ember::SettingsStore& store = services->settings();
        // Both results are stored before they are tested: calling the loads inside the || would
        // skip the assists whenever the bindings had returned true.
        const bool wroteBindings = GameInput::Of(*this).bindings.Load(store);
        const bool wroteAssists = assists.Load(store);
        if (wroteBindings || wroteAssists) store.Flush();
    }
    // Outside the services check, so the captions are drawn even when there is no store to read.
    RefreshBindingViews();
    ShowAssists();
}

// Writes bindings and assists together, whichever of them changed. A failed flush is only logged,
// and the values in memory stay in use.
void GameManager::SaveControls() {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) return;
    ember::SettingsStore& store = services->settings();
    GameInput::Of(*this).bindings.Save(store);
    assists.Save(store);
    if (!store.Flush()) ember::Log::Warning("options: the controls were not saved");
}

// Each entry must hold a callable, since calling an empty std::function throws.
void GameManager::RefreshBindingViews() {
    for (const std::function<void()>& redraw : bindingViews) redraw();
}

void GameManager::ClickControlsButton() {
    CloseAllUI();
    Reshow(ControlsUI);
}

void GameManager::ClickControlsBackButton() {
    ClickOptionsButton();
    if (!OptionsUI) return;
    // The options open first, then the selection goes to the button that leads back here, so keys
    // and pad carry on from it. The button is found by name; if none matches, the selection is
    // left alone.
    if (ember::Transform* button = OptionsUI->transform()->Find(kControlsButtonName))
        ember::EventSystem::Get(scene()).SetSelected(button->gameObject());
}

void GameManager::ClickResetControlsButton() {
    // A slot still waiting would take the next key and bind it over the fresh defaults, so the
    // wait ends before the reset.
    if (ControlsUI)
        if (auto* rebinder = ControlsUI->GetComponent<ControlRebinder>()) rebinder->Stop();
    GameInput::Of(*this).bindings.ResetToDefaults();
    SaveControls();
    RefreshBindingViews();
}

// Like the two toggles below, this changes, stores and shows the option only; the player and the
// time scale take it up in ApplyAssists.
void GameManager::ClickGameSpeedButton() {
    assists.StepSpeed();
    SaveControls();
    ShowAssists();
}

void GameManager::ClickExtraJumpButton() {
    assists.extraJump = !assists.extraJump;
    SaveControls();
    ShowAssists();
}

void GameManager::ClickHoldToFlyButton() {
    assists.holdToFly = !assists.holdToFly;
    SaveControls();
    ShowAssists();
}

void GameManager::ShowAssists() {
    ember::Localization& loc = ember::Localization::Main();
    if (GameSpeedText)
        GameSpeedText->SetText(loc.Get("Assist/Speed") + " " + std::to_string(assists.speedPercent) + " %");
    if (ExtraJumpText) ExtraJumpText->SetText(Switch("Assist/Extra Jump", assists.extraJump));
    if (HoldToFlyText) HoldToFlyText->SetText(Switch("Assist/Hold To Fly", assists.holdToFly));
}

// In Ready mode time runs at normal speed, whatever speed the assists hold.
float GameManager::RunTimeScale() const {
    return CurrentGameMode == GameMode::Ready ? 1.0f : assists.TimeScale();
}

// Fixes in runAssisted whether this run counts as assisted; ShowAssistMark reads that flag later.
// The game mode must have left Ready before this call, or RunTimeScale gives 1 and the chosen
// speed is lost.
void GameManager::ApplyAssists() {
    runAssisted = assists.Any();
    time().timeScale = RunTimeScale();
    if (player) {
        player->extraJumps = assists.ExtraJumps();
        // The counter is filled along with the limit, so the run starts with its extra jumps
        // available.
        player->extraJumpsLeft = player->extraJumps;
        player->holdToFly = assists.holdToFly;
    }
}

void GameManager::ShowAssistMark() {
    if (!ResultAssistMark) return;
    ResultAssistMark->gameObject()->SetActive(runAssisted);
    if (!runAssisted) return;
    ember::Localization& loc = ember::Localization::Main();
    std::string text = loc.Get("Assist/Mark");
    std::string parts;
    // Puts a comma before each part except the first, so two assists read "mark: first, second".
    auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    // The first entry of kSpeeds counts as the unassisted speed and is left out of the mark, so
    // the order of that table matters here.
    if (assists.speedPercent != AssistOptions::kSpeeds[0])
        add(loc.Get("Assist/Speed") + " " + std::to_string(assists.speedPercent) + " %");
    if (assists.extraJump) add(loc.Get("Assist/Extra Jump"));
    if (assists.holdToFly) add(loc.Get("Assist/Hold To Fly"));
    ResultAssistMark->SetText(text + ": " + parts);
}

// Hands out the address of the score field itself, so the caller can both read and replace the
// record. Assisted runs have fields of their own: level 2 gives the normal score, or the normal
// assist score when assisted. Any level outside 1..3 gives null, which the caller must check.
float* GameManager::EndlessBest(int32_t level, bool assisted) {
    // An endless run's level is its difficulty: Easy, Normal, Hard.
    if (assisted)
        return level == 1   ? &easyAssistScoreData
               : level == 2 ? &normalAssistScoreData
               : level == 3 ? &hardAssistScoreData
                            : nullptr;
    return level == 1   ? &easyScoreData
           : level == 2 ? &normalScoreData
           : level == 3 ? &hardScoreData
                        : nullptr;
}

}  // namespace emberstep
