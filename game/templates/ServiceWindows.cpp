// Builds the cloud, reset and social-reward windows, the rewarded actions'
// keeper and the input companion, and the reset scene.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/App.h"
#include "engine/services/ContentJson.h"
#include "engine/services/ContentPath.h"
#include "engine/services/Localization.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIWindow.h"
#include "game/flow/GameManager.h"
#include "game/meta/AdsManager.h"
#include "game/meta/CloudManager.h"
#include "game/meta/ResetScene.h"
#include "game/meta/ResetUI.h"
#include "game/meta/SubscribeUI.h"
#include "game/templates/Panels.h"
#include "game/ui/OtherManagers.h"

namespace emberstep {

namespace {
namespace ui = ember::ui;
using ember::RectDef;
using ember::Vec2;
namespace pal = ember::UIPalette;

// Above the menus (and the result panel): these windows open over the main menu.
constexpr int kCanvasOrder = 8;
// Black at 0.55 alpha: the menu behind stays visible at a little under half strength, while the
// frame drawn over it is nearly opaque.
constexpr ember::Color kDim{0, 0, 0, 0.55f};
constexpr ember::Color kFrame{0.07f, 0.08f, 0.13f, 0.97f};
constexpr ember::Color kCoverColor{0, 0, 0, 0};  // faded in to opaque
constexpr Vec2 kFrameSize{1240, 820};
constexpr Vec2 kButtonSize{420, 100};
constexpr Vec2 kBackSize{300, 90};
// Measured from the frame's centre. With a height of 90 the button spans -375 to -285, which
// leaves 35 units to the frame's lower edge at -410; a shorter frame needs this moved as well.
constexpr float kBackY = -330;
// 16384 bytes. The warning in SubscribeLink spells the limit out as 16 KiB, so the two have to
// change together.
constexpr std::size_t kMaxLinksBytes = 16 * 1024;
constexpr const char* kLinksFile = "links.json";
constexpr const char* kSubscribeLink = "Subscribe";

ember::Localization& Loc() {
    return ember::Localization::Main();
}

// What MakeWindow hands back by value. The builders put the controlling component and the cover on
// root and the visible contents on frame. Callbacks outlive this struct, so they capture pointers
// taken from it, not the struct itself.
struct Window {
    ember::GameObject* root = nullptr;  // fills the screen, dimming the menu behind
    ember::Transform* frame = nullptr;
    ember::UIWindow* window = nullptr;
};

// titleTerm is a localization key, looked up once here, so the title keeps the language that was
// current when the window was built. The 90-high title box centred at 340 ends at 385, inside the
// frame's half-height of 410.
Window MakeWindow(ember::Transform* canvas, const char* name, const char* titleTerm) {
    Window w;
    w.window = ui::CreateWindow(canvas, name, RectDef::Fill(), kDim, true);
    w.root = w.window->gameObject();
    w.frame = ui::CreateImage(w.root->transform(), "Frame", RectDef::Centered({0, 0}, kFrameSize), kFrame,
                              pal::kRadius)
                  ->transform();
    ember::Text* title =
        ui::CreateText(w.frame, "Title", RectDef::Centered({0, 340}, {kFrameSize.x - 80, 90}),
                       Loc().Get(titleTerm), 58, pal::kAccent);
    title->bold = true;
    return w;
}

// An empty element that lets several parts be shown or hidden together. It fills its parent, so
// positions inside nested groups are still measured from the centre of the frame.
ember::GameObject* Group(ember::Transform* parent, const char* name) {
    return ui::CreateElement(parent, name, RectDef::Fill())->gameObject();
}

// The box is 1120 by 150 whatever the text, usually far larger than the words in it. That is why
// it gives up raycasts: otherwise its empty area could catch presses meant for something behind
// it.
ember::Text* Line(ember::Transform* parent, const char* name, Vec2 at, const std::string& text,
                  float size = 40, ember::Color color = pal::kText) {
    ember::Text* t =
        ui::CreateText(parent, name, RectDef::Centered(at, {kFrameSize.x - 120, 150}), text, size, color);
    t->raycastTarget = false;
    return t;
}

// A full-screen cover on top of everything in the window, hidden until a restart.
ember::UIImage* MakeCover(Window& w) {
    // The holder hangs from the root, not the frame, so the cover spans the whole screen, and it
    // is added after the frame so that it lies over it. The holder is what gets switched off; the
    // returned image stays active inside it. Showing the cover therefore takes two things:
    // activating the parent and raising the alpha from 0.
    ember::GameObject* holder = Group(w.root->transform(), "CoverHolder");
    ember::UIImage* cover = ui::CreateImage(holder->transform(), "Cover", RectDef::Fill(), kCoverColor);
    holder->SetActive(false);
    return cover;
}

// The game's page: an http(s) address from content/links.json; empty (and a
// warning naming the file and field) when there is none that the browser may open.
std::string SubscribeLink() {
    const std::string path = ember::ContentDirectory() + "/" + kLinksFile;
    std::string text, error;
    if (ember::platform::ReadWholeFile(path, text, kMaxLinksBytes) != ember::platform::ReadStatus::Ok) {
        ember::Log::Warning(path +
                            ": cannot be read (missing, not a regular file, or larger than 16 KiB); "
                            "the social reward's page is not offered");
        return {};
    }
    nlohmann::json doc;
    // The parser can succeed on something that is not an object, such as a bare array. The error
    // is then empty, and the warning leaves out its parentheses.
    if (!ember::ContentJson::Parse(text, doc, error) || !doc.is_object()) {
        ember::Log::Warning(path + ": not a JSON object" + (error.empty() ? "" : " (" + error + ")"));
        return {};
    }
    // The order of the tests matters: the iterator must be checked before it is followed, and
    // get<std::string>() throws on a value that is not a string, so the type is tested before the
    // address.
    auto it = doc.find(kSubscribeLink);
    if (it == doc.end() || !it->is_string() || !ember::App::IsOpenableUrl(it->get<std::string>())) {
        ember::Log::Warning(path + ": \"" + kSubscribeLink +
                            "\" must be an http:// or https:// address; the page is not offered");
        return {};
    }
    return it->get<std::string>();
}

// BuildServiceWindows stores this function in the GameManager instead of calling it, so none of
// these objects exist until it is invoked, and they go into whichever scene is passed then.
ember::GameObject* BuildOtherManagers(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("OtherManagers");
    auto* m = root->AddComponent<OtherManagers>();
    m->StandaloneInput = scene.CreateObject("StandaloneInput", root->transform());
    m->GamepadInput = scene.CreateObject("GamepadInput", root->transform());
    // Keyboard and pad both reach the game through the standalone root; the pad's
    // own root stays off, as the game switches on only the standalone one.
    m->StandaloneInput->SetActive(false);
    m->GamepadInput->SetActive(false);
    return root;
}

// The steps are nested pairs of groups: connection, then sync inside AfterConnection, then the
// choice of feature inside AfterSync, then the execution inside AfterSelectFeature. A deeper step
// is visible only while each group around it is active. Nothing here hides either half of a pair,
// although they occupy the same area; CloudManager receives the pointers to both.
void BuildCloudWindow(ember::Transform* canvas, GameManager& gm) {
    Window w = MakeWindow(canvas, "CloudUI", "Cloud");
    auto* cm = w.root->AddComponent<CloudManager>();
    ember::Transform* f = w.frame;

    // Placed on the frame itself, outside the step groups, so switching steps does not hide it. It
    // starts out empty.
    cm->FolderText = Line(f, "CloudFolderText", {0, 255}, "", 30, pal::kTextDim);

    cm->BeforeConnection = Group(f, "BeforeConnection");
    Line(cm->BeforeConnection->transform(), "Offline", {0, 40}, Loc().Get("CloudOffline"));

    cm->AfterConnection = Group(f, "AfterConnection");
    ember::Transform* online = cm->AfterConnection->transform();

    cm->BeforeSync = Group(online, "BeforeSync");
    cm->ConnectingMessage = Line(cm->BeforeSync->transform(), "ConnectingMessage", {0, 90}, "");
    ember::Button* sync = ui::CreateButton(
        cm->BeforeSync->transform(), "CloudSync", RectDef::Centered({0, -60}, kButtonSize), Loc().Get("Sync"),
        [cm] { cm->ClickSyncButton(); }, pal::kAccentDark);
    cm->BeforeSyncButtons.push_back(sync);

    cm->AfterSync = Group(online, "AfterSync");
    ember::Transform* synced = cm->AfterSync->transform();

    // Two buttons 420 wide at -240 and 240 cover -450 to -30 and 30 to 450, leaving a gap of 60
    // between them. Confirm and Cancel below use the same spacing.
    cm->BeforeSelectFeature = Group(synced, "BeforeSelectFeature");
    Line(cm->BeforeSelectFeature->transform(), "Choose", {0, 120}, Loc().Get("CloudChoose"));
    ember::Button* save = ui::CreateButton(cm->BeforeSelectFeature->transform(), "CloudSave",
                                           RectDef::Centered({-240, -40}, kButtonSize),
                                           Loc().Get("CloudSaveButton"), [cm] { cm->ClickSaveButton(); });
    ember::Button* load = ui::CreateButton(cm->BeforeSelectFeature->transform(), "CloudLoad",
                                           RectDef::Centered({240, -40}, kButtonSize),
                                           Loc().Get("CloudLoadButton"), [cm] { cm->ClickLoadButton(); });

    cm->AfterSelectFeature = Group(synced, "AfterSelectFeature");
    ember::Transform* chosen = cm->AfterSelectFeature->transform();
    cm->BeforeExcute = Group(chosen, "BeforeExcute");
    cm->ExcuteInfo = Line(cm->BeforeExcute->transform(), "ExcuteInfo", {0, 110}, "");
    ember::Button* confirm = ui::CreateButton(
        cm->BeforeExcute->transform(), "CloudConfirm", RectDef::Centered({-240, -60}, kButtonSize),
        Loc().Get("Confirm"), [cm] { cm->ClickExcuteButton(); }, pal::kAccentDark);
    // CloudManager gets the object of the confirm button, not the button component, so it can be
    // handled like the groups.
    cm->ExcuteButton = confirm->gameObject();
    ember::Button* cancel = ui::CreateButton(cm->BeforeExcute->transform(), "CloudCancel",
                                             RectDef::Centered({240, -60}, kButtonSize), Loc().Get("Cancel"),
                                             [cm] { cm->ClickCancelExcuteButton(); });
    cm->AfterExcute = Group(chosen, "AfterExcute");
    Line(cm->AfterExcute->transform(), "Done", {0, 110}, Loc().Get("CloudDone"));
    ember::Button* restart = ui::CreateButton(
        cm->AfterExcute->transform(), "CloudRestart", RectDef::Centered({0, -60}, kButtonSize),
        Loc().Get("Restart"), [cm] { cm->ClickRestartButton(); }, pal::kAccentDark);

    ember::Button* back = ui::CreateButton(f, "CloudBack", RectDef::Centered({0, kBackY}, kBackSize),
                                           Loc().Get("Back"), [cm] { cm->ClickBackButton(); });
    // Runs from the outermost step inwards and ends with Back, the one button that belongs to no
    // group and so stays available in each step. The list mixes buttons whose groups may be
    // hidden. Unlike the other two windows, this one sets no firstSelected, so a new button has to
    // be entered here in its place.
    cm->SelectionOrder = {sync, save, load, confirm, cancel, restart, back};
    cm->Cover = MakeCover(w);

    gm.CloudUI = w.root;
    w.root->scene().AddDumper(cm, [cm](nlohmann::json& out) { cm->DumpState(out); });
}

void BuildResetWindow(ember::Transform* canvas, GameManager& gm) {
    Window w = MakeWindow(canvas, "ResetUI", "Reset");
    auto* r = w.root->AddComponent<ResetUI>();
    Line(w.frame, "Warning", {0, 150}, Loc().Get("ResetWarning"), 40);
    ember::Button* press = ui::CreateButton(
        w.frame, "ResetProgress", RectDef::Centered({0, -40}, kButtonSize), Loc().Get("Reset"),
        [r] { r->ClickReset(); }, pal::kAccentDark);
    // The click comes long after this function has returned, when w is gone, so the callback
    // copies the two pointers it needs.
    GameManager* owner = &gm;
    ember::GameObject* root = w.root;
    ember::Button* back = ui::CreateButton(w.frame, "ResetBack", RectDef::Centered({0, kBackY}, kBackSize),
                                           Loc().Get("Back"), [owner, root] {
                                               // This window's Back goes straight to the
                                               // GameManager, which is told which window to leave;
                                               // in the cloud and social windows the click goes to
                                               // their own component first.
                                               owner->PlayGemSound(1);
                                               owner->ClickServiceWindowBack(root);
                                           });
    // ResetUI is given Back as well as the button that resets, so it can reach both ways of
    // leaving the window.
    r->Buttons = {press, back};
    w.window->firstSelected = back->gameObject();  // a stray Return must never count
    r->Cover = MakeCover(w);
    gm.ResetUI = w.root;
    w.root->scene().AddDumper(r, [r](nlohmann::json& out) { r->DumpState(out); });
}

void BuildSubscribeWindow(ember::Transform* canvas, GameManager& gm) {
    Window w = MakeWindow(canvas, "SubscribeUI", "Subscribe");
    auto* s = w.root->AddComponent<SubscribeUI>();
    // Read once while the window is built: a later change to the links file has no effect on this
    // window, and a warning about the file appears at build time, not on a click.
    s->URL = SubscribeLink();

    ember::GameObject* before = Group(w.frame, "BeforeSub");
    Line(before->transform(), "Offer", {0, 150}, Loc().Get("SubscribeOffer"), 40);
    ember::Button* link =
        ui::CreateButton(before->transform(), "SubscribeLink", RectDef::Centered({-240, -40}, kButtonSize),
                         Loc().Get("Open Page"), [s] { s->OpenURL(); });
    // Without a usable address the button stays in its place but cannot be pressed. The reward
    // button beside it does not depend on the address.
    link->interactable = !s->URL.empty();
    ui::CreateButton(
        before->transform(), "SubscribeReward", RectDef::Centered({240, -40}, kButtonSize),
        Loc().Get("Take Reward"), [s] { s->SubscribeReward(); }, pal::kAccentDark);

    // Fills the same area as BeforeSub, and both are active when this function ends. SubscribeUI
    // holds the two and needs them to tell the states apart.
    ember::GameObject* after = Group(w.frame, "AfterSub");
    Line(after->transform(), "Thanks", {0, 60}, Loc().Get("SubscribeThanks"), 44, pal::kGood);

    ember::Button* back =
        ui::CreateButton(w.frame, "SubscribeBack", RectDef::Centered({0, kBackY}, kBackSize),
                         Loc().Get("Back"), [s] { s->ClickBackButton(); });
    // SubscribeUI takes lists here; this window has one entry for each.
    s->BackButtons = {back};
    s->BeforeSub = {before};
    s->AfterSub = {after};
    w.window->firstSelected = link->gameObject();
    gm.SubscribeUI = w.root;
    w.root->scene().AddDumper(s, [s](nlohmann::json& out) { s->DumpState(out); });
}

}  // namespace

// The three builders must run before the closing loop, since they fill in the GameManager pointers
// that it switches off. A window added here needs its pointer in that loop too, or it stays open
// over the menu.
void BuildServiceWindows(ember::Scene& scene, GameManager& gm) {
    ember::GameObject* ads = scene.CreateObject("AdsManager");
    auto* keeper = ads->AddComponent<AdsManager>();
    scene.AddDumper(keeper, [keeper](nlohmann::json& out) { keeper->DumpState(out); });

    gm.otherManagers = BuildOtherManagers;

    ember::Canvas* canvas = ui::CreateCanvas(scene, "ServiceCanvas", kCanvasOrder);
    ember::Transform* c = ui::Of(canvas);
    BuildCloudWindow(c, gm);
    BuildResetWindow(c, gm);
    BuildSubscribeWindow(c, gm);
    // Built shown so every part wakes; the menu opens them one at a time.
    for (ember::GameObject* g : {gm.CloudUI, gm.ResetUI, gm.SubscribeUI}) g->SetActive(false);
}

void BuildResetScene(ember::Scene& scene) {
    // Nothing here goes back anywhere: a cancel handler of the game scene would
    // reach a controller that is gone.
    ember::EventSystem::Get(scene).SetCancelHandler({});
    ember::Canvas* canvas = ui::CreateCanvas(scene, "ResetCanvas", 0);
    // Opaque black from the start, unlike the windows' covers, which begin at alpha 0.
    ember::UIImage* cover = ui::CreateImage(ui::Of(canvas), "Cover", RectDef::Fill(), {0, 0, 0, 1});
    ember::GameObject* holder = scene.CreateObject("ResetScene");
    // Cover is assigned after AddComponent returns, so anything that runs inside that call does
    // not have it yet.
    holder->AddComponent<ResetScene>()->Cover = cover;
}

}  // namespace emberstep
