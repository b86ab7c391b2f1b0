#!/usr/bin/env python3
"""Installs the Linux plug-ins of a build tree into the user's own plug-in folders (the Linux
column of formats.FORMATS: ~/.vst, ~/.lv2, ...), and removes them again.

    install_plugins.py install BUILD_DIR
    install_plugins.py uninstall

install says what it copies where and keeps a record of every file it copied and every folder it
made, in $XDG_DATA_HOME/gorak/installed-files (~/.local/share/gorak/ by default). uninstall
removes exactly those files, then those folders where they are empty, then the record. A plug-in
file is replaced by a new one under a temporary name and renamed into place, so that a host
that has the old one loaded keeps running, and the new file is dated now, so that hosts that
cache their scans look at it again. A file of an earlier installation that the new one no longer
has (a bundle's file that went away) is removed.

uninstall takes from the record only the paths of Gorak's own plug-ins in the home's plug-in
folders (and those folders and the record's own, when empty): a record changed by hand cannot make
it remove anything else.
"""
import os
import shutil
import stat
import sys

from formats import FORMATS

RECORD_NAME = "installed-files"


class InstallError(Exception):
    pass


def home():
    return os.path.expanduser("~")


def record_folder():
    data_home = os.environ.get("XDG_DATA_HOME", "")
    if not os.path.isabs(data_home):
        data_home = os.path.join(home(), ".local", "share")
    return os.path.join(data_home, "gorak")


def shown(path):
    """A path as the messages show it: under the home folder as ~/..."""
    relative = os.path.relpath(path, home())
    return path if relative.startswith("..") else os.path.join("~", relative)


class Record:
    """The files an installation copied and the folders it made, as paths below the home folder."""

    def __init__(self):
        self.path = os.path.join(record_folder(), RECORD_NAME)
        self.files, self.folders = [], []
        try:
            with open(self.path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            self.exists = False
            return
        self.exists = True
        for line in lines:
            kind, _, path = line.partition(" ")
            if kind == "file" and path not in self.files:
                self.files.append(path)
            elif kind == "folder" and path not in self.folders:
                self.folders.append(path)

    def save(self):
        lines = [f"folder {path}" for path in self.folders] + [f"file {path}" for path in self.files]
        partial = self.path + ".partial"
        with open(partial, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))
        os.replace(partial, self.path)


def below_home(path):
    return os.path.relpath(path, home())


def make_folders(folder, record, made):
    """Makes folder and its missing parents, recording those below the home folder."""
    missing = []
    while not os.path.isdir(folder):
        missing.append(folder)
        folder = os.path.dirname(folder)
    for folder in reversed(missing):
        os.mkdir(folder)
        relative = below_home(folder)
        if not relative.startswith(".."):
            if relative not in record.folders:
                record.folders.append(relative)
            made.append(folder)


def copy_file(source, target):
    """Copies source to target under a temporary name, then renames it into place."""
    partial = os.path.join(os.path.dirname(target), f".{os.path.basename(target)}.gorak-partial")
    shutil.copyfile(source, partial)
    os.chmod(partial, 0o755 if os.stat(source).st_mode & 0o111 else 0o644)
    os.replace(partial, target)


def files_of(source):
    """(path inside source, full path) of every file of a bundle folder, or of a single file."""
    if not os.path.isdir(source):
        return [("", source)]
    found = []
    for folder, folders, files in os.walk(source):
        folders.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            found.append((os.path.relpath(path, source), path))
    return found


