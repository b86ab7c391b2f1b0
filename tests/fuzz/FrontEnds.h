#pragma once
// The fuzzing host's front ends, one per door: the table the libFuzzer targets and the replay
// tool pick from. A new format is one more row (tests/fuzz/README.md).

#include "tests/fuzz/FrontEnd.h"
#include "tests/fuzz/ParentWindow.h"

#include <memory>
#include <string>

namespace gorak::fuzz {

struct FrontEndKind {
    const char* name;
    const char* target;  // what the front end plays, for usage texts; null: it needs no target
    bool usesWindow;     // it opens an editor when there is a display
    InputLimits limits;
    size_t longestInput;  // the inputs a campaign makes, in bytes
    /// The front end playing target (a plug-in binary, a bundle) with window; null with the
    /// reason in error when the target does not load.
    std::unique_ptr<FrontEnd> (*create)(const std::string& target, ParentWindow* window, std::string& error);
};

/// The front end of this name; null when there is none.
const FrontEndKind* findFrontEnd(const std::string& name);
/// Their names, separated by "|", for usage texts.
std::string frontEndNames();

}  // namespace gorak::fuzz
