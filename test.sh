#!/bin/sh
# Installs what is missing, builds, and runs every test: unit tests, command
# tables and the workbench tests under Xvfb in the normal build, then the
# unit tests and command tables again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and finally builds the fuzz targets.
set -e
HERE="$(cd "$(dirname "$0")" && pwd)"
cd "$HERE"
tools/setup.sh
tools/build.sh
(cd build && ctest --output-on-failure)
tools/build.sh asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -E "^gui")
# The file readers' libFuzzer targets are built (not run) when clang and its
# fuzzer runtime are at hand; running them is described in README.md.
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if command -v clang++ >/dev/null 2>&1 &&
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    tools/build.sh fuzz
else
    echo "Note: clang with libFuzzer is not available; the fuzz targets were not built."
fi
rm -rf "$probe"
echo "All tests passed."
