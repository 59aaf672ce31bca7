// expect_check EXPECT_FILE OUTPUT_FILE: checks the dumps in a scenario run's
// output against its .expect file; prints each unmet expectation and exits 1,
// or 2 when a file cannot be read.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/tools/ExpectCheck.h"

namespace {
bool ReadText(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: expect_check EXPECT_FILE OUTPUT_FILE\n");
        return 2;
    }
    std::string expectText, output;
    if (!ReadText(argv[1], expectText) || !ReadText(argv[2], output)) {
        std::fprintf(stderr, "expect_check: cannot read '%s' or '%s'\n", argv[1], argv[2]);
        return 2;
    }
    const nlohmann::json expect = nlohmann::json::parse(expectText, nullptr, false);
    if (expect.is_discarded()) {
        std::fprintf(stderr, "%s: not valid JSON\n", argv[1]);
        return 2;
    }
    std::vector<nlohmann::json> dumps;
    std::string error;
    if (!scenario_check::ReadDumps(output, dumps, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 2;
    }
    const std::vector<std::string> failures = scenario_check::CheckDumps(expect, dumps);
    for (const std::string& f : failures) std::fprintf(stderr, "%s: %s\n", argv[1], f.c_str());
    return failures.empty() ? 0 : 1;
}
