#!/bin/sh
# Runs one fuzz target under the sanitizers.
#   run-fuzz.sh seeds TARGET SEEDS             writes the target's seeds into SEEDS and runs the
#                                              target once over each of them
#   run-fuzz.sh fuzz TARGET FOLDER SECONDS     fuzzes for SECONDS from the seeds, keeping the
#                                              corpus in FOLDER/corpus and findings (inputs that
#                                              crashed, leaked or hung) in FOLDER/findings
set -eu
mode=$1
target=$2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
case $mode in
seeds)
    rm -rf "$3"
    "$target" --write-seeds="$3"
    "$target" "$3"/*
    ;;
fuzz)
    rm -rf "$3/seeds"
    mkdir -p "$3/corpus" "$3/findings"
    "$target" --write-seeds="$3/seeds"
    "$target" -max_total_time="$4" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$3/findings/" "$3/corpus" "$3/seeds"
    ;;
*)
    echo "usage: $0 seeds TARGET SEEDS | fuzz TARGET FOLDER SECONDS" >&2
    exit 2
    ;;
esac