def project_version(build_dir):
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("CMAKE_PROJECT_VERSION:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return "(of unknown version)"


def install(build_dir):
    out = os.path.join(build_dir, "out")
    plugins = [(plugin_format, os.path.join(out, plugin_format.linux)) for plugin_format in FORMATS
               if plugin_format.linux and plugin_format.linux_folder]
    missing = [source for _, source in plugins if not os.path.exists(source)]
    if missing:
        raise InstallError(f"{', '.join(missing)} not built: build the target gorak_plugins first")
    record = Record()
    earlier = set(record.files)
    made = []
    make_folders(record_folder(), record, made)
    print(f"Installing Gorak {project_version(build_dir)} into {home()}:")
    for plugin_format, source in plugins:
        target = os.path.join(home(), plugin_format.linux_folder, os.path.basename(source))
        copied = 0
        for inside, path in files_of(source):
            destination = os.path.join(target, inside) if inside else target
            make_folders(os.path.dirname(destination), record, made)
            copy_file(path, destination)
            relative = below_home(destination)
            earlier.discard(relative)
            if relative not in record.files:
                record.files.append(relative)
            copied += 1
        what = f"{copied} files" if os.path.isdir(source) else "1 file"
        print(f"  {plugin_format.name + ':':7} {source} -> {shown(target)} ({what})")
    for relative in sorted(earlier):
        path = os.path.join(home(), relative)
        if is_ours(relative) and os.path.isfile(path) and not os.path.islink(path):
            os.remove(path)
            print(f"  removed {shown(path)}, which the earlier installation had and this one has not")
        record.files.remove(relative)
    record.save()
    if made:
        print("Made the folders " + ", ".join(shown(folder) for folder in made) + ".")
    print(f"The record of what was installed is {shown(record.path)}: ./build.sh uninstall removes exactly that.")
    print("Let your hosts rescan their plug-ins. Hosts that do not look in ~/.vst (Debian's Ardour 7 among them)\n"
          "need it added to their VST folders, or LXVST_PATH=~/.vst; LV2 hosts find ~/.lv2 by themselves.")


def is_ours(relative, folder=False):
    """Whether a path from the record is one an installation makes: a plug-in of formats.FORMATS
    in its folder (a file, or a bundle with what it holds), or, for a folder, the plug-in folder
    itself or the record's own folder and those above it."""
    parts = relative.split(os.sep)
    if os.path.isabs(relative) or any(part in ("", ".", "..") for part in parts):
        return False
    plugins = [(plugin_format.linux_folder, os.path.join(plugin_format.linux_folder,
                                                         os.path.basename(plugin_format.linux)))
               for plugin_format in FORMATS if plugin_format.linux and plugin_format.linux_folder]
    if any(relative == plugin or relative.startswith(plugin + os.sep) for _, plugin in plugins):
        return True
    if not folder:
        return False
    record_relative = below_home(record_folder())
    made_for_record = set()
    while record_relative and not record_relative.startswith(".."):
        made_for_record.add(record_relative)
        record_relative = os.path.dirname(record_relative)
    return relative in made_for_record or any(relative == plugin_folder for plugin_folder, _ in plugins)


def uninstall():
    record = Record()
    if not record.exists:
        print(f"Nothing to remove: there is no record of an installation ({shown(record.path)}).")
        return
    refused = [path for path in record.files if not is_ours(path)] + \
              [path for path in record.folders if not is_ours(path, folder=True)]
    if refused:
        raise InstallError(f"{shown(record.path)} names paths that are not Gorak's plug-ins, which uninstall does "
                           f"not touch: {', '.join(refused)}; nothing was removed")
    print(f"Removing Gorak from {home()}:")
    record_file = below_home(record.path)
    for relative in record.files:
        path = os.path.join(home(), relative)
        if os.path.lexists(path) and not stat.S_ISDIR(os.lstat(path).st_mode):
            os.remove(path)
            print(f"  removed {shown(path)}")
    if os.path.lexists(record.path) and record_file not in record.files:
        os.remove(record.path)
    kept = []
    # Deepest first, so that a bundle's folders go before the folder that holds the bundle.
    for relative in sorted(record.folders, key=lambda path: path.count(os.sep), reverse=True):
        path = os.path.join(home(), relative)
        if not os.path.isdir(path) or os.path.islink(path):
            continue
        if os.listdir(path):
            kept.append(shown(path))
        else:
            os.rmdir(path)
            print(f"  removed the folder {shown(path)}")
    if kept:
        print("Kept the folders " + ", ".join(kept) + ": they hold files of their own.")


def main(argv):
    command = argv[0] if argv else ""
    if not ((command == "install" and len(argv) == 2) or (command == "uninstall" and len(argv) == 1)):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    try:
        if command == "install":
            install(argv[1])
        else:
            uninstall()
    except (InstallError, OSError) as error:
        print(f"install_plugins.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
