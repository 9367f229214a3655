#!/usr/bin/env bash
# Installs the Debian packages Dartfold needs (when missing) and builds it in build/.
#   scripts/setup.sh            builds everything: the program and its tests
#   scripts/setup.sh TARGET...  builds only the given targets (./run.sh builds the program alone)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    cmake ninja-build g++ make pkg-config libicu-dev
    qtbase5-dev qtdeclarative5-dev libqt5svg5-dev breeze-icon-theme
    libquazip5-dev libxlsxwriter-dev libfreexl-dev zlib1g-dev libmimalloc-dev
    python3 python3-openpyxl python3-xlrd python3-xlwt python3-yaml
    libxml2-utils python3-vobject python3-olefile
    python3-lxml python3-html5lib cmark-gfm locales
    libcmark-gfm-dev libcmark-gfm-extensions-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
# The folder and extra CMake options may be given (./test.sh --sanitize does).
build="$root/${DARTFOLD_BUILD_DIR:-build}"
# A build folder made by another generator cannot be reused by Ninja.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=Ninja" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${DARTFOLD_CMAKE_OPTIONS:-} >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$build" -j"$jobs" --target "$@"
else
    cmake --build "$build" -j"$jobs"
fi
