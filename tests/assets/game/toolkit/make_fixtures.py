#!/usr/bin/env python3
"""Writes the pictures of the stencil, pixel-collision and drag tests into this folder (the
outputs are committed; the build never runs this). Only the standard library."""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import png, solid  # noqa: E402

write = kit.writer(__file__)

# 20 x 20: the left ten columns opaque white, the right ten transparent.
write("half.png", png(20, 20, lambda x, y: (255, 255, 255, 255) if x < 10 else (0, 0, 0, 0)))
# 20 x 20 opaque white.
write("solid.png", png(20, 20, solid((255, 255, 255, 255))))
# 8 x 8 black without an alpha channel: solid everywhere.
write("black_rgb.png", png(8, 8, solid((0, 0, 0, 255)), alpha=False))
# The stencil tests: a red 32 x 32 background and a 32 x 32 stencil whose middle 16 x 16 is
# opaque (the hole), its border transparent.
write("background.png", png(32, 32, solid((255, 0, 0, 255))))
write("hole.png", png(32, 32, lambda x, y: (255, 255, 255, 255) if 8 <= x < 24 and 8 <= y < 24 else (0, 0, 0, 0)))
