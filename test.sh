#!/bin/sh
# Installs what is missing, builds, and runs every test: unit tests, command
# tables and the workbench tests under Xvfb in the normal build, then the
# unit tests and command tables again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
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
echo "All tests passed."
