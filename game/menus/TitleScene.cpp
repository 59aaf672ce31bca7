/*
 * Builds and runs the title screen. Build registers the painted sprites, creates the camera, hero,
 * embers, audio sources and texts, and stores pointers to them in the TitleScene component. Update
 * then reads the scene clock to bob and animate the hero and asks the input system for a fresh
 * press. A press goes to Pulse with the name of its device, which restarts the title's scale
 * tween, throws extra embers and plays a sound. The art is drawn in code, pixel by pixel, so no
 * image file is read here.
 */
#include "game/menus/TitleScene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/flow/Tags.h"
#include "game/meta/SoundBank.h"
#include "game/templates/GameScene.h"

namespace emberstep {

namespace {

// The index is the idle frame: frame f is painted under name f, and Update picks the name by the
// same number.
constexpr const char* kHeroFrames[2] = {"TitleHero0", "TitleHero1"};
constexpr const char* kSpark = "TitleSpark";

// Clips to the image, so shapes may hang over its edge. The pixel is overwritten, alpha included,
// not blended, so later shapes hide earlier ones.
void Put(ember::Image& img, int x, int y, ember::Color32 c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = img.At(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}
// Both corners are included: x 13 to 14 and y 16 to 18 fill 2 by 3 pixels.
void Box(ember::Image& img, int x0, int y0, int x1, int y1, ember::Color32 c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) Put(img, x, y, c);
}
void Disc(ember::Image& img, float cx, float cy, float r, ember::Color32 c) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) Put(img, x, y, c);
        }
}

// A small hooded climber with a scarf; the second frame breathes (body down one
// pixel, scarf lifted, legs closer) so the idle loop reads as alive.
void PaintHero(ember::Image& img, int frame) {
    const ember::Color32 outline{40, 22, 30, 255}, cloak{214, 92, 48, 255}, cloakDark{150, 58, 36, 255},
        skin{246, 214, 170, 255}, eye{30, 24, 40, 255}, scarf{250, 196, 72, 255}, boot{70, 48, 60, 255};
    const int d = frame;  // vertical breathing offset
    // Legs and boots.
    int spread = frame == 0 ? 5 : 4;
    // The legs ignore d, so the boots stay on the ground while the body sinks. Spread 5 puts the
    // outlines at x 8..13 and 19..24; spread 4 puts them at 9..14 and 18..23.
    Box(img, 16 - spread - 3, 38, 16 - spread + 2, 46, outline);
    Box(img, 16 + spread - 2, 38, 16 + spread + 3, 46, outline);
    Box(img, 16 - spread - 2, 39, 16 - spread + 1, 45, boot);
    Box(img, 16 + spread - 1, 39, 16 + spread + 2, 45, boot);
    // Cloak body.
    Disc(img, 16, 30 + d, 11, outline);
    // Same centre, one pixel smaller: what remains of the disc below is the outline. Swapping the
    // two would hide the cloak.
    Disc(img, 16, 30 + d, 10, cloak);
    // Squares off the lower half of the disc and covers the tops of the legs, so it must come
    // after both. Its lower edge stays at 39 in both frames; only the upper edge moves with d.
    Box(img, 7, 30 + d, 25, 39, outline);
    Box(img, 8, 30 + d, 24, 38, cloak);
    Box(img, 8, 35 + d, 24, 38, cloakDark);
    // Hood and face.
    Disc(img, 16, 15 + d, 10, outline);
    Disc(img, 16, 15 + d, 9, cloak);
    Disc(img, 16, 17 + d, 6, skin);
    Box(img, 13, 16 + d, 14, 18 + d, eye);
    Box(img, 19, 16 + d, 20, 18 + d, eye);
    // Scarf with a tail that lifts in the second frame.
    Box(img, 8, 23 + d, 24, 26 + d, scarf);
    // With d added, the tail covers rows 27..29 in the first frame and 25..27 in the second, so it
    // rises two pixels while the body drops one.
    int tailY = frame == 0 ? 27 : 24;
    Box(img, 24, tailY + d, 30, tailY + 2 + d, scarf);
}

