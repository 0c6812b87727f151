#!/bin/bash
# Runs of a program that stores a 100,000-cell chain under key 2 of an object file, killed
# with SIGKILL at a random moment of the run: in turn a chain of the same length (its record
# keeps its size: the put that was done in place), one of a new length (placed anew), and the
# key's removal. After each kill every key must hold its old chain or its new one, the other
# keys theirs, and the file must connect. Run by hand: bench/objstore_kill_runs.sh [runs]
# [installation tree]; prints how many kills left the old chains and how many the new, and the
# number of kills that left anything else.
default_runs=1200
source "$(dirname "$0")/objstore_runs_setup.sh"

fresh_store
declare -A took
v=0
for mode in same grow remove; do
    start=$(now)
    if [ $mode = remove ]; then $prog remove; else v=$((v + 1)); $prog replace $mode $v; fi
    took[$mode]=$((($(now) - start) / 1000))
    $prog replace same $v
done
declare -A old new
wrong=0
for ((i = 1; i <= runs; i++)); do
    # the file grows by the chain's record at every put: it is made afresh now and then
    (( i % 100 == 0 )) && fresh_store
    modes=(same grow remove)
    mode=${modes[$((i % 3))]}
    before=$($prog versions)
    v=$((v + 1))
    delay=$(( (RANDOM * 32768 + RANDOM) % (${took[$mode]} + 1) ))
    if [ $mode = remove ]; then
        expected=$(echo "$before" | sed "s/2: [^ ]*/2: none/")
        { timeout -s KILL "$(awk "BEGIN { printf \"%.6f\", $delay / 1e6 }")" $prog remove; } > /dev/null 2>&1
    else
        expected=$(echo "$before" | sed "s/2: [^ ]*/2: $v/")
        { timeout -s KILL "$(awk "BEGIN { printf \"%.6f\", $delay / 1e6 }")" $prog replace $mode $v; } > /dev/null 2>&1
    fi
    after=$($prog versions 2>&1)
    if [ "$after" = "$before" ]; then
        old[$mode]=$(( ${old[$mode]:-0} + 1 ))
    elif [ "$after" = "$expected" ]; then
        new[$mode]=$(( ${new[$mode]:-0} + 1 ))
    else
        wrong=$((wrong + 1))
        echo "run $i ($mode, killed after $delay us): before \"$before\", after \"$after\""
    fi
    # a removed key gets its chain back for the next run
    [ $mode = remove ] && $prog replace same $v
done
echo "$runs killed runs (a whole run: ${took[same]} us in place, ${took[grow]} us anew, ${took[remove]} us a removal):"
for mode in same grow remove; do echo "  $mode: old kept ${old[$mode]:-0}, new made ${new[$mode]:-0}"; done
echo "kills that left a mixed, lost or other graph: $wrong"
