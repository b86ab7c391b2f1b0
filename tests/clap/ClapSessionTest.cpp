// Gorak.clap in a CLAP session through gorak-host's own host (tools/host/ClapHost.h), beyond
// rendering: the state with every edited program back, parameter events at their frames, the
// program changes that the host's view of the values follows, and calls a careful plug-in
// survives. The editor's tests need an X server: X11ClapEditor* run under Xvfb with the other X11
// tests, and the one on two threads under ThreadSanitizer as well.

#include "tools/host/ClapInstance.h"
#include "tools/host/HostWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <variant>
#include <vector>

namespace gorak::host {
namespace {

constexpr uint32_t kBlock = 256;
// Identifiers as the plug-in numbers its parameters. The last one here, 61, is also the highest
// that exists: the tests below expect 62 to be refused.
constexpr clap::clap_id kCutoff12 = 12;
constexpr clap::clap_id kVolume12 = 18;
constexpr clap::clap_id kFilter12Type = 22;
constexpr clap::clap_id kMainVolume = 61;

/// A host's input events for one block, in the order added.
class BlockEvents {
public:
    // The lambdas capture nothing, because only then do they convert to the plain function
    // pointers that CLAP wants. They find their object through ctx instead.
    BlockEvents()
    {
        list.ctx = this;
        list.size = [](const clap::input_events_t* l) -> uint32_t {
            return static_cast<uint32_t>(static_cast<const BlockEvents*>(l->ctx)->events.size());
        };
        // visit picks the record the variant really holds and returns the address of its header,
        // which the receiver casts back by type. The pointer leads into the vector, so it is valid
        // only until the next event is added or the list is cleared. An index past the end gives
        // null.
        list.get = [](const clap::input_events_t* l, uint32_t i) -> const clap::event_header_t* {
            const auto& all = static_cast<const BlockEvents*>(l->ctx)->events;
            return i < all.size() ? std::visit([](const auto& e) { return &e.header; }, all[i]) : nullptr;
        };
    }
    // A copy would carry a ctx that still points to the original object. Declaring these also
    // keeps the compiler from supplying moves.
    BlockEvents(const BlockEvents&) = delete;
    BlockEvents& operator=(const BlockEvents&) = delete;

