/*
 * Feeds short script texts to the scenario parser and checks the commands it builds or the message
 * it gives. Text mostly goes straight to ParseScenario; LoadScenarioFile is tried with a missing
 * path and with "-", which reads standard input through a pipe set up by WithPipedStdin. A
 * successful parse is judged by the fields of each command, and a failed one by its return value,
 * with the error tables also checking the text. WaitFrames is the one later step covered, turning
 * a parsed wait into a frame count.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "app/Scenario.h"

using namespace emberstep_app;
using Kind = ScenarioCommand::Kind;

TEST(ScenarioParser, ReadsEveryCommand) {
    const char* text =
        "# comment\n"
        "\n"
        "wait 3\n"
        "wait 1.5s\n"
        "  key down Left Shift  \n"
        "key up Space\n"
        "press Return\n"
        "touch down 2 10.5 -3\n"
        "touch move 2 11 4\n"
        "touch up 2 11 4\n"
        "mouse down 640 360\n"
        "mouse up 1 2\n"
        "click Start Button\n"
        "pad dpleft\n"
        "seed 18446744073709551615\n"
        "dump\n"
        "screenshot out/shot one.png\n"
        "move Main Camera 1.5 -2\n"
        "quit\r\n";
    Scenario s;
    std::string error;
    ASSERT_TRUE(ParseScenario(text, "t.scn", s, error)) << error;
    // Nineteen lines give seventeen commands, since the comment and the blank line yield none.
    ASSERT_EQ(s.commands.size(), 17u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].frames, 3);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].seconds, 1.5);
    EXPECT_EQ(c[2].kind, Kind::KeyDown);
    // Key names may hold spaces. Only the blanks around the whole name are dropped, so "  key down
    // Left Shift  " still finds the key.
    EXPECT_EQ(c[2].code, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(c[3].kind, Kind::KeyUp);
    EXPECT_EQ(c[4].kind, Kind::Press);
    EXPECT_EQ(c[4].code, SDL_SCANCODE_RETURN);
    EXPECT_EQ(c[5].kind, Kind::TouchDown);
    EXPECT_EQ(c[5].id, 2);
    EXPECT_EQ(c[5].x, 10.5f);
    EXPECT_EQ(c[5].y, -3.0f);
    EXPECT_EQ(c[6].kind, Kind::TouchMove);
    EXPECT_EQ(c[7].kind, Kind::TouchUp);
    EXPECT_EQ(c[8].kind, Kind::MouseDown);
    EXPECT_EQ(c[9].kind, Kind::MouseUp);
    EXPECT_EQ(c[10].kind, Kind::Click);
    EXPECT_EQ(c[10].text, "Start Button");
    EXPECT_EQ(c[11].code, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    // This is 2^64 - 1, the largest 64-bit value. Reading it as a signed number or through a
    // double would not keep it exact.
    EXPECT_EQ(c[12].seed, 18446744073709551615ull);
    EXPECT_EQ(c[13].kind, Kind::Dump);
    EXPECT_EQ(c[14].text, "out/shot one.png");
    EXPECT_EQ(c[15].kind, Kind::Move);
    // The last two words are the position and everything before them is the name, so "Main Camera
    // 1.5 -2" splits after "Camera".
    EXPECT_EQ(c[15].text, "Main Camera");
    EXPECT_EQ(c[15].x, 1.5f);
    EXPECT_EQ(c[15].y, -2.0f);
    EXPECT_EQ(c[16].kind, Kind::Quit);
    // The last line ends in "\r\n". The carriage return must not stick to the word, or "quit\r"
    // would be an unknown command.
    EXPECT_EQ(c[16].line, 19);
}

TEST(ScenarioParser, ErrorsNameTheFileLine) {
    struct Row {
        const char* text;
        // The start of the expected message. Rows such as the overflowing seed leave out the tail.
        const char* error;
    } rows[] = {
        {"wait 1\n\npress Spcae\n", "s.scn:3: unknown key 'Spcae'"},
        {"jump\n", "s.scn:1: unknown command 'jump'"},
        {"wait x\n", "s.scn:1: bad number 'x'"},
        {"wait -1\n", "s.scn:1: bad number '-1'"},
        {"wait 1.5\n", "s.scn:1: bad frame count '1.5' (for seconds write '1.5s')"},
        {"wait s\n", "s.scn:1: bad number 's'"},
        {"wait 2 3\n", "s.scn:1: unexpected '3' after wait"},
        {"wait\n", "s.scn:1: bad number ''"},
        {"key left A\n", "s.scn:1: expected 'key down NAME'"},
        {"key down\n", "s.scn:1: missing key name"},
        {"press\n", "s.scn:1: missing key name"},
        {"touch down 1 10\n", "s.scn:1: expected 'touch down ID X Y'"},
        {"touch down one 1 1\n", "s.scn:1: bad number 'one'"},
        {"touch tap 1 1 1\n", "s.scn:1: expected 'touch down|move|up ID X Y'"},
        {"mouse down 1 2 3\n", "s.scn:1: expected 'mouse down X Y'"},
        {"mouse down 1 nan\n", "s.scn:1: expected 'mouse down X Y'"},
        {"pad jump\n", "s.scn:1: unknown button 'jump'"},
        {"pad\n", "s.scn:1: expected 'pad BUTTON'"},
        {"seed -4\n", "s.scn:1: bad number '-4'"},
        {"seed 99999999999999999999\n", "s.scn:1: bad number"},
        {"dump now\n", "s.scn:1: unexpected 'now' after dump"},
        {"click\n", "s.scn:1: missing button name"},
        {"screenshot\n", "s.scn:1: missing screenshot path"},
        {"move Hero 1\n", "s.scn:1: expected 'move NAME X Y'"},
        {"move Hero x 1\n", "s.scn:1: bad number 'x'"},
        {"move 1 2\n", "s.scn:1: expected 'move NAME X Y'"},
        {"repeat 0 wait 1\n", "s.scn:1: bad repeat count '0'"},
        {"repeat x wait 1\n", "s.scn:1: bad repeat count 'x'"},
        {"repeat 100000001 wait 1\n", "s.scn:1: bad repeat count '100000001' (1 to 100000000)"},
        {"repeat 2\n", "s.scn:1: expected 'repeat N COMMAND'"},
        {"repeat 2 repeat 2 wait 1\n", "s.scn:1: expected 'repeat N COMMAND'"},
        {"repeat 2 jump\n", "s.scn:1: unknown command 'jump'"},
        {"repeat 2 press Spcae\n", "s.scn:1: unknown key 'Spcae'"},
        // Quoted back short and printable, whatever the file holds.
        {"\x7f\x01"
         "ELF\x02\n",
         "s.scn:1: unknown command '\\x7f\\x01ELF\\x02'"},
        {"press Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
         "s.scn:1: unknown key 'Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'"},
    };
    for (auto& r : rows) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(ParseScenario(r.text, "s.scn", s, error)) << r.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind(r.error, 0), 0u) << r.text << " gave '" << error << "'";
        EXPECT_TRUE(s.commands.empty()) << "a bad script must run nothing: " << r.text;
    }
}

TEST(ScenarioParser, WaitInSecondsRoundsToWholeFrames) {
    struct Row {
        const char* text;
        float frameTime;
        // Seconds are divided by the frame time and rounded, while a plain count ignores it: "wait
        // 7" stays 7 at any rate. The 1.5 s row also guards against cutting off the fraction,
        // because 0.1f is slightly more than a tenth and the exact quotient falls just under 15.
        long frames;
    } rows[] = {
        {"wait 1s", 1.0f / 121.0f, 121}, {"wait 0.5s", 1.0f / 121.0f, 61},  // 60.5 frames: rounds up
        {"wait 0s", 1.0f / 121.0f, 0},   {"wait 1.5s", 0.1f, 15},          {"wait 7", 0.1f, 7},
    };
    for (auto& r : rows) {
        Scenario s;
        std::string error;
        ASSERT_TRUE(ParseScenario(r.text, "w.scn", s, error)) << error;
        EXPECT_EQ(WaitFrames(s.commands.at(0), r.frameTime), r.frames) << r.text;
    }
}

TEST(ScenarioParser, MissingFileIsAClearError) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(LoadScenarioFile("/nonexistent/x.scn", s, error));
    // No line number here, unlike parse errors, because no line was read.
    EXPECT_EQ(error, "cannot open scenario file '/nonexistent/x.scn'");
}

TEST(ScenarioParser, TouchesLandOnPixelsOrOnANamedButton) {
    struct Row {
        const char* text;
        Kind kind;
        const char* name;  // "" for a touch at pixels
        float x, y;
    } rows[] = {
        {"touch down 1 Jump", Kind::TouchDown, "Jump", 0, 0},
        {"touch move 2   Left Pad ", Kind::TouchMove, "Left Pad", 0, 0},
        {"touch up 3 -4 5.5", Kind::TouchUp, "", -4, 5.5f},
        {"touch down 1 .5 2", Kind::TouchDown, "", 0.5f, 2},
    };
    for (const Row& r : rows) {
        Scenario s;
        std::string error;
        // None of these texts ends in a newline, so the last line of a script must be accepted
        // without one.
        ASSERT_TRUE(ParseScenario(r.text, "t.scn", s, error)) << r.text << ": " << error;
        const ScenarioCommand& c = s.commands.at(0);
        EXPECT_EQ(c.kind, r.kind) << r.text;
        EXPECT_EQ(c.text, r.name) << r.text;
        // A touch on a named button leaves the position at 0, 0. A touch at pixels leaves the name
        // empty, so the name tells the two forms apart.
        EXPECT_EQ(c.x, r.x) << r.text;
        EXPECT_EQ(c.y, r.y) << r.text;
    }
    // What starts like a number is a position, and must be a whole one.
    for (const char* bad :
         {"touch down 1 10\n", "touch down 1 -5 up\n", "touch down 1\n", "touch up 1 1 2 3\n"}) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(ParseScenario(bad, "t.scn", s, error)) << bad;
    }
}

TEST(ScenarioParser, RepeatTakesACountAndOneCommand) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(
        ParseScenario("repeat 3 pad dpright\nrepeat 1 touch down 1 Jump\nwait 2\n", "t.scn", s, error))
        << error;
    // A repeat is kept as a count on one command and not unrolled: three lines give three
    // commands, though the first stands for three presses.
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, Kind::Pad);
    EXPECT_EQ(s.commands[0].repeat, 3);
    EXPECT_EQ(s.commands[1].kind, Kind::TouchDown);
    EXPECT_EQ(s.commands[1].text, "Jump");
    EXPECT_EQ(s.commands[1].repeat, 1);
    // A command without a repeat carries 1, the same as an explicit "repeat 1".
    EXPECT_EQ(s.commands[2].repeat, 1);
}

namespace {
// Runs `read` with standard input coming from a pipe that holds `text`.
template <class F>
void WithPipedStdin(const std::string& text, F read) {
    // A failed ASSERT leaves only this helper. The caller goes on with `read` never run, so its
    // result variables need values beforehand.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Nothing reads the pipe yet, so the text has to fit in the pipe's buffer or this write would
    // block forever.
    ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    // With the write end closed the reader meets end of file after the text. Left open, it would
    // wait for more.
    close(fds[1]);
    const int saved = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    // Descriptor 0 now holds its own copy of the read end, so this one is no longer needed.
    close(fds[0]);
    // The end-of-file mark sits in the stdin stream, not in the descriptor. A mark left by an
    // earlier read could make this one look empty.
    clearerr(stdin);
    read();
    // Putting the saved descriptor back also closes the last read end of the pipe.
    dup2(saved, STDIN_FILENO);
    close(saved);
    clearerr(stdin);
}
}  // namespace

TEST(ScenarioParser, ADashReadsTheScriptFromAPipe) {
    struct Row {
        const char* text;
        bool ok;
        const char* error;
    } rows[] = {
        {"wait 2\npress Space\n", true, ""},
        {"", true, ""},
        {"wait 1\n\npress Spcae\n", false, "stdin:3: unknown key 'Spcae'"},
    };
    for (const Row& r : rows) {
        Scenario s;
        std::string error;
        bool ok = false;
        WithPipedStdin(r.text, [&] { ok = LoadScenarioFile("-", s, error); });
        EXPECT_EQ(ok, r.ok) << r.text << ": " << error;
        // An empty pipe is a valid script with no error. Messages name the source "stdin", not
        // "-".
        EXPECT_EQ(error, r.error) << r.text;
    }
}

TEST(ScenarioParser, PadButtonsCanBeHeldAndReleased) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(ParseScenario("pad down dpright\npad up dpright\npad a\n", "t.scn", s, error)) << error;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, Kind::PadDown);
    EXPECT_EQ(s.commands[1].kind, Kind::PadUp);
    // Down and up must resolve to the same button code, or the release would not match the hold.
    EXPECT_EQ(s.commands[0].code, s.commands[1].code);
    EXPECT_EQ(s.commands[2].kind, Kind::Pad);
    for (const char* bad : {"pad down\n", "pad up nothing\n", "pad down a b\n"})
        EXPECT_FALSE(ParseScenario(bad, "t.scn", s, error)) << bad;
}
