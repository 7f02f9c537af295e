#!/usr/bin/env bash
# Sets up, builds and runs every test: scripts/test.sh [normal|sanitize].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-normal}
"$root/scripts/setup.sh"
dir=$("$root/scripts/build.sh" "$kind" | tail -1)
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# The leak checker's dynamic-TLS tracking misreads the GL driver's blocks at times (see
# tests/support/sanitizer/SanitizerDefaults.cpp).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Mesa's software renderer for every headless GL context.
export LIBGL_ALWAYS_SOFTWARE=1 EGL_PLATFORM=surfaceless
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
