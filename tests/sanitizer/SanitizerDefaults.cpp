// Built into every program of the sanitizer build (the game, the tests, the soak),
// so that each run, by hand or from ctest, checks the same way without any
// environment: leaks are reported, undefined behaviour stops the run, and the
// suppressions are those of lsan.supp.
#include <cstdlib>

#include "LsanSuppressions.inc"  // kLsanSuppressions, made from lsan.supp at configure time

extern "C" {
const char* __asan_default_options() {
    return "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:"
           "strict_init_order=1";
}
const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
const char* __lsan_default_suppressions() {
    return kLsanSuppressions;
}
}

namespace {
// On Linux SDL probes OpenGL with a throwaway window before it picks how a
// window's pixels reach the screen, then unloads the drivers again. Their
// allocations are then reported with no module left to name them by, so no
// suppression can match: leak-checked runs skip the probe. It decides nothing
// the game draws (the software renderer's pixels are the same either way).
struct SkipOpenGlProbe {
    SkipOpenGlProbe() { setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0); }
} skipOpenGlProbe;
}  // namespace
