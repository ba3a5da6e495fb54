#!/usr/bin/env bash
# Fuzzes with libFuzzer under ASan and UBSan (native clang build), one target after
# the other: the archive reader, the hardware monitors' shared-memory parsers, then the
# texts the Linux daemon reads (settings, /proc/stat, sysfs numbers, hidraw uevents).
#   scripts/fuzz.sh [SECONDS [TARGET]]   (default 300 each; TARGET zip, monitors or kernel-text)
# The committed seeds are rewritten from their generators first and only read; new
# inputs go to build/native/<target>-fuzz-corpus, crashes to build/native/<target>-fuzz-crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
only=${2:-}

cmake -S . -B build/native -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/native --target zip_reader_fuzz make_zip_seeds monitor_blocks_fuzz make_monitor_seeds kernel_text_fuzz

# fuzz NAME FUZZER SEED_GENERATOR SEED_FOLDER
fuzz() {
    local name=$1 fuzzer=$2 generator=$3 seeds=$4
    if [ -n "$only" ] && [ "$only" != "$name" ]; then
        return
    fi
    "$generator" "$seeds"
    mkdir -p "build/native/$name-fuzz-corpus" "build/native/$name-fuzz-crashes"
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build/native/$name-fuzz-crashes/" \
        "build/native/$name-fuzz-corpus" "$seeds"
}

fuzz zip build/native/tests/update/fuzz/zip_reader_fuzz build/native/tests/update/fuzz/make_zip_seeds \
    tests/update/fuzz/corpus
fuzz monitors build/native/tests/update/fuzz/monitor_blocks_fuzz build/native/tests/update/fuzz/make_monitor_seeds \
    tests/update/fuzz/monitor-corpus
# The kernel texts' seeds are committed as they are: nothing generates them.
fuzz kernel-text build/native/tests/linux/fuzz/kernel_text_fuzz true tests/linux/fuzz/corpus
