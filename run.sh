#!/bin/sh
# Installs what is missing, builds, and starts MOX: ./run.sh [-vN] [script_file]
set -e
HERE="$(cd "$(dirname "$0")" && pwd)"
"$HERE/tools/setup.sh"
"$HERE/tools/build.sh" >/dev/null
[ -n "$MOXHELP" ] || export MOXHELP="$HERE/resources/mox.hlp"
exec "$HERE/build/mox" "$@"
