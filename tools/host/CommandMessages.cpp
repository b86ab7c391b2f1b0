// The commands' table and the shape of every message gorak-host prints on standard error.

#include "tools/host/Commands.h"

#include <cstdio>

namespace gorak::host {

// The table is built on the first call and not changed after that, so the pointers findCommand
// hands out into it stay valid while the program runs.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"render", "play a MIDI file or a note string through a plug-in into a WAV file", kRenderUsage, kRenderHelp,
         &runRenderCommand},
        {"midi", "what a MIDI file holds (tracks, channels, notes, programs, tempo), to pick a part", kMidiUsage,
         kMidiHelp, &runMidiCommand},
        {"info", "everything a host sees of a plug-in: parameters, programs, pins, answers", kInfoUsage, kInfoHelp,
         &runInfoCommand},
        {"editor", "open a plug-in's editor in a window, send keys and clicks, save a screenshot", kEditorUsage,
         kEditorHelp, &runEditorCommand},
        {"bench", "how fast a plug-in plays: CPU time and realtime factor on a fixed phrase", kBenchUsage, kBenchHelp,
         &runBenchCommand},
    };
    return table;
}

const Command* findCommand(const std::string& name)
{
    for (const Command& command : commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

// Handing status back lets a caller print and leave in one statement, as in "return
// reportFailure(...)". The message goes in as an argument, not as the format, so a percent sign in
// a path prints as it is.
int reportFailure(const std::string& command, int status, const std::string& message)
{
    std::fprintf(stderr, "gorak-host %s: %s\n", command.c_str(), message.c_str());
    return status;
}

int reportUsageError(const std::string& command, const std::string& message)
{
    std::fprintf(stderr, "gorak-host %s: %s\n", command.c_str(), message.c_str());
    // A name that is not in the table gets the message alone, since there is no usage line to
    // show; the exit status is the same.
    if (const Command* known = findCommand(command))
        std::fprintf(stderr, "usage: %s   (gorak-host %s --help for more)\n", known->usage, command.c_str());
    return kExitUsage;
}

void reportWarning(const std::string& command, const std::string& message)
{
    std::fprintf(stderr, "gorak-host %s: warning: %s\n", command.c_str(), message.c_str());
}

void reportNote(const std::string& command, const std::string& message)
{
    std::fprintf(stderr, "gorak-host %s: note: %s\n", command.c_str(), message.c_str());
}

}  // namespace gorak::host
