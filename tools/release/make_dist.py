#!/usr/bin/env python3
"""Packs the release archives from a build tree's plug-ins: one archive per platform in
formats.PLATFORMS, each a folder gorak-VERSION-PLATFORM holding that platform's plug-ins
(formats.FORMATS), its install guide INSTALL.txt and the changelog CHANGELOG.txt, and SHA256SUMS
beside them. Older archives in OUTPUT_DIR are replaced.

    make_dist.py VERSION BUILD_DIR OUTPUT_DIR

The archives are reproducible: the same plug-in files give the same bytes, whenever, wherever and
by whoever they are packed. Entries come in a fixed order, owned by user and group 0, with modes
755 (folders and programs) or 644, dated the release's day in CHANGELOG.md (midnight UTC), and
compressed at a fixed level without time stamps or file names in the gzip header.
"""
import calendar
import gzip
import hashlib
import io
import os
import re
import sys
import tarfile
import zipfile
from typing import NamedTuple, Optional

from formats import FORMATS, PLATFORMS

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.normpath(os.path.join(HERE, "..", ".."))
CHANGELOG = os.path.join(REPOSITORY, "CHANGELOG.md")
CHECKSUMS = "SHA256SUMS"
# The head of the changelog's newest entry: "## 1.2.3 — 2027-01-04".
RELEASE_HEADING = re.compile(r"^## (\S+) — (\d{4})-(\d{2})-(\d{2})\s*$", re.MULTILINE)


class Entry(NamedTuple):
    name: str              # its path in the archive, "/"-separated
    data: Optional[bytes]  # None for a folder
    mode: int


class ReleaseError(Exception):
    pass


def newest_release(changelog_text):
    """(version, (year, month, day)) of the changelog's first release heading."""
    found = RELEASE_HEADING.search(changelog_text)
    if not found:
        raise ReleaseError(f"{CHANGELOG} has no release heading like '## 1.0.0 — 2027-01-04'")
    return found.group(1), tuple(int(part) for part in found.group(2, 3, 4))


def archive_name(version, platform):
    return f"gorak-{version}-{platform.name}{platform.archive}"


def install_guide(version, platform):
    with open(os.path.join(HERE, platform.guide), encoding="utf-8") as f:
        text = f.read()
    for word, meaning in platform.guide_words.items():
        text = text.replace(f"@{word}@", meaning)
    text = text.replace("@VERSION@", version)
    title = text.split("\n", 1)[0]
    text = text.replace("@UNDERLINE@", "=" * len(title))
    left = re.findall(r"@[A-Z_]+@", text)
    if left:
        raise ReleaseError(f"{platform.guide}: no meaning for {', '.join(sorted(set(left)))} on {platform.name}")
    return text


def text_for(platform, text):
    """Windows programs expect a text file's lines to end in CR LF."""
    return (text.replace("\n", "\r\n") if platform.windows else text).encode("utf-8")


def file_entry(name, path):
    with open(path, "rb") as f:
        data = f.read()
    return Entry(name, data, 0o755 if os.stat(path).st_mode & 0o111 else 0o644)


def plugin_entries(top, source):
    """A plug-in file, or a bundle folder with everything in it, in name order."""
    name = f"{top}/{os.path.basename(source)}"
    if not os.path.isdir(source):
        return [file_entry(name, source)]
    entries = [Entry(name, None, 0o755)]
    for folder, folders, files in os.walk(source):
        folders.sort()
        inside = os.path.relpath(folder, source).replace(os.sep, "/")
        prefix = name if inside == "." else f"{name}/{inside}"
        if inside != ".":
            entries.append(Entry(prefix, None, 0o755))
        entries += [file_entry(f"{prefix}/{file}", os.path.join(folder, file)) for file in sorted(files)]
    return entries


