// gorak-lv2-host render: a MIDI file or a note string played through an LV2 instrument into a
// WAV file, block by block as gorak-host render plays a VST 2 plug-in: the same events at the same
// frames, the host's tempo at the start of each block, the same file format.

#include "tools/host/CommandLine.h"
#include "tools/host/EventSchedule.h"
#include "tools/host/MidiFile.h"
#include "tools/host/NoteString.h"
#include "tools/host/OutputFile.h"
#include "tools/host/TempoMap.h"
#include "tools/host/WavWriter.h"
#include "tools/lv2host/Commands.h"
#include "tools/lv2host/Lv2Session.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace gorak::lv2host {

using namespace gorak::host;

// The whole command line is checked, and the notes become a tempo map and a list of events with
// absolute frames, before the plug-in is loaded. The session is then built up in layers, saved
// state, preset, single parameters and the optional round trip, so that a later layer overrides an
// earlier one, and it is activated only after the last of them. From there one loop carries the
// data: tempo and due events go into the session, the session runs, and its first two outputs go
// to the WAV writer. The writer is told the total length before the first block, so the loop has
// to deliver exactly that many frames.
const char* const kRenderHelp =
    "usage: gorak-lv2-host render BUNDLE --out FILE.wav [--midi FILE.mid | --notes \"...\"]\n"
    "         [--preset URI] [--sr RATE] [--block FRAMES] [--tempo BPM] [--seconds S] [--tail S]\n"
    "         [--state-in FILE.ttl] [--state-roundtrip] [--state-out FILE.ttl]\n"
    "\n"
    "Loads the first plug-in of the LV2 bundle BUNDLE (a folder) through lilv, applies the preset\n"
    "(port values and state) when asked, activates it and runs it block by block: each block's\n"
    "event port holds a time:Position with the tempo when it changed, then the block's MIDI\n"
    "events at their frames. Its first two audio outputs go into a 32-bit float stereo WAV file.\n"
    "The options mean what they mean for gorak-host render.\n"
    "\n"
    "  --state-in FILE    a new instance restored from a saved state (as --state-out writes it), before\n"
    "                     the preset and the parameters\n"
    "  --preset URI       a preset of the plug-in, applied before activation\n"
    "  --param SYMBOL=V   sets that control port to V after the preset; may be repeated\n"
    "  --state-roundtrip  save the plug-in's state (ports included) as Turtle text, then render with\n"
    "                     a new instance restored from that text\n"
    "  --state-out FILE   write the plug-in's state there once the render is done\n";

namespace {

// The second member says whether a value follows the option; --state-roundtrip is a bare switch.
const std::vector<OptionSpec> kOptions = {
    {"out", true},  {"midi", true},  {"notes", true},   {"preset", true},          {"sr", true},
    {"block", true}, {"tempo", true}, {"seconds", true}, {"tail", true}, {"state-roundtrip", false},
    {"state-out", true}, {"state-in", true}, {"param", true}};

}  // namespace

