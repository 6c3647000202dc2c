#!/usr/bin/env bash
# Every C++ file of the project laid out as .clang-format says.
# Usage: tests/check_format.sh [--fix] (or scripts/check_format.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
