#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh [CTEST ARGUMENTS]             the Release build in build/
#   ./test.sh --sanitize [CTEST ARGUMENTS]  a build with AddressSanitizer and
#                                           UndefinedBehaviorSanitizer in build-sanitize/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="build"
if [ "${1:-}" = "--sanitize" ]; then
    shift
    build="build-sanitize"
    export DARTFOLD_BUILD_DIR="$build" DARTFOLD_CMAKE_OPTIONS="-DDARTFOLD_SANITIZE=ON"
    # Any report fails the test that caused it. Leaks are not counted: Qt and
    # the tests keep objects alive until exit on purpose.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
"$root/scripts/setup.sh"
cd "$root/$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" "$@"
