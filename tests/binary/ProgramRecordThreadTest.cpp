// Program changes from two threads at once through the built Gorak.so: effSetProgram on the
// host's user-interface thread while the audio thread processes blocks that carry MIDI program
// changes. No stored program may take another's values. Run under ThreadSanitizer too.

#include "tests/binary/GorakBinaryFixture.h"
#include "tools/host/PluginInstance.h"

#include <array>
#include <atomic>
#include <thread>

namespace gorak::host {
namespace {

constexpr int32_t kProgramCount = 64;
constexpr int32_t kParameterCount = 62;
constexpr int32_t kSwitchesPerThread = 4000;
constexpr int32_t kRounds = 5;
constexpr int32_t kBlockFrames = 32;

using BankValues = std::array<std::array<float, kParameterCount>, kProgramCount>;

/// Every program's values as the host reads them after selecting it.
BankValues readBank(vst::AEffect* effect)
{
    BankValues bank{};
    for (int32_t p = 0; p < kProgramCount; ++p) {
        dispatch(effect, vst::effSetProgram, 0, p);
        for (int32_t i = 0; i < kParameterCount; ++i)
            bank[static_cast<size_t>(p)][static_cast<size_t>(i)] = effect->getParameter(effect, i);
    }
    return bank;
}

int32_t countDifferences(const BankValues& a, const BankValues& b)
{
    int32_t differences = 0;
    for (size_t p = 0; p < a.size(); ++p) {
        for (size_t i = 0; i < a[p].size(); ++i)
            differences += a[p][i] != b[p][i];
    }
    return differences;
}

class ProgramRecordThreadTest : public GorakBinaryTest {};

TEST_F(ProgramRecordThreadTest, ProgramChangesFromTwoThreadsLeaveEveryProgramIntact)
{
    vst::AEffect* effect = switchOn(44100.0f, kBlockFrames);
    // A few edited programs, so that a value carried into the wrong record shows.
    for (int32_t p : {3, 17, 40}) {
        dispatch(effect, vst::effSetProgram, 0, p);
        for (int32_t i = 0; i < kParameterCount; ++i)
            effect->setParameter(effect, i, static_cast<float>(p * kParameterCount + i) / 4096.0f);
    }
    const BankValues before = readBank(effect);

    std::array<float, kBlockFrames> left{}, right{};
    float* outputs[2] = {left.data(), right.data()};
    for (int32_t round = 0; round < kRounds; ++round) {
        std::atomic<int32_t> ready{0};
        auto startTogether = [&ready] {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
        };
        std::thread audio([&] {
            vst::VstMidiEvent change{};
            change.type = vst::kVstMidiType;
            change.byteSize = sizeof change;
            intptr_t list[3] = {1, 0, reinterpret_cast<intptr_t>(&change)};
            startTogether();
            for (int32_t n = 0; n < kSwitchesPerThread; ++n) {
                change.midiData[0] = static_cast<char>(0xC0 | (n & 15));
                change.midiData[1] = static_cast<char>((n * 37 + round) % kProgramCount);
                dispatch(effect, vst::effProcessEvents, 0, 0, list);
                effect->processReplacing(effect, nullptr, outputs, kBlockFrames);
            }
        });
        startTogether();
        for (int32_t n = 0; n < kSwitchesPerThread; ++n)
            dispatch(effect, vst::effSetProgram, 0, (n * 11 + round) % kProgramCount);
        audio.join();

        // Once both threads are quiet, the values heard are those of the program selected.
        const int32_t current = static_cast<int32_t>(dispatch(effect, vst::effGetProgram));
        for (int32_t i = 0; i < kParameterCount; ++i) {
            EXPECT_EQ(effect->getParameter(effect, i), before[static_cast<size_t>(current)][static_cast<size_t>(i)])
                << "round " << round << ", program " << current << ", parameter " << i;
        }
        EXPECT_EQ(countDifferences(readBank(effect), before), 0) << "values changed in round " << round;
    }

    // A parameter change lands in the current program's record and in no other.
    dispatch(effect, vst::effSetProgram, 0, 17);
    effect->setParameter(effect, 12, 0.125f);
    BankValues expected = before;
    expected[17][12] = 0.125f;
    EXPECT_EQ(countDifferences(readBank(effect), expected), 0);
}

}  // namespace
}  // namespace gorak::host
