#include <cstdio>
#include <string>
#include <vector>

#include "app/host/AppHost.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = virel::app::ParseCommandLine(args);
    switch (parsed.kind) {
        case virel::app::ParsedCommand::Kind::Help:
            std::fputs(virel::app::HelpText().c_str(), stdout);
            return 0;
        case virel::app::ParsedCommand::Kind::Error:
            std::fprintf(stderr, "virel: %s\n\n%s", parsed.error.c_str(), virel::app::HelpText().c_str());
            return 2;
        case virel::app::ParsedCommand::Kind::Run:
            return virel::app::RunApp(parsed.options);
    }
    return 2;
}
