#pragma once
// The cloud window: checks that the cloud folder can be reached, has it
// synchronised, lets the player copy the record there or take the copy found
// there, and then restarts the game through the reset scene so everything is
// rebuilt from the new progress.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/meta/SaveData.h"

namespace ember {
class Button;
class CloudStore;
class GameObject;
class Text;
class UIImage;
struct CloudSyncResult;
}  // namespace ember

namespace emberstep {

enum class CloudFeature : int { None = 0, Save = 1, Load = 2 };

class CloudManager : public ember::Component {
public:
    // Tenths of a second the window waits for a synchronisation: 5 s of real time.
    static constexpr int kSyncWaitSteps = 50;
    static constexpr float kSyncWaitStep = 0.1f;
    static constexpr float kRestartFade = 1.5f;

    bool InternetConnection = false;
    bool SyncComplete = false;
    bool TrySyncingNow = false;
    CloudFeature SelectedFeature = CloudFeature::None;

    // The window's parts (set by the builder).
    ember::GameObject* BeforeConnection = nullptr;
    ember::GameObject* AfterConnection = nullptr;
    ember::GameObject* BeforeSync = nullptr;
    ember::GameObject* AfterSync = nullptr;
    ember::GameObject* BeforeSelectFeature = nullptr;
    ember::GameObject* AfterSelectFeature = nullptr;
    ember::GameObject* BeforeExcute = nullptr;
    ember::GameObject* AfterExcute = nullptr;
    std::vector<ember::Button*> BeforeSyncButtons;
    ember::Text* ConnectingMessage = nullptr;
    ember::Text* ExcuteInfo = nullptr;
    ember::GameObject* ExcuteButton = nullptr;
    ember::UIImage* Cover = nullptr;
    ember::Text* FolderText = nullptr;  // where the copy is kept, or how to choose a place
    // Keyboard and pad start from the first of these that can be used.
    std::vector<ember::Button*> SelectionOrder;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ClickSyncButton();
    void ClickSaveButton();
    void ClickLoadButton();
    void ClickCancelExcuteButton();
    void ClickExcuteButton();
    void ClickRestartButton();
    // Leaves the window for the Extras window (not while the restart fades out).
    void ClickBackButton();

    ember::Routine Syncing();
    ember::Routine Resetting();

    // The cloud copy, decoded and normalised like the local record; nothing when
    // there is none or it is no record at all.
    std::optional<SaveData> GetCloudData() const;
    // False when nothing was written (offline, not synchronised, a refused key).
    bool SaveCloudData();
    // False when the local progress was left as it was.
    bool LoadCloudData();
    void CheckInternetConnection();
    void UIUpdate();
    void OnSynchronizeComplete(const ember::CloudSyncResult& result);

    bool restarting() const { return restarting_; }
    void DumpState(nlohmann::json& out) const;

private:
    ember::CloudStore* Store() const;
    void SelectFirstUsable();
    int listener_ = 0;
    // A cloud save waits for its synchronisation: only that tells whether the copy arrived.
    bool saveInFlight_ = false;
    ember::RoutineHandle syncing_;
    bool restarting_ = false;
};

}  // namespace emberstep
