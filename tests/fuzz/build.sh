#!/bin/sh
# Builds one libFuzzer target per file reader (clang with libclang-rt's
# fuzzer runtime) into build-fuzz, or $MOX_FUZZ_OUT, e.g.
#   tests/fuzz/build.sh && build-fuzz/fuzz_png -max_total_time=300 corpus_png/
set -e
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
out="${MOX_FUZZ_OUT:-$src/build-fuzz}"
mkdir -p "$out/obj"
flags="-std=c++17 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -I$src $(pkg-config --cflags allegro gdlib libpng)"
libs="$(pkg-config --libs allegro gdlib libpng) -lm"
objs=""
for f in "$src"/engine/*.cpp "$src"/command/*.cpp "$src"/formats/*.cpp; do
    o="$out/obj/$(basename "$(dirname "$f")")_$(basename "$f" .cpp).o"
    clang++ $flags -c "$f" -o "$o"
    objs="$objs $o"
done
i=0
for r in pgm mat oct tga png gif pot bmp pcx; do
    clang++ $flags -fsanitize=fuzzer -DFUZZ_READER=$i "$here/fuzz_readers.cpp" $objs $libs -o "$out/fuzz_$r"
    i=$((i + 1))
done
