#include "game/flow/GameInput.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/services/Services.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

namespace {
constexpr std::string_view kLeft = "Left";
constexpr std::string_view kRight = "Right";
constexpr std::string_view kJumpName = "Jump";
constexpr std::string_view kAttackName = "Attack";
constexpr std::string_view kSpecialName = "Special";
constexpr std::string_view kFlyName = "Fly";

// Reference units (1920 x 1080). Touch areas reach past the drawn buttons so a
// thumb that lands a little off still presses; neighbours' areas meet edge to edge.
constexpr float kHitSize = 260;
constexpr float kDrawnSize = 190;
constexpr float kNear = 190;  // centre of the button nearest the screen edge
constexpr float kFar = 450;   // centre of the button next to it
constexpr ember::Color kPadColor{1, 1, 1, 0.16f};
constexpr ember::Color kPadPressedColor{1, 0.78f, 0.5f, 0.5f};
constexpr ember::Color kLabelColor{1, 1, 1, 0.75f};

bool IsWalkName(std::string_view n) {
    return n == kLeft || n == kRight;
}

GameInput::Action ActionOf(std::string_view n) {
    if (n == kJumpName) return GameInput::kJump;
    if (n == kAttackName) return GameInput::kAttack;
    if (n == kSpecialName) return GameInput::kSpecial;
    if (n == kFlyName) return GameInput::kFly;
    return GameInput::Action(0);
}

// One pad button: an invisible touch area carrying the name, a drawn face and a label.
ember::UIImage* PadButton(ember::Transform* parent, std::string_view name, ember::Vec2 anchor, ember::Vec2 at,
                          std::string_view label) {
    ember::UIImage* area = ember::ui::CreateImage(parent, std::string(name),
                                                  ember::RectDef::At(anchor, at, {kHitSize, kHitSize}),
                                                  ember::Color(1, 1, 1, 0));
    ember::UIImage* face = ember::ui::CreateImage(area->transform(), std::string(name) + "Face",
                                                  ember::RectDef::Centered({0, 0}, {kDrawnSize, kDrawnSize}),
                                                  kPadColor, kDrawnSize * 0.5f);
    face->raycastTarget = false;
    ember::ui::CreateText(face->transform(), std::string(name) + "Label", ember::RectDef::Fill(), label, 46,
                          kLabelColor);
    return face;
}

// A whole layout; movement on the `moveSide` edge (0 = left, 1 = right).
template <class Faces>
ember::GameObject* PadLayout(ember::Transform* parent, const char* name, float moveSide,
                             ember::GameObject*& attackGroup, Faces& faces) {
    ember::RectTransform* root = ember::ui::CreateElement(parent, name, ember::RectDef::Fill());
    ember::Transform* t = root->transform();
    const float actionSide = 1 - moveSide;
    const ember::Vec2 moveAnchor{moveSide, 0};
    const ember::Vec2 actionAnchor{actionSide, 0};
    // Action offsets point inwards from the edge the action pad sits on.
    const float aIn = moveSide == 0 ? -1.0f : 1.0f;
    // "Left" always lies left of "Right", whichever edge the pad is on.
    const float leftX = moveSide == 0 ? kNear : -kFar;
    const float rightX = moveSide == 0 ? kFar : -kNear;
    faces[0] = {kLeft, PadButton(t, kLeft, moveAnchor, {leftX, kNear}, "<")};
    faces[1] = {kRight, PadButton(t, kRight, moveAnchor, {rightX, kNear}, ">")};
    faces[2] = {kJumpName, PadButton(t, kJumpName, actionAnchor, {aIn * kNear, kNear}, "Jump")};
    // The attack buttons form one group, hidden while the first story stage teaches walking.
    ember::RectTransform* attacks = ember::ui::CreateElement(t, "AttackButtons", ember::RectDef::Fill());
    ember::Transform* a = attacks->transform();
    faces[3] = {kAttackName, PadButton(a, kAttackName, actionAnchor, {aIn * kFar, kNear}, "Attack")};
    faces[4] = {kSpecialName, PadButton(a, kSpecialName, actionAnchor, {aIn * kFar, kFar}, "Special")};
    faces[5] = {kFlyName, PadButton(a, kFlyName, actionAnchor, {aIn * kNear, kFar}, "Fly")};
    attackGroup = attacks->gameObject();
    return root->gameObject();
}

void SetShown(ember::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}
}  // namespace