void AddTitleSprites() {
    ember::SpriteAtlas& atlas = ember::SpriteAtlas::Default();
    // The atlas is shared and outlives a single title. All three sprites are added in one call, so
    // finding the first means the others are there too.
    if (atlas.Has(kHeroFrames[0])) return;
    std::vector<ember::SpriteDef> defs;
    for (int f = 0; f < 2; ++f) {
        ember::SpriteDef d;
        d.name = kHeroFrames[f];
        d.width = 32;
        d.height = 48;
        d.pixelsPerUnit = 32;
        // f is captured by value, so each painter keeps its own frame number after the loop has
        // moved on.
        d.paint = [f](ember::Image& img) { PaintHero(img, f); };
        defs.push_back(std::move(d));
    }
    ember::SpriteDef spark;
    spark.name = kSpark;
    spark.width = spark.height = 16;
    spark.pixelsPerUnit = 16;
    spark.blend = ember::BlendMode::Additive;
    spark.paint = [](ember::Image& img) {
        // A soft round glow: full in the middle, fading to nothing at the rim.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Maps pixel centres to -1..1 around the middle; 8 is half the sprite's size and
                // has to change with it. Pixel (7, 7) lies 0.088 from the middle, so a is 0.912
                // and the alpha 255 * 0.831 = 211. In the corners a is negative and the pixel is
                // left unpainted.
                float dx = (float(x) + 0.5f) / 8.0f - 1.0f, dy = (float(y) + 0.5f) / 8.0f - 1.0f;
                float a = 1.0f - std::sqrt(dx * dx + dy * dy);
                if (a > 0) Put(img, x, y, ember::Color32{255, 255, 255, uint8_t(255.0f * a * a)});
            }
    };
    defs.push_back(std::move(spark));
    atlas.Add(std::move(defs));
}

}  // namespace

TitleScene::TitleScene() = default;
TitleScene::~TitleScene() = default;

TitleScene* TitleScene::Build(ember::Scene& scene) {
    // Has to come first: the hero's renderer and the embers below look their sprites up by name.
    AddTitleSprites();

    ember::GameObject* camObj = scene.CreateObject("Main Camera");
    camObj->SetTag(tag::MainCamera);
    camObj->transform()->SetPosition(ember::Vec3{0, 0, -10});
    auto* cam = camObj->AddComponent<ember::Camera>();
    cam->backgroundColor = ember::Color::FromBytes(18, 14, 30);
    cam->keepAspect = 16.0f / 9.0f;
    // Drawn after any camera of the game scene underneath, so the title is what shows.
    cam->depth = 100;

    ember::GameObject* root = scene.CreateObject("Title");
    auto* title = root->AddComponent<TitleScene>();

    ember::GameObject* heroObj = scene.CreateObject("TitleHero", root->transform());
    heroObj->transform()->SetPosition(ember::Vec3{0, -1.2f, 0});
    heroObj->transform()->SetLocalScale(ember::Vec3{2, 2, 1});
    title->hero_ = heroObj->AddComponent<ember::SpriteRenderer>(kHeroFrames[0]);
    // Must equal the y given to the hero above, because Update swings around this value and
    // overwrites the position.
    title->heroBaseY_ = -1.2f;

    ember::GameObject* emberObj = scene.CreateObject("TitleEmbers", root->transform());
    emberObj->transform()->SetPosition(ember::Vec3{0, -4.2f, 0});
    ember::ParticleSettings ps;
    ps.looping = true;
    ps.duration = 2;
    ps.rateOverTime = 28;
    ps.bursts.clear();
    // At 28 a second and at most 3.5 seconds of life, about 98 embers are alive at once. That
    // leaves room for two pulses of 24 in quick succession.
    ps.maxParticles = 160;
    ps.startLifetime = 2.0f;
    ps.startLifetimeMax = 3.5f;
    ps.startSpeed = 0.8f;
    ps.startSpeedMax = 2.2f;
    ps.startSize = 0.2f;
    ps.startSizeMax = 0.45f;
    ps.endSize = 0.3f;
    ps.endAlpha = 0;
    ps.startColor = {ember::Color(1.0f, 0.45f, 0.12f, 1), ember::Color(1.0f, 0.85f, 0.35f, 1)};
    ps.shape = ember::EmissionShape::Cone;
    ps.shapeAngle = 35;
    ps.shapeRadius = 7;
    ps.gravityModifier = -0.02f;
    ps.additive = true;
    ps.sprite = ember::SpriteAtlas::Default().Get(kSpark);
    title->embers_ = emberObj->AddComponent<ember::ParticleSystem>(ps);

    // The boss theme, slowed to half pitch, is the menu's music.
    title->sounds_ = &GameSounds();
    title->music_ = root->AddComponent<ember::AudioSource>();
    title->music_->clip = title->sounds_->Get(SoundBank::kBossBgm);
    title->music_->pitch = 0.5f;
    title->music_->loop = true;
    title->music_->music = true;
    // The game scene may already play its menu music; one tune at a time.
    ember::Mixer* mixer = scene.GetSystem<ember::Mixer>();
    if (!mixer || !mixer->playingMusic()) title->music_->Play();
    // A source of its own keeps the pulse sound off the music's source, whose pitch is halved.
    title->effects_ = root->AddComponent<ember::AudioSource>();

    ember::Canvas* canvas = ember::ui::CreateCanvas(scene, "TitleCanvas");
    ember::Transform* ui = ember::ui::Of(canvas);
    title->title_ =
        ember::ui::CreateText(ui, "TitleText", ember::RectDef::At({0.5f, 1}, {0, -90}, {1400, 220}),
                              "Emberstep", 150, ember::Color(1.0f, 0.62f, 0.25f, 1));
    title->title_->bold = true;
    title->hint_ = ember::ui::CreateText(ui, "TitleHint", ember::RectDef::At({0.5f, 0}, {0, 110}, {1600, 70}),
                                         "Press any key, click, tap or press a button", 44,
                                         ember::Color(0.85f, 0.85f, 0.92f, 1));

    // Goes with the title, so a scene that drops it drops its dump fields too.
    scene.AddDumper(title, [title](nlohmann::json& out) {
        if (!title->gameObject()->activeInHierarchy()) return;
        out["title"] = {{"pulses", title->pulses()}, {"lastInput", title->lastInput()}};
    });
    return title;
}

