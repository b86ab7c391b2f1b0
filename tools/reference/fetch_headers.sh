#!/usr/bin/env bash
# Fetches published interface headers from a Debian source package, for the tests that compare
# Gorak's own binary-interface layers with them; nothing of them goes into the plug-ins.
#
#   tools/reference/fetch_headers.sh PACKAGE FOLDER DESTINATION
#
# FOLDER is the path inside the package's source archive, with its top folder as a pattern
# ("Ardour-*/libs/vst3/pluginterfaces"). The archive comes through apt-get, which checks it
# against the signed index of the suite, and is kept in DESTINATION/downloads; FOLDER is
# unpacked into DESTINATION/PACKAGE. A DESTINATION that already holds it is left as it is.
# apt-get needs a deb-src entry for the machine's suite: as root the script adds one (with the
# URIs and keyring of the machine's own entry for the suite) and updates the lists; as another
# user it says what to run.
set -euo pipefail

package="$1" folder="$2" destination="$3"
unpacked="$destination/$package"
if [ -n "$(find "$unpacked" -mindepth 1 -maxdepth 1 2>/dev/null | head -1)" ]; then
  exit 0
fi

if ! apt-cache showsrc "$package" 2>/dev/null | grep -q '^Package:'; then
  # shellcheck disable=SC1091
  suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  entry=/etc/apt/sources.list.d/gorak-deb-src.sources
  uri=http://deb.debian.org/debian
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    found="$(awk -v suite="$suite" '
      /^URIs:/ { uri = $2 } /^Signed-By:/ { key = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) hit = 1 }
      /^$/ { if (hit && uri) { print uri, key; printed = 1; exit } hit = 0; uri = ""; key = "" }
      END { if (!printed && hit && uri) print uri, key }' /etc/apt/sources.list.d/debian.sources)"
    if [ -n "$found" ]; then
      read -r uri found_keyring <<< "$found"
      keyring="${found_keyring:-$keyring}"
    fi
  fi
  source_entry="Types: deb-src\nURIs: $uri\nSuites: $suite\nComponents: main\nSigned-By: $keyring\n"
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get knows no source package $package: add a deb-src entry for $suite, as root:" >&2
    echo "  printf '$source_entry' > $entry && apt-get update" >&2
    exit 1
  fi
  printf "$source_entry" > "$entry"
  apt-get -o DPkg::Lock::Timeout=900 update
fi

downloads="$destination/downloads"
mkdir -p "$downloads"
if ! ls "$downloads/${package}_"*.orig.tar.* > /dev/null 2>&1; then
  (cd "$downloads" && apt-get source --download-only "$package")
fi
archive="$(ls "$downloads/${package}_"*.orig.tar.* | head -1)"

partial="$unpacked.partial"
rm -rf "$partial"
mkdir -p "$partial"
tar -xf "$archive" -C "$partial" --wildcards "$folder/*"
rm -rf "$unpacked"
mv "$partial" "$unpacked"
echo "Reference headers of $package in $unpacked"
