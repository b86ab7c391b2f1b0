#!/usr/bin/env bash
# Takes a folder of reference headers out of a Debian source package, for the tests that compare
# Gorak's own binary-interface layers with them:
#
#   tools/reference/fetch_reference_headers.sh PACKAGE FOLDER DESTINATION
#   tools/reference/fetch_reference_headers.sh qtractor src/clap/include build/reference/qtractor
#
# leaves FOLDER of the package's upstream source under DESTINATION (here
# build/reference/qtractor/src/clap/include). The package's .orig tarball comes from apt-get
# source --download-only, which needs a deb-src entry for the machine's suite: as root the script
# adds one (/etc/apt/sources.list.d/gorak-deb-src.sources) when apt has none and updates the
# lists; as another user it says what to add. A DESTINATION that already holds the folder is left
# as it is. The headers are read by tests only; nothing of them goes into the tree.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PACKAGE FOLDER DESTINATION" >&2
  exit 2
fi
package="$1" folder="$2" destination="$3"

if [ -d "$destination/$folder" ]; then
  exit 0
fi

download="$(mktemp -d)"
trap 'rm -rf "$download"' EXIT

fetch() {
  (cd "$download" && apt-get source --download-only "$package" > "$download/apt.log" 2>&1)
}

if ! fetch; then
  if ! grep -q "deb-src" "$download/apt.log"; then
    cat "$download/apt.log" >&2
    exit 1
  fi
  suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get source needs a deb-src entry for $suite; as root, add one and update:" >&2
    echo "  printf 'Types: deb-src\\nURIs: http://deb.debian.org/debian\\nSuites: $suite\\nComponents: main\\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\\n' > /etc/apt/sources.list.d/gorak-deb-src.sources && apt-get update" >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$suite" > /etc/apt/sources.list.d/gorak-deb-src.sources
  apt-get -o DPkg::Lock::Timeout=900 update > /dev/null
  fetch || { cat "$download/apt.log" >&2; exit 1; }
fi

tarball="$(find "$download" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)"
if [ -z "$tarball" ]; then
  echo "apt-get source $package gave no .orig tarball:" >&2
  ls "$download" >&2
  exit 1
fi

# The tarball's top folder is the package and its version (qtractor-0.9.31/); the folder comes
# out without it, through a folder beside the destination that replaces it whole.
mkdir -p "$(dirname "$destination")"
unpacked="$(mktemp -d "$(dirname "$destination")/.reference-XXXXXX")"
chmod 755 "$unpacked"
tar -xf "$tarball" -C "$unpacked" --strip-components=1 --wildcards "*/$folder"
if [ ! -d "$unpacked/$folder" ]; then
  echo "$(basename "$tarball") holds no $folder" >&2
  rm -rf "$unpacked"
  exit 1
fi
rm -rf "$destination"
mv "$unpacked" "$destination"
echo "reference headers: $destination/$folder (from $(basename "$tarball"))"
