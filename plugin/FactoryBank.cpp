/*
 * Builds the constant table of factory programs at compile time. Each record comes from program(),
 * which starts with all values at 0 and applies a short list of settings; initProgram() calls it
 * with one fixed list, so the entries made that way differ only in name. The records with settings
 * of their own are separate constants, placed in the table by position. That position is the
 * program number, so reordering the table renumbers the programs.
 */
#include "plugin/FactoryBank.h"

#include <cstddef>
#include <initializer_list>

namespace gorak {

namespace {

struct Setting {
    ParameterIndex parameter;
    float value;
};

/// A program from its name and the values that are not 0.
template <size_t N>
constexpr SynthProgram program(const char (&name)[N], std::initializer_list<Setting> settings)
{
    // N counts the terminating zero: "303 [TY]" has 8 characters and N is 9. A name that is too
    // long stops the build instead of being cut.
    static_assert(N <= kProgramNameFieldSize, "program names hold at most 31 characters");
    // Clears the whole record, so the rest of the name field and the parameters not listed below
    // are zero.
    SynthProgram result{};
    for (size_t i = 0; i < N; ++i)
        result.name[i] = name[i];
    // Settings are placed by index, so their order in the list is free; if a parameter were listed
    // twice, the later value would win.
    for (const Setting& setting : settings)
        result.values[setting.parameter] = setting.value;
    return result;
}

// clang-format off
template <size_t N>
constexpr SynthProgram initProgram(const char (&name)[N])
{
    // Of the four OSC values only OSC1 is set; the others stay at 0, as do the effect levels
    // FX1_LEV and FX2_LEV.
    return program(name, {
        {OSC1, 1.0f},
        {OCT1, 0.5f}, {TUNE1, 0.5f},
        {OCT2, 0.5f},
        {CUTOFF12, 1.0f}, {VOLUME12, 1.0f}, {PAN12, 0.5f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {PORT_SPD, 0.46f}, {MAIN_VOL, 1.0f},
    });
}

// As program 0 this record also supplies the default values of the LV2 ports, so a change here
// changes Gorak.ttl too.
constexpr SynthProgram kINeedMore = program("I need more [TY]", {
    {OSC1, 0.26f}, {OSC2, 0.285f}, {OSC3, 0.29f}, {OSC4, 0.285f},
    {OCT1, 0.58f}, {TUNE1, 0.375f}, {WAVE1, 0.48f}, {PWM1, 1.0f},
    {OCT2, 0.475f}, {TUNE2, 0.61f}, {WAVE2, 0.535f}, {PWM2, 1.0f},
    {CUTOFF12, 1.0f}, {RESONANCE12, 0.5f}, {ENVMOD12, 1.0f}, {DECAY12, 1.0f},
    {ACCENT12, 0.53f}, {DRIVE12, 0.05f}, {VOLUME12, 1.0f}, {PAN12, 0.0f},
    {OCT3, 0.535f}, {TUNE3, 0.45f}, {WAVE3, 0.52f}, {PWM3, 1.0f},
    {OCT4, 0.5f}, {TUNE4, 0.575f}, {WAVE4, 0.51f}, {PWM4, 1.0f},
    {CUTOFF34, 1.0f}, {RESONANCE34, 0.53f}, {ENVMOD34, 1.0f}, {DECAY34, 1.0f},
    {ACCENT34, 0.465f}, {DRIVE34, 0.0f}, {VOLUME34, 1.0f}, {PAN34, 1.0f},
    {FX1_LEV, 0.16f}, {FX1_TIME, 0.25f}, {FX1_FBCK, 0.12f},
    {FX2_LEV, 0.4f}, {FX2_SIZE, 0.28f}, {FX2_DAMP, 0.37f},
    {PORT_SPD, 1.0f}, {MAIN_VOL, 1.0f},
});

// Stands at position 15 of the bank. OSC2, OSC3 and OSC4 are not listed and are therefore 0.
constexpr SynthProgram k303 = program("303 [TY]", {
    {OSC1, 1.0f},
    {OCT1, 0.475f}, {TUNE1, 0.495f}, {WAVE1, 0.495f},
    {WAVE2, 1.0f},
    {CUTOFF12, 1.0f}, {RESONANCE12, 0.905f}, {ENVMOD12, 0.54f}, {ACCENT12, 1.0f},
    {DRIVE12, 0.17f}, {VOLUME12, 0.62f}, {PAN12, 0.47f},
    {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f},
    {FX1_LEV, 0.215f}, {FX1_TIME, 0.34f},
    {FX2_LEV, 0.355f},
    {PORT_SPD, 1.0f}, {MAIN_VOL, 1.0f},
});
// clang-format on

}  // namespace

// A constexpr object at namespace scope is normally private to its source file. The extern
// declaration in the included header gives this one external linkage, so that other files can use
// it.
constexpr ProgramBank FactoryBank = {{
    kINeedMore,
    initProgram("Almost JunoX [TY]"),
    initProgram("Fat Dancefloor [TY]"),
    initProgram("ATARI in space [TY]"),
    initProgram("Cat Bass [TY]"),
    initProgram("4 OSC Drone [TY]"),
    initProgram("Mosquitos [TY]"),
    initProgram("Mini Moog like [TY]"),
    initProgram("High again [TY]"),
    initProgram("Sitar harmonics [TY]"),
    initProgram("Industrial [TY]"),
    initProgram("Resowave [TY]"),
    initProgram("Resowave 2 [TY]"),
    initProgram("Subwoofer [TY]"),
    initProgram("Holy church [TY]"),
    k303,
    initProgram("Kommander Keen [TY]"),
    initProgram("Scrap Bass [TY]"),
    initProgram("Leada [PO]"),
    initProgram("Supa Nova [PO]"),
    initProgram("Charley Horse [PO]"),
    initProgram("Space Violin [PO]"),
    initProgram("Take Me Higher [PO]"),
    initProgram("Lights In Green [PO]"),
    initProgram("Arp Glider [PO]"),
    initProgram("Metal Hammer [PO]"),
    initProgram("Distorted Reality [PO]"),
    initProgram("Y Boyz [PO]"),
    initProgram("Falling Starship [PO]"),
    initProgram("Background 303s... [PO]"),
    initProgram("Goanaut [PO]"),
    initProgram("Little Sister [PO]"),
    initProgram("Space Kid [PO]"),
    initProgram("Borg Cube [PO]"),
    initProgram("Electricity [RU]"),
    initProgram("FXBass [RU]"),
    initProgram("2oscBass [K7]"),
    initProgram("AmbientLead2 [K7]"),
    initProgram("BassOrLead [K7]"),
    initProgram("GorakBass [K7]"),
    initProgram("BriteLead2 [K7]"),
    initProgram("DelayBnL [K7]"),
    initProgram("DriveLead [K7]"),
    initProgram("DryBass [K7]"),
    initProgram("FullGorak [K7]"),
    initProgram("FuzzQ [K7]"),
    initProgram("ItDoesScream [K7]"),
    initProgram("JunoXish2 [K7]"),
    initProgram("JunoXish-BnL [K7]"),
    initProgram("MetalBass-Lead [K7]"),
    initProgram("Octavius [K7]"),
    initProgram("PoweBass [K7]"),
    initProgram("QBass2 [K7]"),
    initProgram("SawsLead2 [K7]"),
    initProgram("ScreamerBnL [K7]"),
    initProgram("Stinger+Oct [K7]"),
    initProgram("TriLead [K7]"),
    initProgram("UltraHi-Lead [K7]"),
    initProgram("ZipperEFX [K7]"),
    initProgram("darthCommeth [HN]"),
    initProgram("Dr.HardASS [HN]"),
    initProgram("Floyd [HN]"),
    initProgram("Hell [HN]"),
    initProgram("Init"),
}};

// Each record is 280 bytes, 62 floats and a 32-byte name, and 64 of them make 17920. The check
// guards the record layout and the program count, not the list above: with an entry missing, the
// last program would be all zero with an empty name.
static_assert(sizeof(FactoryBank) == 17920);

}  // namespace gorak