void TitleScene::Update() {
    const ember::Time& t = time();
    // The remainder is taken in double before narrowing to float, so the motion stays smooth
    // however long the scene has run. At time 2.0 the remainder is 0.4 and the phase 0.25, the top
    // of the swing: y = -1.2 + 0.18 = -1.02.
    float phase = float(std::fmod(t.time, double(kBobPeriod)) / kBobPeriod);
    ember::Vec3 p = hero_->transform()->position();
    hero_->transform()->SetPosition(
        ember::Vec3{p.x, heroBaseY_ + kBobHeight * std::sin(phase * 2 * ember::kPi), p.z});
    // Two frames of 0.3 seconds make a cycle of 0.6: at time 1.0 the remainder is 0.4, and 0.4 /
    // 0.3 cuts to frame 1. The mask keeps the index inside the two names.
    int frame = int(std::fmod(t.time, double(2 * kFramePeriod)) / kFramePeriod) & 1;
    hero_->SetSprite(kHeroFrames[frame]);

    const ember::Input* in = scene().GetSystem<ember::Input>();
    // Without an input system the hero still moves; only the pulse is lost.
    if (!in || !in->anyInputDown()) return;
    // Keyboard is what remains when no other device reports a press. Later checks overwrite
    // earlier ones, so a touch and a pad button in the same frame count as "gamepad", and Pulse
    // runs once.
    const char* source = "keyboard";
    for (int i = 0; i < in->touchCount(); ++i)
        if (in->GetTouch(i).phase == ember::TouchPhase::Began) source = "touch";
    if (in->GetMouseButtonDown(1) || in->GetMouseButtonDown(2) || in->GetMouseButtonDown(3)) source = "mouse";
    for (int b = 0; b < ember::Input::kPadButtonCount; ++b)
        if (in->GetButtonDown(b)) source = "gamepad";
    Pulse(source);
}

void TitleScene::Pulse(const char* source) {
    ++pulses_;
    lastInput_ = source;
    hint_->SetText(std::string("Hello, ") + source + "!");
    ember::Tweens& tweens = ember::Tweens::Of(scene());
    ember::Transform* tt = title_->transform();
    // Ends a pulse still running; otherwise two tweens would write the title's scale in the same
    // frames.
    tweens.KillAll(title_->gameObject());
    // Jumps to 1.18 and returns to 1. OutBack runs past its target before settling, so the title
    // dips slightly below its normal size at the end.
    tweens.Float(
        title_->gameObject(), kPulseScale, 1.0f, kPulseSeconds,
        [tt](float s) {
            tt->SetLocalScale(ember::Vec3{s, s, 1});
        },
        ember::Ease::OutBack);
    embers_->Emit(kPulseEmbers);
    // A sound missing from the bank leaves the pulse silent; the rest of it has already happened.
    if (const ember::AudioClip* clip = sounds_->Get(SoundBank::kJump)) effects_->PlayOneShot(clip);
}

}  // namespace emberstep
