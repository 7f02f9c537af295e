#!/usr/bin/env python3
"""Writes the popups' test layouts and pictures into this folder (outputs committed): the message
popup's and the ticket gate's ("close", "play", "quit", "lock", "hand", "ticket", "doorl", "doorr").
PNGs come from tests/assets/fixturekit.py."""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import png, sprite  # noqa: E402

write = kit.writer(__file__)


def button(name, x, y):
    return kit.button(name, x, y, "game/p042_popup/button.png")


write("game/json/p042_popup.json", json.dumps(kit.layout([
    kit.text("textImage", 250, 200, "?", 24),
    button("yes", 150, 60), button("no", 350, 60), button("ok", 250, 60),
], size=(500, 300)), indent=1))
write("game/p042_popup/button.png", png(80, 40, (0, 160, 0, 255)))

write("game/json/p035_prepare.json", json.dumps(kit.layout([
    sprite("doorl", 225, 200, "game/p035_prepare/door.png"), sprite("doorr", 375, 200, "game/p035_prepare/door.png"),
    sprite("lock", 300, 300, "game/p035_prepare/part.png"), sprite("ticket", 300, 60, "game/p035_prepare/part.png"),
    sprite("hand", 300, 40, "game/p035_prepare/part.png"),
    button("close", 560, 360), button("play", 200, 360),
    button("quit", 400, 360),
], size=(600, 400)), indent=1))
write("game/p035_prepare/door.png", png(150, 300, (120, 60, 20, 255)))
write("game/p035_prepare/part.png", png(30, 30, (240, 200, 0, 255)))
