#!/usr/bin/env python3
"""Writes the game core's test fixtures into this folder (the outputs are committed; the
build never runs this). Only the standard library: PNGs are written by hand (fixturekit.py, one folder up)."""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import node, png, pos, solid  # noqa: E402

write = kit.writer(__file__)


# Pictures of the presets and the arrow.
write("base/none.png", png(2, 2, solid((0, 0, 0, 0))))
write("arrow.png", png(32, 16, solid((255, 200, 0, 255))))
write("star.png", png(16, 16, solid((255, 255, 0, 255))))
write("star_blink.png", png(24, 24, solid((255, 255, 255, 255))))


# Pixel hit tests: 8 x 4, rows from the top. Left half transparent, right half opaque black,
# the top row's last pixel pure red. The RGB file is black on the left and white on the right.
def hits(x, y):
    if x < 4:
        return (0, 0, 0, 0)
    if y == 0 and x == 7:
        return (255, 0, 0, 255)
    return (0, 0, 0, 255)


write("pixels.png", png(8, 4, hits))
write("pixels_rgb.png", png(8, 4, lambda x, y: (0, 0, 0, 255) if x < 4 else (255, 255, 255, 255), alpha=False))

# A particle list whose sound key has a row ("Effect:change01") and one whose has none.
write("particles/spark.png", png(4, 4, solid((255, 255, 255, 255))))
PARTICLE = kit.quiet_particles(count=10)
write("particles/change01.plist", PARTICLE)
write("particles/quiet01.plist", PARTICLE)
write("particles/broken.plist", "<plist><dict><key>maxParticles</key>")

# The score font: "+" and "1" only.
write("fonts/num.png", png(16, 8, solid((255, 255, 255, 255))))
write("fonts/num.fnt", """info face="Num" size=8 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1
common lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1 packed=0
page id=0 file="num.png"
chars count=2
char id=43 x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=7 page=0 chnl=15
char id=49 x=8 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15
""")


# ---- The heroine and the thought bubble: layouts of the newer format, skeletons in JSON
# with one-page atlases, and the part pictures of every clothing category.


