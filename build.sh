#!/usr/bin/env bash
# Gorak's two entry points on a Debian 12 machine:
#   ./build.sh demo   builds the plug-in and renders a demo phrase through Gorak.so to demo.wav
#   ./build.sh test   builds everything (Linux, Windows cross build, sanitizer builds) and runs all tests
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-}"
case "$mode" in
  demo | test) ;;
  *) echo "usage: $0 demo|test" >&2; exit 2 ;;
esac

build_packages=(cmake ninja-build g++ pkg-config libx11-dev libxext-dev libxtst-dev lv2-dev)
# wine32:i386 runs the 32-bit Windows build; it needs the i386 architecture, added below.
test_packages=(libgtest-dev libbenchmark-dev g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386
               fonts-wine xvfb xauth x11-utils python3 python3-pil fonts-dejavu-core ardour
               python3-numpy python3-scipy liblilv-dev lilv-utils sordi)
# sox reads the rendered files back; openttd-openmsx ships real-world MIDI files (about 100 kB).
test_packages+=(sox openttd-openmsx)
# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzzing host.
test_packages+=(clang libclang-rt-dev)
# The README's commands run in a scratch copy of the tree's tracked files, listed by git; its
# recipe for playing live runs Gorak in jalv on a JACK server of its own.
test_packages+=(git jackd2 jalv)
packages=("${build_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")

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

jobs="$(nproc)"

# Every configure names the options its mode needs, so that one mode never inherits another's
# cached choices (demo's GORAK_TESTS=OFF would otherwise leave test with no tests to run).
release_options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DGORAK_SANITIZE=)

if [ "$mode" = demo ]; then
  cmake -S . -B build/release "${release_options[@]}" -DGORAK_TESTS=OFF -DGORAK_WINDOWS=OFF
  cmake --build build/release -j "$jobs"
  build/release/out/gorak-host render build/release/out/Gorak.so \
    --midi tools/demo/demo.mid --out demo.wav
  echo "Rendered demo.wav through build/release/out/Gorak.so"
  exit 0
fi

# A test run that finds no tests fails instead of reporting success.
cmake -S . -B build/release "${release_options[@]}" -DGORAK_TESTS=ON -DGORAK_WINDOWS=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGORAK_SANITIZE=address,undefined,float-cast-overflow \
  -DGORAK_TESTS=ON -DGORAK_WINDOWS=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure --no-tests=error -j "$jobs"

# The cross-thread tests under ThreadSanitizer, the built plug-in on three threads among them;
# under Xvfb, so that its editor has a window to be clicked in.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGORAK_SANITIZE=thread -DGORAK_TESTS=ON -DGORAK_WINDOWS=OFF
cmake --build build/tsan -j "$jobs" --target gorak_tests
thread_tests="$(build/tsan/tests/gorak_tests --gtest_filter='*Thread*' --gtest_list_tests | grep -c '^  ' || true)"
if [ "$thread_tests" -eq 0 ]; then
  echo "no thread tests found for ThreadSanitizer" >&2
  exit 1
fi
xvfb-run -a -s "-screen 0 1024x768x24" build/tsan/tests/gorak_tests --gtest_filter='*Thread*'

# The fuzzing host: a clang build with libFuzzer and the address and undefined-behaviour
# sanitizers. The suite plays its stored cases and runs a short campaign with and without a
# display; README.md gives the command for a long one.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DGORAK_SANITIZE=address,undefined,float-cast-overflow -DGORAK_FUZZ=ON \
  -DGORAK_TESTS=ON -DGORAK_WINDOWS=OFF
cmake --build build/fuzz -j "$jobs" --target gorak-fuzz gorak-fuzz-replay
ctest --test-dir build/fuzz --output-on-failure --no-tests=error -R '^fuzz\.' -j "$jobs"
