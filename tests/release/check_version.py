#!/usr/bin/python3
"""One version everywhere: every place a release shows its version says the CMake project's.

    check_version.py VERSION GORAK_HOST LV2_BUNDLE [DLL...]

The places: the about picture compiled into the plug-ins (resources/bitmaps/144-about.bmp, which
the artwork generator must draw for VERSION), the artwork generator's own reading of the project
file, gorak-host --version, the LV2 bundle's lv2:minorVersion, lv2:microVersion and doap:revision,
each DLL's version resource (its numbers and its strings) and the newest entry of CHANGELOG.md,
from which the release archives take their date. The archives' names are release.dist_archives's. Needs
Debian's python3 with python3-pil (the artwork generator).
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.normpath(os.path.join(HERE, "..", ".."))
for folder in ("tools/artwork", "tools/release", "tests/binary"):
    sys.path.insert(0, os.path.join(REPOSITORY, folder))

import about  # noqa: E402
import generate_artwork  # noqa: E402
import make_dist  # noqa: E402
from check_exports import dll_version_resource  # noqa: E402

ABOUT_BITMAP = os.path.join(REPOSITORY, "resources", "bitmaps", "144-about.bmp")


def about_picture(version):
    with open(ABOUT_BITMAP, "rb") as f:
        committed = f.read()
    drawn = generate_artwork.encode_bitmap(144, about.draw_about(version), ())
    return f"Version {version}" if drawn == committed else \
        f"not Version {version} (regenerate it: /usr/bin/python3 -B tools/artwork/generate_artwork.py)"


def lv2_version(bundle):
    found = {}
    for name in sorted(os.listdir(bundle)):
        if name.endswith(".ttl"):
            with open(os.path.join(bundle, name), encoding="utf-8") as f:
                text = f.read()
            found.update(re.findall(r"lv2:(minorVersion|microVersion)\s+(\d+)", text))
            found.update(("revision", revision) for revision in re.findall(r'doap:revision\s+"([^"]*)"', text))
    return f"minor {found.get('minorVersion')}, micro {found.get('microVersion')}, revision {found.get('revision')}"


def dll_version(path):
    resource = dll_version_resource(path)
    numbers = {key: ".".join(part.strip() for part in resource.get(key, "").split(","))
               for key in ("FILEVERSION", "PRODUCTVERSION")}
    return (f"FILEVERSION {numbers['FILEVERSION']}, PRODUCTVERSION {numbers['PRODUCTVERSION']}, "
            f"FileVersion {resource.get('FileVersion')}, ProductVersion {resource.get('ProductVersion')}")


def main():
    version, host, bundle = sys.argv[1:4]
    dlls = sys.argv[4:]
    major, minor, patch = version.split(".")
    with open(make_dist.CHANGELOG, encoding="utf-8") as f:
        changelog_version, _ = make_dist.newest_release(f.read())
    host_version = subprocess.run([host, "--version"], capture_output=True, text=True, check=True).stdout
    # (place, what it says, what it should say)
    places = [
        ("the about picture", about_picture(version), f"Version {version}"),
        ("the artwork generator's reading of CMakeLists.txt", about.project_version(), version),
        ("gorak-host --version", host_version.strip(), f"gorak-host {version}"),
        ("the LV2 bundle", lv2_version(bundle), f"minor {minor}, micro {patch}, revision {version}"),
        ("CHANGELOG.md's newest entry", changelog_version, version),
    ]
    places += [(f"the version resource of {dll}", dll_version(dll),
                f"FILEVERSION {major}.{minor}.{patch}.0, PRODUCTVERSION {major}.{minor}.{patch}.0, "
                f"FileVersion {version}, ProductVersion {version}") for dll in dlls]
    failures = 0
    for place, says, expected in places:
        agrees = says == expected
        failures += not agrees
        print(f"{'ok  ' if agrees else 'FAIL'} {place}: {says}" + ("" if agrees else f", expected {expected}"))
    if failures:
        print(f"{failures} places disagree with the project's version {version}; docs/DEVELOPING.md says how "
              "a release changes each (Making a release)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
