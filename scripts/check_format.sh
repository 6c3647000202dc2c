#!/usr/bin/env bash
# Every C++ file of the project laid out as .clang-format says; the check
# itself is the test's (tests/check_format.sh).
# Usage: scripts/check_format.sh [--fix]
exec bash "$(dirname "$0")/../tests/check_format.sh" "$@"