def region_atlas(page, names, size=8):
    lines = ["", page, "size: 64, 64", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name in names:
        lines += [name, "  rotate: false", "  xy: 0, 0", "  size: %d, %d" % (size, size),
                  "  orig: %d, %d" % (size, size), "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def rotate_animation(bone, seconds):
    return {"bones": {bone: {"rotate": [{"angle": 0}, {"time": seconds, "angle": 10}]}}}


POPPY_SLOTS = [  # (slot, bone) in draw order; every slot shows a region of its own name
    ("legl", "legl"), ("legr", "legr"), ("body", "body"), ("arml", "arml"), ("armr", "armr"),
    ("arml2", "arml"), ("armr2", "armr"), ("toudinh", "head"), ("toudinh2", "head"), ("hat", "hat")]
poppy = {
    "skeleton": {"hash": "poppy", "spine": "3.8.99", "x": -40, "y": 0, "width": 80, "height": 200},
    "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 60},
              {"name": "legl", "parent": "body", "x": -10, "y": -30}, {"name": "legr", "parent": "body", "x": 10, "y": -30},
              {"name": "arml", "parent": "body", "x": -25, "y": 10}, {"name": "armr", "parent": "body", "x": 25, "y": 10},
              {"name": "head", "parent": "body", "y": 50}, {"name": "hat", "parent": "head", "y": 30}],
    "slots": [{"name": s, "bone": b, "attachment": s} for s, b in POPPY_SLOTS],
    "skins": [
        {"name": "default", "attachments": {s: {s: {"width": 16, "height": 16}} for s, _ in POPPY_SLOTS}},
        {"name": "front", "attachments": {"toudinh": {"toudinh": {"path": "toudinh_front", "width": 16, "height": 16}}}},
    ],
    "animations": {
        "aniIdle01": rotate_animation("body", 0.5), "aniIdle02": rotate_animation("head", 0.5),
        "aniIdle03": rotate_animation("arml", 0.5), "aniHappy01": rotate_animation("armr", 1.0),
        "aniHappy02": rotate_animation("head", 1.0),
    },
}
write("game/skeleton/poppy.json", json.dumps(poppy, indent=1))
write("game/skeleton/poppy.atlas", region_atlas("poppy.png", [s for s, _ in POPPY_SLOTS] + ["toudinh_front"]))
write("game/skeleton/poppy.png", png(64, 64, solid((200, 120, 160, 255))))

bubble = {
    "skeleton": {"hash": "bubble", "spine": "3.8.99", "x": -40, "y": 0, "width": 80, "height": 80},
    "bones": [{"name": "root"}, {"name": "cloud", "parent": "root", "y": 40}, {"name": "icon", "parent": "cloud", "y": 5}],
    "slots": [{"name": "cloud", "bone": "cloud", "attachment": "cloud"},
              {"name": "clickBox", "bone": "cloud", "attachment": "clickBox"}],
    "skins": [{"name": "default", "attachments": {
        "cloud": {"cloud": {"width": 60, "height": 50}},
        "clickBox": {"clickBox": {"type": "boundingbox", "vertexCount": 4,
                                  "vertices": [-20, -15, 20, -15, 20, 15, -20, 15]}}}}],
    "animations": {name: rotate_animation("cloud", seconds) for name, seconds in [
        ("aniStart", 0.5), ("aniStartF", 0.5), ("aniIdle", 1.0), ("aniIdleF", 1.0), ("aniEnd", 0.5),
        ("aniEndF", 0.5), ("aniStart00", 0.25)]},
}
write("game/skeleton/bubble.json", json.dumps(bubble, indent=1))
write("game/skeleton/bubble.atlas", region_atlas("bubble.png", ["cloud"]))
write("game/skeleton/bubble.png", png(64, 64, solid((255, 255, 255, 255))))


def spine(name, path, x, y, **more):
    return node("TQSpineObjectData", name, x, y, JsonFile=kit.file_data(path), AutoPlay=False, **more)


def layer(name, x, y, scale_x=1, scale_y=1):
    return node("LayerObjectData", name, x, y, Scale=kit.scale(scale_x, scale_y), Size=pos(10, 10))


def layout(size, children):
    return kit.layout(children, size)


write("game/json/poppy.json", json.dumps(layout((200, 300), [
    spine("poppy", "game/skeleton/poppy.json", 100, 20), layer("poppyBubbleRight", 150, 250)]), indent=1))
write("game/json/bubble.json", json.dumps(layout((160, 120), [
    layer("bubble_right", 100, 10), layer("bubble_left", 60, 10, -1, 1),
    spine("bubble", "game/skeleton/bubble.json", 80, 10)]), indent=1))
# A layout without the skeletons, for the refusals.
write("game/json/empty.json", json.dumps(layout((10, 10), []), indent=1))

# Part pictures of every category, 8 x 8, and the thought icons.
CLOTH = ["cloth00_body", "cloth00_legl", "cloth00_legr"] + [
    "cloth%02d_%s" % (i, part) for i in range(1, 10) for part in ("arml", "armr", "body", "legl", "legr")]
PARTS = {"cloth": CLOTH, "hat": ["hat%02d_hat" % i for i in range(10)],
         "head": ["head01_toudinh", "head02_toudinh2", "head03_toudinh2", "head04_toudinh2", "head05_toudinh",
                  "head06_toudinh2", "head07_toudinh2", "head08_toudinh", "head09_toudinh"],
         "item": ["item01_arml2", "item02_armr2", "item03_arml2", "item04_armr2", "item05_arml2", "item06_armr2",
                  "item07_armr2", "item08_arml2", "item09_arml2"]}
PART_PNG = png(8, 8, solid((90, 160, 220, 255)))
for category, names in PARTS.items():
    for name in names:
        write("game/p016_cloth/%s/image/%s.png" % (category, name), PART_PNG)
    for i in range(1, 10):
        write("game/p016_cloth/%s/icon/%s0%d.png" % (category, category, i), png(12, 12, solid((255, 0, 0, 255))))
