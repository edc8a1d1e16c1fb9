#!/bin/sh
# Lists the functions of the program's libraries that no executable reaches: the program, every
# test program, the fuzz replay, the seed writer and every benchmark. All are compiled without
# optimisation (every call stays a call, nothing is inlined away), each function in a section of
# its own, and linked with --gc-sections and a map. A function whose section no map keeps is in
# no call graph. Virtual functions of classes that are made count as reached (their table
# keeps them), as do slots that Qt's meta-object tables name.
#
# Usage: scripts/unreached_functions.sh [build folder]   (default: build-unreached; JOBS=2)
# Prints the counts and writes the lists (library, demangled name) to <folder>/unreached.txt and,
# for the functions only test programs keep, <folder>/test_only.txt (scripts/unreached_functions.py
# reads a folder built so).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-unreached}
jobs=${JOBS:-2}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O0 -ffunction-sections" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,--gc-sections" \
    -DCMAKE_CXX_LINKER_LAUNCHER="$here/scripts/link_with_map.sh" \
    -DGAT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_make_seeds >/dev/null
python3 "$here/scripts/unreached_functions.py" "$build"
