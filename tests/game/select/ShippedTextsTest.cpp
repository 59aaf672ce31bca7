// The English texts name each term once: a second entry of a term (two branches
// adding the same one) silently replaces the first.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "engine/services/ContentPath.h"

namespace {

TEST(ShippedTexts, NameEveryTermOnce) {
    std::ifstream in(ember::ContentDirectory() + "/lang/en.json");
    ASSERT_TRUE(in.good());
    // The table is one flat object, a term a line.
    const std::regex term(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*:)re");
    std::map<std::string, int> lines;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, term)) continue;
        auto [it, fresh] = lines.emplace(m[1].str(), n);
        EXPECT_TRUE(fresh) << "\"" << m[1] << "\" on lines " << it->second << " and " << n;
    }
    EXPECT_GT(lines.size(), 10u);
}

}  // namespace
