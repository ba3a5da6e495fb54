#!/usr/bin/env bash
# Fuzzes the archive reader, then the texts the Linux daemon reads (settings, /proc/stat,
# sysfs numbers, hidraw uevents), with libFuzzer under ASan and UBSan (native clang build),
# each for SECONDS.
#   scripts/fuzz.sh [SECONDS]   (default 300)
# The committed seeds are rewritten from their generator first and only read; new
# inputs go to build/native/zip-fuzz-corpus, crashes to build/native/zip-fuzz-crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}

cmake -S . -B build/native -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/native --target zip_reader_fuzz make_zip_seeds
build/native/tests/update/fuzz/make_zip_seeds tests/update/fuzz/corpus

mkdir -p build/native/zip-fuzz-corpus build/native/zip-fuzz-crashes
build/native/tests/update/fuzz/zip_reader_fuzz -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/native/zip-fuzz-crashes/ \
    build/native/zip-fuzz-corpus tests/update/fuzz/corpus

cmake --build build/native --target kernel_text_fuzz
mkdir -p build/native/kernel-text-fuzz-corpus build/native/kernel-text-fuzz-crashes
build/native/tests/linux/fuzz/kernel_text_fuzz -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/native/kernel-text-fuzz-crashes/ \
    build/native/kernel-text-fuzz-corpus tests/linux/fuzz/corpus
