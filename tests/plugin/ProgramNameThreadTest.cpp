// A program's name renamed on one thread (the editor's random patch, a host's rename) while other
// threads read it (a host's program list): every read gives one whole name, never a mixture.

#include "plugin/SynthCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace gorak {
namespace {

constexpr int32_t kRenames = 20000;

TEST(ProgramNameThreads, ReadersSeeWholeNamesWhileAnotherThreadRenames)
{
    SynthCore core;
    const std::string names[] = {std::string(31, 'A'), std::string(5, 'b'), std::string(23, 'C')};
    core.setProgramName(names[0].c_str());
    std::atomic<bool> renaming{true};
    std::atomic<int32_t> torn{0};

    auto isWhole = [&](const std::string& seen, size_t capacity) {
        for (const std::string& name : names) {
            if (seen == name.substr(0, capacity - 1))
                return true;
        }
        return false;
    };
    std::vector<std::thread> readers;
    readers.emplace_back([&] {
        char text[24];
        while (renaming.load()) {
            core.getProgramName(text);
            torn += !isWhole(text, sizeof text);
        }
    });
    readers.emplace_back([&] {
        char text[24];
        while (renaming.load()) {
            core.getProgramNameIndexed(0, 0, text);
            torn += !isWhole(text, sizeof text);
            torn += !isWhole(core.currentProgramName().data(), 32);
        }
    });
    for (int32_t i = 0; i < kRenames; ++i)
        core.setProgramName(names[i % 3].c_str());
    renaming.store(false);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_STREQ(core.currentProgramName().data(), names[(kRenames - 1) % 3].c_str());
}

}  // namespace
}  // namespace gorak
