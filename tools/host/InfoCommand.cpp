// gorak-host info: everything a host sees of a plug-in, as readable text or as JSON.

#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"

namespace gorak::host {

const char* const kInfoUsage = "gorak-host info PLUGIN [--json]";

const char* const kInfoHelp =
    "gorak-host info: shows everything a DAW sees of a VST 2 plug-in without playing it, to check\n"
    "a plug-in before using it, or to compare two builds.\n"
    "\n"
    "usage: gorak-host info PLUGIN [--json]\n"
    "\n"
    "Loads PLUGIN (a VST 2 .so or .dll) through its exported entry and prints the effect record,\n"
    "category, VST version, every parameter's name, display, label and value, every program name,\n"
    "canDo answers, input and output pins, the editor rectangle, the host callbacks the plug-in\n"
    "made, and faults found (texts longer than host buffers). A file that is not a plug-in for this\n"
    "platform (a Windows DLL on Linux, a cut copy) is named for what it is before it is loaded.\n"
    "\n"
    "  --json   print JSON; it holds nothing that depends on the platform or the file's path\n";

namespace {

constexpr const char* kCommand = "info";

// The name here must match the one passed to has() in runInfoCommand, which picks JSON over
// readable text.
const std::vector<OptionSpec> kInfoOptions = {{"json", false}};

}  // namespace

// Runs in three stages, each with its own exit path: a bad command line is a usage error, a module
// that does not open is an input/output failure, and a report that fails is a plug-in failure. The
// stages share one error string, which is passed on as soon as a stage fails.
int runInfoCommand(const std::vector<std::string>& words)
{
    CommandLine commandLine;
    std::string error;
    if (!parseCommandLine(words, kInfoOptions, commandLine, error))
        return reportUsageError(kCommand, error);
    // Exactly one word is accepted. With "a.so b.so" the message is built around b.so, the first
    // word too many.
    if (commandLine.positional.size() != 1)
        return reportUsageError(kCommand, commandLine.positional.empty()
                                              ? "give the PLUGIN to look at"
                                              : strayWordMessage(commandLine.positional[1], kInfoOptions, "one PLUGIN"));
    // A reference into commandLine, which must therefore stay unchanged while path is in use.
    const std::string& path = commandLine.positional[0];
    // Owned by this function, so the module object is destroyed on every return below, after the
    // report is done.
    const std::unique_ptr<PluginModule> module = openPluginModule(path, error);
    if (module == nullptr)
        return reportFailure(kCommand, kExitInputOutput, error);
    if (!module->printReport(path, commandLine.has("json"), error))
        return reportFailure(kCommand, kExitPluginFailure, error);
    return kExitSuccess;
}

}  // namespace gorak::host