GameInput& GameInput::Of(GameManager& gm) {
    GameInput* gi = gm.GetComponent<GameInput>();
    if (!gi) gi = gm.gameObject()->AddComponent<GameInput>();
    return *gi;
}

void GameInput::Poll(GameManager& gm) {
    GameInput& gi = Of(gm);
    gi.WatchHand();
    if (gm.allowInput) gi.MobileInput();
    gi.InputBuffers();
    if (gm.CurrentGameMode != GameMode::Ready) gi.EscapePressed();
}

void GameInput::Awake() {
    gm_ = GetComponent<GameManager>();
    if (!gm_) gm_ = GameManager::instance;

    ApplyBindings();

    BuildPads();

    // Goes with this layer; finds it through the controller (see the hero's dumper).
    scene().AddDumper(this, [](nlohmann::json& out) {
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        if (GameInput* gi = gm->GetComponent<GameInput>()) gi->DumpState(out);
    });
}

void GameInput::ApplyBindings() {
    if (appliedRevision_ == bindings.revision()) return;
    appliedRevision_ = bindings.revision();
    auto lookUp = [this](std::string_view control) {
        const ControlBindings::Control& names = bindings.Of(control);
        Binding b;
        for (size_t i = 0; i < names.keys.size(); ++i) {
            if (!names.keys[i].empty()) b.keys[i] = ember::Input::KeyFromName(names.keys[i]);
            if (!names.buttons[i].empty()) b.buttons[i] = ember::Input::PadButtonFromName(names.buttons[i]);
        }
        return b;
    };
    left_ = lookUp(kLeft);
    right_ = lookUp(kRight);
    jump_ = lookUp(kJumpName);
    attack_ = lookUp(kAttackName);
    special_ = lookUp(kSpecialName);
    fly_ = lookUp(kFlyName);
    pause_ = lookUp("Pause");
}

void GameInput::BuildPads() {
    if (PadUI) return;
    ember::Canvas* canvas = ember::ui::CreateCanvas(scene(), "PadCanvas", 1);
    Raycaster = canvas;
    ember::RectTransform* pad =
        ember::ui::CreateElement(ember::ui::Of(canvas), "PadUI", ember::RectDef::Fill());
    PadUI = pad->gameObject();
    ember::RectTransform* pads =
        ember::ui::CreateElement(pad->transform(), "TouchPads", ember::RectDef::Fill());
    TouchPads = pads->gameObject();
    RightPad = PadLayout(pads->transform(), "RightPad", 0, attackGroups_[0], faces_[0]);
    LeftPad = PadLayout(pads->transform(), "LeftPad", 1, attackGroups_[1], faces_[1]);
    LeftPad->SetActive(false);
    TouchPads->SetActive(touchSeen);
    PadUI->SetActive(false);
}

void GameInput::WatchTouches(const ember::Input& in) {
    if (touchSeen || in.touchCount() == 0) return;
    touchSeen = true;
    // Shown before the first finger is hit-tested, so that finger already presses.
    SetShown(TouchPads, true);
    GameManager* gm = gm_ ? gm_ : GameManager::instance;
    if (gm && gm->PCHud) SetShown(gm->PCHud, false);
}

void GameInput::WatchHand() {
    const ember::Input* input = scene().GetSystem<ember::Input>();
    if (!input) return;
    const ember::Input& in = *input;
    using Device = ControlBindings::Device;
    Device used = shownDevice;
    if (in.anyKeyDown())
        used = Device::Keys;
    else if (in.anyPadButtonDown() || std::fabs(in.leftStick().x) >= kStickWalk)
        used = Device::Pad;
    if (used == shownDevice) return;
    shownDevice = used;
    GameManager* gm = gm_ ? gm_ : GameManager::instance;
    if (gm)
        for (const std::function<void()>& redraw : gm->bindingViews) redraw();
}