def archive_entries(version, platform, build_dir, changelog_text):
    top = f"gorak-{version}-{platform.name}"
    entries = [Entry(top, None, 0o755)]
    for plugin_format in FORMATS:
        built = plugin_format.built_file(platform)
        if built is None:
            continue
        source = os.path.join(build_dir, platform.build_folder, built)
        if not os.path.exists(source):
            raise ReleaseError(f"{source} is missing: build the target plugins first")
        entries += plugin_entries(top, source)
    entries.append(Entry(f"{top}/INSTALL.txt", text_for(platform, install_guide(version, platform)), 0o644))
    entries.append(Entry(f"{top}/CHANGELOG.txt", text_for(platform, changelog_text), 0o644))
    return entries


def tar_gz(entries, mtime):
    packed = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=packed, compresslevel=9, mtime=0) as compressed:
        with tarfile.open(fileobj=compressed, mode="w", format=tarfile.USTAR_FORMAT) as archive:
            for entry in entries:
                info = tarfile.TarInfo(entry.name)
                info.mode, info.mtime, info.uid, info.gid, info.uname, info.gname = \
                    entry.mode, mtime, 0, 0, "", ""
                if entry.data is None:
                    info.type = tarfile.DIRTYPE
                    archive.addfile(info)
                else:
                    info.size = len(entry.data)
                    archive.addfile(info, io.BytesIO(entry.data))
    return packed.getvalue()


def zip_file(entries, date):
    packed = io.BytesIO()
    with zipfile.ZipFile(packed, "w") as archive:
        for entry in entries:
            folder = entry.data is None
            info = zipfile.ZipInfo(entry.name + ("/" if folder else ""), date_time=date + (0, 0, 0))
            info.create_system = 3  # Unix, so that the modes below count
            info.external_attr = ((0o040000 if folder else 0o100000) | entry.mode) << 16 | (0x10 if folder else 0)
            info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
            archive.writestr(info, b"" if folder else entry.data, compresslevel=9)
    return packed.getvalue()


def write_file(path, data):
    partial = os.path.join(os.path.dirname(path), f".{os.path.basename(path)}.partial")
    with open(partial, "wb") as f:
        f.write(data)
    os.replace(partial, path)


def pack(version, build_dir, output_dir):
    """Writes the archives and SHA256SUMS; returns [(archive name, its entries)]."""
    with open(CHANGELOG, encoding="utf-8") as f:
        changelog_text = f.read()
    newest, date = newest_release(changelog_text)
    if newest != version:
        raise ReleaseError(f"the project's version is {version}, but CHANGELOG.md begins with {newest}: "
                           f"give {version} its entry first")
    mtime = calendar.timegm(date + (0, 0, 0))
    os.makedirs(output_dir, exist_ok=True)
    made, sums = [], []
    for platform in PLATFORMS:
        entries = archive_entries(version, platform, build_dir, changelog_text)
        data = zip_file(entries, date) if platform.archive == ".zip" else tar_gz(entries, mtime)
        name = archive_name(version, platform)
        write_file(os.path.join(output_dir, name), data)
        made.append((name, entries))
        sums.append((name, hashlib.sha256(data).hexdigest()))
        for old in os.listdir(output_dir):
            if old != name and old.startswith("gorak-") and old.endswith(f"-{platform.name}{platform.archive}"):
                os.remove(os.path.join(output_dir, old))
                print(f"removed the older {old}")
    write_file(os.path.join(output_dir, CHECKSUMS), "".join(f"{digest}  {name}\n" for name, digest in sorted(sums)).encode())
    return made


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    version, build_dir, output_dir = argv
    try:
        made = pack(version, build_dir, output_dir)
    except (ReleaseError, OSError) as error:
        print(f"make_dist.py: {error}", file=sys.stderr)
        return 1
    for name, entries in made:
        size = os.path.getsize(os.path.join(output_dir, name))
        top = sorted({entry.name.split("/")[1] for entry in entries if "/" in entry.name})
        print(f"{os.path.join(output_dir, name)}  ({size / 1e6:.1f} MB): {', '.join(top)}")
    print(f"{os.path.join(output_dir, CHECKSUMS)}  (check with: cd {output_dir} && sha256sum -c {CHECKSUMS})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
