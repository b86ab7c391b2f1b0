#pragma once
// Every fixed number of the sound engine, with its unit in its name or beside it. The engine has
// no settings beyond the 62 parameters and the host's rate and tempo: these values are the
// instrument. They are single precision where the engine computes in single precision, and
// they enter the formulas exactly as written here; a change to any of them changes the sound.
//
// The formulas that use them live with the code (controlUpdate, renderSections, the effects);
// the comments here say only what each value is.

#include <cstdint>

namespace gorak {

// ---- Sample rate and control clock ---------------------------------------------------------

/// The rate the engine and its effects start at, before the host gives its own.
constexpr float kConstructionSampleRateHz = 44100.0f;
/// Rates outside this range are refused, and the previous rate stays. The floor is the lowest
/// rate hosts use. Below it the tunings stop holding: the attack adds kAttackPerSecond / rate of
/// the distance to its peak per sample, so it overshoots the peak below 2467 Hz and grows without
/// bound below 1233.5 Hz (the output reached 3.4e38); and at 3.5 to 5 kHz some factory programs
/// still peak beyond +-4 (6.3), where from 5.5 kHz on all of them stay within +-2. Absurdly high
/// rates would overflow the delay's capacity.
constexpr float kLowestSampleRateHz = 8000.0f;
constexpr float kHighestSampleRateHz = 1536000.0f;

/// The largest block the accumulating scratch is made for, in frames: more than hosts use (8192
/// in real time, 32768 in offline renders). A host that announces a larger block size gets a
/// scratch of this many frames, and a longer accumulating block is rendered through it piece by
/// piece, with the same result.
constexpr int32_t kLargestScratchFrames = 32768;

/// The control clock ticks every 0.005 x sample rate samples (5 ms), running on across blocks.
constexpr float kControlTickSeconds = 0.005f;

// ---- Host tempo ------------------------------------------------------------------------------

/// The tempo when the host gives none, or gives one that is not a positive number.
constexpr double kDefaultTempoBpm = 120.0;
/// Glide and delay times divide by the tempo: it is held within what any host plays, so that no
/// division sees 0, NaN or a value that would make the glide step overflow.
constexpr float kLowestTempoBpm = 1.0f;
constexpr float kHighestTempoBpm = 1000.0f;

/// Note lengths, in seconds once divided by the tempo in beats per minute: two beats, one beat,
/// and a half, quarter, eighth, sixteenth and thirty-second of a beat. Glide and delay time.
constexpr int32_t kTempoDivisionCount = 7;
inline constexpr float TempoDivisionTable[kTempoDivisionCount] = {120.0f, 60.0f, 30.0f, 15.0f, 7.5f, 3.75f, 1.875f};

// ---- MIDI intake -----------------------------------------------------------------------------

constexpr float kSevenBitScale = 0.007874015718698502f;   // 1/127: velocities and controller values to 0..1
constexpr float kBendScaleLow = 0.00006103515625f;        // 2^-14, pitch bend up to the centre
constexpr float kBendScaleHigh = 6.103888154029846e-05f;  // 1/16383, pitch bend above the centre
constexpr int32_t kBendCentre = 8192;
/// Program changes above this number are ignored.
constexpr int32_t kHighestMidiProgram = 63;

// ---- Pitch and glide -------------------------------------------------------------------------

constexpr int32_t kReferenceNote = 81;
constexpr float kReferenceNoteHz = 440.0f;
constexpr float kOctavesPerSemitone = 0.083333336f;  // 1/12

// ---- Pitch bend ------------------------------------------------------------------------------

/// The smoothed bend position follows the wheel by this much per control tick (a full swing in
/// 100 ticks, 0.5 s).
constexpr float kBendStepPerTick = 0.01f;
/// bendFactor = kBendFactorAtZero x e^(bendCurrent x kBendExponentScale x kBendExponentStep),
/// one octave down at 0 and up at 1.
constexpr double kBendFactorAtZero = 0.5;
constexpr double kBendExponentScale = 128.0;
constexpr float kBendExponentStep = 0.010830425f;

// ---- Oscillators -----------------------------------------------------------------------------

/// Octave factors chosen by OCTn (five positions).
constexpr int32_t kOctaveCount = 5;
inline constexpr float OctaveFactorTable[kOctaveCount] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
/// tuneFactor = e^(TUNEn x kTuneExponentScale x kTuneExponentStep) - kTuneOffset: about -1.06 to
/// +1.06 semitones.
constexpr double kTuneExponentScale = 128.0;
constexpr float kTuneExponentStep = 0.0009023333f;
constexpr float kTuneOffset = 0.059449f;
/// WAVEn x kWaveScale is the position in the shape table: shape 0, 1 and 2 at 0, 0.5 and 1.
constexpr float kWaveScale = 1.999999f;
/// The pulse-width LFO advances PWMn x this many cycles per control tick (2 x PWMn per second).
constexpr float kLfoCyclesPerTick = 0.01f;
/// The pulse width runs from this, the narrowest, up to 0.5 more.
constexpr float kNarrowestPulseWidth = 0.49f;

// ---- Filter ----------------------------------------------------------------------------------

constexpr float kPi = 3.1415927f;
/// resonance = RESONANCExx x kResonanceScale; q = e^(resonance x kQExponentScale - kQExponentOffset).
constexpr float kResonanceScale = 1.25f;
constexpr float kQExponentScale = 3.455f;
constexpr float kQExponentOffset = 1.2f;
/// The sweep falls by kSweepFall (to a tenth) in kSweepSecondsPerDecay x DECAYxx + kSweepShortestSeconds.
constexpr double kSweepFall = 0.1;
constexpr double kSweepSecondsPerDecay = 2.3;
constexpr double kSweepShortestSeconds = 0.2;
constexpr double kSweepTickSeconds = 0.005;
/// Peak and resting frequencies of the sweep, as exponents of e (Hz):
///   peak = e^(kCutoffSlope h + kPeakEnvModSlope m + kPeakOffset - kPeakResonanceSlope (1 - rho))
///   rest = e^(kCutoffSlope h + kRestOffset - kRestEnvModSlope m - kRestResonanceSlope (1 - rho))
/// with h the effective cutoff, m the envelope amount and rho the scaled resonance.
constexpr float kCutoffSlope = 2.1553f;
constexpr float kPeakEnvModSlope = 1.5876f;
constexpr float kPeakOffset = 6.109f;
constexpr float kPeakResonanceSlope = 1.2f;
constexpr float kRestOffset = 5.613f;
constexpr float kRestEnvModSlope = 0.8f;
constexpr float kRestResonanceSlope = 0.7696f;

// ---- Envelope --------------------------------------------------------------------------------

/// The attack covers kAttackPerSecond / sample rate of the remaining distance to its peak per
/// sample (time constant about 0.405 ms); the release multiplies the level by
/// 1 - kReleasePerSecond / sample rate per sample (about 22.1 ms).
constexpr float kAttackPerSecond = 2466.9153f;
constexpr float kReleasePerSecond = 45.195446f;
/// A release ends below this level (2^-24).
constexpr float kEndOfReleaseLevel = 5.9604645e-8f;
/// The accent peak is kAccentPeakFloor + kAccentPeakRange x ACCENTxx x the velocity factor.
constexpr float kAccentPeakFloor = 0.2f;
constexpr float kAccentPeakRange = 0.8f;

// ---- Drive, clip and output gains ------------------------------------------------------------

/// The drive runs from 0 to kDriveRange (times the drive velocity factor).
constexpr float kDriveRange = 3.0f;
/// Drive and gains move toward their targets by at most a full range (kDriveRange, or a gain of 1)
/// in this time: 300 drive and 100 gain units per second.
constexpr float kSmoothingSeconds = 0.01f;
/// In alternating pan a rising gain climbs this many steps per sample, and a falling one jumps to
/// its target while the voice is below kQuietLevel (1/256).
constexpr float kAlternatingRiseSteps = 5.0f;
constexpr float kQuietLevel = 0.00390625f;
/// Clip limit = min((kClipDriveScale / (drive + kClipDriveOffset) + kClipFloor) x (accent + 1), kClipCeiling).
constexpr float kClipDriveScale = 0.030517578125f;
constexpr float kClipDriveOffset = 0.1f;
constexpr float kClipFloor = 0.244140625f;
constexpr float kClipCeiling = 0.5f;

// ---- Quarter-wave tables (pan law, drive curve) ----------------------------------------------

/// cos and sin of i / 1024 x pi/2 for i = 0..1024; positions are quantised to 1/1024.
constexpr int32_t kQuarterWaveTableSize = 1025;
constexpr int32_t kQuarterWaveLastIndex = kQuarterWaveTableSize - 1;
constexpr float kQuarterWaveScale = 1024.0f;  // a 0..1 position to its table position
constexpr float kQuarterWaveAngleStep = 0.0009765625f;  // 1/1024
constexpr float kHalfPi = 1.5707964f;

// ---- Meters and activity ---------------------------------------------------------------------

/// At each tick a meter keeps kMeterKeep of its level and takes kMeterTake of the slice's mean
/// absolute output; a stored level never exceeds kMeterCeiling.
constexpr float kMeterKeep = 0.95f;
constexpr float kMeterTake = 0.05f;
constexpr float kMeterCeiling = 1.0f;
/// The activity signal stays on this long after the last event.
constexpr float kActivityHoldSeconds = 0.2f;

// ---- Effect levels (FX1_LEV, FX2_LEV, FX1_FBCK) ----------------------------------------------

/// wet = kWetPerLevel x level, dry = 1 - kWetPerLevel x level, for the delay and the reverb.
constexpr float kWetPerLevel = 0.5f;
/// Delay feedback = kFeedbackPerLevel x FX1_FBCK.
constexpr float kFeedbackPerLevel = 0.95f;

// ---- FX1: stereo delay -----------------------------------------------------------------------

constexpr int32_t kDelayMaxMilliseconds = 5000;
constexpr float kDelayDefaultWet = 0.5f;
constexpr float kDelayDefaultDry = 1.0f;
/// Feedback of freshly allocated lines, until the next control tick sets the knob's.
constexpr float kDelayFeedbackAfterAllocation = 0.3f;

/// Subtracted from every delay and reverb input sample: the loops then never recirculate pure
/// zeros, which would decay into the slow denormal range (2^-31).
constexpr float kLoopInputOffset = 4.656612873077393e-10f;

// ---- FX2: reverb (eight damped combs in parallel, four allpasses in series, per channel) -----

constexpr int32_t kReverbTunings = 8;
constexpr int32_t kReverbAllpassTunings = 4;
inline constexpr float CombTuningMs[kReverbTunings] = {25.31f, 26.94f, 28.96f, 30.75f,
                                                       32.245f, 33.81f, 35.31f, 36.667f};
inline constexpr float AllpassTuningMs[kReverbAllpassTunings] = {12.61f, 10.0f, 7.74f, 5.11f};
/// The right channel's memories are longer by this much.
constexpr float kStereoSpreadMs = 0.522f;
constexpr float kSecondsPerMillisecond = 0.001f;

constexpr float kReverbDefaultWet = 0.2f;
constexpr float kReverbDefaultDry = 0.8f;
constexpr float kReverbDefaultRoomSize = 0.7f;
constexpr float kReverbDefaultDamping = 0.5f;
constexpr float kReverbDefaultWidth = 1.0f;

constexpr float kReverbInputGain = 0.015f;
/// Comb feedback = roomSize x kRoomScale + kRoomOffset: 0.7 to 0.98.
constexpr float kRoomScale = 0.28f;
constexpr float kRoomOffset = 0.7f;
constexpr float kDampingScale = 0.4f;
constexpr float kReverbWetScale = 3.0f;
constexpr float kAllpassFeedback = 0.5f;

// ---- Output equaliser (fixed: a low and a high shelf per channel) ----------------------------

constexpr float kLowShelfHz = 150.0f;
constexpr float kLowShelfGainDb = 12.0f;
constexpr float kHighShelfHz = 10000.0f;
constexpr float kHighShelfGainDb = 12.0f;
/// A corner above half the sample rate is moved to this share of the rate.
constexpr float kShelfFrequencyLimit = 0.49f;
/// dB to the shelf's amplitude: A = 10^(dB x kShelfGainExponent) = 10^(dB / 40).
constexpr float kShelfGainExponent = 0.025f;
constexpr float kTwoPi = 6.2831855f;

}  // namespace gorak
