/*
 * Turns the command line into options and runs the application on them; the exit status is the
 * application's own, or 2 when the arguments do not parse.
 */
#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ContentLocator.h"

int main(int argc, char** argv) {
    // Before anything reads content or starts a thread.
    emberstep_app::ContentLocator::UseInstalled();
    emberstep_app::AppOptions options;
    std::string error;
    if (!emberstep_app::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "emberstep: %s\n", error.c_str());
        return 2;
    }
    emberstep_app::Application app(std::move(options));
    return app.Run();
}
