#!/usr/bin/env python3
"""./build.sh install and uninstall in a scratch home folder that already holds files of its own:
install_plugins.py (what both run after building) copies this build's Linux plug-ins into
~/.vst and ~/.lv2 and says so; Ardour's headless test (tests/ardour/check_ardour.py --installed)
finds both plug-ins there and passes; a second install over the first changes nothing;
uninstall leaves the home exactly as it was; and an uninstall whose record names a file outside
the plug-in folders removes nothing.

    check_install.py BUILD_DIR GORAK_HOST DEMO_MID WORK_DIRECTORY

Without Ardour its part is skipped, and so is the test (exit 77) once the rest has passed.
"""
import hashlib
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.normpath(os.path.join(HERE, "..", ".."))
INSTALLER = os.path.join(REPOSITORY, "tools", "release", "install_plugins.py")
CHECK_ARDOUR = os.path.join(REPOSITORY, "tests", "ardour", "check_ardour.py")
SKIPPED = 77
# The home's own files before the installation: another plug-in's notes in ~/.vst, which must
# stay, and a program's settings.
OWN_FILES = {".vst/notes.txt": b"my other plug-ins\n", ".config/some-program/settings.ini": b"[a]\nb=1\n"}
RECORD = ".local/share/gorak/installed-files"


def snapshot(home):
    """Every path below home with its kind and, for files, mode and content."""
    found = {}
    for where, folders, files in os.walk(home):
        for name in folders:
            found[os.path.relpath(os.path.join(where, name), home)] = "folder"
        for name in files:
            path = os.path.join(where, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, home)] = (oct(os.stat(path).st_mode), hashlib.sha256(f.read()).hexdigest())
    return found


def run_installer(arguments, home):
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env["HOME"] = home
    result = subprocess.run([sys.executable, "-B", INSTALLER] + arguments, env=env, capture_output=True, text=True,
                            timeout=120)
    for line in (result.stdout + result.stderr).splitlines():
        print("    " + line)
    return result


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


def same_files(a, b):
    with open(a, "rb") as f, open(b, "rb") as g:
        return f.read() == g.read()


def main():
    build_dir, host, demo, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    for name, data in OWN_FILES.items():
        os.makedirs(os.path.dirname(os.path.join(home, name)), exist_ok=True)
        with open(os.path.join(home, name), "wb") as f:
            f.write(data)
    before = snapshot(home)
    failures = []

    print("install:")
    result = run_installer(["install", build_dir], home)
    if result.returncode != 0:
        failures.append(f"install: exit {result.returncode}")
    installed = {"Gorak.so": ".vst/Gorak.so", "lv2/Gorak.lv2": ".lv2/Gorak.lv2"}
    for built, where in installed.items():
        if f"~/{where}" not in result.stdout:
            failures.append(f"install does not say that it copied {built} to ~/{where}")
    source_bundle = os.path.join(build_dir, "out", "lv2", "Gorak.lv2")
    pairs = [(os.path.join(build_dir, "out", "Gorak.so"), os.path.join(home, ".vst", "Gorak.so"))]
    pairs += [(os.path.join(source_bundle, name), os.path.join(home, ".lv2", "Gorak.lv2", name))
              for name in sorted(os.listdir(source_bundle))]
    for source, copy in pairs:
        if not os.path.isfile(copy) or not same_files(source, copy):
            failures.append(f"{copy} is not a copy of {source}")
    if sorted(os.listdir(os.path.join(home, ".lv2", "Gorak.lv2"))) != sorted(os.listdir(source_bundle)):
        failures.append("the installed Gorak.lv2 holds other files than the built one")

    ardour_ran = shutil.which(os.environ.get("ARDOUR_LUA", "ardour7-lua")) is not None
    if not failures and ardour_ran:
        for label, options in (("VST 2", []), ("LV2", ["--lv2", os.path.join(home, ".lv2", "Gorak.lv2")])):
            print(f"Ardour's test with the installed {label} plug-in:")
            ardour = subprocess.run([sys.executable, "-B", CHECK_ARDOUR, os.path.join(home, ".vst", "Gorak.so"), host,
                                     demo, os.path.join(work, f"ardour-{label.replace(' ', '')}")]
                                    + options + ["--installed"], capture_output=True, text=True, timeout=1800)
            for line in ardour.stdout.splitlines():
                print("    " + line)
            if ardour.returncode != 0:
                failures.append(f"Ardour's test with the installed {label} plug-in: exit {ardour.returncode}")
    elif not ardour_ran:
        print("ardour7-lua is not installed: Ardour's part is skipped")

    print("install again, over the first:")
    record_before = read_text(os.path.join(home, RECORD))
    if run_installer(["install", build_dir], home).returncode != 0:
        failures.append("the second install failed")
    elif read_text(os.path.join(home, RECORD)) != record_before:
        failures.append("the second install changed the record")

    print("uninstall:")
    if run_installer(["uninstall"], home).returncode != 0:
        failures.append("uninstall failed")
    after = snapshot(home)
    if after != before:
        failures.append(f"after uninstall the home differs: now there are {sorted(set(after) - set(before))}, "
                        f"gone are {sorted(set(before) - set(after))}, changed are "
                        f"{sorted(k for k in before if k in after and before[k] != after[k])}")

    print("uninstall with a record that names a file of the home's own:")
    os.makedirs(os.path.dirname(os.path.join(home, RECORD)))
    with open(os.path.join(home, RECORD), "w") as f:
        f.write("file .vst/notes.txt\nfile .config/some-program/settings.ini\n")
    result = run_installer(["uninstall"], home)
    if result.returncode == 0 or not os.path.exists(os.path.join(home, ".config/some-program/settings.ini")) \
            or not os.path.exists(os.path.join(home, ".vst/notes.txt")):
        failures.append(f"uninstall took a file outside the plug-in folders from its record (exit {result.returncode})")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        print(f"the home is kept in {home}")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    if not ardour_ran:
        return SKIPPED
    print("install, Ardour finding both plug-ins in the home, and uninstall: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
