#!/usr/bin/env python3
"""Writes the home screen's test fixtures into this folder, which tests use as the resource
root (the outputs are committed; the build never runs this). Only the standard library, with
the generators' shared tests/assets/fixturekit.py."""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import node, solid  # noqa: E402

write = kit.writer(__file__)


def png(width, height, pixel):
    return kit.png(width, height, pixel, level=9)


# One page of 8 x 8 colour squares; each skeleton's "panel" region is the middle of one.
COLOURS = {
    "sky": (90, 170, 230, 255),
    "people": (80, 190, 90, 255),
    "logo": (250, 210, 40, 255),
    "ribbon": (230, 60, 70, 255),
    "front": (150, 100, 60, 255),
    "parents": (240, 140, 200, 255),
}
NAMES = list(COLOURS)
write("game/skeleton/home/home.png",
      png(8 * len(NAMES), 8, lambda x, y: COLOURS[NAMES[x // 8]]))


def animation(move):
    return {"bones": {"root": {"translate": [{"time": 0, "y": 0}, {"time": 0.5, "y": move}]}}}


def skeleton(name, width, height, animations, ribbons=False):
    bones = []
    if ribbons:
        bones = [{"name": "caidai1", "parent": "root", "x": -width / 2, "y": height / 2, "rotation": 20},
                 {"name": "caidai2", "parent": "root", "x": width / 2, "y": height / 2, "rotation": -20}]
    # The tap area of the parents' corner ("box"): the left half of the panel.
    data = kit.panel_skeleton(name, width, height, {a: animation(4 if a == "aniIdle" else 0) for a in animations},
                              bones)
    write("game/skeleton/home/%s.json" % name, json.dumps(data, indent=1))
    write("game/skeleton/home/%s.atlas" % name,
          kit.PANEL_ATLAS.format(page="home.png", w=8 * len(NAMES), x=8 * NAMES.index(name) + 2))


skeleton("sky", 1363, 768, ["animation01"])
skeleton("people", 320, 220, ["animation01", "aniIdle"])
skeleton("logo", 420, 160, ["animation01", "animation02", "aniIdle"], ribbons=True)
skeleton("ribbon", 90, 30, ["animation02"])
skeleton("front", 1363, 120, ["animation01"])
skeleton("parents", 200, 140, ["animation02", "aniIdle"])

# Pictures: the start button, the health notice, the toolbar's buttons and the blank.
write("game/p041_home/start.png", png(160, 80, solid((255, 140, 0, 255))))
write("game/p041_home/notice.png", png(300, 24, solid((255, 255, 255, 255))))
write("button/uiButton014.png", png(64, 64, solid((40, 200, 200, 255))))
write("button/uiButton015.png", png(64, 64, solid((40, 120, 220, 255))))
write("button/uiButton016.png", png(64, 64, solid((120, 120, 120, 255))))
write("base/none.png", png(2, 2, solid((0, 0, 0, 0))))

write("particles/spark.png", png(4, 4, solid((255, 255, 255, 255))))
PARTICLE = kit.quiet_particles(count=10, duration=0.3, lifespan=0.3, speed=20, size=6)
for name in ("homeburst", "finish01", "finish02", "finish03"):
    write("particles/%s.plist" % name, PARTICLE)


def spine_node(name, skeleton_name, x, y, z=0):
    return node("TQSpineObjectData", name, x, y, ZOrder=z, AutoPlay=False,
                JsonFile=kit.file_data("game/skeleton/home/%s.json" % skeleton_name))


def sprite_node(name, path, x, y, z=0):
    return node("SpriteObjectData", name, x, y, ZOrder=z, AnchorPoint=kit.scale(0.5, 0.5), FileData=kit.file_data(path))


def layout(children):
    return json.dumps(kit.layout(children), indent=1)


write("game/json/p041_home.json", layout([
    spine_node("homepageBg", "sky", 681.5, 384, 0),
    spine_node("people", "people", 330, 250, 2),
    spine_node("logo", "logo", 681.5, 560, 5),
    spine_node("piaodai1", "ribbon", 0, 0, 6),
    spine_node("piaodai2", "ribbon", 0, 0, 6),
    spine_node("front", "front", 681.5, 60, 3),
    spine_node("parents", "parents", 1150, 170, 4),
    sprite_node("start", "game/p041_home/start.png", 681.5, 330, 7),
    sprite_node("HealthNotice", "game/p041_home/notice.png", 681.5, 20, 8),
]))

