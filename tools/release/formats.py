"""What a release ships: the plug-in formats, one row each, and the platforms they are built for.
make_dist.py packs the archives from these rows and install_plugins.py installs the Linux column;
the CMake target gorak_plugins builds the files they name.
"""
from typing import NamedTuple, Optional


class Platform(NamedTuple):
    name: str          # in the archive's name: gorak-VERSION-NAME
    windows: bool
    build_folder: str  # where a build tree keeps this platform's plug-ins
    archive: str       # the archive's suffix
    guide: str         # the install guide's text, in this folder
    guide_words: dict  # what the guide's @WORDS@ stand for on this platform, besides @VERSION@


PLATFORMS = (
    Platform("linux-x86_64", False, "out", ".tar.gz", "INSTALL-linux.txt", {}),
    Platform("windows-x64", True, "windows/out", ".zip", "INSTALL-windows.txt",
             {"ARCHITECTURE": "x64 (64-bit)", "HOST": "64-bit", "PROGRAM_FILES": "C:\\Program Files",
              "OTHER_HOST": "32-bit", "OTHER_ARCHIVE": "gorak-@VERSION@-windows-x86.zip"}),
    Platform("windows-x86", True, "windows32/out", ".zip", "INSTALL-windows.txt",
             {"ARCHITECTURE": "x86 (32-bit)", "HOST": "32-bit", "PROGRAM_FILES": "C:\\Program Files (x86)",
              "OTHER_HOST": "64-bit", "OTHER_ARCHIVE": "gorak-@VERSION@-windows-x64.zip"}),
)


class Format(NamedTuple):
    name: str                     # as the installer's messages name it
    linux: Optional[str]          # the file or bundle folder in a Linux build's out/ folder
    windows: Optional[str]        # the same in each Windows build's out/ folder, 64-bit and 32-bit
    linux_folder: Optional[str]   # the folder in the home that ./build.sh install copies it into

    def built_file(self, platform):
        return self.windows if platform.windows else self.linux


# Each file or bundle goes into the top folder of its platform's archive under its own name.
FORMATS = (
    Format("VST 2", linux="Gorak.so", windows="Gorak.dll", linux_folder=".vst"),
    Format("LV2", linux="lv2/Gorak.lv2", windows=None, linux_folder=".lv2"),
)