int runRenderCommand(const std::vector<std::string>& words)
{
    CommandLine commandLine;
    std::string error;
    double sampleRate = 44100.0;
    int64_t blockSize = 512;
    double initialTempo = 120.0;
    // Below the accepted range of 0 to 3600, so it stands for "no --seconds given"; an explicit 0
    // stays 0.
    double seconds = -1.0;
    double tailSeconds = 2.0;
    MidiFile midi;  // the MIDI file, or the note string as its sequence
    // The chain stops at the first failure, so error keeps the message of that one.
    bool ok = parseCommandLine(words, kOptions, commandLine, error)
              && readNumber(commandLine, "sr", 1000.0, 768000.0, sampleRate, error)
              && readInteger(commandLine, "block", 1, 1 << 20, blockSize, error)
              && readNumber(commandLine, "tempo", 1.0, 1000.0, initialTempo, error)
              && readNumber(commandLine, "seconds", 0.0, 3600.0, seconds, error)
              && readNumber(commandLine, "tail", 0.0, 3600.0, tailSeconds, error);
    // --midi wins when both are given. With neither, the sequence stays empty and only the tail is
    // rendered.
    if (ok && commandLine.has("midi"))
        ok = readMidiFile(commandLine.value("midi"), midi, error);
    else if (ok && commandLine.has("notes"))
        ok = parseNoteString(commandLine.value("notes"), midi.sequence, error);
    if (ok && (commandLine.positional.size() != 1 || commandLine.value("out").empty())) {
        error = "give one BUNDLE and --out FILE.wav";
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "gorak-lv2-host render: %s\n%s", error.c_str(), kRenderHelp);
        return kExitUsage;
    }
    const float rate = static_cast<float>(sampleRate);
    const MidiSequence& sequence = midi.sequence;
    const TempoMap tempo(sequence.tempoChanges, initialTempo);
    // Without --seconds the length is the time of the last message plus the tail: a last message
    // at 3 s with the default tail gives 5 s, and no messages at all give 2 s.
    if (seconds < 0.0)
        seconds = (sequence.messages.empty() ? 0.0 : tempo.secondsAt(midi.lastMessageBeat())) + tailSeconds;
    // Rounds to the nearest frame: 1.5 s at 11025 Hz is 16537.5 and becomes 16538.
    const auto totalFrames = static_cast<int64_t>(std::floor(seconds * rate + 0.5));
    const std::vector<ScheduledEvent> events = scheduleEvents(sequence, tempo, rate, totalFrames);

    Lv2Session session;
    const auto block = static_cast<int32_t>(blockSize);
    std::string savedState;
    if (commandLine.has("state-in")) {
        std::ifstream file(commandLine.value("state-in"), std::ios::binary);
        savedState.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // The iterators read the stream's buffer and leave its flags alone, so this catches a file
        // that did not open. An empty file passes.
        if (!file.good() && !file.eof()) {
            std::fprintf(stderr, "gorak-lv2-host render: cannot read %s\n", commandLine.value("state-in").c_str());
            return kExitFailure;
        }
    }
    // The order matters: the state comes first and the preset is applied on top of it. The chain
    // ends at the first step that fails.
    if (!session.open(commandLine.positional[0], rate, block, error)
        || (commandLine.has("state-in") && !session.reloadFromState(savedState, error))
        || (commandLine.has("preset") && !session.applyPreset(commandLine.value("preset"), error))) {
        std::fprintf(stderr, "gorak-lv2-host render: %s\n", error.c_str());
        return kExitFailure;
    }
    for (const std::string& setting : commandLine.values("param")) {
        // Split at the first '=': "gain=0.5" sets the port "gain" to 0.5. Without '=' the port
        // stays null and the setting is refused below.
        const size_t equals = setting.find('=');
        float* port = equals != std::string::npos ? session.controlPort(setting.substr(0, equals)) : nullptr;
        if (port == nullptr) {
            std::fprintf(stderr, "gorak-lv2-host render: --param %s: give SYMBOL=VALUE of a control port\n",
                         setting.c_str());
            return kExitUsage;
        }
        *port = std::strtof(setting.c_str() + equals + 1, nullptr);
    }
    // After the parameters, so that the saved text holds their values too.
    if (commandLine.has("state-roundtrip") && !session.reloadFromState(session.saveState(), error)) {
        std::fprintf(stderr, "gorak-lv2-host render: %s\n", error.c_str());
        return kExitFailure;
    }
    OutputFile output;
    WavWriter wav(output, SampleFormat::Float32, static_cast<uint32_t>(rate), static_cast<uint64_t>(totalFrames));
    // The writer begins only once the file is open.
    if (!output.open(commandLine.value("out"), error) || !wav.begin(error)) {
        std::fprintf(stderr, "gorak-lv2-host render: %s\n", error.c_str());
        return kExitFailure;
    }
    session.activate();
    // Index of the first event not yet sent. It only moves forward, so the events must be in frame
    // order.
    size_t next = 0;
    vst::VstTimeInfo time{};
    for (int64_t position = 0; position < totalFrames; position += block) {
        // The last block may be shorter: 88200 frames in blocks of 512 are 172 full blocks and one
        // of 136.
        const auto frames = static_cast<int32_t>(std::min<int64_t>(block, totalFrames - position));
        fillTimeInfo(time, tempo, position, rate);
        session.beginBlock(time.tempo);
        // A block covers its first frame but not its end: with blocks of 512, an event at frame
        // 512 goes into the second block at offset 0, one at 600 at offset 88.
        for (; next < events.size() && events[next].frame < position + frames; ++next) {
            const ScheduledEvent& event = events[next];
            const uint8_t status = event.bytes[0] & 0xF0;
            // Program change and channel pressure have one data byte, the other channel messages
            // two. The mask drops the channel, so 0xC3 counts as 0xC0.
            const uint32_t size = status == 0xC0 || status == 0xD0 ? 2 : 3;
            session.addMidi(event.frame - position, event.bytes, size);
        }
        session.run(static_cast<uint32_t>(frames));
        if (!wav.write(session.output(0), session.output(1), frames, error)) {
            std::fprintf(stderr, "gorak-lv2-host render: %s\n", error.c_str());
            return kExitFailure;
        }
    }
    session.deactivate();
    if (!wav.finish(error)) {
        std::fprintf(stderr, "gorak-lv2-host render: %s\n", error.c_str());
        return kExitFailure;
    }
    if (commandLine.has("state-out")) {
        std::ofstream file(commandLine.value("state-out"), std::ios::binary | std::ios::trunc);
        file << session.saveState();
        // Tested after the write, so one message covers a file that did not open and a write that
        // failed.
        if (!file) {
            std::fprintf(stderr, "gorak-lv2-host render: cannot write %s\n", commandLine.value("state-out").c_str());
            return kExitFailure;
        }
    }
    std::printf("%s: %lld frames at %.0f Hz, %zu events, blocks of %d\n", commandLine.value("out").c_str(),
                static_cast<long long>(totalFrames), sampleRate, events.size(), block);
    return kExitSuccess;
}

}  // namespace gorak::lv2host
