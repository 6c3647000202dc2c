#!/usr/bin/env bash
# The include graph of shell/: only the program's entry point (and tests)
# include program.h, and no two parts of shell/ include each other,
# directly or through others (a part is a header and its .cpp).
# Usage: scripts/check_includes.sh [--edges]
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

users=$(git grep -l '#include "program.h"' -- '*.h' '*.cpp' ':!tests' ':!shell/main.cpp' ':!shell/program.cpp' || true)
if [ -n "$users" ]; then
  echo "program.h is included outside main.cpp and the tests:" $users
  status=1
fi

edges=$(for f in shell/*.h shell/*.cpp; do
  from=$(basename "${f%.*}")
  { grep -oE '^#include "[^"]+\.h"' "$f" || true; } | sed -E 's/#include "(.*)\.h"/\1/' | while read -r to; do
    if [ -e "shell/$to.h" ] && [ "$to" != "$from" ]; then echo "$from $to"; fi
  done
done | sort -u)
[ "${1:-}" = "--edges" ] && echo "$edges"

looped=no
if ! loop=$(echo "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
  echo "parts of shell/ that include each other:"
  echo "$loop"
  looped=yes
  status=1
fi
echo "shell/: $(echo "$edges" | wc -l) include arrows between its parts; a loop: $looped"
exit $status
