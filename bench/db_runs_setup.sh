# Shared by the by-hand database runs: the arguments (runs, installation tree), a scratch
# directory removed at the end, and the helpers over the program tests/programs/containers.
set -u
runs=${1:-$default_runs}
export KESTAVIN=$(realpath "${2:-build/release/kestavin}")/
source_dir=$(realpath "$(dirname "$0")/../tests/programs/containers")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The generated C and the lists of the cluster directory, one digest.
state() { (cd containers.p && cat $(ls | grep -E '\.(c|h)$|^compile\.dat$|^link\.dat$' | sort)) | md5sum; }

ulc() { "$KESTAVIN/bin/ulc" "$@"; }
