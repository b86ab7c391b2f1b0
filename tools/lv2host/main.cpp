// gorak-lv2-host: a small LV2 host on the command line, for Gorak's LV2 bundle and its tests.

#include "tools/lv2host/Commands.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace gorak::lv2host;
    const std::vector<std::string> words(argv + (argc > 1 ? 2 : 1), argv + argc);
    const char* command = argc > 1 ? argv[1] : "";
    if (std::strcmp(command, "render") == 0)
        return runRenderCommand(words);
    if (std::strcmp(command, "ui") == 0)
        return runUiCommand(words);
    std::fprintf(stderr, "usage: gorak-lv2-host render|ui BUNDLE ...\n\n%s\n%s", kRenderHelp, kUiHelp);
    return kExitUsage;
}
