#pragma once
// What the swiping scene hands the picking scene: read once, in the picking scene's init.
struct PopcornHandOver {
  int popped = 0;          // kernels popped while swiping
  int fiveChainWaves = 0;  // waves in which one swipe hit five or more kernels
};