void GameInput::ShowPressed() {
    if (!TouchPads || !TouchPads->activeInHierarchy()) return;
    const size_t layout = currentHand == GameManager::LeftHanded ? 1 : 0;
    for (PadFace& f : faces_[layout]) {
        if (!f.face) continue;
        const Action a = ActionOf(f.name);
        // A pad is pressed while a pointer is on it or its key or button is held.
        const bool pressed = MoveInputs[1] == f.name || ActionInputs[1] == f.name ||
                             (a != 0 && (held_ & a)) || (IsWalkName(f.name) && keyMove_ == f.name);
        if (pressed == f.pressed) continue;
        f.pressed = pressed;
        f.face->color = pressed ? kPadPressedColor : kPadColor;
    }
}

bool GameInput::PadPressed(std::string_view name) const {
    const size_t layout = currentHand == GameManager::LeftHanded ? 1 : 0;
    for (const PadFace& f : faces_[layout])
        if (f.name == name) return f.pressed;
    return false;
}

void GameInput::SetPad() {
    BuildPads();
    ScreenHorizontalCenter = ScreenCentre();
    MoveInputs = {std::string_view{}, std::string_view{}};
    ActionInputs = {std::string_view{}, std::string_view{}};
    inputsMade = true;
    LeftTouchEventData = RightTouchEventData = kOffPad;
    SetShown(RightPad, currentHand == GameManager::RightHanded);
    SetShown(LeftPad, currentHand == GameManager::LeftHanded);
    // A layout shown again starts with nothing pressed.
    for (auto& layout : faces_)
        for (PadFace& f : layout)
            if (f.face && f.pressed) {
                f.pressed = false;
                f.face->color = kPadColor;
            }
    // The display's special and wing buttons sit on the action pad's side: they follow at once.
    if (GameManager* gm = gm_ ? gm_ : GameManager::instance) gm->PlayerUIUpdate();
    // The options screen calls this after any change, so the shake option follows too.
    if (ember::Services* services = ember::Services::Of(scene())) ApplyReducedShake(services->settings());
}

float GameInput::ScreenCentre() const {
    int w = 0;
    if (auto* r = scene().GetSystem<ember::Renderer>()) w = r->device().width();
    if (w <= 0) w = int(ember::Canvas::kReferenceWidth);
    return float(w) * 0.5f;
}

void GameInput::ShowPadFor(const GameManager& gm) {
    SetShown(PadUI, gm.allowInput);
    const bool attacks = !(gm.CurrentGameMode == GameMode::Story && gm.Level == 1);
    if (attacks != attackButtonsShown_) {
        attackButtonsShown_ = attacks;
        for (ember::GameObject* g : attackGroups_) SetShown(g, attacks);
    }
}

bool GameInput::ActionShown(Action a) const {
    return a == kJump || attackButtonsShown_;
}

std::string_view GameInput::HitName(ember::Vec2 screen) const {
    if (!Raycaster) return kNone;
    ember::GameObject* hit = ember::EventSystem::Get(scene()).Raycast(screen, Raycaster);
    return hit ? std::string_view(hit->name()) : kNone;
}

void GameInput::AssignPointer(ember::Vec2 screen, const ember::Touch* touch) {
    const bool right = currentHand == GameManager::RightHanded;
    if (screen.x < ScreenHorizontalCenter) {
        (right ? LeftTouchEventData : RightTouchEventData) = screen;
        if (touch) (right ? LeftTouch : RightTouch) = *touch;
    } else if (screen.x > ScreenHorizontalCenter) {
        (right ? RightTouchEventData : LeftTouchEventData) = screen;
        if (touch) (right ? RightTouch : LeftTouch) = *touch;
    }
    // Exactly on the centre belongs to neither pad.
}

// LeftTouch is always the movement pointer and RightTouch the action pointer; the
// hand option only decides which half of the screen feeds which.
namespace {
ember::Vec2 MovePointer(const GameInput& g) {
    return g.LeftTouchEventData;
}
ember::Vec2 ActionPointer(const GameInput& g) {
    return g.RightTouchEventData;
}
}  // namespace

bool GameInput::HeldBy(const ember::Input& in, const Binding& b) const {
    for (int k : b.keys)
        if (k >= 0 && in.GetKey(k)) return true;
    for (int p : b.buttons)
        if (p >= 0 && in.GetButton(p)) return true;
    return false;
}

