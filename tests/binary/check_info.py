#!/usr/bin/env python3
"""What a host sees of Gorak, through `gorak-host info --json`, field by field against Gorak's
own tables: counts, flags, ID, the 62 parameter names, program 0's values and their "%.2f"
displays, the 64 program names, the canDo answers, the output pins and the host callbacks.

    check_info.py GORAK_HOST PLUGIN EXPECTED_FLAGS
"""
import json
import struct
import subprocess
import sys

PARAMETER_NAMES = [
    "OSC1", "OSC2", "OSC3", "OSC4",
    "OCT1", "TUNE1", "WAVE1", "PWM1", "OCT2", "TUNE2", "WAVE2", "PWM2",
    "CUTOFF12", "RESONANCE12", "ENVMOD12", "DECAY12", "ACCENT12", "DRIVE12", "VOLUME12", "PAN12",
    "PWM1_MODE", "PWM2_MODE", "FLT12_TYPE", "CUTOFF12_VEL", "ACCENT12_VEL", "DRIVE12_VEL",
    "PAN12_MODE", "",
    "OCT3", "TUNE3", "WAVE3", "PWM3", "OCT4", "TUNE4", "WAVE4", "PWM4",
    "CUTOFF34", "RESONANCE34", "ENVMOD34", "DECAY34", "ACCENT34", "DRIVE34", "VOLUME34", "PAN34",
    "PWM3_MODE", "PWM4_MODE", "FLT34_TYPE", "CUTOFF34_VEL", "ACCENT34_VEL", "DRIVE34_VEL",
    "PAN34_MODE", "",
    "FX1_LEV", "FX1_TIME", "FX1_FBCK", "", "FX2_LEV", "FX2_SIZE", "FX2_DAMP", "",
    "PORT_SPD", "MAIN_VOL",
]

# Program 0, "I need more [TY]": every value not listed is 0.
PROGRAM_0 = {
    "OSC1": 0.26, "OSC2": 0.285, "OSC3": 0.29, "OSC4": 0.285,
    "OCT1": 0.58, "TUNE1": 0.375, "WAVE1": 0.48, "PWM1": 1,
    "OCT2": 0.475, "TUNE2": 0.61, "WAVE2": 0.535, "PWM2": 1,
    "CUTOFF12": 1, "RESONANCE12": 0.5, "ENVMOD12": 1, "DECAY12": 1, "ACCENT12": 0.53,
    "DRIVE12": 0.05, "VOLUME12": 1, "PAN12": 0,
    "OCT3": 0.535, "TUNE3": 0.45, "WAVE3": 0.52, "PWM3": 1,
    "OCT4": 0.5, "TUNE4": 0.575, "WAVE4": 0.51, "PWM4": 1,
    "CUTOFF34": 1, "RESONANCE34": 0.53, "ENVMOD34": 1, "DECAY34": 1, "ACCENT34": 0.465,
    "DRIVE34": 0, "VOLUME34": 1, "PAN34": 1,
    "FX1_LEV": 0.16, "FX1_TIME": 0.25, "FX1_FBCK": 0.12,
    "FX2_LEV": 0.4, "FX2_SIZE": 0.28, "FX2_DAMP": 0.37,
    "PORT_SPD": 1, "MAIN_VOL": 1,
}

PROGRAM_NAMES = [
    "I need more [TY]", "Almost JunoX [TY]", "Fat Dancefloor [TY]", "ATARI in space [TY]",
    "Cat Bass [TY]", "4 OSC Drone [TY]", "Mosquitos [TY]", "Mini Moog like [TY]",
    "High again [TY]", "Sitar harmonics [TY]", "Industrial [TY]", "Resowave [TY]",
    "Resowave 2 [TY]", "Subwoofer [TY]", "Holy church [TY]", "303 [TY]",
    "Kommander Keen [TY]", "Scrap Bass [TY]", "Leada [PO]", "Supa Nova [PO]",
    "Charley Horse [PO]", "Space Violin [PO]", "Take Me Higher [PO]", "Lights In Green [PO]",
    "Arp Glider [PO]", "Metal Hammer [PO]", "Distorted Reality [PO]", "Y Boyz [PO]",
    "Falling Starship [PO]", "Background 303s... [PO]", "Goanaut [PO]", "Little Sister [PO]",
    "Space Kid [PO]", "Borg Cube [PO]", "Electricity [RU]", "FXBass [RU]",
    "2oscBass [K7]", "AmbientLead2 [K7]", "BassOrLead [K7]", "GorakBass [K7]",
    "BriteLead2 [K7]", "DelayBnL [K7]", "DriveLead [K7]", "DryBass [K7]",
    "FullGorak [K7]", "FuzzQ [K7]", "ItDoesScream [K7]", "JunoXish2 [K7]",
    "JunoXish-BnL [K7]", "MetalBass-Lead [K7]", "Octavius [K7]", "PoweBass [K7]",
    "QBass2 [K7]", "SawsLead2 [K7]", "ScreamerBnL [K7]", "Stinger+Oct [K7]",
    "TriLead [K7]", "UltraHi-Lead [K7]", "ZipperEFX [K7]", "darthCommeth [HN]",
    "Dr.HardASS [HN]", "Floyd [HN]", "Hell [HN]", "Init",
]

