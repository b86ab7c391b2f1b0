#pragma once
// The commands of gorak-host. Each takes the words after its name and returns the exit status.

#include <string>
#include <vector>

namespace gorak::host {

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitNoEditor = 3,  // the editor command on a plug-in that has none
};

struct Command {
    const char* name;
    const char* summary;
    const char* help;
    int (*run)(const std::vector<std::string>& words);
};

int runInfoCommand(const std::vector<std::string>& words);
int runRenderCommand(const std::vector<std::string>& words);
int runBenchCommand(const std::vector<std::string>& words);
int runEditorCommand(const std::vector<std::string>& words);

extern const char* const kInfoHelp;
extern const char* const kRenderHelp;
extern const char* const kBenchHelp;
extern const char* const kEditorHelp;

}  // namespace gorak::host
