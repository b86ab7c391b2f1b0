/*
 * Turns a typed phrase into a time-ordered MIDI sequence. Each token is cut first at '@' and then
 * at ':', its fields are checked in turn, and it yields a note-on and a note-off, which are sorted
 * together once all tokens are read. The first bad token ends the parse with an error that quotes
 * it; the sequence is then empty, since messages are copied in only at the end.
 */
#include "tools/host/NoteString.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace gorak::host {

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;

/// Semitones above C of the note letters A..G.
constexpr int kLetterSemitones[] = {9, 11, 0, 2, 4, 5, 7};

// Succeeds only if strtod used up the whole text, so "1.5x" fails, and refuses the infinities and
// NaN that strtod accepts.
bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

bool parseInteger(const std::string& text, int& value)
{
    // At most four digits keep atoi, and the octave arithmetic built on it, far from overflow.
    if (text.empty() || text.size() > 4)
        return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    value = std::atoi(text.c_str());
    return true;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    // getline gives no empty last part after a closing separator. Adding it makes "60:0:" three
    // fields and gives "60:0:1@" an empty velocity, which is then refused.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

struct TimedNote {
    MidiMessage message;
    bool isOff;
};

}  // namespace

int parseNoteName(const std::string& text)
{
    int number = 0;
    if (parseInteger(text, number))
        return number <= 127 ? number : -1;
    if (text.size() < 2)
        return -1;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G')
        return -1;
    int semitone = kLetterSemitones[letter - 'A'];
    size_t position = 1;
    if (text[position] == '#' || text[position] == 'b') {
        semitone += text[position] == '#' ? 1 : -1;
        ++position;
    }
    std::string octaveText = text.substr(position);
    const bool negative = !octaveText.empty() && octaveText[0] == '-';
    int octave = 0;
    if (!parseInteger(negative ? octaveText.substr(1) : octaveText, octave))
        return -1;
    // C4 gives 48 + 12 + 0 = 60 and Bb3 gives 36 + 12 + 10 = 58. The range is checked on the
    // result, so G9 (127) passes while G#9 (128) and Cb-1 (-1) fail.
    const int note = (negative ? -octave : octave) * 12 + 12 + semitone;
    return note >= 0 && note <= 127 ? note : -1;
}

bool parseNoteString(const std::string& text, MidiSequence& sequence, std::string& error)
{
    sequence = MidiSequence{};
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream tokens(spaced);
    std::vector<TimedNote> notes;
    std::string token;
    while (tokens >> token) {
        // A token read with >> is never empty, so the first part exists; it may be empty itself,
        // as in "@90", and then splits into no fields.
        const std::vector<std::string> velocityParts = split(token, '@');
        const std::vector<std::string> fields = split(velocityParts[0], ':');
        double start = 0.0;
        double length = 0.0;
        int velocity = kDefaultNoteVelocity;
        const std::string prefix = "the note \"" + token + "\": ";
        if (velocityParts.size() > 2 || fields.size() != 3) {
            error = prefix + "give NOTE:START:LENGTH[@VELOCITY]";
            return false;
        }
        const int note = parseNoteName(fields[0]);
        if (note < 0) {
            error = prefix + "NOTE \"" + fields[0] + "\" is neither a number from 0 to 127 nor a name from C-1 to G9";
            return false;
        }
        if (!parseNumber(fields[1], start) || start < 0.0) {
            error = prefix + "START \"" + fields[1] + "\" is not a number of beats from 0 on";
            return false;
        }
        if (!parseNumber(fields[2], length) || length <= 0.0) {
            error = prefix + "LENGTH \"" + fields[2] + "\" is not a number of beats above 0";
            return false;
        }
        if (velocityParts.size() == 2
            && (!parseInteger(velocityParts[1], velocity) || velocity < 1 || velocity > 127)) {
            error = prefix + "VELOCITY \"" + velocityParts[1] + "\" is not a whole number from 1 to 127";
            return false;
        }
        const auto noteByte = static_cast<uint8_t>(note);
        notes.push_back(TimedNote{MidiMessage{start, {kNoteOn, noteByte, static_cast<uint8_t>(velocity)}}, false});
        notes.push_back(TimedNote{MidiMessage{start + length, {kNoteOff, noteByte, 0}}, true});
    }
    // In "60:0:1 60:1:1" the first note's off and the second's on both fall on beat 1; the off
    // must go first, or it would end the new note. The stable sort keeps chords in the order
    // typed.
    std::stable_sort(notes.begin(), notes.end(), [](const TimedNote& a, const TimedNote& b) {
        if (a.message.beat != b.message.beat)
            return a.message.beat < b.message.beat;
        return a.isOff && !b.isOff;
    });
    for (const TimedNote& note : notes)
        sequence.messages.push_back(note.message);
    return true;
}

}  // namespace gorak::host
