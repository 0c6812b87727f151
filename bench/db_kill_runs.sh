#!/bin/bash
# Runs of the installed ulc on the program tests/programs/containers, each after a random edit of
# its root class and killed at a random moment (every fourth from an empty database, so that the
# kills fall through all passes), then a normal run. That run must succeed, say nothing of a
# damaged database and leave no temporary file, and its generated C must be that of a clean
# compile of the edited text (the killed run left its directories untrusted) or that of the
# same run not killed (it left them trusted); any other C is built with ulcb and the program
# run, its output compared with the expected one. Run by hand:
# bench/db_kill_runs.sh [runs] [installation tree]; prints the pass each kill hit, how the
# result compared, and the number of runs that went wrong.
default_runs=1000
source "$(dirname "$0")/db_runs_setup.sh"

# The root class with edit v: 0 none, 1 a new attribute, 2 a changed body, 3 a new routine.
variant() {
    case $1 in
        0) cat "$source_dir/containers.e" ;;
        1) sed '0,/^feature/s//feature\n    extra_count: INTEGER/' "$source_dir/containers.e" ;;
        2) sed '0,/^feature/s//feature\n    extra_value: INTEGER is do Result := 7 end/' "$source_dir/containers.e" ;;
        3) sed '0,/^feature/s//feature\n    extra_step is do extra_step_count := extra_step_count + 1 end\n    extra_step_count: INTEGER/' "$source_dir/containers.e" ;;
    esac
}

cp "$source_dir/containers.pdl" .
declare -a reference
for v in 0 1 2 3; do
    rm -rf containers.p containers.pdb
    variant $v > containers.e
    ulc containers > /dev/null 2>&1 || { echo "variant $v does not compile"; exit 1; }
    reference[$v]=$(state)
done
start=$(date +%s%N)
rm -rf containers.p containers.pdb
ulc containers > /dev/null 2>&1
full=$(( ($(date +%s%N) - start) / 1000 ))

declare -A hit compared
wrong=0
for ((i = 1; i <= runs; i++)); do
    v=$((RANDOM % 4))
    variant $v > containers.e
    (( i % 4 == 0 )) && rm -rf containers.p containers.pdb
    rm -rf before && mkdir before && { [ ! -d containers.p ] || cp -a containers.p containers.pdb before/; }
    "$KESTAVIN/bin/ulc" containers > killed.out 2> killed.err &
    pid=$!
    delay=$(( (RANDOM * 32768 + RANDOM) % (full + 1) ))
    sleep "$(awk "BEGIN { printf \"%.6f\", $delay / 1e6 }")"
    kill -9 $pid 2> /dev/null
    wait $pid 2> /dev/null
    pass=$(grep -ao 'Pass [0-3]' killed.out | tail -1)
    hit[${pass:-start}]=$(( ${hit[${pass:-start}]:-0} + 1 ))
    if ! ulc containers > run.out 2> run.err; then
        echo "run $i (variant $v, killed in ${pass:-start}): exit $?"; cat run.err; wrong=$((wrong + 1)); continue
    fi
    problem=""
    grep -q damaged run.err && problem="a damaged database reported"
    ls containers.p containers.pdb | grep -qE '^ulc[A-Za-z0-9]{6}$' && problem="a temporary file left"
    now=$(state)
    if [ "$now" = "${reference[$v]}" ]; then
        how="as a clean compile"
    else
        # The same run not killed, in the same directory: the class paths are part of the state.
        rm -rf after && mkdir after && mv containers.p containers.pdb after/
        [ -d before/containers.p ] && cp -a before/containers.p before/containers.pdb .
        ulc containers > /dev/null 2>&1
        unkilled=$(state)
        rm -rf containers.p containers.pdb && mv after/containers.p after/containers.pdb .
        if [ "$now" = "$unkilled" ]; then
            how="as the run not killed"
        else
            how="built and run"
            rm -rf "$work.built" && cp -a "$work" "$work.built"
            if ! (cd "$work.built" && "$KESTAVIN/bin/ulcb" > build.out 2>&1 && ./containers > run.out 2>&1 &&
                  cmp -s run.out "$source_dir/expected.out"); then
                problem="the program built from its C is wrong"
            fi
            rm -rf "$work.built"
        fi
    fi
    compared[$how]=$(( ${compared[$how]:-0} + 1 ))
    if [ -n "$problem" ]; then echo "run $i (variant $v, killed in ${pass:-start}): $problem"; wrong=$((wrong + 1)); fi
done
echo "full compile: $full us; $runs killed runs:"
for k in "${!hit[@]}"; do echo "  killed in $k: ${hit[$k]}"; done | sort
for k in "${!compared[@]}"; do echo "  generated C $k: ${compared[$k]}"; done | sort
echo "runs that went wrong: $wrong"
