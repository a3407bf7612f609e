#!/bin/sh
# Configures and builds MOX into build/ (with "asan", build-asan/; with
# "fuzz", the file readers' libFuzzer targets into build-fuzz/).
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 4)
case "$1" in
asan)
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMOX_SANITIZE=ON -DMOX_BENCH=OFF >/dev/null
    cmake --build build-asan -j"$JOBS"
    ;;
fuzz)
    # The libFuzzer targets only, with clang, into build-fuzz/.
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DMOX_FUZZ=ON \
        -DMOX_BENCH=OFF >/dev/null
    cmake --build build-fuzz -j"$JOBS" --target fuzz_targets
    ;;
*)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"$JOBS"
    ;;
esac
