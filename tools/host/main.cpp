// gorak-host: a small VST 2 host for the command line. It loads a plug-in binary through its
// exported entry and talks to it only through the effect record, as a DAW does.

#include "tools/host/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using gorak::host::Command;

const Command kCommands[] = {
    {"info", "everything a host sees of a plug-in, as text or JSON", gorak::host::kInfoHelp,
     &gorak::host::runInfoCommand},
    {"render", "play a MIDI file or a note string through a plug-in into a WAV file",
     gorak::host::kRenderHelp, &gorak::host::runRenderCommand},
    {"bench", "CPU time of a plug-in playing a fixed dense phrase", gorak::host::kBenchHelp,
     &gorak::host::runBenchCommand},
    {"editor", "open a plug-in's editor in a window, send keys and clicks, save a screenshot",
     gorak::host::kEditorHelp, &gorak::host::runEditorCommand},
};

void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: gorak-host COMMAND PLUGIN [options]   (gorak-host COMMAND --help)\n\n");
    for (const Command& command : kCommands)
        std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
}

bool wantsHelp(const std::vector<std::string>& words)
{
    for (const std::string& word : words)
        if (word == "--help" || word == "-h")
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Text as it is, so that the output matches the Linux build's byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? gorak::host::kExitUsage : gorak::host::kExitSuccess;
    }
    const std::vector<std::string> words(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        if (wantsHelp(words)) {
            std::fputs(command.help, stdout);
            return gorak::host::kExitSuccess;
        }
        return command.run(words);
    }
    std::fprintf(stderr, "gorak-host: unknown command %s\n\n", argv[1]);
    printUsage(stderr);
    return gorak::host::kExitUsage;
}
