#!/bin/bash
# Fuzzes every target of a fuzz build for SECONDS, all at once, one core each. A target that finds something
# starts again on its grown corpus for the time left, so one finding does not end its run (up to 10
# findings each). Findings go to BUILD/findings/<name>/, logs to BUILD/findings/<name>.log; the closing
# table gives executions, coverage features and findings per target.
# usage: fuzz/run.sh BUILD_DIR SECONDS
set -u
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)

findings_of() { find "$build/findings/$1" -type f | wc -l; }

fuzz_one() {
    local name=$1 corpus=$build/fuzz-corpus/$1 found=$build/findings/$1 log=$build/findings/$1.log
    mkdir -p "$corpus" "$found"
    : >"$log"
    local end=$(($(date +%s) + seconds)) left
    while left=$((end - $(date +%s))) && [ "$left" -gt 0 ] && [ "$(findings_of "$name")" -lt 10 ]; do
        # The committed seeds are read, never written: new inputs go to the build's own corpus.
        "$build/fuzz/fuzz_$name" -max_total_time="$left" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
            -artifact_prefix="$found/" "$corpus" "$here/corpus/$name" >>"$log" 2>&1
    done
}

# Scratch folders (the unpack target makes a few per run) in memory where there is a tmpfs: on a disk that
# discards on delete they cost more than the unpacking itself.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

names=()
for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && names+=("${exe##*/fuzz_}")
done
for name in "${names[@]}"; do
    fuzz_one "$name" &
done
wait

printf '%-20s %14s %10s %9s\n' target executions features findings
for name in "${names[@]}"; do
    log=$build/findings/$name.log
    runs=$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "$log")
    features=$(grep -o ' ft: [0-9]*' "$log" | tail -1 | awk '{ print $2 + 0 }')
    printf '%-20s %14s %10s %9s\n' "$name" "$runs" "${features:-0}" "$(findings_of "$name")"
    grep -h -E 'property broken|runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' "$log" |
        sed 's/^==[0-9]*==//' | sort | uniq -c | sed 's/^/    /'
done
