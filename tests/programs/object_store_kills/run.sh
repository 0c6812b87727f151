# The long chain under key 2 replaced by runs killed at moments spread over a whole put, of the
# same length (its record keeps its size) and of a new length, then under file-size limits
# with the signal of that limit ignored, so that the write fails. After each run every key
# must hold its old chain or its new one, the one replaced included; after a failed write, the
# old one, and the failure reported.
prog=$1
$prog store || exit 1
v=0
now() { date +%s%N; }
wrong=0
for mode in same grow; do
    v=$((v + 1))
    start=$(now)
    $prog replace $mode $v || exit 1
    took=$((($(now) - start) / 1000))
    for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
        before=$($prog versions)
        v=$((v + 1))
        delay=$(awk "BEGIN { printf \"%.6f\", $took * $i / 12 / 1e6 }")
        timeout -s KILL "$delay" $prog replace $mode $v > /dev/null 2>&1
        after=$($prog versions)
        new=$(echo "$before" | sed "s/2: [0-9]*/2: $v/")
        if [ "$after" != "$before" ] && [ "$after" != "$new" ]; then
            wrong=$((wrong + 1))
            echo "$mode, killed after $delay s: before \"$before\", after \"$after\""
        fi
    done
done
echo "kills: $wrong wrong"
# A put that ends leaves the file no longer than its used space: the limits below leave room
# for less than the new chain's record.
v=$((v + 1))
$prog replace grow $v || exit 1
wrong=0
size=$(($(wc -c < chains.obj) / 512))
for extra in 0 1 100 1000 3000; do
    before=$($prog versions)
    v=$((v + 1))
    sh -c "trap '' XFSZ; ulimit -f $((size + extra)); exec $prog replace grow $v" > /dev/null 2>&1
    status=$?
    after=$($prog versions)
    if [ $status -eq 0 ] || [ "$after" != "$before" ] || ! grep -q "file has become too large" eiffel.err; then
        wrong=$((wrong + 1))
        echo "limit of $extra blocks more: exit $status, before \"$before\", after \"$after\""
    fi
    rm -f eiffel.err
done
echo "limits: $wrong wrong"
$prog versions
