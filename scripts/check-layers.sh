#!/usr/bin/env bash
# Fails when an include of the game's folders points up the layers of docs/architecture.md, or
# when files include each other in a loop.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec python3 "$root/scripts/include_graph.py" --root "$root" --check
