# Text files whose writes fail under file-size limits, with the signal of that limit ignored,
# and a program that ends through an exception while a text is connected: none of them may
# leave a temporary file ("E" and six characters) behind.
prog=$1
left() { ls | grep -cE '^E[A-Za-z0-9]{6}$'; }
limited() { limit=$1; shift; sh -c "trap '' XFSZ; ulimit -f $limit; exec $*" > /dev/null 2>&1; }
for limit in 8 40 120 400; do
    rm -f notes.txt
    limited $limit $prog insert 3000
    status=$?
    reported=no
    grep -q "file has become too large" eiffel.err 2>/dev/null && reported=yes
    echo "insert under a limit of $limit blocks: exit $status, reported $reported, temporary files left $(left)"
    rm -f eiffel.err
done
rm -f notes.txt
$prog raise > /dev/null
echo "ended through an exception: exit $?, temporary files left $(left)"
rm -f eiffel.err notes.txt
sh -c "trap '' XFSZ; ulimit -f 40; exec $prog caught" 2> /dev/null
echo "caught: exit $?, temporary files left $(left)"
rm -f eiffel.err
