/*
 * Keeps one shared state, built on first use and reset in place.
 */
#include "host/ZKHostBridgeState.h"

ZKHostBridgeState& ZKHostBridgeState::get() {
  static ZKHostBridgeState state;
  return state;
}

void ZKHostBridgeState::reset() { get() = ZKHostBridgeState(); }
