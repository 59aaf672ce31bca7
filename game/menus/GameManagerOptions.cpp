// The colour window and the options: volumes, hand layout, full screen and the
// camera shake. The options belong to the device, not to the progress: they sit
// in the settings store under keys of their own, beside the record.
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/App.h"
#include "engine/services/Localization.h"
#include "engine/services/Services.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

namespace {

constexpr const char* kShakeOnTerm = "Options/Shake On";
constexpr const char* kShakeOffTerm = "Options/Shake Off";

void Warn(const std::string& what) {
    ember::Log::Warning("options: " + what);
}

// A volume as stored: a float in 0..1. A whole number (a hand-edited file) counts
// too; anything else is taken as `fallback`, an out-of-range value is clamped.
float ReadVolume(const ember::SettingsStore& store, const char* key, float fallback) {
    float v = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(v)) {
        const int i = store.GetInt(key, INT_MIN);
        if (i == INT_MIN) {
            Warn(std::string("\"") + key + "\" is not a number; " + std::to_string(fallback) + " used");
            return fallback;
        }
        v = float(i);
    }
    if (v < 0 || v > 1) {
        const float clamped = v < 0 ? 0.0f : 1.0f;
        Warn(std::string("\"") + key + "\" is " + std::to_string(v) + ", outside 0..1; " +
             std::to_string(clamped) + " used");
        return clamped;
    }
    return v;
}

// A stored whole-number option; a value of another kind is reported and written anew.
int ReadInt(ember::SettingsStore& store, const char* key, int fallback) {
    const int v = store.GetInt(key, INT_MIN);
    if (v != INT_MIN) return v;
    Warn(std::string("\"") + key + "\" is not a whole number; " + std::to_string(fallback) + " used");
    store.SetInt(key, fallback);
    return fallback;
}

void Paint(ember::UIImage* image, ember::Text* text, ember::Color c) {
    if (image) image->color = c;
    if (text) text->color = c;
}

void ApplyShake(int32_t option) {
    if (FollowingCamera* rig = FollowingCamera::instance) rig->shakeScale = GameInput::ShakeScaleFor(option);
}

void ShowShake(ember::Text* caption, int32_t option) {
    if (caption)
        caption->SetText(
            ember::Localization::Main().Get(option == GameManager::kShakeOff ? kShakeOffTerm : kShakeOnTerm));
}

// Reopening a window runs its entries' refresh even when nothing closed it before.
void Reshow(ember::GameObject* window) {
    if (!window) return;
    if (window->activeSelf()) window->SetActive(false);
    window->SetActive(true);
}

}  // namespace

int32_t GameManager::currentHand() const {
    GameInput* input = GetComponent<GameInput>();
    return input ? input->currentHand : RightHanded;
}

void GameManager::LoadOptions() {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) return;  // no store: the scene's defaults stay
    ember::SettingsStore& store = services->settings();
    bool wrote = false;

    // A lone volume key is not trusted: both go back to their defaults together.
    if (!store.HasKey(settings_key::MusicVolume) || !store.HasKey(settings_key::SoundVolume)) {
        store.SetFloat(settings_key::MusicVolume, kDefaultMusicVolume);
        store.SetFloat(settings_key::SoundVolume, kDefaultSoundVolume);
        wrote = true;
    }
    currentMusicVolume = ReadVolume(store, settings_key::MusicVolume, kDefaultMusicVolume);
    currentSoundVolume = ReadVolume(store, settings_key::SoundVolume, kDefaultSoundVolume);

    if (!store.HasKey(settings_key::RightHanded)) {
        store.SetInt(settings_key::RightHanded, RightHanded);
        wrote = true;
    }
    const int hand = ReadInt(store, settings_key::RightHanded, RightHanded);
    if (hand != RightHanded && hand != LeftHanded)
        Warn(std::string("\"") + settings_key::RightHanded + "\" is " + std::to_string(hand) +
             ", outside 0..1; taken as 1 (left-handed)");
    GameInput::Of(*this).currentHand = hand != RightHanded ? LeftHanded : RightHanded;

    if (!store.HasKey(settings_key::ReducedShake)) {
        store.SetInt(settings_key::ReducedShake, kShakeNormal);
        wrote = true;
    }
    const int shake = ReadInt(store, settings_key::ReducedShake, kShakeNormal);
    if (shake != kShakeOff && shake != kShakeNormal) {
        shakeOption = shake < kShakeOff ? kShakeOff : kShakeNormal;
        Warn(std::string("\"") + settings_key::ReducedShake + "\" is " + std::to_string(shake) +
             ", outside 0..1; " + std::to_string(shakeOption) + " used");
    } else {
        shakeOption = shake;
    }
    ApplyShake(shakeOption);
    LoadPaletteOption();
    if (wrote) store.Flush();
    LoadControls();
}

void GameManager::SaveOptions() {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) return;
    ember::SettingsStore& store = services->settings();
    store.SetFloat(settings_key::MusicVolume, currentMusicVolume);
    store.SetFloat(settings_key::SoundVolume, currentSoundVolume);
    store.SetInt(settings_key::RightHanded, currentHand() != RightHanded ? LeftHanded : RightHanded);
    store.SetInt(settings_key::ReducedShake, shakeOption);
    if (!store.Flush()) Warn("the options were not saved");
}

void GameManager::SlideMusicVolume(float Value) {
    currentMusicVolume = Value * 0.1f;
    SetMusicVolume();
    SaveOptions();
}

void GameManager::SlideSFXVolume(float Value) {
    currentSoundVolume = Value * 0.1f;
    SetSFXVolume();
    SaveOptions();
}

void GameManager::ClickOptionsButton() {
    CloseAllUI();
    Reshow(OptionsUI);
    const bool right = currentHand() == RightHanded;
    Paint(RightHandImage, RightHandText, right ? PlayerColor.max : Black.max);
    Paint(LeftHandImage, LeftHandText, right ? Black.max : PlayerColor.max);
    for (ember::Slider* s : MusicSliders)
        if (s) s->SetValueWithoutNotify(currentMusicVolume * kSliderSteps);
    for (ember::Slider* s : SoundSliders)
        if (s) s->SetValueWithoutNotify(currentSoundVolume * kSliderSteps);
    ShowShake(ShakeText, shakeOption);
}

void GameManager::ClickRightHandButton() {
    Paint(LeftHandImage, LeftHandText, Black.max);
    Paint(RightHandImage, RightHandText, PlayerColor.max);
    GameInput::Of(*this).currentHand = RightHanded;
    SaveOptions();
    SetPad();
}

void GameManager::ClickLeftHandButton() {
    Paint(LeftHandImage, LeftHandText, PlayerColor.max);
    Paint(RightHandImage, RightHandText, Black.max);
    GameInput::Of(*this).currentHand = LeftHanded;
    SaveOptions();
    SetPad();
}

void GameManager::ClickFullScreenButton() {
    // The window keeps its own state; nothing of it is stored.
    ember::App::Instance().ToggleFullScreen();
}

void GameManager::ClickShakeButton() {
    shakeOption = shakeOption == kShakeOff ? kShakeNormal : kShakeOff;
    ApplyShake(shakeOption);
    ShowShake(ShakeText, shakeOption);
    SaveOptions();
}

void GameManager::ClickColorButton() {
    // The outline goes at once; the flag is stored with the next save of the progress.
    if (colorButtonData == 0) colorButtonData = 1;
    CloseAllUI();
    Reshow(ColorUI);
}

}  // namespace emberstep
