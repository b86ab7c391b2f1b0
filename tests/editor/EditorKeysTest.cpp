/*
 * Sends key strokes directly to the editor and checks the program, the calls the host receives and
 * the return value, which is 1 for a key that was used and -1 for one that was not. Arrow keys
 * step through the programs, a lower-case r changes the current one, and other keys must leave no
 * trace. The controls follow at the next idle.
 */
#include "tests/editor/EditorFixture.h"

#include <string>

namespace gorak::testing {
namespace {

using EditorKeys = EditorFixture;

struct ProgramStepCase {
    int32_t from;
    uint8_t virtualKey;
    int32_t to;
};

TEST_F(EditorKeys, ArrowKeysStepThroughTheProgramsAndWrap)
{
    const ProgramStepCase cases[] = {
        {0, kKeyLeft, 63}, {0, kKeyUp, 63}, {63, kKeyRight, 0}, {63, kKeyDown, 0},
        {10, kKeyLeft, 9}, {10, kKeyUp, 9}, {10, kKeyRight, 11}, {10, kKeyDown, 11},
    };
    openEditor();
    for (const ProgramStepCase& c : cases) {
        plugin->setProgram(c.from);
        // Forgets whatever selecting the start program told the host, so the list compared below
        // holds the key's own calls alone.
        host.calls.clear();
        // Modifiers are not examined, and the character does not matter beside a virtual key.
        EXPECT_EQ(editor().onKeyDown(KeyStroke{'r', c.virtualKey, 0x0F}), 1);
        EXPECT_EQ(plugin->getProgram(), c.to) << int(c.virtualKey) << " from " << c.from;
        EXPECT_EQ(host.calls, (std::vector<HostCall>{{"updateDisplay", 0, 0.0f}}));
    }
}

TEST_F(EditorKeys, TheControlsFollowAProgramStep)
{
    openEditor();
    plugin->setProgram(0);
    editor().idle();
    editor().onKeyDown(KeyStroke{0, kKeyRight, 0});
    editor().idle();
    for (int32_t tag : {5, 12, 20, 60})
        EXPECT_EQ(editor().getParamControl(tag)->getValue(), plugin->getParameter(tag)) << tag;
}

TEST_F(EditorKeys, OtherKeysAreNotUsed)
{
    openEditor();
    // Copied into a string, so it keeps the old name whatever the keys do to the program.
    const std::string before = plugin->currentProgramName().data();
    for (const KeyStroke key : {KeyStroke{'R', 0, 0}, KeyStroke{'x', 0, 0}, KeyStroke{0, 0, 0}, KeyStroke{0, 1, 0},
                              KeyStroke{0, 10, 0}, KeyStroke{0, 15, 0}, KeyStroke{' ', 0, 0}}) {
        EXPECT_EQ(editor().onKeyDown(key), -1) << key.character << "/" << int(key.virtualKey);
    }
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(plugin->getProgram(), 0);
    EXPECT_EQ(std::string(plugin->currentProgramName().data()), before);
}

TEST_F(EditorKeys, LowerCaseRRollsARandomPatch)
{
    openEditor();
    const std::string before = plugin->currentProgramName().data();
    EXPECT_EQ(editor().onKeyDown(KeyStroke{'r', 0, 0}), 1);
    EXPECT_NE(std::string(plugin->currentProgramName().data()), before);
    EXPECT_EQ(host.callsNamed("updateDisplay").size(), 1u);
}

TEST_F(EditorKeys, KeysWorkWhileTheWindowIsClosed)
{
    // The window was never opened here, so stepping programs must not depend on a frame or its
    // controls.
    EXPECT_EQ(editor().onKeyDown(KeyStroke{0, kKeyRight, 0}), 1);
    EXPECT_EQ(plugin->getProgram(), 1);
}

}  // namespace
}  // namespace gorak::testing
