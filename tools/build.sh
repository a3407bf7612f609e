#!/bin/sh
# Configures and builds MOX into build/ (and, with "asan", build-asan/).
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 4)
case "$1" in
asan)
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMOX_SANITIZE=ON -DMOX_BENCH=OFF >/dev/null
    cmake --build build-asan -j"$JOBS"
    ;;
*)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"$JOBS"
    ;;
esac
