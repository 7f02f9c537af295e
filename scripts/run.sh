#!/usr/bin/env bash
# Sets up, builds and runs the game's main program on the bundled sample assets.
# Extra arguments go to the program (e.g. --headless --frames 600 --screenshot out.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir=$("$root/scripts/build.sh" normal | tail -1)
if [ -x "$dir/desktop/park" ]; then
  exec "$dir/desktop/park" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1 EGL_PLATFORM=surfaceless
exec "$dir/engine_demo" "$@"
