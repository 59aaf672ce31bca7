#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    emberstep_app::AppOptions options;
    std::string error;
    if (!emberstep_app::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "emberstep: %s\n", error.c_str());
        return 2;
    }
    emberstep_app::Application app(std::move(options));
    return app.Run();
}
