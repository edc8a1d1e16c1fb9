#!/usr/bin/env bash
# Pairs two builds of a benchmark on one core: whole processes in turn (old, new, old, new ...),
# so that the machine's load hits both alike, and the ratio of each round's counter.
#
#   scripts/bench_pair.sh OLD_BINARY NEW_BINARY [FILTER] [ROUNDS] [CORE] [COUNTER]
#
# FILTER defaults to the plain 1,000-card merge, ROUNDS to 5, CORE to the last one, COUNTER to
# cpu_ms_per_card (processor time of every thread of the process). The old binary is the commit
# before a change, built in a worktree of its own, e.g.
#   git worktree add ../base <commit> && make -C ../base bench
# and then ../base/build-bench/bench/bench_mailmerge. Each round prints the load, both figures
# and their ratio (new / old); the last line gives the median ratio.
set -euo pipefail

old=${1:?old benchmark binary}
new=${2:?new benchmark binary}
filter=${3:-'BM_MergePrintCsvToPdf/effects:0/photo:0/'}
rounds=${4:-5}
core=${5:-$(($(nproc) - 1))}
counter=${6:-cpu_ms_per_card}

figure() {
    QT_QPA_PLATFORM=offscreen taskset -c "$core" "$1" --benchmark_filter="$filter" 2>/dev/null \
        | sed -n "s/.*[[:space:]]${counter}=\([0-9.e+-]*\)\(k\?\).*/\1 \2/p" | head -n 1 \
        | awk '{ v = $1; if ($2 == "k") v *= 1000; print v }'
}

ratios=()
for ((round = 1; round <= rounds; ++round)); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    a=$(figure "$old")
    b=$(figure "$new")
    if [[ -z "$a" || -z "$b" ]]; then
        echo "round $round: no $counter (did the benchmark run?)" >&2
        exit 1
    fi
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')
    ratios+=("$ratio")
    echo "round $round  load $load  old $a  new $b  new/old $ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { printf "median new/old %s over %d rounds\n", r[int((NR + 1) / 2)], NR }'
