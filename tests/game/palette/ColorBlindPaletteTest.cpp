// The colour-blind-safe palette: its colours stay apart under simulated colour
// blindness, the game paints the hero, enemies, hazards and items in them, and the
// choice is kept across a restart.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/ColorPalette.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/menus/Colors.h"
#include "game/meta/SaveData.h"
#include "game/player/Player.h"
#include "game/world/Block.h"
#include "game/world/DropItems.h"
#include "game/world/Spike.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/GameOnFolder.h"

using namespace emberstep;
using ember::testing::TempFolder;

namespace {

// ---- simulated colour vision ----

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
struct Vision {
    // Goes into the failure message, so a clash names the vision it appears under.
    const char* name;
    // Row i gives the seen channel i as a mix of the linear red, green and blue. The matrix must
    // not be applied to the encoded sRGB values, so Lab decodes them first.
    Matrix m;
};
// The order is relied on below: entry 0 is normal sight, the identity matrix, and entry 2 is
// deuteranopia. New visions belong at the end.
constexpr Vision kVisions[] = {
    {"full colour", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// Colours this far apart (CIE 1976 Lab) are told apart at a glance; a just noticeable
// difference is about 2.3.
constexpr double kApart = 20;

// Undoes the sRGB encoding of one channel in 0..1. Dark values up to 0.04045 lie on a straight
// line and the rest on a power curve: 0.5 becomes about 0.214.
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Takes a colour through four steps: decode to linear light, apply the vision, convert to XYZ
// relative to white, then to Lab. Alpha plays no part, so a faded colour measures the same as a
// solid one.
std::array<double, 3> Lab(ember::Color c, const Matrix& m) {
    const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        const double v = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
        // The matrices can leave the displayable range. Pure green under protanopia gives 1.0526
        // in red and is held to 1; pure blue gives -0.2049 there and is held to 0.
        rgb[i] = v < 0 ? 0 : v > 1 ? 1 : v;
    }
    // sRGB primaries, D65 white.
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    // Cube root for ordinary values, a straight line near black where the root gets too steep. The
    // two meet at 216/24389: the line gives (8 + 16) / 116, about 0.207, the same as the root.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    // Black gives f = 16/116 on every axis, so L is 0; white gives f = 1 and L = 100.
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The straight-line distance in Lab. Both colours go through the same matrix, since one viewer
// sees them both.
double Distance(ember::Color a, ember::Color b, const Matrix& m) {
    const auto p = Lab(a, m), q = Lab(b, m);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// The closest two of these colours come under any of the visions.
double Closest(const std::vector<ember::Color>& colors, std::string* where = nullptr) {
    // With fewer than two colours no pair is compared and this huge value is returned, which
    // passes any "far enough apart" check.
    double closest = 1e9;
    for (const Vision& v : kVisions)
        for (size_t i = 0; i < colors.size(); ++i)
            for (size_t j = i + 1; j < colors.size(); ++j)
                if (const double d = Distance(colors[i], colors[j], v.m); d < closest) {
                    // The distance and the text change together, so the text describes the pair
                    // returned. It reads like "protanopia, 0-2", with the numbers being positions
                    // in the list passed in.
                    closest = d;
                    if (where)
                        *where = std::string(v.name) + ", " + std::to_string(i) + "-" + std::to_string(j);
                }
    return closest;
}

TEST(ColorBlindPalette, TheRolesStayApartUnderEveryKindOfColourBlindness) {
    ember::Log::SetQuiet(true);
    ColorPalette palette;
    // The checks below read the loaded colours, so a palette that failed to load ends the test
    // here.
    ASSERT_TRUE(palette.LoadDefault());
    // Every shade of every role against every shade of the others.
    for (int shade = 0; shade < 4; ++shade) {
        std::vector<ember::Color> roles;
        for (size_t r = 0; r < ColorPalette::kSafeCount; ++r) {
            const ember::ColorGradient& g = palette.safe[r];
            roles.push_back(((shade >> r) & 1) ? g.max : g.min);
        }
        std::string where;
        EXPECT_GE(Closest(roles, &where), kApart) << "shades " << shade << ": " << where;
    }
    // The check itself tells a red and a green hero apart in full colour only: the
    // theme pair a deuteranope cannot rely on.
    const ember::Color green = palette.Find("Green")->min, red = palette.Find("Red")->min;
    EXPECT_GE(Distance(green, red, kVisions[0].m), kApart);
    // A pair that falls below the limit shows that the measure can fail. If the matrices had no
    // effect, this pair would stay as far apart as in the line above.
    EXPECT_LT(Distance(green, red, kVisions[2].m), kApart);
}

// ---- in the game ----

struct Game : emberstep::testing::GameOnFolder {
    explicit Game(const std::string& folder)
        : GameOnFolder(folder, emberstep::testing::GameOnFolderOptions().Quiet()) {}
};

// Each test gets an empty folder with one game running on it, and Restart gives it the next start
// on the same folder.
struct PaletteGame : ::testing::Test {
    TempFolder folder;
    // Declared after the folder on purpose: members are built in order and destroyed in reverse,
    // so the game closes before its folder is removed.
    std::unique_ptr<Game> game = std::make_unique<Game>(folder.path());
    GameManager& gm() { return *game->gm; }
    void Restart() {
        // The old game must be gone before the new one is made. Assigning the new one directly
        // would build it while the old one still had the folder open.
        game.reset();
        game = std::make_unique<Game>(folder.path());
    }
    // What a run draws each role in, from objects handed out now.
    struct Drawn {
        // Borrowed pointers into the running game. They dangle after Restart, so a colour needed
        // later has to be copied out first.
        const ember::SpriteRenderer *hero, *enemy, *hazard, *item, *glass;
    };
    // Spawns one object of each role, two units apart so that they do not overlap, and keeps the
    // renderer that carries its colour. The colours are those given when an object is handed out,
    // so this is called anew after a change.
    Drawn Draw() {
        Drawn d{};
        d.hero = gm().player->coloredSprites.at(0);
        d.enemy = gm().SpawnSpirit({0, 5})->coloredSprites.at(0);
        d.hazard = gm().SpawnSpike({2, 5}, 0, 1)->spikeRenderer;
        d.item = gm().SpawnItem({4, 5})->itemSprite;
        Block* glass = gm().SpawnBlock({6, 5}, 0, 1);
        // Kind 1 is the glass block, whose colour follows the palette in use.
        glass->SetBlock(1);
        d.glass = glass->spriteRenderer;
        return d;
    }
};

TEST_F(PaletteGame, TheSafePaletteColoursEveryRoleAndComesBackAfterARestart) {
    const Drawn themes = Draw();
    // A copy, not a reference: the renderer behind it is destroyed by the restarts, and the last
    // part of the test compares against this tone.
    const ember::Color ownSpikeTone = themes.hazard->color;
    EXPECT_EQ(themes.item->color, gm().PlayerColor.max) << "items wear the hero's colour in the themes";
    gm().DisableEnabledObjects();

    gm().ClickColorButton();
    ember::GameObject* button = game->scene.Find("ColorBlindButton");
    ASSERT_NE(button, nullptr);
    // Runs the handler directly. The flag, the caption and the stored value all have to be up to
    // date when it returns, because no frame runs before the checks.
    button->GetComponent<ember::Button>()->onClick();
    EXPECT_TRUE(gm().colorBlindPalette);
    EXPECT_EQ(button->GetComponentInChildren<ember::Text>(true)->text, "Colour-blind safe: On");
    EXPECT_EQ(game->services->settings().GetInt(settings_key::ColorBlindPalette, -1),
              GameManager::kPaletteColorBlind);

    Restart();
    ASSERT_TRUE(gm().colorBlindPalette);
    const Drawn safe = Draw();
    EXPECT_EQ(safe.hero->color, gm().SafeHero.min);
    EXPECT_EQ(safe.enemy->color, gm().SafeEnemy.min);
    EXPECT_EQ(safe.hazard->color, gm().SafeHazard.min);
    // Items take the max end of their gradient while the other roles take min, just as in the
    // themes items wear the hero's max and not his min.
    EXPECT_EQ(safe.item->color, gm().SafeItem.max);
    EXPECT_EQ(safe.glass->color, gm().SafeGlass.min) << "glass follows the safe palette, not the hero";
    // The palette test measures the colours in the table; this one measures the colours that
    // reached the sprites, so a role painted with the wrong entry is caught here.
    EXPECT_GE(Closest({safe.hero->color, safe.enemy->color, safe.hazard->color, safe.item->color,
                       safe.glass->color}),
              kApart);
    // Apart by shape as well: each role its own picture.
    const ember::Sprite* sprites[] = {safe.hero->sprite, safe.enemy->sprite, safe.hazard->sprite,
                                      safe.item->sprite, safe.glass->sprite};
    // Starting j after i compares each pair once: five sprites make ten pairs.
    for (size_t i = 0; i < std::size(sprites); ++i)
        for (size_t j = i + 1; j < std::size(sprites); ++j)
            EXPECT_NE(sprites[i], sprites[j]) << i << "-" << j;
    // The chosen theme names wait untouched; an entry cannot be chosen meanwhile.
    EXPECT_EQ(gm().playerColorData, SaveData::kFirstPlayerColor);
    // With this many stars the star requirement cannot be the reason for the refusal below, which
    // leaves the safe palette as the reason.
    gm().TotalStars = 1000;
    gm().ClickColorButton();
    std::vector<Colors*> entries;
    gm().ColorUI->GetComponentsInChildren<Colors>(entries, true);
    ASSERT_FALSE(entries.empty());
    EXPECT_LT(entries.back()->ColorImage->color.a, 1.0f) << "the entries fade while they wait";
    entries.back()->SelectColor();
    EXPECT_EQ(gm().enemyColorData, SaveData::kFirstEnemyColor);
    gm().DisableEnabledObjects();

    // Switched back: the themes as before, spikes in their own tone again.
    game->scene.Find("ColorBlindButton")->GetComponent<ember::Button>()->onClick();
    // The entries still belong to the running game here, so they are read before the restart
    // below. The click alone must undo the fade, without opening the window again.
    EXPECT_EQ(entries.back()->ColorImage->color.a, 1.0f);
    // Restarted once more so that switching off is shown to be stored as well as switching on.
    Restart();
    EXPECT_FALSE(gm().colorBlindPalette);
    const Drawn back = Draw();
    // Blue is the theme colour the game starts with; it returns because the safe palette left the
    // stored theme names alone.
    EXPECT_EQ(back.hero->color, gm().Blue.min);
    EXPECT_EQ(back.hazard->color, ownSpikeTone);
    EXPECT_EQ(back.item->color, gm().Blue.max);
    // In the themes glass shares the hero's colour, unlike in the safe palette where it has one of
    // its own.
    EXPECT_EQ(back.glass->color, gm().Blue.min);
}

TEST_F(PaletteGame, AStoredValueTheGameNeverWritesIsReportedAndGivesTheThemes) {
    game->services->settings().SetInt(settings_key::ColorBlindPalette, 5);
    // Written out now, so that the value is in the folder before the next game reads it.
    game->services->settings().Flush();
    // The old game ends before the capture begins, so lines it logs while shutting down cannot be
    // mistaken for the report.
    game.reset();
    ember::Log::StartCapture();
    game = std::make_unique<Game>(folder.path());
    const std::vector<std::string> log = ember::Log::StopCapture();
    EXPECT_FALSE(gm().colorBlindPalette);
    bool told = false;
    // Looks for the key's name alone, so the wording of the message may change as long as it says
    // which setting was odd.
    for (const std::string& line : log)
        told |= line.find(settings_key::ColorBlindPalette) != std::string::npos;
    EXPECT_TRUE(told);
}

}  // namespace
