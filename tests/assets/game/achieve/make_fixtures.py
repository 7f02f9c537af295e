#!/usr/bin/env python3
"""Writes the achievements dialog's test fixtures into this folder, which its tests put first
in the search paths (the outputs are committed; the build never runs this). Only the standard
library: PNGs are written by hand (tests/assets/fixturekit.py).

  game/json/p033_achieve_01.json  the dialog: button "close", vertical scroll layer "achieves"
                                  with 33 rows "achieve_1".."achieve_33" and their parts
  game/json/p033_achieve_2.json   the banner popup: skeleton "achieve", layer "touchLayer"
  game/json/p033_test_hud.json    a heads-up layout with the heart counter "num"
  sparse/game/json/p033_achieve_01.json
                                  a damaged dialog: no "close", two rows, one without parts
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import button, png, pos, sprite, text as label  # noqa: E402

write = kit.writer(__file__)
ROWS = 33
ROW_HEIGHT = 110
LIST_SIZE = (800, 480)


# --- Pictures: a colour per role, so a screenshot tells them apart ---
for index in range(2, ROWS + 2):
    write(f"game/p033_achieve/icon/icon{index:02d}.png", png(60, 60, (40, 40 + 6 * index, 200, 255)))
write("game/p033_achieve/heart01.png", png(64, 64, (230, 30, 60, 255)))    # collectable
write("game/p033_achieve/heart02.png", png(64, 64, (120, 120, 120, 255)))  # not reached yet
write("game/p033_achieve/complete.png", png(64, 64, (40, 180, 60, 255)))   # collected
write("game/p033_achieve/bar01.png", png(200, 16, (60, 60, 60, 255)))
write("game/p033_achieve/bar02.png", png(200, 16, (250, 200, 0, 255)))
write("game/p033_achieve/close.png", png(60, 60, (200, 60, 60, 255)))
write("game/UI/heart_Get.png", png(40, 40, (255, 80, 120, 255)))
write("game/UI/heart.png", png(40, 40, (255, 0, 0, 255)))

# --- The counter's particles: short and quiet ---
write("particles/spark.png", png(4, 4, (255, 255, 255, 255)))
write("particles/heart01.plist", kit.quiet_particles())


# --- Layout nodes (newer format) ---
def layout(name, children, size):
    write(f"{name}.json", json.dumps(kit.layout(children, size, id=f"hand-written fixture: {name}"), indent=1) + "\n")


def panel(name, x, y, size, children=None):
    return kit.panel(name, x, y, size, **kit.shown(children=children))


def spine(name, file, x, y):
    return kit.spine(name, f"game/skeleton/{file}.json", x, y)


def scroll(name, x, y, size, children):
    return kit.node("ScrollViewObjectData", name, x, y, Size=pos(*size), ScrollDirectionType="Vertical",
                    ClipAble=True, Children=children)


def row(i, parts=True):
    # Row i stands i rows below the list's top edge; the sort keeps achieve_1 first.
    y = LIST_SIZE[1] - ROW_HEIGHT * i
    if not parts:
        return panel(f"achieve_{i}", 10, y, (780, 100))
    return panel(f"achieve_{i}", 10, y, (780, 100), [
        sprite("icon01", 50, 50, "game/p033_achieve/icon/icon02.png"),
        label("desc", 300, 70),
        sprite("bar01", 300, 30, "game/p033_achieve/bar01.png"),
        sprite("bar02", 300, 30, "game/p033_achieve/bar02.png"),
        label("text1", 430, 30, "0"), label("text3", 480, 30, "0"),
        # The reward: "reward" holds the heart and the "x20" beside it.
        panel("reward", 560, 30, (100, 40), [sprite("heart", 20, 20, "game/UI/heart.png"), label("add1", 70, 20)]),
        sprite("collect", 710, 50, "game/p033_achieve/heart02.png"),
    ])


# The dialog: 900 x 600, its list 800 x 480 at (50, 40), the close button top right.
layout("game/json/p033_achieve_01", [
    scroll("achieves", 50, 40, LIST_SIZE, [row(i) for i in range(1, ROWS + 1)]),
    button("close", 860, 560, "game/p033_achieve/close.png"),
], size=(900, 600))

# A damaged dialog: no close button, the list holds two rows, the second without parts.
layout("sparse/game/json/p033_achieve_01", [scroll("achieves", 50, 40, LIST_SIZE, [row(1), row(2, parts=False)])],
       size=(900, 600))

# The hub's heads-up layout: the heart counter top left.
layout("game/json/p033_test_hud", [sprite("heart", 60, 720, "game/UI/heart.png"), label("num", 110, 720, "0")],
       size=(1363, 768))


# --- The banner popup's skeleton: one region, "anidown" then "aniIdle" ---
def skeleton(name, animations):
    data, atlas = kit.part_skeleton(name, animations)
    write(f"game/skeleton/{name}.png", png(16, 16, (255, 255, 255, 255)))
    write(f"game/skeleton/{name}.atlas", atlas)
    write(f"game/skeleton/{name}.json", json.dumps(data, indent=1) + "\n")


skeleton("p033_achieve", {"anidown": (0.5, None), "aniIdle": (1.0, None)})
layout("game/json/p033_achieve_2", [
    spine("achieve", "p033_achieve", 300, 100),
    panel("touchLayer", 0, 0, (600, 200)),
], size=(600, 200))
