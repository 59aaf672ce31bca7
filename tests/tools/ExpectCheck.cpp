/*
 * Turns a run's printed text into JSON dumps and compares them with an expectation object,
 * gathering messages instead of stopping at the first mismatch. ReadDumps comes first and fills
 * the vector that CheckDumps then reads. CheckDumps sends each "$dump N" key through PickDump and
 * gathers the plain keys into one object for the last dump. Both ways end in Match, which walks
 * the expected value and the dump side by side and carries the path that its messages name.
 */
#include "tests/tools/ExpectCheck.h"

#include <charconv>
#include <cmath>

namespace scenario_check {

namespace {

using nlohmann::json;

// The trailing space is part of the prefix, so "$dump" alone or "$dump2" ends up as an unknown
// key.
constexpr std::string_view kDumpKey = "$dump ";
constexpr const char* kNear = "$near";
constexpr const char* kWithin = "$within";

std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Looks for "$near" alone, so a tolerance with a missing or misspelt "$within" gets the message
// about its form instead of being compared as a plain object.
bool IsNear(const json& e) {
    return e.is_object() && e.contains(kNear);
}

void Match(const json& expect, const json& actual, const std::string& path, std::vector<std::string>& out) {
    const std::string label = path.empty() ? "the dump" : path;
    if (IsNear(expect)) {
        const json& v = expect[kNear];
        const json* t = expect.contains(kWithin) ? &expect[kWithin] : nullptr;
        // The size test refuses extra keys beside the two, and t is tested for null before it is
        // read.
        if (expect.size() != 2 || !v.is_number() || !t || !t->is_number() || !(t->get<double>() >= 0)) {
            out.push_back(label +
                          ": write a tolerance as {\"$near\": NUMBER, \"$within\": NUMBER >= 0}, not " +
                          expect.dump());
            return;
        }
        if (!actual.is_number()) {
            out.push_back(label + ": expected a number near " + v.dump() + ", the dump has " + actual.dump());
            return;
        }
        // The bound itself passes: 10 within 0.5 accepts 10.5.
        const double a = actual.get<double>(), want = v.get<double>(), within = t->get<double>();
        // Written so that a NaN in the dump fails too.
        if (!(std::fabs(a - want) <= within))
            out.push_back(label + ": expected " + v.dump() + " within " + t->dump() + ", the dump has " +
                          actual.dump());
        return;
    }
    if (expect.is_object()) {
        if (!actual.is_object()) {
            out.push_back(label + ": expected an object, the dump has " + actual.dump());
            return;
        }
        // Walks the expected keys only, so further keys in the dump are no mismatch, and a missing
        // key does not keep its neighbours from being checked.
        for (const auto& [key, value] : expect.items()) {
            auto it = actual.find(key);
            if (it == actual.end())
                out.push_back(Join(path, key) + ": missing in the dump");
            else
                Match(value, *it, Join(path, key), out);
        }
        return;
    }
    if (expect.is_array()) {
        // Unlike objects, arrays must agree in length: expecting [1, 2] fails on [1, 2, 3]. This
        // also keeps the index below in range for both.
        if (!actual.is_array() || actual.size() != expect.size()) {
            out.push_back(label + ": expected " + std::to_string(expect.size()) + " elements, the dump has " +
                          actual.dump());
            return;
        }
        for (std::size_t i = 0; i < expect.size(); ++i)
            Match(expect[i], actual[i], path + "[" + std::to_string(i) + "]", out);
        return;
    }
    if (expect.is_number()) {
        // By value: 3 and 3.0 are the same number, and no digit string is compared.
        bool same = actual.is_number();
        if (same && expect.is_number_float() == actual.is_number_float() && !expect.is_number_float())
            same = expect == actual;  // two integers: exact, even past 2^53
        else if (same)
            same = expect.get<double>() == actual.get<double>();
        if (!same) out.push_back(label + ": expected " + expect.dump() + ", the dump has " + actual.dump());
        return;
    }
    // Strings, booleans and null are left here and compare with their type: an expected "3" does
    // not match the number 3.
    if (expect != actual)
        out.push_back(label + ": expected " + expect.dump() + ", the dump has " + actual.dump());
}

// The dump a "$dump N" key names; null with a message when the run printed fewer.
const json* PickDump(std::string_view which, const std::vector<json>& dumps, std::string& error) {
    long n = 0;
    auto r = std::from_chars(which.data(), which.data() + which.size(), n);
    // The whole text must be a number, so "1x" is refused. Zero is too, as counting starts at 1 or
    // -1.
    if (r.ec != std::errc() || r.ptr != which.data() + which.size() || n == 0) {
        error = "'" + std::string(which) + "' is not a dump number (1 the first, -1 the last)";
        return nullptr;
    }
    const long count = long(dumps.size());
    // With three dumps, 1 gives index 0, -1 gives 2 and -3 gives 0, while 4 and -4 fall outside
    // and are refused below.
    const long index = n > 0 ? n - 1 : count + n;
    if (index < 0 || index >= count) {
        error = "the run printed " + std::to_string(count) + " dump" + (count == 1 ? "" : "s");
        return nullptr;
    }
    return &dumps[std::size_t(index)];
}

}  // namespace

bool ReadDumps(std::string_view output, std::vector<json>& dumps, std::string& error) {
    dumps.clear();
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < output.size()) {
        std::size_t end = output.find('\n', pos);
        // A last line without a newline still counts; pos then passes the end and stops the loop.
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // Skipped lines have already been counted, so the number in the message is the line's
        // place in the whole output.
        if (line.empty() || line.front() != '{') continue;
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            error = "output line " + std::to_string(lineNo) + " starts like a dump but is not JSON";
            return false;
        }
        dumps.push_back(std::move(j));
    }
    return true;
}

std::vector<std::string> CheckDumps(const json& expect, const std::vector<json>& dumps) {
    std::vector<std::string> out;
    if (!expect.is_object()) {
        out.push_back("the expectations must be one JSON object");
        return out;
    }
    // Matched once after the loop, so a run without dumps gives one message, not one per plain
    // key.
    json last = json::object();
    bool wantsLast = false;
    for (const auto& [key, value] : expect.items()) {
        if (key == "$status" || key == "$stderr") continue;
        if (key.rfind(kDumpKey, 0) == 0) {
            std::string error;
            const json* d = PickDump(std::string_view(key).substr(kDumpKey.size()), dumps, error);
            if (!d) {
                out.push_back(key + ": " + error);
                continue;
            }
            // A list of its own lets each message be prefixed with the key, telling apart the same
            // path in two dumps.
            std::vector<std::string> found;
            Match(value, *d, "", found);
            for (const std::string& f : found) out.push_back(key + ": " + f);
            continue;
        }
        if (!key.empty() && key.front() == '$') {
            out.push_back(key + ": unknown key (expected \"$dump N\", \"$status\" or \"$stderr\")");
            continue;
        }
        last[key] = value;
        wantsLast = true;
    }
    if (!wantsLast) return out;
    if (dumps.empty()) {
        out.push_back("the run printed no dump");
        return out;
    }
    Match(last, dumps.back(), "", out);
    return out;
}

}  // namespace scenario_check