bool GameInput::DownBy(const ember::Input& in, const Binding& b) const {
    for (int k : b.keys)
        if (k >= 0 && in.GetKeyDown(k)) return true;
    for (int p : b.buttons)
        if (p >= 0 && in.GetButtonDown(p)) return true;
    return false;
}

void GameInput::ReadKeys(const ember::Input& in, bool& movedByKey) {
    // Walking keys: A / D and the arrows, the d-pad and the left stick.
    const float stick = in.leftStick().x;
    keyMove_ = kNone;
    if (HeldBy(in, left_) || stick <= -kStickWalk)
        keyMove_ = kLeft;
    else if (HeldBy(in, right_) || stick >= kStickWalk)
        keyMove_ = kRight;
    movedByKey = keyMove_ != kNone;
}

void GameInput::MobileInput() {
    if (mobileFrame_ == time().frameCount) return;  // once per frame, whoever polls
    mobileFrame_ = time().frameCount;
    ApplyBindings();
    if (!inputsMade) SetPad();
    // A desktop window may change size between layouts; the halves follow it.
    ScreenHorizontalCenter = ScreenCentre();
    GameManager* gm = gm_ ? gm_ : GameManager::instance;
    if (!gm) return;
    ShowPadFor(*gm);

    MoveInputs[0] = MoveInputs[1];
    ActionInputs[0] = ActionInputs[1];
    LeftTouchEventData = RightTouchEventData = kOffPad;
    MoveInputs[1] = kNone;
    ActionInputs[1] = kNone;

    const ember::Input* in = scene().GetSystem<ember::Input>();
    if (in) WatchTouches(*in);
    heldBefore_ = held_;
    held_ = 0;
    downs_ = 0;
    if (in) {
        const int touches = in->touchCount();
        if (touches >= 1 && touches <= 2) {
            for (int i = 0; i < touches; ++i) {
                const ember::Touch& t = in->GetTouch(i);
                AssignPointer(t.position, &t);
                // A finger that lands on an action presses it, even if it has already
                // lifted again or the same action was held the frame before.
                if (t.pressedThisFrame) downs_ |= ActionOf(HitName(t.position));
            }
            MoveInputs[1] = HitName(MovePointer(*this));
            ActionInputs[1] = HitName(ActionPointer(*this));
        } else if (touches == 0) {
            bool movedByKey = false;
            ReadKeys(*in, movedByKey);
            if (movedByKey) MoveInputs[1] = keyMove_;
            if (in->mousePresent()) {
                // A click pressed and released within the frame points where it was pressed.
                if (in->GetMouseButton(1))
                    AssignPointer(in->mousePosition(), nullptr);
                else if (in->GetMouseButtonDown(1))
                    AssignPointer(in->mousePressPosition(), nullptr);
                if (in->GetMouseButtonDown(1)) downs_ |= ActionOf(HitName(in->mousePressPosition()));
                const std::string_view moveHit = HitName(MovePointer(*this));
                if (!movedByKey) MoveInputs[1] = moveHit;
                ActionInputs[1] = HitName(ActionPointer(*this));
            }
            // Keys and the gamepad hold actions the same way a pointer holds a button;
            // a key that went down since the last frame presses even if already let go.
            const std::pair<const Binding*, Action> bindings[] = {
                {&jump_, kJump}, {&attack_, kAttack}, {&special_, kSpecial}, {&fly_, kFly}};
            for (const auto& [binding, action] : bindings) {
                if (HeldBy(*in, *binding)) held_ |= action;
                if (DownBy(*in, *binding)) downs_ |= action;
            }
        }
        // More than two fingers: nothing is read this frame.
    }
    held_ |= ActionOf(ActionInputs[1]);
    ShowPressed();

    Player* hero = gm->player;
    if (!hero) return;
    Dispatch(*gm, *hero);
    // A held flight ends with its button.
    if (hero->holdToFly && hero->Wingged && !(held_ & kFly)) hero->Land();
}

void GameInput::Dispatch(GameManager& gm, Player& hero) {
    if (MoveInputs[1] == kLeft) {
        hero.WalkingLeft();
    } else if (MoveInputs[1] == kRight) {
        hero.WalkingRight();
    } else if (IsWalkName(MoveInputs[0])) {
        // Decision: leaving "Left" or "Right" for anything that is neither (empty
        // screen or another pad element) stops the hero, from either button alike.
        hero.StopWalking();
    }

    const uint8_t pressed = uint8_t((held_ & ~heldBefore_) | downs_);
    for (Action a : {kJump, kAttack, kSpecial, kFly})
        if ((pressed & a) && ActionShown(a)) Press(a, gm, hero);
}

