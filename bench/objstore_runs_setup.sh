# Shared by the by-hand object-store runs: the arguments (runs, installation tree), a scratch
# directory removed at the end, and the program tests/programs/object_store_kills built there
# with the installed ulc and ulcb, its file made afresh by fresh_store.
set -u
runs=${1:-$default_runs}
export KESTAVIN=$(realpath "${2:-build/release/kestavin}")/
source_dir=$(realpath "$(dirname "$0")/../tests/programs/object_store_kills")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source_dir"/*.e "$source_dir"/*.pdl .
"$KESTAVIN/bin/ulc" object_store_kills > /dev/null 2>&1 && "$KESTAVIN/bin/ulcb" > /dev/null 2>&1 ||
    { echo "object_store_kills does not build"; exit 1; }
prog=./object_store_kills

fresh_store() { rm -f chains.obj eiffel.err; $prog store || { echo "store failed"; exit 1; }; }
now() { date +%s%N; }
# The end of used space that the control record on disk names.
used_end() { od -An -tu4 -j211 -N4 chains.obj | tr -d ' '; }
