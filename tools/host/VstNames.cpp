/*
 * Translates numeric codes of the plug-in interface into text through constant tables. Opcodes are
 * matched as whole numbers, while flag words are taken apart bit by bit in bitNames, which both
 * flag functions share with their own table. A number without an entry still yields text that
 * contains it, so nothing is dropped from a listing.
 */
#include "tools/host/VstNames.h"

#include "vst/VstAbi.h"

namespace gorak::host {

namespace {

struct Name {
    int32_t number;
    const char* text;
};

// Order does not matter here, because lookups compare the number and not the index. An opcode left
// out is shown by its number.
constexpr Name kHostOpcodes[] = {
    {vst::audioMasterAutomate, "audioMasterAutomate"},
    {vst::audioMasterVersion, "audioMasterVersion"},
    {vst::audioMasterCurrentId, "audioMasterCurrentId"},
    {vst::audioMasterIdle, "audioMasterIdle"},
    {vst::audioMasterWantMidi, "audioMasterWantMidi"},
    {vst::audioMasterGetTime, "audioMasterGetTime"},
    {vst::audioMasterProcessEvents, "audioMasterProcessEvents"},
    {vst::audioMasterIOChanged, "audioMasterIOChanged"},
    {vst::audioMasterSizeWindow, "audioMasterSizeWindow"},
    {vst::audioMasterGetSampleRate, "audioMasterGetSampleRate"},
    {vst::audioMasterGetBlockSize, "audioMasterGetBlockSize"},
    {vst::audioMasterGetCurrentProcessLevel, "audioMasterGetCurrentProcessLevel"},
    {vst::audioMasterGetVendorString, "audioMasterGetVendorString"},
    {vst::audioMasterGetProductString, "audioMasterGetProductString"},
    {vst::audioMasterGetVendorVersion, "audioMasterGetVendorVersion"},
    {vst::audioMasterCanDo, "audioMasterCanDo"},
    {vst::audioMasterGetLanguage, "audioMasterGetLanguage"},
    {vst::audioMasterUpdateDisplay, "audioMasterUpdateDisplay"},
    {vst::audioMasterBeginEdit, "audioMasterBeginEdit"},
    {vst::audioMasterEndEdit, "audioMasterEndEdit"},
};

// bitNames compares entries with one-bit masks, so an entry whose value combines several bits
// would never match.
constexpr Name kEffectFlags[] = {
    {vst::effFlagsHasEditor, "effFlagsHasEditor"},
    {vst::effFlagsCanReplacing, "effFlagsCanReplacing"},
    {vst::effFlagsProgramChunks, "effFlagsProgramChunks"},
    {vst::effFlagsIsSynth, "effFlagsIsSynth"},
    {vst::effFlagsNoSoundInStop, "effFlagsNoSoundInStop"},
    {vst::effFlagsCanDoubleReplacing, "effFlagsCanDoubleReplacing"},
};

constexpr Name kPinFlags[] = {
    {vst::kVstPinIsActive, "kVstPinIsActive"},
    {vst::kVstPinIsStereo, "kVstPinIsStereo"},
    {vst::kVstPinUseSpeaker, "kVstPinUseSpeaker"},
};

// Names come out from the lowest bit to the highest, whatever the order of the table; flags of 0
// give an empty list. The array reference lets the compiler deduce the table's length.
template <size_t N>
std::vector<std::string> bitNames(int32_t flags, const Name (&table)[N])
{
    std::vector<std::string> names;
    for (int32_t bit = 0; bit < 32; ++bit) {
        // Shifting an unsigned 1 keeps bit 31 well defined; the mask is then negative, which is
        // why the test below compares with 0 instead of asking for a positive result.
        const int32_t mask = static_cast<int32_t>(1u << bit);
        if ((flags & mask) == 0)
            continue;
        // The fallback is set first and overwritten by a match.
        std::string name = "bit " + std::to_string(bit);
        for (const Name& entry : table)
            if (entry.number == mask)
                name = entry.text;
        names.push_back(name);
    }
    return names;
}

}  // namespace

std::string hostOpcodeName(int32_t opcode)
{
    for (const Name& entry : kHostOpcodes)
        if (entry.number == opcode)
            return entry.text;
    return "audioMaster#" + std::to_string(opcode);
}

std::vector<std::string> effectFlagNames(int32_t flags)
{
    return bitNames(flags, kEffectFlags);
}

std::vector<std::string> pinFlagNames(int32_t flags)
{
    return bitNames(flags, kPinFlags);
}

// Takes the code from its top byte down: 0x41620031 becomes "Ab.1", the zero byte showing as a
// dot.
std::string fourCharacterText(int32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<char>((static_cast<uint32_t>(code) >> shift) & 0xFF);
        // Bytes from 0x80 up fail on either kind of char: as negative values they miss the lower
        // bound, as unsigned ones the upper.
        text += byte >= 0x20 && byte < 0x7F ? byte : '.';
    }
    return text;
}

}  // namespace gorak::host
