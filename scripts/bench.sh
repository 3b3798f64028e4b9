#!/usr/bin/env bash
# Builds and runs the benchmarks (Release, native). Extra arguments go to each program.
#
#   scripts/bench.sh [benchmark args...]
#   scripts/bench.sh compare [options] REV REV [REV...]
#
# compare builds one benchmark program at each revision (a commit, a branch, or "worktree" for
# the uncommitted state of this checkout), each from its own copy of the sources in
# build/compare/, and runs them interleaved: every benchmark in its own process, one revision
# after the other, the order turned round at each repetition, all pinned to one core. It prints
# the median time of each benchmark at each revision and the speed of each later revision
# against the first (above 1: faster). Options:
#   --program NAME   the benchmark program (default bench_dsp)
#   --filter REGEX   only the benchmarks whose names match
#   --reps N         repetitions (default 5)
#   --min-time S     seconds per benchmark and run (default 0.5)
#   --core N         the core to pin to (default 0)
#   --wide           hold the kernels at the wide (AVX2) width for the whole run, on a processor
#                    that has the widest
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$root/scripts/setup.sh"

if [[ "${1:-}" != compare ]]; then
  build_tree build/bench -DCMAKE_BUILD_TYPE=Release -DPLUGKIT_BENCH=ON -DBUILD_TESTING=OFF
  for prog in "$root"/build/bench/bench/bench_*; do
    [[ -x "$prog" ]] && "$prog" "$@"
  done
  exit 0
fi
shift

program=bench_dsp filter=. reps=5 min_time=0.5 core=0 wide=0
revs=()
while (($#)); do
  case "$1" in
    --program) program="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --reps) reps="$2"; shift 2 ;;
    --min-time) min_time="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --wide) wide=1; shift ;;
    -*) echo "bench.sh compare: unknown option $1" >&2; exit 2 ;;
    *) revs+=("$1"); shift ;;
  esac
done
if ((${#revs[@]} < 2)); then
  echo "usage: scripts/bench.sh compare [options] REV REV [REV...]" >&2
  exit 2
fi

cmp_dir="$root/build/compare"
mkdir -p "$cmp_dir"

# The commit that stands for a revision; "worktree" is the checkout's tracked files as they are
# now (the commit itself if nothing is changed).
resolve() {
  if [[ "$1" == worktree ]]; then
    local stash
    stash="$(git -C "$root" stash create)"
    git -C "$root" rev-parse "${stash:-HEAD}"
  else
    git -C "$root" rev-parse --verify "$1^{commit}"
  fi
}

# Sources of a commit in their own folder, built there; prints the program's path. Each copy
# also gets a start-up hook that holds the width at the wide kernels when BENCH_HOLD_WIDE is
# set, through the switch the tests use, so both sides run the same width.
build_rev() {
  local sha="$1" src="$cmp_dir/src-$1" bld="$cmp_dir/build-$1"
  if [[ ! -f "$src/.complete" ]]; then
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$root" archive "$sha" | tar -x -C "$src"
    ln -s "$root/.deps" "$src/.deps" # the fonts set-up fetched, never committed
    cat >"$src/bench/compare_hold_wide.cpp" <<'EOF'
#include <cstdlib>
namespace plugkit {
void HoldWideVectors(bool hold); // declared here: its header has moved between revisions
}
namespace {
const bool kHeld = std::getenv("BENCH_HOLD_WIDE") ? (plugkit::HoldWideVectors(true), true) : false;
}
EOF
    cat >>"$src/bench/CMakeLists.txt" <<'EOF'
foreach(compared IN LISTS benches)
  get_filename_component(compared ${compared} NAME_WE)
  target_sources(${compared} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/compare_hold_wide.cpp)
endforeach()
EOF
    touch "$src/.complete"
  fi
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLUGKIT_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$bld" -j "$jobs" --target "$program" >&2
  echo "$bld/bench/$program"
}

shas=() progs=()
for rev in "${revs[@]}"; do
  sha="$(resolve "$rev")"
  echo "== building $rev ($sha)" >&2
  shas+=("$sha")
  progs+=("$(build_rev "$sha")")
done

if ((wide)); then export BENCH_HOLD_WIDE=1; fi

# The benchmarks the first revision has that match the filter.
mapfile -t names < <("${progs[0]}" --benchmark_list_tests=true --benchmark_filter="$filter")
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
n=${#progs[@]}
for ((r = 0; r < reps; ++r)); do
  echo "== repetition $((r + 1)) of $reps" >&2
  for ((b = 0; b < ${#names[@]}; ++b)); do
    exact="^$(printf '%s' "${names[b]}" | sed 's#[][\\.*^$+?(){}|]#\\&#g')\$"
    for ((k = 0; k < n; ++k)); do
      # Forward at even repetitions, backward at odd ones: drift in the machine's state
      # falls on every side alike.
      i=$(((r % 2) ? n - 1 - k : k))
      taskset -c "$core" "${progs[i]}" --benchmark_filter="$exact" --benchmark_min_time="$min_time" \
        --benchmark_format=json 2>/dev/null >"$out/$i-$b-$r.json" || true
    done
  done
done

/usr/bin/python3 - "$out" "$n" "${#names[@]}" "$reps" "${revs[@]}" -- "${names[@]}" <<'EOF'
import json, statistics, sys
out, n, nb, reps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rest = sys.argv[5:]
sep = rest.index("--")
revs, names = rest[:sep], rest[sep + 1:]

def time_of(i, b, r):
    try:
        with open(f"{out}/{i}-{b}-{r}.json") as f:
            runs = [x for x in json.load(f)["benchmarks"] if x.get("run_type", "iteration") == "iteration"]
        return (runs[0]["cpu_time"], runs[0]["time_unit"]) if runs else None
    except (OSError, ValueError, IndexError, KeyError):
        return None

head = ["benchmark"] + [f"{r[:12]} time" for r in revs] + [f"{r[:12]} speed" for r in revs[1:]]
rows = []
for b in range(nb):
    medians, unit = [], ""
    for i in range(n):
        ts = [t for t in (time_of(i, b, r) for r in range(reps)) if t]
        if ts:
            unit = ts[0][1]
        medians.append(statistics.median(t[0] for t in ts) if ts else None)
    cells = [names[b]] + [f"{m:.4g} {unit}" if m else "-" for m in medians]
    for m in medians[1:]:
        cells.append(f"{medians[0] / m:.3f}" if m and medians[0] else "-")
    rows.append(cells)
widths = [max(len(str(r[c])) for r in rows + [head]) for c in range(len(head))]
print(f"median cpu time of {reps} interleaved runs; speed = first revision's time / this one's")
for r in [head] + rows:
    print("  ".join(str(c).ljust(w) if j == 0 else str(c).rjust(w) for j, (c, w) in enumerate(zip(r, widths))))
EOF
