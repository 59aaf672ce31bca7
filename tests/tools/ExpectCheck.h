#pragma once
// Checks what a scenario run printed against its .expect file. The rules are
// written out in tests/scenarios/run_scenario.cmake and the README; in short:
// plain keys are looked up in the last dump, "$dump N" keys in the N-th (1 the
// first, -1 the last), numbers compare by value, and {"$near": V, "$within": T}
// accepts any number at most T away from V.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenario_check {

// The dump lines of a run's output (lines starting with '{'), in order; false
// with a message naming the line when one is not JSON.
bool ReadDumps(std::string_view output, std::vector<nlohmann::json>& dumps, std::string& error);

// One message per expectation the dumps do not meet; empty when all hold.
// "$status" and "$stderr" are about the run and are left to the caller.
std::vector<std::string> CheckDumps(const nlohmann::json& expect, const std::vector<nlohmann::json>& dumps);

}  // namespace scenario_check
