#!/usr/bin/env python3
"""Writes the park hub's test fixtures into this folder, which the hub tests search first
(the outputs are committed; the build never runs this). Only the standard library, with the
generators' shared tests/assets/fixturekit.py.

What is here:
- game/skeleton/map/npc/<model>/<model>side.*: the walking visitors (every model but
  "primitive", so that a missing skeleton can be shown), and the shadow dy.png.
- game/json/p031_main.json: a small hub on a 1363 x 768 window: the sky, castle and two
  street layers 3000 wide, the dim sprite between the streets, the 36 road points (plus the
  road table's extra "front_toBack_1"), the rides of both streets, the heroine's place,
  rubbish, balloons and the health notice.
- game/json/hud_heart.json: the heads-up layer; game/json/p033_achieve_02.json: the banner.
- bare/game/json/p031_main.json: a hub without rides, notice, rubbish or balloons, and a
  heads-up layer without the street-switch button (bare/game/json/hud_heart.json).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import node, pos  # noqa: E402

write = kit.writer(__file__)


def png(width, height, colour=(255, 255, 255, 255)):
    return kit.png(width, height, colour)


def atlas(page, region, size):
    return f"""{page}
size: {size}, {size}
format: RGBA8888
filter: Linear,Linear
repeat: none
{region}
  rotate: false
  xy: 0, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
