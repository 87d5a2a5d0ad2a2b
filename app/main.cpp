#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = pegfall::CommandLine::Parse(args, error);
    if (!cl) {
        std::fprintf(stderr, "pegfall: %s\n\n%s", error.c_str(), pegfall::CommandLine::Usage().c_str());
        return 2;
    }
    if (cl->mode == pegfall::CommandLine::Mode::Help) {
        std::fputs(pegfall::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    pegfall::GameApp app(*cl);
    const int rc = app.Run();
    // Freeing the game scene's thousands of objects one by one takes longer than many a short
    // autoplay run: a lone run ends once everything it writes is written.
    if (app.MayEndWithoutTeardown()) pegfall::GameApp::EndNow(rc);
    return rc;
}
