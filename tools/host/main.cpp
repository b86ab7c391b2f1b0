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

// One row per command: name, summary, help text and function. Both the usage listing and the
// dispatch in main walk this table, so a new row is enough to make a command known to both.
const Command kCommands[] = {
    {"info", "everything a host sees of a plug-in, as text or JSON", gorak::host::kInfoHelp,
     &gorak::host::runInfoCommand},
    {"render", "play a MIDI file or a note string through a plug-in into a WAV file",
     gorak::host::kRenderHelp, &gorak::host::runRenderCommand},
    {"bench", "CPU time of a plug-in playing a fixed dense phrase", gorak::host::kBenchHelp,
     &gorak::host::runBenchCommand},
    {"editor", "open a plug-in's editor in a window, send keys and clicks, save a screenshot",
     gorak::host::kEditorHelp, &gorak::host::runEditorCommand},
    {"midi", "what a MIDI file holds: tracks, channels, note ranges, tempo map, length",
     gorak::host::kMidiHelp, &gorak::host::runMidiCommand},
};

// Takes the stream as a parameter because help that was asked for goes to stdout, while usage
// shown after a mistake goes to stderr.
void printUsage(std::FILE* out)
{
    // midi has a usage line of its own because it takes a MIDI file where the other commands take
    // a plug-in.
    std::fprintf(out, "usage: gorak-host COMMAND PLUGIN [options]   (gorak-host COMMAND --help)\n"
                      "       gorak-host midi FILE.mid [--json]\n"
                      "       gorak-host --version\n\n");
    // The names are padded to eight characters, so a longer name would push its summary out of the
    // column.
    for (const Command& command : kCommands)
        std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
    std::fprintf(out, "\n%s", gorak::host::kExitStatusHelp);
}

// Matches whole words at whatever position, so a help flag counts even after other options.
bool wantsHelp(const std::vector<std::string>& words)
{
    for (const std::string& word : words)
        if (word == "--help" || word == "-h")
            return true;
    return false;
}

}  // namespace

namespace gorak::host {

// Shared by the general usage and the help of each command. The numbers are written out by hand,
// so a change to an exit constant has to be repeated here.
const char* const kExitStatusHelp =
    "exit status, the same for every command:\n"
    "  0  success\n"
    "  1  the plug-in failed: its entry gave no effect record, or it failed a request a host\n"
    "     makes (an editor that does not open)\n"
    "  2  usage error: an unknown option, a value out of range (also of the plug-in's own: its\n"
    "     programs, parameters and window), a malformed note string, an output that is one of\n"
    "     the inputs, a length taken from the input that passes the cap\n"
    "  3  editor: the plug-in has no editor (the screenshot of the empty window is written)\n"
    "  4  input or output error: a file that cannot be read or written (the system's reason\n"
    "     follows), a MIDI file that cannot be read as one, a library that does not load as a\n"
    "     VST 2 plug-in, a window that cannot be opened (no X display)\n"
    "  5  the plug-in's output held values that are not finite (NaN, infinity); the file is\n"
    "     written to show them\n"
    "  interrupted by SIGINT (Ctrl-C), SIGTERM or SIGHUP: the unfinished file is removed and\n"
    "     gorak-host ends by that signal (a shell shows 128 + its number: 130 for Ctrl-C)\n";

}  // namespace gorak::host

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Text as it is, so that the output matches the Linux build's byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Tested before the command lookup, and just as the first word.
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("gorak-host %s\n", GORAK_VERSION);
        return gorak::host::kExitSuccess;
    }
    // The argc test comes first so that argv[1] is not read when no argument was given. A bare
    // call is a usage error on stderr; a call for help succeeds on stdout.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? gorak::host::kExitUsage : gorak::host::kExitSuccess;
    }
    // The words after the command name: "gorak-host info a.so --json" gives "a.so" and "--json".
    // argc is at least 2 here, so the range is valid and may be empty.
    const std::vector<std::string> words(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        // Help is looked for before the command runs, so it works without a plug-in or the
        // required options.
        if (wantsHelp(words)) {
            std::fputs(command.help, stdout);
            std::printf("\n%s", gorak::host::kExitStatusHelp);
            return gorak::host::kExitSuccess;
        }
        // The command's result becomes the exit status of the process.
        return command.run(words);
    }
    // Reached when no row of the table has this name.
    std::fprintf(stderr, "gorak-host: unknown command %s\n\n", argv[1]);
    printUsage(stderr);
    return gorak::host::kExitUsage;
}