# Gorak says yes to exactly these four, and no (-1, never 0) to everything else.
CAN_DO_YES = {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstMidiEvent"}

# "GORK" packed big-endian, G in the most significant byte.
UNIQUE_ID = (ord("G") << 24) | (ord("O") << 16) | (ord("R") << 8) | ord("K")


def single(value):
    """The value as the plug-in stores it: rounded to single precision."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


class Checker:
    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}: got {actual!r}, expected {expected!r}")


def check(info, expected_flags):
    c = Checker()
    c.equal("magic", info["magic"]["text"], "VstP")
    c.equal("numPrograms", info["numPrograms"], 64)
    c.equal("numParams", info["numParams"], 62)
    c.equal("numInputs", info["numInputs"], 0)
    c.equal("numOutputs", info["numOutputs"], 2)
    c.equal("flags", info["flags"]["number"], expected_flags)
    c.equal("uniqueID text", info["uniqueID"]["text"], "GORK")
    c.equal("uniqueID number", info["uniqueID"]["number"], UNIQUE_ID)
    c.equal("version", info["version"], 1)
    c.equal("initialDelay", info["initialDelay"], 0)
    c.equal("category (synth)", info["category"], 2)
    c.equal("vstVersion", info["vstVersion"], 2200)
    for field in ("effectName", "vendorString", "productString"):
        c.equal(f"{field} (no names)", (info[field]["result"], info[field]["text"]), (0, ""))
    c.equal("current program after load", info["currentProgram"], 0)

    parameters = info["parameters"]
    c.equal("parameter count", len(parameters), 62)
    for index, (parameter, name) in enumerate(zip(parameters, PARAMETER_NAMES)):
        value = single(PROGRAM_0.get(name, 0.0)) if name else 0.0
        c.equal(f"parameter {index} index", parameter["index"], index)
        c.equal(f"parameter {index} name", parameter["name"], name)
        c.equal(f"parameter {index} ({name}) value", single(float(parameter["value"])), value)
        c.equal(f"parameter {index} ({name}) display", parameter["display"], "%.2f" % value)
        c.equal(f"parameter {index} label", parameter["label"], "")

    programs = info["programs"]
    c.equal("program count", len(programs), 64)
    for index, (program, name) in enumerate(zip(programs, PROGRAM_NAMES)):
        c.equal(f"program {index} indexed name", program["indexedName"], name)
        c.equal(f"program {index} indexed answer", program["indexedResult"], 1)
        c.equal(f"program {index} name when current", program["name"], name)
        c.equal(f"program {index} effGetProgram", program["current"], index)
        c.equal(f"program {index} bytes written", program["nameBytes"], len(name) + 1)

    answers = {entry["text"]: entry["answer"] for entry in info["canDo"]}
    for text, answer in answers.items():
        c.equal(f"canDo {text!r}", answer, 1 if text in CAN_DO_YES else -1)
    c.equal("canDo questions include the four yes", CAN_DO_YES <= set(answers), True)

    outputs = info["outputs"]
    for index in (0, 1):
        pin = outputs[index]
        c.equal(f"output {index}", (pin["result"], pin["label"], pin["flags"]), (1, "Gorak", 3))
    c.equal("output 2", (outputs[2]["result"], outputs[2]["bytesWritten"]), (0, 0))
    c.equal("input 0", (info["inputs"][0]["result"], info["inputs"][0]["bytesWritten"]), (0, 0))

    c.equal("faults", info["faults"], [])
    # Loading calls back once, for the host's version; none of the queries calls back.
    calls = [(call["phase"], call["name"], call["index"], call["value"]) for call in info["hostCallbacks"]]
    c.equal("host callbacks", calls, [("load", "audioMasterVersion", 0, 0)])
    return c.failures


def main():
    host, plugin, expected_flags = sys.argv[1], sys.argv[2], int(sys.argv[3])
    output = subprocess.run([host, "info", plugin, "--json"], check=True, capture_output=True, text=True).stdout
    failures = check(json.loads(output), expected_flags)
    for failure in failures:
        print(failure)
    print(f"{plugin}: {'all fields as expected' if not failures else f'{len(failures)} fields differ'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
