#!/usr/bin/env bash
# Gorak's entry points on a Debian 12 machine:
#   ./build.sh demo       builds the Linux plug-ins and renders a demo phrase through Gorak.so to demo.wav
#   ./build.sh test       builds everything (Linux, Windows cross builds, sanitizer builds) and runs all tests
#   ./build.sh plugins    builds the release plug-ins of every platform, without the tests, in build/plugins
#   ./build.sh dist       builds them and packs the release archives into dist/
#   ./build.sh install    builds the Linux plug-ins and copies them into your own plug-in folders (~/.vst, ~/.lv2)
#   ./build.sh uninstall  removes what install copied
# Each installs the Debian packages it needs, then runs workflow presets of CMakePresets.json,
# which also work by themselves (cmake --workflow --preset asan).
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-}"
case "$mode" in
  demo | test | plugins | dist | install | uninstall) ;;
  *) echo "usage: $0 demo|test|plugins|dist|install|uninstall" >&2; exit 2 ;;
esac

build_packages=(cmake ninja-build g++ pkg-config libx11-dev libxext-dev libxtst-dev lv2-dev)
windows_packages=(g++-mingw-w64-x86-64 g++-mingw-w64-i686)
# wine32:i386 runs the 32-bit Windows build; it needs the i386 architecture, added below.
test_packages=(libgtest-dev libbenchmark-dev wine wine64 wine32:i386
               fonts-wine xvfb xauth x11-utils python3 python3-pil fonts-dejavu-core ardour
               python3-numpy python3-scipy liblilv-dev lilv-utils sordi)
# sox reads the rendered files back; openttd-openmsx ships real-world MIDI files (about 100 kB).
test_packages+=(sox openttd-openmsx)
# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzzing host.
test_packages+=(clang libclang-rt-dev)
# The README's commands run in a scratch copy of the tree's tracked files, listed by git; its
# recipe for playing live runs Gorak in jalv on a JACK server of its own.
test_packages+=(git jackd2 jalv)
# The release archives and the installer are Python programs.
case "$mode" in
  demo) packages=("${build_packages[@]}") ;;
  plugins) packages=("${build_packages[@]}" "${windows_packages[@]}") ;;
  dist) packages=("${build_packages[@]}" "${windows_packages[@]}" python3) ;;
  install) packages=("${build_packages[@]}" python3) ;;
  uninstall) packages=(python3) ;;
  test) packages=("${build_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
    fi
    apt-get update
    # The i386 packages go in after the others, as Wine's 32-bit part is installed on a machine
    # that has the 64-bit one.
    native=() foreign=()
    for package in "${missing[@]}"; do
      if [[ "$package" == *:i386 ]]; then foreign+=("$package"); else native+=("$package"); fi
    done
    for group in native foreign; do
      declare -n list="$group"
      if [ ${#list[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${list[@]}"
      fi
    done
  else
    echo "Gorak needs these Debian packages; install them with:" >&2
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    fi
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

# The workflow presets build and run the tests with this many jobs.
jobs="$(nproc)"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"

case "$mode" in
  demo)
    cmake --workflow --preset demo
    build/release/out/gorak-host render build/release/out/Gorak.so \
      --midi tools/demo/demo.mid --out demo.wav
    cat <<EOF

Rendered demo.wav through build/release/out/Gorak.so.
The Linux plug-ins are in build/release/out: Gorak.so (VST 2) and lv2/Gorak.lv2 (LV2, a folder).
To play them in your hosts, copy them into your plug-in folders:
  mkdir -p ~/.vst && cp build/release/out/Gorak.so ~/.vst/
  mkdir -p ~/.lv2 && cp -r build/release/out/lv2/Gorak.lv2 ~/.lv2/
or let ./build.sh install build and copy them (./build.sh uninstall removes exactly what it copied).
./build.sh plugins builds the Windows DLLs too, ./build.sh dist the archives to hand out; README.md
says more under "Installing the plug-in".
EOF
    ;;
  plugins)
    cmake --workflow --preset plugins
    echo
    echo "The plug-ins, release-built and stripped, in build/plugins:"
    for platform in "Linux x86-64:out" "Windows x64:windows/out" "Windows x86 (32-bit):windows32/out"; do
      folder="${platform#*:}"
      (shopt -s nullglob; cd "build/plugins/$folder" && files=(Gorak.* */Gorak.*) &&
        printf '  %-21s %s\n' "${platform%%:*}" "${files[*]/#/$folder/}")
    done
    echo "./build.sh install copies the Linux ones into ~/.vst and ~/.lv2; README.md says where the others go."
    ;;
  dist)
    cmake --workflow --preset dist
    ;;
  install)
    cmake --workflow --preset linux-plugins
    python3 -B tools/release/install_plugins.py install build/plugins
    ;;
  uninstall)
    python3 -B tools/release/install_plugins.py uninstall
    ;;
  test)
    # Release with both Windows builds, ASan/UBSan, the cross-thread tests under ThreadSanitizer
    # and the fuzzing host's stored cases and short campaigns; each preset's test run fails when
    # it finds no tests.
    for preset in release asan tsan fuzz; do
      cmake --workflow --preset "$preset"
    done
    ;;
esac
