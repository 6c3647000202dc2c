#!/usr/bin/env bash
# The long run of the replay reader's mutation test: the same test as in
# CTest, on many more mutated recorded games; best on the sanitizer build.
# Usage: scripts/replay_mutations.sh [build-dir] [files]
#   defaults: build-asan, 20000 files (about six minutes)
set -euo pipefail
build="${1:-build-asan}"
count="${2:-20000}"
bin="$build/bin/replay_mutation_tests"
[ -x "$bin" ] || { echo "build first: $bin is missing"; exit 1; }
start=$(date +%s.%N)
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 VINELARK_MUTATIONS="$count" \
  "$bin" --gtest_brief=1
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$count" 'BEGIN { printf "replay mutations: %d files in %.1f s\n", n, e - s }'
