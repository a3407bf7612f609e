#!/bin/sh
# Whole-process times of the quarter turns beside a copy of the same bytes:
# the headless runner on "random N; do K {rotate A}" less "random N", and
# mox-copy-passes with K copies less none, each the fastest of R runs,
# printed per pass in ms with the ratio to the copy.
#   bench/whole_process.sh [build_dir] [N] [K] [R]
# Pin it to a core on a loaded machine: taskset -c 3 bench/whole_process.sh
set -e
build=${1:-build}
n=${2:-4096}
k=${3:-16}
runs=${4:-5}
cmd="$build/tests/mox-cmd"
copy="$build/bench/mox-copy-passes"
[ -x "$cmd" ] && [ -x "$copy" ] || { echo "build $cmd and $copy first" >&2; exit 1; }

# The fastest of $runs runs of the command, in microseconds; standard input
# from the file $1, the command after it.
fastest()
{
    input=$1
    shift
    best=
    i=0
    while [ $i -lt "$runs" ]; do
        t0=$(date +%s%N)
        "$@" <"$input" >/dev/null
        t1=$(date +%s%N)
        t=$(((t1 - t0) / 1000))
        if [ -z "$best" ] || [ $t -lt "$best" ]; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'random %s\n' "$n" >"$dir/base"
: >"$dir/none"
base=$(fastest "$dir/base" "$cmd")
copy_us=$(($(fastest "$dir/none" "$copy" "$n" "$k") - $(fastest "$dir/none" "$copy" "$n" 0)))
echo "copy of $n x $n samples: $(echo "$copy_us $k" | awk '{printf "%.2f", $1 / $2 / 1000}') ms a pass"
for angle in 90 270; do
    printf 'random %s\ndo %s {rotate %s}\n' "$n" "$k" "$angle" >"$dir/turns"
    us=$(($(fastest "$dir/turns" "$cmd") - base))
    echo "rotate $angle: $(echo "$us $k $copy_us" | awk '{printf "%.2f ms a pass, %.2fx the copy", $1 / $2 / 1000, $1 / $3}')"
done