void GameInput::Press(Action a, GameManager& gm, Player& hero) {
    const float now = float(time().time);
    switch (a) {
        case kJump:
            if (hero.jumpAvaliable || hero.secondJumpAvaliable || hero.extraJumpsLeft > 0 || gm.inputJump) {
                hero.Jump();
            } else {
                gm.jumpTime = now;
                gm.inputJump = true;
            }
            break;
        case kAttack:
            gm.attackTime = now;
            break;
        case kSpecial:
            hero.SpecialAttack();
            break;
        case kFly:
            hero.Fly();
            break;
    }
}

void GameInput::InputBuffers() {
    if (bufferFrame_ == time().frameCount) return;
    bufferFrame_ = time().frameCount;
    // Runs every frame, menus included: a touch anywhere tells the pads to show.
    if (const ember::Input* in = scene().GetSystem<ember::Input>()) WatchTouches(*in);
    GameManager* gm = gm_ ? gm_ : GameManager::instance;
    if (!gm || !gm->player) return;
    Player& hero = *gm->player;
    const float now = float(time().time);
    if (now - gm->jumpTime < kJumpBuffer && gm->inputJump) {
        hero.Jump();
        // Spent on a ground jump: the second jump is still there.
        if (hero.secondJumpAvaliable) gm->inputJump = false;
    }
    if (now - gm->jumpTime >= kJumpBuffer) gm->inputJump = false;
    if (now - gm->attackTime < kAttackBuffer) hero.Attack();
}

void GameInput::EscapePressed() {
    if (escapeFrame_ == time().frameCount) return;
    escapeFrame_ = time().frameCount;
    ApplyBindings();
    GameManager* gm = gm_ ? gm_ : GameManager::instance;
    const ember::Input* in = scene().GetSystem<ember::Input>();
    if (!gm || !in || gm->CurrentGameMode == GameMode::Ready || !DownBy(*in, pause_)) return;
    if (pauseShown && pauseShown()) {
        if (onResume) onResume();
    } else if (gm->allowInput && gm->allowPause) {
        if (onPause) onPause();
    }
}

void GameInput::OnApplicationPause(bool paused) {
    GameManager* gm = gm_ ? gm_ : GameManager::instance;
    if (!paused || !gm || gm->CurrentGameMode == GameMode::Ready || !gm->allowInput) return;
    if (onPause) onPause();
}

float GameInput::ShakeScaleFor(int reducedShake) {
    return ember::mathf::Clamp(float(reducedShake), 0.0f, 1.0f);
}

void GameInput::ApplyReducedShake(const ember::SettingsStore& settings) {
    if (FollowingCamera* rig = FollowingCamera::instance)
        rig->shakeScale = ShakeScaleFor(settings.GetInt(settings_key::ReducedShake, 1));
}

void GameInput::DumpState(nlohmann::json& out) const {
    nlohmann::json& c = out["controls"];
    c["MoveInputs"] = {std::string(MoveInputs[0]), std::string(MoveInputs[1])};
    c["ActionInputs"] = {std::string(ActionInputs[0]), std::string(ActionInputs[1])};
    c["currentHand"] = currentHand;
    c["ScreenHorizontalCenter"] = ScreenHorizontalCenter;
    c["padShown"] = TouchPads && TouchPads->activeInHierarchy();
    c["touchSeen"] = touchSeen;
    nlohmann::json pressed = nlohmann::json::array();
    if (TouchPads && TouchPads->activeInHierarchy())
        for (const PadFace& f : faces_[currentHand == GameManager::LeftHanded ? 1 : 0])
            if (f.pressed) pressed.push_back(std::string(f.name));
    c["padPressed"] = pressed;
    c["attackButtons"] = attackButtonsShown_;
    if (GameManager* gm = GameManager::instance) {
        c["inputJump"] = gm->inputJump;
        c["jumpTime"] = gm->jumpTime;
        c["attackTime"] = gm->attackTime;
    }
}

}  // namespace emberstep
