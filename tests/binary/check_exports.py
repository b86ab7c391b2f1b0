#!/usr/bin/env python3
"""The plug-in binaries export the entry main and nothing else, and the DLLs need no runtime
library beyond those every Windows has and carry a version resource with the product name (its
version is release.version_agrees's). Release binaries are stripped.

    check_exports.py so Gorak.so BUILD_TYPE [EXPORT]
    check_exports.py dll Gorak.dll BUILD_TYPE
"""
import re
import subprocess
import sys

# Every Windows has these; the DLL may import any of them and nothing else.
SYSTEM_DLLS = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "MSIMG32.dll", "msvcrt.dll"}


def so_exports(path):
    listing = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    return [line.split()[-1] for line in listing.splitlines() if line.strip()]


def so_is_stripped(path):
    sections = subprocess.run(["readelf", "-S", "-W", path], check=True, capture_output=True, text=True).stdout
    return not re.search(r"\.symtab|\.debug_", sections)


# objdump and windres of the x86-64 toolchain read 32-bit and 64-bit PE files alike.
def dll_tables(path):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], check=True, capture_output=True,
                          text=True).stdout
    imports = re.findall(r"DLL Name: (\S+)", dump)
    names = dump.split("[Ordinal/Name Pointer] Table", 1)
    exports = re.findall(r"^\s+\[\s*\d+\] (\S+)$", names[1], re.MULTILINE) if len(names) > 1 else []
    return exports, imports


def dll_is_stripped(path):
    symbols = subprocess.run(["x86_64-w64-mingw32-objdump", "-t", path], check=True, capture_output=True,
                             text=True).stdout
    sections = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", path], check=True, capture_output=True,
                              text=True).stdout
    return "no symbols" in symbols and ".debug_" not in sections


def dll_version_resource(path):
    """The DLL's version resource, decompiled by windres: its numeric FILEVERSION and
    PRODUCTVERSION fields and its string values; empty without one."""
    script = subprocess.run(["x86_64-w64-mingw32-windres", "-J", "coff", "-O", "rc", "-i", path], check=True,
                            capture_output=True, text=True).stdout
    if "VERSIONINFO" not in script:
        return {}
    block = script.split("VERSIONINFO", 1)[1]
    fields = dict(re.findall(r"^\s*(FILEVERSION|PRODUCTVERSION)\s+([\d, ]+?)\s*$", block, re.MULTILINE))
    fields.update(re.findall(r'VALUE "(\w+)", "([^"]*)"', block))
    return fields


def main():
    kind, path, build_type = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []
    stripped = so_is_stripped(path) if kind == "so" else dll_is_stripped(path)
    print(f"{path}: {build_type} build, {'stripped' if stripped else 'with symbols'}")
    if build_type == "Release" and not stripped:
        failures.append("a release binary carries symbols or debugging sections")
    if kind == "so":
        # The VST 2 binary exports main; the LV2 binaries their descriptor functions.
        expected = sys.argv[4] if len(sys.argv) > 4 else "main"
        exports = so_exports(path)
        if exports != [expected]:
            failures.append(f"exports {exports}, expected only {expected}")
        print(f"{path}: exports {exports}")
    else:
        resource = dll_version_resource(path)
        print(f"{path}: version resource {resource}")
        if resource.get("ProductName") != "Gorak":
            failures.append(f"version resource ProductName is {resource.get('ProductName')!r}, expected 'Gorak'")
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
