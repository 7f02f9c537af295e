#!/usr/bin/env python3
"""Writes the toy stage's test fixtures into this folder, which its tests search first (the
outputs are committed; the build never runs this). Only the standard library, with the
generators' shared tests/assets/fixturekit.py.

Geometry the tests count on (design units, 1363 x 768, y up):
- "stageLayer" at (281.5, 250), 800 x 450, holding "bg" (800 x 450) at its origin;
- "board1" centred at (681.5, 110), 200 high, so its top edge lies at y 210;
- the shelf "ScrollView" at (81.5, 25), 1200 x 170; panel n (120 x 150) at x 10 + 140 (n - 1),
  y 10 inside it, so at the shelf's start its centre is (151.5 + 140 (n - 1), 110);
- toys are 60 x 60 with a 10-unit transparent border around a 40 x 40 square of the kind's
  colour (shadows the same in grey), so touches near a toy's corner find no colour;
- the frame's "box" is 100 x 100; its corner nodes sit at its corners.
The folder "bare/" holds a layout with only the stage, for the missing-parts test.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import node, pos, solid  # noqa: E402

write = kit.writer(__file__)
KINDS = list(range(110, 127)) + list(range(200, 215))
STAGE_COLOURS = [(20, 40, 200, 255), (20, 160, 40, 255), (200, 180, 20, 255)]


def png(width, height, pixel):
    return kit.png(width, height, pixel, level=9)


def framed_square(colour):
    """60 x 60: the colour inside, transparent within 10 of the edge."""
    return lambda x, y: colour if 10 <= x < 50 and 10 <= y < 50 else (0, 0, 0, 0)


def toy_colour(kind):
    # Red-ish and distinct per kind; far from every stage colour.
    return (230, (kind * 5) % 200, (kind * 11) % 200, 255)


# --- Pictures ---
for kind in KINDS:
    write(f"game/p011_catch/items/item{kind}.png", png(60, 60, framed_square(toy_colour(kind))))
    write(f"game/p032_toys/shadows/item{kind}_shadow.png", png(60, 60, framed_square((80, 80, 80, 255))))
for n, colour in enumerate(STAGE_COLOURS, start=1):
    write(f"game/p032_toys/bg/ref_{n}.png", png(800, 450, solid(colour)))
write("game/p032_toys/board.png", png(64, 20, solid((120, 80, 40, 255))))
write("game/p032_toys/numBg.png", png(24, 24, solid((255, 255, 255, 255))))
write("game/p032_toys/next.png", png(80, 60, solid((0, 200, 0, 255))))
write("game/p032_toys/catch.png", png(80, 60, solid((0, 0, 200, 255))))
write("game/p032_toys/box.png", png(100, 100, lambda x, y: (255, 255, 255, 60)))
write("game/p032_toys/scaleBtn.png", png(40, 40, solid((0, 160, 255, 255))))
write("game/p032_toys/closeBtn.png", png(40, 40, solid((255, 60, 60, 255))))
write("game/p032_toys/edgeH.png", png(1, 4, solid((255, 255, 255, 255))))
write("game/p032_toys/edgeV.png", png(4, 1, solid((255, 255, 255, 255))))
write("button/camera.png", png(70, 70, solid((250, 250, 250, 255))))
write("appIcon.png", png(40, 40, solid((255, 0, 255, 255))))


# --- The layout (newer format) ---
def sprite(name, x, y, file, anchor=(0.5, 0.5), **extra):
    return kit.sprite(name, x, y, file, AnchorPoint=kit.scale(*anchor), **extra)


def button(name, x, y, file):
    return kit.button(name, x, y, file, AnchorPoint=kit.scale(0.5, 0.5))


def panel(name, x, y, size, children=(), **extra):
    return kit.panel(name, x, y, size, Children=list(children), **extra)


def layout(file, children):
    write(file, json.dumps(kit.layout(children, id="hand-written fixture: toy stage"), indent=1) + "\n")


def stage():
    return panel("stageLayer", 281.5, 250, (800, 450),
                 [sprite("bg", 0, 0, "game/p032_toys/bg/ref_1.png", anchor=(0, 0))])


shelf_panels = []
for n in range(1, 33):
    shelf_panels.append(panel(f"Panel_{n}", 10 + 140 * (n - 1), 10, (120, 150), [
        sprite("toyNumBg", 105, 15, "game/p032_toys/numBg.png"),
        kit.text("toyNum", 105, 15, "?", 16),
    ]))

frame = panel("scaleBoxLayer", 0, 0, (0, 0), [
    sprite("box", 0, 0, "game/p032_toys/box.png", Children=[
        node("SingleNodeObjectData", "scaleNode", 100, 0),
        node("SingleNodeObjectData", "closeNode", 0, 100),
        node("SingleNodeObjectData", "bottomLeft", 0, 0),
        node("SingleNodeObjectData", "topLeft", 0, 100),
        node("SingleNodeObjectData", "bottomRight", 100, 0),
    ]),
    button("scaleBtn", 50, -50, "game/p032_toys/scaleBtn.png"),
    button("closeBtn", -50, 50, "game/p032_toys/closeBtn.png"),
    sprite("bottom", 0, 0, "game/p032_toys/edgeH.png", anchor=(0, 0.5)),
    sprite("top", 0, 0, "game/p032_toys/edgeH.png", anchor=(0, 0.5)),
    sprite("left", 0, 0, "game/p032_toys/edgeV.png", anchor=(0.5, 0)),
    sprite("right", 0, 0, "game/p032_toys/edgeV.png", anchor=(0.5, 0)),
], VisibleForFrame=False)

layout("game/json/p032_toys.json", [
    stage(),
    sprite("board1", 681.5, 110, "game/p032_toys/board.png", Scale={"ScaleX": 21.3, "ScaleY": 10}),
    node("ScrollViewObjectData", "ScrollView", 81.5, 25, Size=pos(1200, 170), ClipAble=True,
         ScrollDirectionType="Horizontal", Children=shelf_panels),
    button("nextStageBtn", 1260, 650, "game/p032_toys/next.png"),
    button("catchBtn", 1260, 550, "game/p032_toys/catch.png"),
    panel("curtainLayer", 281.5, 250, (800, 450), ComboBoxIndex=1,
          SingleColor={"R": 200, "G": 0, "B": 0}, BackColorAlpha=255),
    frame,
])

# Only the stage: no shelf, board, buttons, curtain or frame.
layout("bare/game/json/p032_toys.json", [stage()])
