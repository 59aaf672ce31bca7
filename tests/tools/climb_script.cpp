// climb_script STAGE SEED keys|pad|touch OUT_FILE: lets the climbing bot climb
// the stage and writes the scenario it played. Exits 1 when the bot does not
// reach the goal in time (the stage or the bot has changed), 2 on bad arguments.
// A failed climb's script is written too, to replay and watch where it went wrong.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/game/climb/ClimbBot.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: climb_script STAGE SEED keys|pad|touch OUT_FILE\n");
        return 2;
    }
    uint64_t seed = 0;
    const char* seedText = argv[2];
    auto [end, ec] = std::from_chars(seedText, seedText + std::strlen(seedText), seed);
    if (ec != std::errc() || *end != '\0') {
        std::fprintf(stderr, "climb_script: bad seed '%s'\n", seedText);
        return 2;
    }
    climb::Controls controls{};
    if (!climb::ControlsFromName(argv[3], controls)) {
        std::fprintf(stderr, "climb_script: unknown controls '%s' (keys, pad or touch)\n", argv[3]);
        return 2;
    }
    const climb::ClimbResult r = climb::Climb(argv[1], seed, controls, climb::kFrameLimit);
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out << r.script;
    out.close();
    if (!out) {
        std::fprintf(stderr, "climb_script: cannot write '%s'\n", argv[4]);
        return 1;
    }
    if (!r.reached) {
        std::fprintf(stderr, "climb_script: %s %s with %s: %s\n", argv[1], seedText, argv[3], r.why.c_str());
        return 1;
    }
    return 0;
}