    // A note_id of -1 means that the host gives the note no identifier. Port and channel stay 0
    // from the empty braces.
    void note(uint32_t time, bool on, int16_t key, double velocity = 0.8)
    {
        clap::event_note_t event{};
        event.header = {sizeof event, time, clap::CORE_EVENT_SPACE_ID, on ? clap::EVENT_NOTE_ON : clap::EVENT_NOTE_OFF, 0};
        event.note_id = -1;
        event.key = key;
        event.velocity = velocity;
        events.emplace_back(event);
    }
    // The three bytes go out as given. A message with a single data byte, such as a program
    // change, passes 0 as data2.
    void midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
    {
        clap::event_midi_t event{};
        event.header = {sizeof event, time, clap::CORE_EVENT_SPACE_ID, clap::EVENT_MIDI, 0};
        event.data[0] = status;
        event.data[1] = data1;
        event.data[2] = data2;
        events.emplace_back(event);
    }
    void parameter(uint32_t time, clap::clap_id id, double value)
    {
        clap::event_param_value_t event{};
        event.header = {sizeof event, time, clap::CORE_EVENT_SPACE_ID, clap::EVENT_PARAM_VALUE, 0};
        event.param_id = id;
        event.note_id = -1;
        // In CLAP, -1 stands for no particular note, port, channel or key, so the change is meant
        // for the parameter as a whole and not for a single voice.
        event.port_index = event.channel = event.key = -1;
        event.value = value;
        events.emplace_back(event);
    }
    void clear() { events.clear(); }
    const clap::input_events_t* get() const { return &list; }

private:
    // The records differ in size, so they are kept whole in a variant; a vector of headers would
    // cut off what follows the header.
    std::vector<std::variant<clap::event_note_t, clap::event_midi_t, clap::event_param_value_t>> events;
    clap::input_events_t list{};
};

/// The built Gorak.clap, opened once for the whole test program.
const ClapLibrary& gorakClap()
{
    // Runs at the first call only, so a failure to open is reported in whichever test comes first,
    // and later tests receive the same library.
    static ClapLibrary library = [] {
        ClapLibrary opened;
        std::string error;
        EXPECT_TRUE(openClapLibrary(GORAK_CLAP_PLUGIN_PATH, opened, error)) << error;
        return opened;
    }();
    return library;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. In each test the host is declared before the instance and therefore
// outlives it.
std::unique_ptr<ClapInstance> makeGorak(ClapHost& host)
{
    std::string error;
    std::unique_ptr<ClapInstance> instance = ClapInstance::create(gorakClap(), host, 0, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

/// Renders blocks of kBlock frames, the events of block b given by eventsOf(b, events), at 120 BPM.
template <class EventsOf>
std::vector<float> render(ClapInstance& instance, int32_t blocks, EventsOf&& eventsOf)
{
    // The same two buffers serve each block and are overwritten by the next, so the samples are
    // copied out before the loop goes on. Only the left channel is returned.
    std::vector<float> left(kBlock), right(kBlock), rendered;
    float* channels[2] = {left.data(), right.data()};
    clap::audio_buffer_t output{};
    output.data32 = channels;
    output.channel_count = 2;
    clap::event_transport_t transport{};
    transport.header = {sizeof transport, 0, clap::CORE_EVENT_SPACE_ID, clap::EVENT_TRANSPORT, 0};
    // Only tempo and playing are announced. The song position stays zero, and without the timeline
    // flags it does not claim to be a position.
    transport.flags = clap::TRANSPORT_HAS_TEMPO | clap::TRANSPORT_IS_PLAYING;
    transport.tempo = 120.0;
    BlockEvents events;
    for (int32_t b = 0; b < blocks; ++b) {
        events.clear();
        eventsOf(b, events);
        clap::process_t block{};
        // The running frame count, so block 3 starts at 768. The cast comes before the
        // multiplication, which is then done in 64 bits.
        block.steady_time = static_cast<int64_t>(b) * kBlock;
        block.frames_count = kBlock;
        block.transport = &transport;
        block.audio_outputs = &output;
        block.audio_outputs_count = 1;
        block.in_events = events.get();
        block.out_events = instance.outputList();
        EXPECT_EQ(instance.process(block), clap::PROCESS_CONTINUE);
        rendered.insert(rendered.end(), left.begin(), left.end());
    }
    return rendered;
}

// If the plug-in refuses, the -1.0 is returned along with a reported failure.
double valueOf(const ClapInstance& instance, clap::clap_id id)
{
    double value = -1.0;
    EXPECT_TRUE(instance.value(id, value));
    return value;
}

TEST(ClapSession, TheStateBringsBackEveryEditedProgramThroughShortReadsAndWrites)
{
    ClapHost host;
    std::unique_ptr<ClapInstance> first = makeGorak(host);
    struct Edit {
        int32_t program;
        clap::clap_id parameter;
        double value;
    };
    // These values are exact in binary, so they can be compared with == after the trip through the
    // saved state.
    const Edit edits[] = {{3, kCutoff12, 0.125}, {5, kVolume12, 0.5}, {9, kFilter12Type, 1.0}};
    for (const Edit& edit : edits) {
        // An edit belongs to the program that is current, so the program is chosen first. The next
        // round leaves it for another one, and the state has to hold all three edits although only
        // program 9 is current when it is saved.
        ASSERT_TRUE(first->selectProgram(edit.program));
        first->setParameters({{edit.parameter, edit.value}});
        ASSERT_EQ(valueOf(*first, edit.parameter), edit.value);
    }
    std::vector<uint8_t> state;
    ASSERT_TRUE(first->saveState(state, 1000));
    // Pins the size of the saved state. A change to what is saved shows up here, and states
    // already stored in projects would then have to be considered.
    EXPECT_EQ(state.size(), 17932u);

    ClapHost otherHost;
    std::unique_ptr<ClapInstance> second = makeGorak(otherHost);
    // Program 3 is chosen before loading, so finding 9 afterwards proves that the state set the
    // current program.
    ASSERT_TRUE(second->selectProgram(edits[0].program));
    ASSERT_NE(valueOf(*second, edits[0].parameter), edits[0].value) << "a fresh plug-in has the factory value";
    // The number differs from the 1000 used for saving, and neither divides 17932 evenly, so a
    // load that counted on the pieces used for writing would not come out right.
    ASSERT_TRUE(second->loadState(state, 777));
    EXPECT_EQ(second->currentProgram(), 9) << "the program current when it was saved";
    for (const Edit& edit : edits) {
        ASSERT_TRUE(second->selectProgram(edit.program));
        EXPECT_EQ(valueOf(*second, edit.parameter), edit.value) << "program " << edit.program;
    }
    EXPECT_TRUE(otherHost.rescanFlags() & clap::PARAM_RESCAN_VALUES);
}

TEST(ClapSession, ABrokenStateIsRefusedWholeAndSaysWhy)
{
    ClapHost host;
    std::unique_ptr<ClapInstance> instance = makeGorak(host);
    std::vector<uint8_t> good;
    // Saved while program 0 is still current. The switch to program 7 and the edit come
    // afterwards, so a broken state that was taken over even in part would show in the program or
    // the cutoff.
    ASSERT_TRUE(instance->saveState(good));
    ASSERT_TRUE(instance->selectProgram(7));
    instance->setParameters({{kCutoff12, 0.25}});

    // Three ways to be wrong: too short, one byte too long, and of the right length but with a
    // changed first byte.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 100);
    std::vector<uint8_t> oversized = good;
    oversized.push_back(0);
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    for (const auto* broken : {&truncated, &oversized, &foreign}) {
        EXPECT_FALSE(instance->loadState(*broken));
        EXPECT_EQ(instance->currentProgram(), 7);
        EXPECT_EQ(valueOf(*instance, kCutoff12), 0.25);
    }
    const std::vector<ClapLogMessage> messages = host.logMessages();
    // Exactly one message for each refusal, which also means that the successful save before them
    // logged nothing.
    ASSERT_EQ(messages.size(), 3u);
    for (const ClapLogMessage& message : messages) {
        EXPECT_EQ(message.severity, clap::LOG_ERROR);
        EXPECT_NE(message.text.find("refused"), std::string::npos) << message.text;
    }
    // The refusals leave the plug-in able to load a good state, and that brings back program 0.
    EXPECT_TRUE(instance->loadState(good));
    EXPECT_EQ(instance->currentProgram(), 0);
}

TEST(ClapSession, ParameterEventsTakeEffectAtTheControlTickOfTheirFrame)
{
    // At 44100 Hz the ticks fall at 0, 220, 441, 661, 882, 1102: a change at frame 1000 is applied
    // at the tick at 882, as a MIDI event at 1000 is, and so sounds as one at 882; one at 1102
    // waits for that tick. Blocks of 256 frames: each of the three lies in a block with its tick.
    auto renderWithChangeAt = [](uint32_t frame) {
        // Each rendering starts from a new plug-in, so nothing from an earlier one can influence
        // the comparison.
        ClapHost host;
        std::unique_ptr<ClapInstance> instance = makeGorak(host);
        EXPECT_TRUE(instance->activate(44100.0, 1, kBlock * 8));
        EXPECT_TRUE(instance->startProcessing());
        return render(*instance, 12, [frame](int32_t block, BlockEvents& events) {
            if (block == 0)
                events.note(0, true, 45);
            // Splits the frame into block and offset: 882 is block 3 at 114, 1000 is block 3 at
            // 232, and 1102 is block 4 at 78.
            if (static_cast<uint32_t>(block) == frame / kBlock)
                events.parameter(frame % kBlock, kMainVolume, 0.1);
        });
    };
    const std::vector<float> atTick = renderWithChangeAt(882);
    const std::vector<float> insideSlice = renderWithChangeAt(1000);
    const std::vector<float> nextTick = renderWithChangeAt(1102);
    EXPECT_TRUE(atTick == insideSlice);
    // Without this check the equality above would prove little, as it would also hold if the
    // parameter event were ignored.
    EXPECT_FALSE(atTick == nextTick);
}

TEST(ClapSession, ProgramChangesReachTheHostsViewOfTheValues)
{
    ClapHost host;
    std::unique_ptr<ClapInstance> instance = makeGorak(host);
    ASSERT_TRUE(instance->activate(48000.0, 1, kBlock));
    ASSERT_TRUE(instance->startProcessing());
    // A MIDI program change on the audio thread: the host is asked for a callback, and rescans
    // the values once it makes it on its main thread.
    render(*instance, 4, [](int32_t block, BlockEvents& events) {
        if (block == 1)
            events.midi(10, 0xC0, 15, 0);
    });
    // The plug-in has only asked for the callback so far. CLAP allows a rescan on the main thread
    // alone, so the flags must still be empty before runMainLoop.
    EXPECT_EQ(host.calls(ClapHostCall::RequestCallback), 1);
    EXPECT_EQ(host.rescanFlags(), 0u);
    host.runMainLoop(0);
    EXPECT_EQ(host.rescanFlags(), clap::PARAM_RESCAN_VALUES);
    EXPECT_EQ(host.calls(ClapHostCall::StateMarkDirty), 1);
    EXPECT_EQ(instance->currentProgram(), 15);
    EXPECT_EQ(instance->programName(15), "303 [TY]");
    // The program list's choice does the same at once.
    ASSERT_TRUE(instance->selectProgram(63));
    // One rescan from the MIDI program change and one from selectProgram, which needed no further
    // turn of the main loop.
    EXPECT_EQ(host.calls(ClapHostCall::ParamsRescan), 2);
    // The programs run from 0 to 63, so 64 is the first number out of range.
    EXPECT_FALSE(instance->selectProgram(64));
    EXPECT_TRUE(host.threadFaults().empty());
}

TEST(ClapSession, CallsOutOfOrderOrOutOfRangeChangeNothing)
{
    ClapHost host;
    std::unique_ptr<ClapInstance> instance = makeGorak(host);
    const clap::plugin_t* plugin = instance->plugin();
    clap::process_t block{};
    // Calls the plug-in's own function pointer instead of ClapInstance's method, so it is the
    // plug-in itself that has to refuse.
    EXPECT_EQ(plugin->process(plugin, &block), clap::PROCESS_ERROR) << "not active";
    EXPECT_FALSE(instance->activate(4000.0, 1, kBlock)) << "below Gorak's lowest rate";
    // The activation just before was refused, so the plug-in must still count as inactive.
    EXPECT_FALSE(plugin->start_processing(plugin)) << "not active";
    ASSERT_TRUE(instance->activate(44100.0, 1, kBlock));
    EXPECT_FALSE(plugin->activate(plugin, 44100.0, 1, kBlock)) << "active already";
    EXPECT_EQ(plugin->process(plugin, nullptr), clap::PROCESS_ERROR);

    double value = 0.0;
    EXPECT_FALSE(instance->params->get_value(plugin, 62, &value));
    EXPECT_FALSE(instance->params->get_value(plugin, clap::INVALID_ID, &value));
    clap::param_info_t info{};
    EXPECT_FALSE(instance->params->get_info(plugin, 62, &info));
    char text[8];
    // NaN fails ordinary range comparisons, so a plug-in has to test for it separately. The next
    // line gives a buffer of size 0, which has no room even for the closing zero.
    EXPECT_FALSE(instance->params->value_to_text(plugin, 0, std::nan(""), text, sizeof text));
    EXPECT_FALSE(instance->params->value_to_text(plugin, 0, 0.5, text, 0));
    EXPECT_FALSE(instance->params->text_to_value(plugin, 4, "an octave", &value));
    // Blanks around the text and capitals are accepted. The result is the number of the choice,
    // counted from 0.
    EXPECT_TRUE(instance->params->text_to_value(plugin, 4, "  1 OCTAVE UP ", &value));
    EXPECT_EQ(value, 3.0);
    const double before = valueOf(*instance, kCutoff12);
    // A NaN value, the first identifier past the end and the invalid one: each is to be ignored
    // and the old value kept. The values in the next call are finite but out of range, and those
    // are moved to the nearest limit instead.
    instance->setParameters({{kCutoff12, std::nan("")}, {62, 0.5}, {clap::INVALID_ID, 1.0}});
    EXPECT_EQ(valueOf(*instance, kCutoff12), before);
    instance->setParameters({{kCutoff12, 7.0}, {4, -3.0}});
    EXPECT_EQ(valueOf(*instance, kCutoff12), 1.0) << "held within 0..1";
    EXPECT_EQ(valueOf(*instance, 4), 0.0) << "held within the choices";

    // The editor only after create, and only embedded in this platform's windows.
    clap::window_t window{};
    window.api = ClapInstance::windowApi();
    EXPECT_FALSE(instance->gui->set_parent(plugin, &window));
    EXPECT_FALSE(instance->gui->create(plugin, clap::WINDOW_API_COCOA, false));
    EXPECT_FALSE(instance->gui->create(plugin, ClapInstance::windowApi(), true));
    uint32_t width = 0, height = 0;
    // The size can be asked for although no editor has been created.
    EXPECT_TRUE(instance->gui->get_size(plugin, &width, &height));
    // Packs both numbers into one comparison: 720 and 201 give 720201.
    EXPECT_EQ(width * 1000 + height, 720u * 1000 + 201u);
    EXPECT_FALSE(instance->gui->set_size(plugin, 800, 600));
    EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
    // An identifier that merely begins with a known one must not match, which a comparison of the
    // first characters alone would let through.
    EXPECT_EQ(plugin->get_extension(plugin, "clap.params.x"), nullptr);
}

// ---- The editor, in a real window --------------------------------------------------------------

/// The main loop for a while, as a DAW's runs beside the editor.
void runMainLoop(ClapHost& host, HostWindow& window, std::chrono::milliseconds period)
{
    // The time is tested before each round, so the loop may run past the end by the length of one
    // round. steady_clock keeps changes of the system time out of it.
    const auto end = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < end) {
        window.pumpEvents();
        host.runMainLoop(10);
    }
}

// The tests go on only if open is true. The window has to stay until the plug-in's editor is
// destroyed, so they call gui->destroy while this object still exists.
struct OpenEditor {
    std::unique_ptr<HostWindow> window;
    bool open = false;
};

OpenEditor openEditor(ClapInstance& instance)
{
    OpenEditor editor;
    std::string error;
    editor.window = HostWindow::create(720, 201, error);
    if (editor.window == nullptr) {
        ADD_FAILURE() << error;
        return editor;
    }
    const clap::plugin_t* plugin = instance.plugin();
    // The calls follow the order CLAP prescribes for an embedded editor: ask for the window
    // system, create, set the scale, get the size, set the parent, show.
    EXPECT_TRUE(instance.gui->is_api_supported(plugin, ClapInstance::windowApi(), false));
    EXPECT_TRUE(instance.gui->create(plugin, ClapInstance::windowApi(), false));
    instance.gui->set_scale(plugin, 1.0);
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(instance.gui->get_size(plugin, &width, &height));
    clap::window_t parent{};
    parent.api = ClapInstance::windowApi();
    parent.x11 = static_cast<clap::xwnd>(reinterpret_cast<uintptr_t>(editor.window->parentHandle()));
    // show is called only if the parent was accepted.
    editor.open = instance.gui->set_parent(plugin, &parent) && instance.gui->show(plugin);
    EXPECT_TRUE(editor.open);
    return editor;
}

Screenshot capture(HostWindow& window)
{
    Screenshot screenshot;
    std::string error;
    EXPECT_TRUE(window.capture(screenshot, error)) << error;
    return screenshot;
}

TEST(X11ClapEditor, TheHostsTimerAndDescriptorDriveItAndItsGesturesReachTheHost)
{
    ClapHost host;
    std::unique_ptr<ClapInstance> instance = makeGorak(host);
    OpenEditor editor = openEditor(*instance);
    ASSERT_TRUE(editor.open);
    EXPECT_EQ(host.timerCount(), 1u);
    EXPECT_EQ(host.fileDescriptorCount(), 1u) << "the window's X connection";
    runMainLoop(host, *editor.window, std::chrono::milliseconds(300));
    // More than 3 calls within 300 ms means that the timer fires at least about every 75 ms.
    EXPECT_GT(host.timerCallbacks(), 3);
    const Screenshot opened = capture(*editor.window);

    // A click on the filter type lamp: the window's input wakes the host's descriptor loop, the
    // lamp's gesture reaches the host through the flush the plug-in asks for.
    std::string error;
    ASSERT_TRUE(editor.window->pressButton(232, 87, error)) << error;
    // The main loop runs between press and release, so the plug-in handles the two as separate
    // events, as with a real click.
    runMainLoop(host, *editor.window, std::chrono::milliseconds(100));
    ASSERT_TRUE(editor.window->releaseButton(232, 87, error)) << error;
    runMainLoop(host, *editor.window, std::chrono::milliseconds(200));
    EXPECT_GT(host.fileDescriptorCallbacks(), 0);
    // The number of flush requests is left open, but one click must give exactly one begin and one
    // end of a gesture, or the host would record its automation wrongly.
    EXPECT_GE(host.calls(ClapHostCall::ParamsRequestFlush), 1);
    EXPECT_EQ(instance->outputEvents.gestureBegins, 1);
    EXPECT_EQ(instance->outputEvents.gestureEnds, 1);
    EXPECT_EQ(instance->outputEvents.lastParameter, kFilter12Type);
    EXPECT_EQ(instance->outputEvents.lastValue, 1.0);
    EXPECT_EQ(valueOf(*instance, kFilter12Type), 1.0);
    const Screenshot clicked = capture(*editor.window);
    EXPECT_FALSE(clicked.rgb == opened.rgb) << "the lamp is lit";

    // The host's own change, while the editor is open, moves the knob.
    instance->setParameters({{kCutoff12, 0.0}});
    runMainLoop(host, *editor.window, std::chrono::milliseconds(200));
    EXPECT_FALSE(capture(*editor.window).rgb == clicked.rgb) << "the cutoff knob turned";

    instance->gui->hide(instance->plugin());
    instance->gui->destroy(instance->plugin());
    // Destroying the editor has to take back its timer and descriptor; otherwise the host would go
    // on calling into an editor that is gone.
    EXPECT_EQ(host.timerCount(), 0u);
    EXPECT_EQ(host.fileDescriptorCount(), 0u);
    EXPECT_TRUE(host.threadFaults().empty());
}

TEST(X11ClapEditorThreads, HostChangesOnTheAudioThreadWhileTheEditorIsOpen)
{
    ClapHost host;
    std::unique_ptr<ClapInstance> instance = makeGorak(host);
    ASSERT_TRUE(instance->activate(44100.0, 1, kBlock));
    ASSERT_TRUE(instance->startProcessing());
    OpenEditor editor = openEditor(*instance);
    ASSERT_TRUE(editor.open);

    // Written by the audio thread and read by the main thread, hence atomic. It ends the loop
    // below once the rendering is done.
    std::atomic<bool> done{false};
    std::thread audio([&] {
        render(*instance, 800, [](int32_t block, BlockEvents& events) {
            // The offset moves by 7 frames a block and wraps at 256, so block 37 lands on frame 3.
            // The cutoff climbs from 0 to 1 over 20 blocks and starts again.
            events.parameter(static_cast<uint32_t>(block * 7) % kBlock, kCutoff12, (block % 20) / 19.0);
            events.parameter(3, kFilter12Type, block % 2);
            if (block % 16 == 0)
                events.note(0, true, static_cast<int16_t>(40 + block % 24));
            // Blocks 50, 150 and so on up to 750, so eight program changes fall among the
            // parameter changes; block 150 chooses program 22.
            if (block % 100 == 50)
                events.midi(5, 0xC0, static_cast<uint8_t>(block % 64), 0);
        });
        done.store(true);
    });
    // The main thread meanwhile: the editor, the host's view of the values and a saved state.
    std::string error;
    std::vector<uint8_t> state;
    int32_t rounds = 0;
    while (!done.load()) {
        runMainLoop(host, *editor.window, std::chrono::milliseconds(20));
        // The results of the click, the value and the state are not checked, since they depend on
        // where the audio thread happens to be. What counts is that these calls overlap with its
        // work.
        editor.window->pressButton(232, 87, error);
        editor.window->releaseButton(232, 87, error);
        double value = 0.0;
        instance->value(kCutoff12, value);
        instance->saveState(state);
        ++rounds;
    }
    // The thread uses the instance by reference, so it has to end before the test does. The main
    // loop then runs once more for callbacks still requested.
    audio.join();
    runMainLoop(host, *editor.window, std::chrono::milliseconds(100));
    EXPECT_GT(rounds, 0);
    EXPECT_GT(host.timerCallbacks(), 0);
    // The text after << is evaluated only when the check fails, and then the list is not empty, so
    // front() has an element.
    EXPECT_TRUE(host.threadFaults().empty()) << host.threadFaults().front();
    instance->gui->destroy(instance->plugin());
}

}  // namespace
}  // namespace gorak::host
