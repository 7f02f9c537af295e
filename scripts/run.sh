#!/usr/bin/env bash
# Sets up, builds and runs the game's main program on the bundled sample assets.
# Extra arguments go to the program (e.g. --headless --frames 600 --screenshot out.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The build's progress shows on the terminal (a first build takes minutes); its last line is the folder.
dir=$("$root/scripts/build.sh" normal | tee /dev/stderr | tail -1)
if [ -x "$dir/desktop/park" ]; then
  exec "$dir/desktop/park" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1 EGL_PLATFORM=surfaceless
exec "$dir/engine_demo" "$@"