"""


def turn(seconds):
    """An animation of that length: one bone turns a little."""
    return {"bones": {"body": {"rotate": [{"angle": 0}, {"time": seconds, "angle": 5}]}}}


def box(name, x0, y0, x1, y1):
    return {name: {"type": "boundingbox", "vertexCount": 4, "vertices": [x0, y0, x1, y0, x1, y1, x0, y1]}}


# --- Visitors: 40 x 60 standing on their root, tap area "clickBox" over the whole body ---
VISITOR_ANIMATIONS = {"aniIdle": 1.0, "aniWalk": 0.5, "aniSpecial": 1.0, "aniThink": 0.5, "aniHold": 0.8,
                      "aniHappy": 0.8}
for model in ["boy", "dragon", "alien", "vampire", "wolf", "zombie"]:
    base = f"game/skeleton/map/npc/{model}/{model}side"
    data = {
        "skeleton": {"hash": f"{model}side", "spine": "3.8.99", "x": -20, "y": 0, "width": 40, "height": 60},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 30}, {"name": "diying", "parent": "root"},
                  {"name": "bubble01", "parent": "root", "y": 70}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "clickBox", "bone": "root", "attachment": "clickBox"}],
        "skins": [{"name": "default", "attachments": {"body": {"body": {"width": 40, "height": 60}},
                                                       "clickBox": box("clickBox", -20, 0, 20, 60)}},
                  {"name": "Empty", "attachments": {}}],
        "animations": {name: turn(t) for name, t in VISITOR_ANIMATIONS.items()},
    }
    write(base + ".json", json.dumps(data, indent=1) + "\n")
    write(base + ".atlas", atlas(f"{model}side.png", "body", 64))
    write(base + ".png", png(64, 64, (200, 120, 60, 255)))
write("game/skeleton/map/npc/dy.png", png(64, 64, (0, 0, 0, 90)))


# --- Skeletons of the hub: a 120 x 120 panel; "clickbox" is its left half ---
def hub_skeleton(name, animations, size=120):
    half = size / 2
    data = {
        "skeleton": {"hash": name, "spine": "3.8.99", "x": -half, "y": -half, "width": size, "height": size},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root"}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "clickbox", "bone": "root", "attachment": "clickbox"}],
        "skins": {"default": {"body": {"body": {"width": size, "height": size}},
                              "clickbox": box("clickbox", -half, -half, 0, half)}},
        "animations": {a: turn(t) for a, t in animations.items()},
    }
    write(f"game/skeleton/hub/{name}.json", json.dumps(data, indent=1) + "\n")
    write(f"game/skeleton/hub/{name}.atlas", atlas(f"{name}.png", "body", 16))
    write(f"game/skeleton/hub/{name}.png", png(16, 16, (90, 160, 220, 255)))


hub_skeleton("ride", {"aniIdle": 1.0, "aniClick": 0.5})
hub_skeleton("balloon", {"animation": 1.0}, size=40)
hub_skeleton("heart", {"aniIdle": 1.0}, size=40)
hub_skeleton("achieve", {"anidown": 0.5, "aniIdle": 1.0}, size=300)

# --- Pictures ---
write("game/p031_hall/bgmask.png", png(64, 64, (0, 0, 0, 255)))
write("game/p031_hall/rubbish.png", png(60, 40, (120, 90, 40, 255)))
write("game/p031_hall/notice.png", png(300, 24))
write("game/p031_hall/button.png", png(80, 80, (250, 200, 60, 255)))
write("game/p031_hall/new.png", png(24, 24, (255, 0, 0, 255)))
write("game/UI/shortcut1.png", png(90, 90, (60, 200, 90, 255)))
write("game/UI/shortcut2.png", png(90, 90, (60, 90, 200, 255)))
write("game/UI/horizontal.png", png(90, 90))
# The visitors' wishes: the ticket (01) and a ride by hub game id.
for n in range(1, 16):
    write(f"game/p001_ticket/tickets/playicon{n:02d}.png", png(32, 32, (255, 255, 255, 255)))

# --- The heroine's particles ---
write("particles/spark.png", png(4, 4))
PARTICLE = kit.quiet_particles(duration=0.5)
for n in range(1, 5):
    write(f"particles/dressUp{n:02d}.plist", PARTICLE)


# --- Layouts (newer format) ---
def layout(name, children, folder=""):
    data = kit.layout(children, id=f"hand-written fixture: {name}")
    write(f"{folder}game/json/{name}.json", json.dumps(data, indent=1) + "\n")


def layer(name, x, y, size, children=(), anchor=(0, 0), scale=1.0):
    return node("LayerObjectData", name, x, y, Size=pos(*size), AnchorPoint=kit.scale(*anchor),
                Scale=kit.scale(scale, scale), Children=list(children))


def point(name, x, y):
    return node("SingleNodeObjectData", name, x, y)


def sprite(name, x, y, file, visible=True):
    return node("SpriteObjectData", name, x, y, AnchorPoint=kit.scale(0.5, 0.5), FileData=kit.file_data(file),
                **kit.shown(visible))


def button(name, x, y, file):
    return node("ButtonObjectData", name, x, y, AnchorPoint=kit.scale(0.5, 0.5), NormalFileData=kit.file_data(file))


def label(name, x, y):
    return kit.text(name, x, y, "0")


def spine(name, file, x, y):
    return kit.spine(name, f"game/skeleton/hub/{file}.json", x, y)


# Road points in street-layer coordinates, roughly along the roads of the road table.
FRONT_POINTS = {
    "front_start": (80, 150), "front_game01_3": (200, 150), "front_game01_2": (260, 150), "front_game01": (320, 150),
    "front_game03_1": (450, 150), "front_game03": (450, 250), "front_point01": (700, 150),
    "front_game05_1": (850, 150), "front_game05": (850, 250), "front_point02": (1000, 120),
    "front_toBack_1": (1050, 110), "front_toBack": (1100, 100), "front_game11_1": (1300, 150),
    "front_game11": (1300, 250), "front_game12_1": (1700, 150), "front_game12": (1700, 250),
    "front_game15_1": (2100, 150), "front_game15": (2100, 250), "front_game14_1": (2500, 150),
    "front_game14": (2500, 250), "front_end": (2950, 150),
}
BACK_POINTS = {
    "back_start": (200, 200), "back_game08_1": (600, 200), "back_game08": (600, 320), "back_game09_1": (900, 200),
    "back_game09": (900, 320), "back_game04_1": (1200, 200), "back_game04": (1200, 320),
    "back_game10_1": (1500, 200), "back_game10": (1500, 320), "back_game02_1": (1800, 200),
    "back_game02": (1800, 320), "back_game06_1": (2100, 200), "back_game06": (2100, 320),
    "back_game13_1": (2400, 200), "back_game13": (2400, 320), "back_end": (2900, 200),
}
# Rides by hub game id: front ones above their waiting point, back ones likewise.
FRONT_RIDES = {1: (320, 330), 3: (450, 360), 5: (850, 360), 11: (1300, 360), 12: (1700, 360), 15: (2100, 360),
               14: (2500, 360), 16: (2800, 360)}
BACK_RIDES = {2: (1800, 450), 4: (1200, 450), 6: (2100, 450), 8: (600, 450), 9: (900, 450), 10: (1500, 450),
              13: (2400, 450)}


def hub(full):
    rides = lambda table: [spine("p%03d" % n, "ride", x, y) for n, (x, y) in table.items()] if full else []
    back = layer("LayerBack", 426, 200, (3000, 768), scale=0.3,
                 children=rides(BACK_RIDES) + [point(n, x, y) for n, (x, y) in BACK_POINTS.items()])
    front_extra = []
    if full:
        front_extra = [sprite("p007_1", 600, 80, "game/p031_hall/rubbish.png"),
                       sprite("p007_2", 1500, 80, "game/p031_hall/rubbish.png")]
        front_extra += [spine("balloon_%d" % i, "balloon", 200 + 150 * i, 650) for i in range(5)]
    front = layer("LayerFront", 0, 768, (3000, 768), anchor=(0, 1), children=rides(FRONT_RIDES) + front_extra + [
        layer("frontLayer1", 0, 0, (3000, 768)),
        layer("frontLayer2", 0, 0, (3000, 768)),
        layer("poppyLayer", 0, 0, (3000, 768), children=[point("poppy", 560, 120)]),
        layer("poppyTouch", 500, 120, (120, 220)),
        layer("frontLayer3", 0, 0, (3000, 768), children=[point(n, x, y) for n, (x, y) in FRONT_POINTS.items()]),
    ])
    children = [layer("LayerSky", 0, 0, (1363, 768)), layer("LayerCastle", 0, 300, (2000, 468)), back,
                sprite("bgmask", 681.5, 384, "game/p031_hall/bgmask.png"), front]
    if full:
        children.append(sprite("HealthNotice", 681.5, 20, "game/p031_hall/notice.png"))
    return children


def hud(full):
    children = [
        layer("heartLayer", 120, 690, (200, 60), children=[spine("heart", "heart", 30, 30), label("num", 100, 30)]),
        button("achieve", 1270, 700, "game/p031_hall/button.png"),
        sprite("achieveNew", 1300, 730, "game/p031_hall/new.png", visible=False),
        button("toyStore", 1170, 700, "game/p031_hall/button.png"),
        sprite("toyNew", 1200, 730, "game/p031_hall/new.png", visible=False),
        button("read", 1070, 700, "game/p031_hall/button.png"),
        sprite("horizontal", 1170, 80, "game/UI/horizontal.png"),
    ]
    if full:
        children.append(sprite("vertical", 1270, 80, "game/UI/shortcut1.png"))
    return children


layout("p031_main", hub(True))
layout("hud_heart", hud(True))
layout("p033_achieve_02", [spine("achieve", "achieve", 681.5, 384)])
layout("p031_main", hub(False), folder="bare/")
layout("hud_heart", hud(False), folder="bare/")
