#!/bin/bash
# Runs of the installed ulc on the program tests/programs/containers after one database file of
# a good database was damaged: a byte flipped, the file truncated, a range zeroed, the file
# deleted, emptied or replaced by a directory, over every database file in turn. The run must
# end with status 0 or 255, never by a signal; one that succeeds must give the generated C of a
# clean compile; one that fails must say why on standard error. After a directory is removed,
# the next run must succeed with the C of a clean compile. Run by hand:
# bench/db_damage_runs.sh [runs] [installation tree]; prints the outcomes by kind of damage.
default_runs=500
source "$(dirname "$0")/db_runs_setup.sh"

random() { echo $(( (RANDOM * 32768 + RANDOM) % $1 )); }

cp "$source_dir/containers.pdl" "$source_dir/containers.e" .
ulc containers > /dev/null 2>&1 || { echo "the program does not compile"; exit 1; }
reference=$(state)
mkdir good && cp -a containers.p containers.pdb good/
files=($(cd good && ls containers.pdb/*.db containers.p/*.db))
kinds=(flip truncate zero delete empty directory)

declare -A outcome
wrong=0
for ((i = 0; i < runs; i++)); do
    rm -rf containers.p containers.pdb && cp -a good/containers.p good/containers.pdb .
    file=${files[$((i % ${#files[@]}))]}
    kind=${kinds[$(( (i / ${#files[@]}) % ${#kinds[@]} ))]}
    size=$(stat -c %s "$file")
    case $kind in
        flip)
            at=$(random "$size")
            byte=$(od -An -tu1 -j "$at" -N1 "$file" | tr -d ' ')
            printf "$(printf '\\%03o' $(( byte ^ (1 << (RANDOM % 8)) )))" |
                dd of="$file" bs=1 seek="$at" conv=notrunc status=none ;;
        truncate) truncate -s "$(random "$size")" "$file" ;;
        zero)
            at=$(random "$size"); n=$(( 1 + $(random 4096) ))
            dd if=/dev/zero of="$file" bs=1 seek="$at" count="$n" conv=notrunc status=none ;;
        delete) rm "$file" ;;
        empty) : > "$file" ;;
        directory) rm "$file" && mkdir "$file" ;;
    esac
    ulc containers > run.out 2> run.err
    status=$?
    if [ $status -eq 0 ]; then
        result=succeeded
        [ "$(state)" = "$reference" ] || { echo "run $i ($kind $file): succeeded with other C"; wrong=$((wrong + 1)); }
    elif [ $status -eq 255 ] && [ -s run.err ]; then
        result=failed
    else
        echo "run $i ($kind $file): status $status"; cat run.err; wrong=$((wrong + 1)); result=crashed
    fi
    grep -q "is damaged" run.err && result="$result, damage reported"
    outcome["$kind: $result"]=$(( ${outcome["$kind: $result"]:-0} + 1 ))
    [ -d "$file" ] && rmdir "$file"
    if ! ulc containers > run.out 2> run.err || [ "$(state)" != "$reference" ]; then
        echo "run $i ($kind $file): the run after it is wrong"; cat run.err; wrong=$((wrong + 1))
    fi
done
echo "$runs damaged databases over ${#files[@]} files:"
for k in "${!outcome[@]}"; do echo "  $k: ${outcome[$k]}"; done | sort
echo "runs that went wrong: $wrong"
