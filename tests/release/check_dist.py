#!/usr/bin/env python3
"""The release archives, as a musician gets them: packed from this build's plug-ins by the dist
target's packer, each unpacked into an empty folder and checked.

    check_dist.py VERSION BUILD_DIR GORAK_HOST GORAK_LV2_HOST WORK_DIRECTORY

- Each archive is named gorak-VERSION-PLATFORM and holds one folder of that name with the files
  below and nothing else; its plug-ins are this build's files, byte for byte; its CHANGELOG.txt is
  CHANGELOG.md; its INSTALL.txt names every file and folder beside it. SHA256SUMS holds the
  three archives' checksums and nothing else.
- Each plug-in loads: the VST 2 .so through gorak-host info, the DLLs through the Windows
  gorak-host.exe under Wine (their info equals the .so's, byte for byte), the LV2 bundle through
  gorak-lv2-host, whose render equals the .so's through gorak-host, and its UI library's
  descriptor.
- Packed again from a copy of the plug-ins with other dates, modes and (as root) owners, the
  archives are the same bytes.
- With GORAK_DIST_DIR set (.ci/run sets it after ./build.sh dist), the archives that dist made
  there from its own build of the same sources are checked too and must be the same bytes:
  building dist twice gives identical archives.
"""
import ctypes
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tarfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPOSITORY, "tools", "release"))
sys.path.insert(0, os.path.join(REPOSITORY, "tests", "binary"))

import make_dist  # noqa: E402
from check_wine import make_prefix, remove_prefix  # noqa: E402
from formats import PLATFORMS  # noqa: E402

SKIPPED = 77
LV2_BUNDLE = ["Gorak.lv2/", "Gorak.lv2/Gorak-dsp.so", "Gorak.lv2/Gorak-ui.so", "Gorak.lv2/Gorak.ttl",
              "Gorak.lv2/manifest.ttl", "Gorak.lv2/presets.ttl"]
TEXTS = ["INSTALL.txt", "CHANGELOG.txt"]
# What each archive's folder holds ("/" ends a folder), and where the build keeps the plug-ins.
EXPECTED = {
    "linux-x86_64": (["Gorak.so"] + LV2_BUNDLE + TEXTS, {"Gorak.so": "out/Gorak.so", "Gorak.lv2": "out/lv2/Gorak.lv2"}),
    "windows-x64": (["Gorak.dll"] + TEXTS, {"Gorak.dll": "windows/out/Gorak.dll"}),
    "windows-x86": (["Gorak.dll"] + TEXTS, {"Gorak.dll": "windows32/out/Gorak.dll"}),
}
HOST_EXE = {"windows-x64": "windows/out/gorak-host.exe", "windows-x86": "windows32/out/gorak-host.exe"}
NOTES = ["--notes", "A1:0:0.6 A2:0.5:0.6@127 E2:1:2", "--seconds", "3"]


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition


def run(command, **options):
    result = subprocess.run(command, capture_output=True, timeout=300, **options)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout


def pack(version, build_dir, folder):
    shutil.rmtree(folder, ignore_errors=True)
    run([sys.executable, "-B", os.path.join(REPOSITORY, "tools", "release", "make_dist.py"), version, build_dir, folder])
    return read_folder(folder)


