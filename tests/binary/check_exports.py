#!/usr/bin/env python3
"""The plug-in binaries export the entry main and nothing else, and the DLL needs no runtime
library beyond those every Windows has.

    check_exports.py so Gorak.so
    check_exports.py dll Gorak.dll
"""
import re
import subprocess
import sys

# Every Windows has these; the DLL may import any of them and nothing else.
SYSTEM_DLLS = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "MSIMG32.dll", "msvcrt.dll"}


def so_exports(path):
    listing = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    return [line.split()[-1] for line in listing.splitlines() if line.strip()]


def dll_tables(path):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], check=True, capture_output=True,
                          text=True).stdout
    imports = re.findall(r"DLL Name: (\S+)", dump)
    names = dump.split("[Ordinal/Name Pointer] Table", 1)
    exports = re.findall(r"^\s+\[\s*\d+\] (\S+)$", names[1], re.MULTILINE) if len(names) > 1 else []
    return exports, imports


def main():
    kind, path = sys.argv[1], sys.argv[2]
    failures = []
    if kind == "so":
        exports = so_exports(path)
        if exports != ["main"]:
            failures.append(f"exports {exports}, expected only main")
        print(f"{path}: exports {exports}")
    else:
        exports, imports = dll_tables(path)
        if exports != ["main"]:
            failures.append(f"exports {exports}, expected only main")
        unexpected = sorted(set(imports) - SYSTEM_DLLS)
        if unexpected:
            failures.append(f"imports {unexpected} beyond the system DLLs")
        print(f"{path}: exports {exports}, imports {imports}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
