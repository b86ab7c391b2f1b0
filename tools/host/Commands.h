#pragma once
// The commands of gorak-host. Each takes the words after its name and returns the exit status.

#include "tools/host/PluginSession.h"

#include <string>
#include <vector>

namespace gorak::host {

/// One scheme for every command; kExitStatusHelp explains it in --help.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitPluginFailure = 1,  // the plug-in gave no effect record, failed a host's request, or made no sound
    kExitUsage = 2,  // the command line: options, values out of range, an output that is an input
    kExitNoEditor = 3,  // the editor command on a plug-in that has none
    kExitInputOutput = 4,  // a file that cannot be read, is not what it should be, or cannot be written
    kExitNotFinite = 5,  // the plug-in's output held values that are not finite (NaN, infinity)
};

extern const char* const kExitStatusHelp;

/// The exit status of a session that did not start.
inline int exitStatusOf(StartFailure failure)
{
    return failure == StartFailure::Setting ? kExitUsage : kExitPluginFailure;
}

struct Command {
    const char* name;
    const char* summary;  // what it does for the user, for the list of commands
    const char* usage;  // one line: the words it takes
    const char* help;  // the whole text of --help, starting with what it does
    int (*run)(const std::vector<std::string>& words);
};

/// The commands, in the order --help lists them; null when there is no such command.
const std::vector<Command>& commands();
const Command* findCommand(const std::string& name);

/// "gorak-host COMMAND: message" on standard error; returns status.
int reportFailure(const std::string& command, int status, const std::string& message);
/// A usage error: the message, then the command's usage line and where to read more; returns
/// kExitUsage.
int reportUsageError(const std::string& command, const std::string& message);
void reportWarning(const std::string& command, const std::string& message);
void reportNote(const std::string& command, const std::string& message);

int runInfoCommand(const std::vector<std::string>& words);
int runRenderCommand(const std::vector<std::string>& words);
int runBenchCommand(const std::vector<std::string>& words);
int runEditorCommand(const std::vector<std::string>& words);
int runMidiCommand(const std::vector<std::string>& words);

extern const char* const kInfoUsage;
extern const char* const kRenderUsage;
extern const char* const kBenchUsage;
extern const char* const kEditorUsage;
extern const char* const kMidiUsage;
extern const char* const kInfoHelp;
extern const char* const kRenderHelp;
extern const char* const kBenchHelp;
extern const char* const kEditorHelp;
extern const char* const kMidiHelp;

}  // namespace gorak::host
