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
// OpenGL drivers are third-party modules that SDL loads and unloads again (for a
// window's renderer, and on Linux for a throwaway window that probes them). Their
// allocations are then reported with no module left to name them by, so no
// suppression can match: leak-checked runs draw with SDL's software renderer,
// which loads none of them. It also draws the byte-stable pictures the tests compare.
struct SoftwareRendering {
    SoftwareRendering() {
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);  // the probe
    }
} softwareRendering;
}  // namespace
