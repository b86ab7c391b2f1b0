/*
 * Turns the command line into options, picks the matching cases from the table and opens their
 * dump files. Parsing comes first and does not check case names; that happens during selection,
 * which hands out pointers into the table rather than copies. Failures leave a message in error
 * for the caller to print.
 */
#include "GateProgram.h"

#include <algorithm>
#include <cstdlib>

namespace gorak::sameness {

bool parseGateOptions(int argc, char** argv, bool wantsPlugin, GateOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // An option that needs a value but comes last fails its own branch and ends in the error
        // branch below.
        const bool hasValue = i + 1 < argc;
        if (word == "--only" && hasValue) {
            const std::string names = argv[++i];
            // Empty parts are skipped: "a,,b" gives a and b. The last name ends at the string's
            // size, since find() then returns npos.
            for (size_t start = 0; start <= names.size();) {
                const size_t end = std::min(names.find(',', start), names.size());
                if (end > start)
                    options.only.push_back(names.substr(start, end - start));
                start = end + 1;
            }
        } else if (word == "--in-range") {
            options.inRangeOnly = true;
        } else if (word == "--reverse") {
            options.reverse = true;
        } else if (word == "--dirt" && hasValue) {
            // Base 0 lets the prefix decide, so 0x10 is 16 and 010 is 8.
            options.dirt = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (word == "--dump" && hasValue) {
            options.dumpDirectory = argv[++i];
        } else if (word == "--list") {
            options.list = true;
        } else if (wantsPlugin && options.plugin.empty() && !word.empty() && word[0] != '-') {
            options.plugin = word;
        } else {
            error = "unknown or incomplete option " + word;
            return false;
        }
    }
    if (wantsPlugin && options.plugin.empty() && !options.list) {
        error = "give the plug-in binary";
        return false;
    }
    return true;
}

bool selectCases(const GateOptions& options, std::vector<const GateCase*>& cases, std::string& error)
{
    cases.clear();
    const std::vector<GateCase>& all = gateCases();
    for (const std::string& name : options.only) {
        if (std::none_of(all.begin(), all.end(), [&](const GateCase& c) { return c.name == name; })) {
            error = "there is no case " + name;
            return false;
        }
    }
    for (const GateCase& gateCase : all) {
        // Walking the table keeps its order whatever the order after --only, and a name given
        // twice still selects its case once.
        const bool named = options.only.empty()
                           || std::find(options.only.begin(), options.only.end(), gateCase.name) != options.only.end();
        if (named && (gateCase.parametersInRange || !options.inRangeOnly))
            cases.push_back(&gateCase);
    }
    if (options.reverse)
        std::reverse(cases.begin(), cases.end());
    return true;
}

std::FILE* openDump(const GateOptions& options, const GateCase& gateCase, const char* suffix, std::string& error)
{
    // Null with error untouched means no dump was wanted; null with a message means opening
    // failed.
    if (options.dumpDirectory.empty())
        return nullptr;
    const std::string path = options.dumpDirectory + "/" + gateCase.name + "." + suffix;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        error = "cannot write " + path;
    return file;
}

}  // namespace gorak::sameness
