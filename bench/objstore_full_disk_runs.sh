#!/bin/bash
# Runs of a program that stores a 100,000-cell chain under key 2 of an object file (a new
# length, so the record goes anew) under file-size limits (RLIMIT_FSIZE, its signal ignored),
# at many points from the end of used space to past the record's end, so that the write fails
# at every stage of the record, or succeeds. A failed put must be reported as a file that has
# become too large, and the file must then connect with every key's old chain, the replaced one
# included. Run by hand: bench/objstore_full_disk_runs.sh [limits] [installation tree]; prints
# the failures and successes and the number of runs that went wrong.
default_runs=200
source "$(dirname "$0")/objstore_runs_setup.sh"

fresh_store
v=0
failed=0 succeeded=0 wrong=0
record=$(( (100000 + 2 * runs + 100) * 20 + 12 ))
for ((i = 1; i <= runs; i++)); do
    (( i % 100 == 0 )) && fresh_store
    before=$($prog versions)
    v=$((v + 1))
    # a limit from the end of used space to a little past the new record's end
    extra=$(( record * (i % 50) / 45 ))
    limit=$(( ($(used_end) + extra) / 1024 ))
    bash -c "trap '' XFSZ; ulimit -f $limit; exec $prog replace grow $v" > /dev/null 2>&1
    status=$?
    after=$($prog versions 2>&1)
    if [ $status -eq 0 ] && [ "$after" = "$(echo "$before" | sed "s/2: [^ ]*/2: $v/")" ]; then
        succeeded=$((succeeded + 1))
    elif [ $status -ne 0 ] && [ "$after" = "$before" ] && grep -q "file has become too large" eiffel.err; then
        failed=$((failed + 1))
    else
        wrong=$((wrong + 1))
        echo "run $i (limit $limit blocks): exit $status, before \"$before\", after \"$after\""
    fi
    rm -f eiffel.err
done
echo "$runs runs under file-size limits: $failed puts failed and kept the old chain, $succeeded succeeded"
echo "runs that went wrong: $wrong"
