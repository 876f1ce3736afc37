#!/usr/bin/env bash
# Runs each fuzz target of this build for a while: run-fuzzers [seconds each] [target...].
# Each target starts from its seeds (the tests' data files and tests/fuzz/seeds) and keeps
# what it learns in corpus/<target> of this folder; a crash, a sanitizer report or a leak
# stops that target, leaves its input as crash-*/leak-*/timeout-* in findings/<target> and
# makes the run fail. Reproduce one with: ./<target> findings/<target>/crash-...
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds="${1:-60}"
shift || true
failed=()
while IFS='|' read -r name seeds; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
    continue
  fi
  corpus="$here/corpus/$name"
  findings="$here/findings/$name"
  mkdir -p "$corpus" "$findings"
  for seed in $seeds; do
    if [ -d "$seed" ]; then cp -n "$seed"/* "$corpus"/ 2>/dev/null; else cp -n "$seed" "$corpus"/; fi
  done
  echo "== $name: ${seconds}s"
  # One input may take at most 30 s (an input takes well under a second; the margin is for a
  # loaded machine) and 2 GB.
  if ! "$here/$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$here/$name.log" 2>&1; then
    failed+=("$name")
    tail -n 60 "$here/$name.log"
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$here/$name.log" | tr '\n' ' '
    echo
  fi
done <"$here/fuzzers.txt"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that found a fault: ${failed[*]}" >&2
  exit 1
fi
