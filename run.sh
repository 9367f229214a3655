#!/usr/bin/env bash
# Installs what is missing, builds, and starts Dartfold with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh" >&2
exec "$root/build/bin/dartfold" "$@"
