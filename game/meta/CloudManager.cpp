/*
 * Runs the cloud window as a small state machine over three fields: InternetConnection,
 * SyncComplete and SelectedFeature. The click methods change the state, and UIUpdate derives most
 * panels from it again each frame. A player must synchronise first, then pick save or load, then
 * confirm, then restart. Results of a synchronisation arrive through the listener added in
 * OnEnable, not from the call that asked for it. Loading and saving go through GameManager, which
 * owns the local record.
 */
#include "game/meta/CloudManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/services/App.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameManager.h"
#include "game/meta/ServiceNames.h"

namespace emberstep {

namespace {
// Does nothing for a missing part or one already in the wanted state, so UIUpdate can call it
// every frame without switching objects again.
void Shown(ember::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}
bool IsShown(const ember::GameObject* g) {
    return g && g->activeInHierarchy();
}
std::string Translate(const char* term) {
    return ember::Localization::Main().Get(term);
}
void Gem(float pitch) {
    if (GameManager* gm = GameManager::instance) gm->PlayGemSound(pitch);
}
}  // namespace

ember::CloudStore* CloudManager::Store() const {
    ember::Services* services = ember::Services::Of(scene());
    return services ? &services->cloud() : nullptr;
}

// Every opening starts at the choice of feature with the confirmation hidden. SyncComplete is not
// reset here, so an earlier success still holds unless the connection check clears it.
void CloudManager::OnEnable() {
    if (ember::CloudStore* store = Store())
        listener_ = store->AddListener([this](const ember::CloudSyncResult& r) { OnSynchronizeComplete(r); });
    TrySyncingNow = false;
    SelectedFeature = CloudFeature::None;
    restarting_ = false;
    Shown(BeforeExcute, true);
    Shown(AfterExcute, false);
    Shown(ExcuteButton, false);
    if (Cover) Shown(Cover->transform()->parent()->gameObject(), false);
    CheckInternetConnection();
    UIUpdate();
}

void CloudManager::OnDisable() {
    // The listener captures this object, so it must be gone from the store before the window can
    // be destroyed. An id of 0 means none is registered.
    if (ember::CloudStore* store = Store(); store && listener_) store->RemoveListener(listener_);
    listener_ = 0;
    syncing_ = {};
    saveInFlight_ = false;
}

// Receives the result of a plain synchronisation and of the one that follows a save; saveInFlight_
// tells them apart. A failed save takes back the success panel that ClickExcuteButton has already
// shown, unless the restart is under way.
void CloudManager::OnSynchronizeComplete(const ember::CloudSyncResult& result) {
    SyncComplete = result.success;
    if (!result.success && !result.reason.empty())
        ember::Log::Info("cloud: synchronisation failed: " + result.reason);
    if (saveInFlight_) {
        saveInFlight_ = false;
        // The copy stays queued for the next synchronisation, but the window must
        // not go on saying it is there.
        if (!result.success && !restarting_) {
            if (ExcuteInfo) ExcuteInfo->SetText(Translate(terms::CloudSaveFailed));
            Shown(AfterExcute, false);
            Shown(BeforeExcute, true);
            Shown(ExcuteButton, false);
            UIUpdate();
        }
    }
}

void CloudManager::Update() {
    CheckInternetConnection();
    UIUpdate();
    if (ember::Input* in = scene().GetSystem<ember::Input>()) {
        // The key codes are looked up by name once and kept for later frames.
        static const int kEscape = ember::Input::KeyFromName("Escape");
        static const int kPadBack = ember::Input::PadButtonFromName("b");
        if (in->GetKeyDown(kEscape) || in->GetButtonDown(kPadBack)) ClickBackButton();
    }
}

void CloudManager::CheckInternetConnection() {
    InternetConnection = ember::App::Instance().IsNetworkReachable();
    // Losing the connection voids the earlier synchronisation, so save and load stay refused until
    // a new one succeeds.
    if (!InternetConnection) SyncComplete = false;
}

// Can be called at any time, since it sets the parts from the current state. Going offline also
// drops a pending choice and a finished confirmation, returning the window to its first step.
void CloudManager::UIUpdate() {
    if (!InternetConnection) {
        TrySyncingNow = false;
        SelectedFeature = CloudFeature::None;
        Shown(BeforeExcute, true);
        Shown(AfterExcute, false);
    }
    Shown(BeforeConnection, !InternetConnection);
    Shown(AfterConnection, InternetConnection);
    Shown(BeforeSync, !SyncComplete);
    Shown(AfterSync, SyncComplete);
    for (ember::Button* b : BeforeSyncButtons)
        if (b) b->interactable = !TrySyncingNow;
    if (ConnectingMessage)
        ConnectingMessage->SetText(Translate(TrySyncingNow ? terms::CloudLogTry : terms::CloudLogin));
    Shown(BeforeSelectFeature, SelectedFeature == CloudFeature::None);
    Shown(AfterSelectFeature, SelectedFeature != CloudFeature::None);
    // The settings are reached only when Store() is not null, which already proves that the
    // services exist.
    if (FolderText) {
        const std::string folder =
            Store()
                ? ember::Services::Of(scene())->settings().GetString(ember::FolderCloudStore::kFolderSetting)
                : std::string();
        FolderText->SetText(folder.empty()
                                ? Translate(terms::CloudNoFolder)
                                : ember::Localization::Main().Get(terms::CloudFolder, {{"Folder", folder}}));
    }
    // Comes last because the steps above change which buttons are shown and usable.
    SelectFirstUsable();
}

// Keeps the current selection when it is a usable button inside this window, found by walking up
// its parents. Otherwise the first usable entry of SelectionOrder takes it, so keyboard and pad
// are not left on a hidden button or one behind the window. If none is usable, the selection
// stays.
void CloudManager::SelectFirstUsable() {
    ember::EventSystem& es = ember::EventSystem::Get(scene());
    if (ember::GameObject* sel = es.selected()) {
        if (auto* b = sel->GetComponent<ember::Button>(); b && b->IsInteractable()) {
            for (ember::Transform* t = sel->transform(); t; t = t->parent())
                if (t == transform()) return;
        }
    }
    for (ember::Button* b : SelectionOrder)
        if (b && b->IsInteractable()) {
            es.SetSelected(b->gameObject());
            return;
        }
}

void CloudManager::ClickSyncButton() {
    if (SyncComplete || TrySyncingNow) return;
    // Marked before the first step runs, so a second press in this frame is refused too.
    TrySyncingNow = true;
    syncing_ = StartRoutine(Syncing());
    Gem(1);
}

ember::Routine CloudManager::Syncing() {
    TrySyncingNow = true;
    if (ember::CloudStore* store = Store()) store->Synchronize();
    int counter = 0;
    // The listener ends the wait by setting SyncComplete. A reported failure leaves it false, so
    // the wait then runs its full 50 steps of 0.1 s. After that the button is usable again, and a
    // late success is still taken by the listener.
    while (!SyncComplete && counter < kSyncWaitSteps) {
        ++counter;
        co_await ember::WaitRealSeconds{kSyncWaitStep};
    }
    TrySyncingNow = false;
}

// Only stages the save: nothing is written until ClickExcuteButton. Requiring None keeps a second
// choice from replacing one that awaits confirmation.
void CloudManager::ClickSaveButton() {
    if (!SyncComplete || SelectedFeature != CloudFeature::None) return;
    SelectedFeature = CloudFeature::Save;
    if (ExcuteInfo) ExcuteInfo->SetText(Translate(terms::CloudInfoSave));
    Shown(ExcuteButton, true);
    Gem(1);
    UIUpdate();
}

void CloudManager::ClickLoadButton() {
    if (!SyncComplete || SelectedFeature != CloudFeature::None) return;
    SelectedFeature = CloudFeature::Load;
    // The copy is decoded now just to learn whether there is one to offer; LoadCloudData reads it
    // again on confirmation, so a change in between is noticed.
    const bool found = GetCloudData().has_value();
    if (ExcuteInfo) ExcuteInfo->SetText(Translate(found ? terms::CloudInfoLoad : terms::CloudInfoNoData));
    Shown(ExcuteButton, found);
    Gem(1);
    UIUpdate();
}

void CloudManager::ClickCancelExcuteButton() {
    SelectedFeature = CloudFeature::None;
    Shown(ExcuteButton, false);
    Gem(1);
    UIUpdate();
}

// Carries out the staged choice. The active AfterExcute panel marks it as done, because
// SelectedFeature keeps its value after success.
void CloudManager::ClickExcuteButton() {
    if (!SyncComplete || SelectedFeature == CloudFeature::None) return;
    // Done once: the confirmation gives way to the restart with the first press.
    if (AfterExcute && AfterExcute->activeSelf()) return;
    const bool load = SelectedFeature == CloudFeature::Load;
    const bool done = load ? LoadCloudData() : SaveCloudData();
    Gem(1);
    if (!done) {
        // A failure must never read as success: the window says what happened and
        // offers no restart.
        if (ExcuteInfo)
            ExcuteInfo->SetText(Translate(load ? terms::CloudLoadFailed : terms::CloudSaveFailed));
        Shown(ExcuteButton, false);
        UIUpdate();
        return;
    }
    Shown(BeforeExcute, false);
    Shown(AfterExcute, true);
    UIUpdate();
}

// Gives nothing for a missing store, a missing entry or text that does not decode. A damaged but
// readable record is returned with its repairs logged.
std::optional<SaveData> CloudManager::GetCloudData() const {
    ember::CloudStore* store = Store();
    if (!store) return std::nullopt;
    const std::optional<std::string> text = store->GetString(SaveData::SaveFileName);
    if (!text) return std::nullopt;
    SaveData record;
    std::vector<std::string> repairs;
    if (!DecodeSaveRecord(*text, record, repairs)) {
        ember::Log::WarningOnce("cloud.record", std::string("cloud: the entry ") + SaveData::SaveFileName +
                                                    " holds no record; it is left as it is");
        return std::nullopt;
    }
    for (const std::string& r : repairs) ember::Log::Warning("cloud: " + r);
    return record;
}

// True means the copy was handed to the store, not that it arrived; OnSynchronizeComplete reports
// that later. The connection is checked again because it may have gone since the last frame.
bool CloudManager::SaveCloudData() {
    CheckInternetConnection();
    GameManager* gm = GameManager::instance;
    ember::CloudStore* store = Store();
    if (!InternetConnection || !SyncComplete || !gm || !store) return false;
    // The local record first: a cloud copy is never newer than what is kept here.
    gm->Save();
    if (!store->SetString(SaveData::SaveFileName, ember::ToJsonText(*gm->MigrateData(false)))) return false;
    store->Synchronize();
    saveInFlight_ = true;
    return true;
}

// Every check comes before MigrateData, so a failure leaves the local progress untouched. The save
// right after it matters because the restart rebuilds the game from the stored record.
bool CloudManager::LoadCloudData() {
    CheckInternetConnection();
    GameManager* gm = GameManager::instance;
    if (!InternetConnection || !SyncComplete || !gm) return false;
    const std::optional<SaveData> record = GetCloudData();
    if (!record) return false;
    gm->MigrateData(true, &*record);
    gm->Save();
    return true;
}

void CloudManager::ClickRestartButton() {
    if (restarting_) return;
    // Set before the routine starts, so a second press is refused. It also blocks Back here and
    // makes GameManager::ServiceWindowBusy true.
    restarting_ = true;
    StartRoutine(Resetting());
}

ember::Routine CloudManager::Resetting() {
    Gem(1);
    if (Cover) {
        // The cover's parent is hidden until now and must be active for the fade to be seen. The
        // wait below lasts as long as the fade, 1.5 s, so the scene changes behind a full cover.
        Shown(Cover->transform()->parent()->gameObject(), true);
        ember::Tweens::Of(scene()).Fade(Cover->gameObject(), Cover, 1, kRestartFade);
    }
    for (ember::Button* b : SelectionOrder)
        if (b) b->interactable = false;
    co_await ember::WaitSeconds{kRestartFade};
    scene().LoadScene(scenes::kReset);
}

void CloudManager::ClickBackButton() {
    if (restarting_) return;
    GameManager* gm = GameManager::instance;
    Gem(1);
    if (gm) gm->ClickServiceWindowBack(gameObject());
}

void CloudManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& c = out["cloud"];
    c["InternetConnection"] = InternetConnection;
    c["SyncComplete"] = SyncComplete;
    c["TrySyncingNow"] = TrySyncingNow;
    c["SelectedFeature"] = int(SelectedFeature);
    nlohmann::json panels = nlohmann::json::array();
    const std::pair<const char*, ember::GameObject*> parts[] = {{"BeforeConnection", BeforeConnection},
                                                                {"AfterConnection", AfterConnection},
                                                                {"BeforeSync", BeforeSync},
                                                                {"AfterSync", AfterSync},
                                                                {"BeforeSelectFeature", BeforeSelectFeature},
                                                                {"AfterSelectFeature", AfterSelectFeature},
                                                                {"BeforeExcute", BeforeExcute},
                                                                {"AfterExcute", AfterExcute},
                                                                {"ExcuteButton", ExcuteButton}};
    for (const auto& [name, g] : parts)
        if (IsShown(g)) panels.push_back(name);
    c["shown"] = std::move(panels);
    c["info"] = ExcuteInfo ? ExcuteInfo->text : std::string();
    c["restarting"] = restarting_;
}

}  // namespace emberstep
