// gorak-host: a small VST 2 host for the command line. It loads a plug-in binary through its
// exported entry and talks to it only through the effect record, as a DAW does.

#include "tools/host/Commands.h"
#include "tools/host/NearestName.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace gorak::host {

// Shared by the general help and the help of each command, so the statuses are described in one
// place. A change to the meaning of a status has to be made here as well.
const char* const kExitStatusHelp =
    "exit status, the same for every command:\n"
    "  0  success\n"
    "  1  the plug-in failed: its entry gave no effect record, it failed a request a host makes\n"
    "     (an editor that does not open), or it played notes into a silent file\n"
    "  2  usage error: an unknown option, a value out of range (also of the plug-in's own: its\n"
    "     programs, parameters and window), a malformed note string, an output that is one of\n"
    "     the inputs or not a WAV file, a part of a MIDI file without notes, a length taken from\n"
    "     the input that passes the cap\n"
    "  3  editor: the plug-in has no editor (the screenshot of the empty window is written)\n"
    "  4  input or output error: a file that cannot be read or written (the system's reason\n"
    "     follows), a MIDI file that cannot be read as one, holds no notes or passes 64 MiB, a\n"
    "     file that is not a VST 2 plug-in for this platform, a window that cannot be opened (no\n"
    "     X display)\n"
    "  5  the plug-in's output held values that are not finite (NaN, infinity); the file is\n"
    "     written to show them\n"
    "  interrupted by SIGINT (Ctrl-C), SIGTERM or SIGHUP: the unfinished file is removed and\n"
    "     gorak-host ends by that signal (a shell shows 128 + its number: 130 for Ctrl-C)\n";

}  // namespace gorak::host

namespace {

using gorak::host::Command;
using gorak::host::commands;

constexpr const char* kUsageLine = "usage: gorak-host COMMAND ARGUMENTS [options]   (gorak-host --help for the commands)";

// Goes to standard output, because the help was asked for; usage errors print to standard error
// instead.
void printHelp()
{
    std::printf("gorak-host: plays, inspects and measures VST 2 plug-ins from the command line, the way a DAW\n"
                "loads them: renders MIDI files into WAV files, lists a MIDI file's parts, reports what a\n"
                "plug-in shows a host, screenshots its editor, and times it.\n\n"
                "usage: gorak-host COMMAND ARGUMENTS [options]   (gorak-host COMMAND --help for one)\n"
                "       gorak-host --version\n\n");
    // The name is padded to eight columns and the usage line is indented by eleven (2 + 8 + 1),
    // which puts it right under the summary. A longer name would break that alignment.
    for (const Command& command : commands())
        std::printf("  %-8s %s\n           %s\n", command.name, command.summary, command.usage);
    std::printf("\nFor gain, normalising, mono or other file formats, pipe a render into sox:\n"
                "  gorak-host render Gorak.so --midi song.mid -o - | sox -t wav - song.flac gain -n -1\n\n%s",
                gorak::host::kExitStatusHelp);
}

// The command's text goes through fputs and the statuses through "%s", so a percent sign in either
// is printed as it stands.
void printCommandHelp(const Command& command)
{
    std::fputs(command.help, stdout);
    std::printf("\n%s", gorak::host::kExitStatusHelp);
}

// Looks for a help option at any position before "--"; from there on, words such as "-h" are
// ordinary arguments and go to the command.
bool wantsHelp(const std::vector<std::string>& words)
{
    for (const std::string& word : words) {
        if (word == "--")
            return false;
        if (word == "--help" || word == "-h")
            return true;
    }
    return false;
}

// Suggests the nearest known name when nearestName finds one, and returns the usage status for run
// to pass on.
int unknownCommand(const std::string& name)
{
    std::vector<std::string> names;
    for (const Command& command : commands())
        names.push_back(command.name);
    const std::string nearest = gorak::host::nearestName(name, names);
    std::fprintf(stderr, "gorak-host: unknown command %s%s\n%s\n", name.c_str(),
                 nearest.empty() ? "" : ("; did you mean " + nearest + "?").c_str(), kUsageLine);
    return gorak::host::kExitUsage;
}

// Settles the requests that need no command first, then looks the command up and runs it on the
// remaining words. The result is the exit status of the process.
int run(int argc, char** argv)
{
    // Empty when there is no argument, so that the comparison below never reads a missing argv
    // entry.
    const std::string first = argc >= 2 ? argv[1] : "";
    if (first == "--version") {
        std::printf("gorak-host %s\n", GORAK_VERSION);
        return gorak::host::kExitSuccess;
    }
    if (argc < 2) {
        std::fprintf(stderr, "%s\n", kUsageLine);
        return gorak::host::kExitUsage;
    }
    if (first == "--help" || first == "-h" || first == "help") {
        // Only the word "help" takes a command name: "help render" shows the help for render,
        // while "--help render" shows the general help.
        if (argc >= 3 && first == "help") {
            const Command* command = gorak::host::findCommand(argv[2]);
            if (command == nullptr)
                return unknownCommand(argv[2]);
            printCommandHelp(*command);
        } else {
            printHelp();
        }
        return gorak::host::kExitSuccess;
    }
    const Command* command = gorak::host::findCommand(first);
    if (command == nullptr)
        return unknownCommand(first);
    // argc is at least 2 here, so the range is valid; it is empty when the command stands alone.
    const std::vector<std::string> words(argv + 2, argv + argc);
    // Tested before the command sees its words, so help appears even when the other arguments are
    // wrong or incomplete.
    if (wantsHelp(words)) {
        printCommandHelp(*command);
        return gorak::host::kExitSuccess;
    }
    return command->run(words);
}

}  // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Text as it is, so that the output matches the Linux build's byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Running out of memory anywhere in a command ends here with a message and an ordinary exit
    // status, where an uncaught exception would terminate the process.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "gorak-host: out of memory (an input too large to hold?)\n");
    } catch (const std::length_error&) {
        // A string or vector asked to grow past its maximum size throws length_error instead of
        // bad_alloc, and is reported the same way.
        std::fprintf(stderr, "gorak-host: out of memory (an input too large to hold?)\n");
    }
    // Reached only after one of the two exceptions, since run's result is returned directly.
    return gorak::host::kExitInputOutput;
}