def read_folder(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def unpack(archive, folder):
    """Unpacks with GNU tar or Python's zipfile into an empty folder; returns the paths found there
    ("/" ending folders) and tar's owners and dates."""
    os.makedirs(folder)
    owners, dates = set(), set()
    if archive.endswith(".tar.gz"):
        run(["tar", "-xzf", archive, "-C", folder])
        with tarfile.open(archive) as listing:
            for member in listing.getmembers():
                owners.add((member.uid, member.gid, member.uname, member.gname))
                dates.add(member.mtime)
    else:
        with zipfile.ZipFile(archive) as listing:
            listing.extractall(folder)
            dates = {member.date_time for member in listing.infolist()}
    found = []
    for where, folders, files in os.walk(folder):
        inside = os.path.relpath(where, folder)
        found += [os.path.join(inside, name) + "/" for name in folders] + [os.path.join(inside, name) for name in files]
    return sorted(path[2:] if path.startswith("./") else path for path in found), owners, dates


def same_tree(archive_path, build_path):
    if os.path.isdir(build_path):
        return all(same_tree(os.path.join(archive_path, name), os.path.join(build_path, name))
                   for name in os.listdir(build_path)) and sorted(os.listdir(archive_path)) == sorted(os.listdir(build_path))
    with open(archive_path, "rb") as a, open(build_path, "rb") as b:
        return a.read() == b.read()


def check_contents(checks, version, build_dir, archives, work):
    """Unpacks every archive; returns {platform: its unpacked folder}."""
    with open(make_dist.CHANGELOG, encoding="utf-8") as f:
        changelog = f.read()
    os.makedirs(work, exist_ok=True)
    unpacked = {}
    archive_names = sorted(make_dist.archive_name(version, p) for p in PLATFORMS)
    checks.expect(sorted(archives) == sorted(archive_names + [make_dist.CHECKSUMS]),
                  f"the folder holds {sorted(archives)}, expected {archive_names} and {make_dist.CHECKSUMS}")
    sums = archives.get(make_dist.CHECKSUMS, b"").decode()
    listed = sorted(line.split("  ", 1)[1] for line in sums.splitlines() if "  " in line)
    checks.expect(listed == archive_names, f"SHA256SUMS lists {listed}, expected {archive_names}")
    for platform in PLATFORMS:
        name = make_dist.archive_name(version, platform)
        if name not in archives:
            continue
        digest = hashlib.sha256(archives[name]).hexdigest()
        checks.expect(f"{digest}  {name}" in sums.splitlines(), f"SHA256SUMS does not hold {name}'s checksum {digest}")
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(archives[name])
        folder = os.path.join(work, "unpacked-" + platform.name)
        shutil.rmtree(folder, ignore_errors=True)
        found, owners, dates = unpack(path, folder)
        top = f"gorak-{version}-{platform.name}"
        names, plugins = EXPECTED[platform.name]
        expected = sorted([top + "/"] + [f"{top}/{n}" for n in names])
        checks.expect(found == expected, f"{name} holds {sorted(set(found) - set(expected))} besides the expected "
                                         f"files and lacks {sorted(set(expected) - set(found))}")
        checks.expect(len(dates) == 1, f"{name}: its entries carry {len(dates)} dates")
        checks.expect(owners <= {(0, 0, "", "")}, f"{name}: owners {owners}")
        inside = os.path.join(folder, top)
        for plugin, built in plugins.items():
            checks.expect(os.path.exists(os.path.join(inside, plugin))
                          and same_tree(os.path.join(inside, plugin), os.path.join(build_dir, built)),
                          f"{name}: {plugin} is not the build's {built}")
        texts = {}
        for text in TEXTS:
            with open(os.path.join(inside, text), "rb") as f:
                texts[text] = f.read().decode()
        newline = "\r\n" if platform.windows else "\n"
        checks.expect(texts["CHANGELOG.txt"] == changelog.replace("\n", newline), f"{name}: CHANGELOG.txt is not CHANGELOG.md")
        guide = texts["INSTALL.txt"]
        unnamed = [n for n in names if "/" not in n.rstrip("/") and n.rstrip("/") not in guide]
        checks.expect(not unnamed, f"{name}: INSTALL.txt does not name {unnamed}")
        checks.expect(guide.startswith(f"Gorak {version} for "), f"{name}: INSTALL.txt begins {guide[:40]!r}")
        if platform.windows:
            line_ends = "\n" not in guide.replace("\r\n", "")
        else:
            line_ends = "\r" not in guide
        checks.expect(line_ends, f"{name}: INSTALL.txt's lines do not end as {platform.name} expects")
        day = sorted(dates)[0]
        day = time.strftime("%Y-%m-%d %H:%M", time.gmtime(day) if isinstance(day, int) else day + (0, 0, 0))
        print(f"{name}: {len(archives[name])} bytes, {len(found)} entries, all dated {day}")
        unpacked[platform.name] = inside
    return unpacked


def check_loading(checks, version, build_dir, host, lv2_host, unpacked, work):
    linux = unpacked.get("linux-x86_64")
    if not linux:
        return
    plugin = os.path.join(linux, "Gorak.so")
    native = run([host, "info", plugin, "--json"])
    info = json.loads(native)
    checks.expect(len(info["parameters"]) == 62 and len(info["programs"]) == 64,
                  f"gorak-host info of the unpacked Gorak.so: {len(info['parameters'])} parameters, "
                  f"{len(info['programs'])} programs")
    print(f"Gorak.so loads through gorak-host info: {len(info['parameters'])} parameters, {len(info['programs'])} programs")

    bundle = os.path.join(linux, "Gorak.lv2")
    vst_wav, lv2_wav = os.path.join(work, "vst.wav"), os.path.join(work, "lv2.wav")
    run([host, "render", plugin, "--out", vst_wav] + NOTES)
    run([lv2_host, "render", bundle, "--out", lv2_wav] + NOTES)
    with open(vst_wav, "rb") as a, open(lv2_wav, "rb") as b:
        checks.expect(a.read() == b.read(), "the unpacked LV2 bundle's render through gorak-lv2-host differs from "
                                            "the unpacked Gorak.so's through gorak-host")
    ui = ctypes.CDLL(os.path.join(bundle, "Gorak-ui.so"))
    ui.lv2ui_descriptor.restype = ctypes.c_void_p
    checks.expect(ui.lv2ui_descriptor(0) is not None, "the unpacked Gorak-ui.so gives no UI descriptor")
    print("Gorak.lv2 loads through gorak-lv2-host (its render is the .so's, bit for bit) and its UI library "
          "gives its descriptor")

    prefix = make_prefix()
    try:
        for platform in (p for p in PLATFORMS if p.windows and p.name in unpacked):
            dll = os.path.join(unpacked[platform.name], "Gorak.dll")
            windows = run(["wine", os.path.join(build_dir, HOST_EXE[platform.name]), "info", dll, "--json"])
            checks.expect(windows == native, f"{platform.name}: info --json of the unpacked Gorak.dll under Wine "
                                             "differs from the unpacked Gorak.so's")
            print(f"{platform.name}: Gorak.dll loads under Wine through gorak-host.exe info; "
                  f"{'the same' if windows == native else 'not the same'} info as Gorak.so")
    finally:
        remove_prefix(prefix)


def perturbed_copy(build_dir, copy):
    """The build's plug-ins in another folder, dated now, with other modes and, as root, owners."""
    shutil.rmtree(copy, ignore_errors=True)
    for _, plugins in EXPECTED.values():
        for built in plugins.values():
            source, target = os.path.join(build_dir, built), os.path.join(copy, built)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if os.path.isdir(source):
                shutil.copytree(source, target, copy_function=shutil.copyfile)
            else:
                shutil.copyfile(source, target)
    for where, folders, files in os.walk(copy):
        for name in files:
            path = os.path.join(where, name)
            executable = os.access(os.path.join(build_dir, os.path.relpath(path, copy)), os.X_OK)
            os.chmod(path, 0o700 if executable else 0o600)
            if os.getuid() == 0:
                os.chown(path, 65534, 65534)
        os.chmod(where, 0o700)
    os.utime(copy)


def main():
    version, build_dir, host, lv2_host, work = sys.argv[1:6]
    if not os.path.exists(os.path.join(build_dir, HOST_EXE["windows-x64"])):
        print("the Windows build is not configured: skipped")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    checks = Checks()
    try:
        archives = pack(version, build_dir, os.path.join(work, "dist"))
        unpacked = check_contents(checks, version, build_dir, archives, os.path.join(work, "packed"))
        check_loading(checks, version, build_dir, host, lv2_host, unpacked, work)

        copy = os.path.join(work, "perturbed-build")
        perturbed_copy(build_dir, copy)
        again = pack(version, copy, os.path.join(work, "dist-again"))
        differing = sorted(name for name in archives if again.get(name) != archives[name])
        checks.expect(not differing and sorted(again) == sorted(archives),
                      f"packed from the copy with other dates, modes and owners, these differ: {differing}")
        print(f"packed again from a copy dated now with modes 700/600{' and owner 65534' if os.getuid() == 0 else ''}: "
              f"{'the same bytes' if not differing else 'different bytes'}")

        dist = os.environ.get("GORAK_DIST_DIR")
        if dist:
            made = read_folder(dist)
            check_contents(checks, version, build_dir, made, os.path.join(work, "from-dist"))
            differing = sorted(name for name in archives if made.get(name) != archives[name])
            checks.expect(not differing, f"{dist} differs from the archives packed from this build: {differing}")
            print(f"{dist}: {'the same bytes as' if not differing else 'differs from'} the archives packed from this "
                  f"build")
        else:
            print("GORAK_DIST_DIR is not set: the archives of ./build.sh dist are not compared")
    except (RuntimeError, OSError, subprocess.SubprocessError, ValueError, KeyError) as error:
        checks.failures.append(f"{type(error).__name__}: {error}")
    for failure in checks.failures:
        print("FAIL:", failure)
    if not checks.failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
