/*
 * Gives each subcommand a help text and a function that takes its words and returns an exit
 * status.
 */
#pragma once
// The commands of gorak-lv2-host.

#include <string>
#include <vector>

namespace gorak::lv2host {

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitFailure = 1,
    kExitUsage = 2,
};

// Without extern, a const at namespace scope would have internal linkage.
extern const char* const kRenderHelp;
extern const char* const kUiHelp;

int runRenderCommand(const std::vector<std::string>& words);
int runUiCommand(const std::vector<std::string>& words);

}  // namespace gorak::lv2host
