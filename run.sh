#!/usr/bin/env bash
# Installs what is missing, builds the program (not its tests), and starts
# Dartfold with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The program target brings what it needs at run time (the script worker).
"$root/scripts/setup.sh" dartfold >&2
exec "$root/build/bin/dartfold" "$@"
