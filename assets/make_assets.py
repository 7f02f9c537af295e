#!/usr/bin/env python3
"""Writes the sample park into this folder: the asset folder the desktop program plays by
default. It is test data made of plain coloured shapes and labels, with the file and node names
the scenes look up. The outputs are committed (the build never runs this); rerun it after a
change: `python3 assets/make_assets.py`. Only the standard library."""
import json
import os
import re
import shutil
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
WIDTH, HEIGHT = 1363, 768


def write(name, data, mode="w"):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


# --- pictures ----------------------------------------------------------------------------------

def png(width, height, pixel):
    """RGBA PNG; pixel(x, y) -> (r, g, b, a), y from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(tag, body):
        c = struct.pack(">I", len(body)) + tag + body
        return c + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def picture(name, width, height, colour, edge=(40, 40, 40, 255), round_=False):
    """A coloured rectangle (or disc, with real transparency around it) with a dark border."""
    cx, cy, r = (width - 1) / 2, (height - 1) / 2, min(width, height) / 2

    def pixel(x, y):
        if round_:
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d > r:
                return (0, 0, 0, 0)
            return edge if d > r - 2 else colour
        if x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
            return edge
        return colour

    write(name, png(width, height, pixel), "wb")


# --- skeletons ---------------------------------------------------------------------------------
# All skeletons share one atlas page of 8 x 8 colour squares; each skeleton's "panel" region is
# the middle of its square, stretched to the skeleton's size by its region attachment.

SKELETON_COLOURS = {
    "sky": (90, 170, 230, 255),
    "people": (80, 190, 90, 255),
    "logo": (250, 210, 40, 255),
    "ribbon": (230, 60, 70, 255),
    "front": (150, 100, 60, 255),
    "parents": (240, 140, 200, 255),
    "loading": (120, 120, 240, 255),
    "poppy": (250, 120, 160, 255),
    "base": (110, 110, 130, 255),
    "tower": (220, 80, 60, 255),
}
SKELETONS = list(SKELETON_COLOURS)
PAGE_WIDTH = 8 * len(SKELETONS)
write("game/skeleton/sample/sample.png",
      png(PAGE_WIDTH, 8, lambda x, y: SKELETON_COLOURS[SKELETONS[x // 8]]), "wb")

ATLAS = """sample.png
size: {w}, 8
format: RGBA8888
filter: Linear,Linear
repeat: none
panel
  rotate: false
  xy: {x}, 2
  size: 4, 4
  orig: 4, 4
  offset: 0, 0
  index: -1
"""


def bob(seconds, rise, events=None):
    """The root bone rises by `rise` and back over `seconds`; events are (time, name, string)."""
    a = {"bones": {"root": {"translate": [{"time": 0, "y": 0}, {"time": seconds / 2, "y": rise},
                                          {"time": seconds, "y": 0}]}}}
    if events:
        a["events"] = [{"time": t, "name": n, "string": s} for t, n, s in events]
    return a


def skeleton(name, width, height, animations, bones=(), events=()):
    """animations: name -> bob(...). A bounding box "box" covers the left half of the panel
    (the tap area scenes test with it)."""
    half_w, half_h = width / 2, height / 2
    data = {
        "skeleton": {"hash": name, "spine": "3.8.99", "x": -half_w, "y": -half_h, "width": width, "height": height},
        "bones": [{"name": "root"}] + [dict(b, parent="root") for b in bones],
        "slots": [{"name": "panel", "bone": "root", "attachment": "panel"},
                  {"name": "box", "bone": "root", "attachment": "box"}],
        "skins": {"default": {
            "panel": {"panel": {"width": width, "height": height}},
            "box": {"box": {"type": "boundingbox", "vertexCount": 4,
                            "vertices": [-half_w, -half_h, 0, -half_h, 0, half_h, -half_w, half_h]}},
        }},
        "animations": animations,
    }
    if events:
        data["events"] = {e: {} for e in events}
    write("game/skeleton/sample/%s.json" % name, json.dumps(data, indent=1))
    write("game/skeleton/sample/%s.atlas" % name, ATLAS.format(w=PAGE_WIDTH, x=8 * SKELETONS.index(name) + 2))


def skeleton_path(name):
    return "game/skeleton/sample/%s.json" % name


# Home screen.
skeleton("sky", WIDTH, HEIGHT, {"animation01": bob(0.5, 0)})
skeleton("people", 320, 220, {"animation01": bob(0.5, 10), "aniIdle": bob(1.0, 4)})
skeleton("logo", 420, 160, {"animation01": bob(0.6, 20), "animation02": bob(0.4, 10), "aniIdle": bob(1.0, 4)},
         bones=[{"name": "caidai1", "x": -210, "y": 80, "rotation": 20},
                {"name": "caidai2", "x": 210, "y": 80, "rotation": -20}])
skeleton("ribbon", 90, 30, {"animation02": bob(0.4, 6)})
skeleton("front", WIDTH, 120, {"animation01": bob(0.5, 8)})
skeleton("parents", 200, 140, {"animation02": bob(0.4, 8), "aniIdle": bob(1.0, 3)})
# Loading screens: one skeleton with both loop names the switcher asks for.
skeleton("loading", 200, 200, {"animation": bob(1.0, 30), "aniIdle": bob(1.0, 30)})
# Result dialog: the high striker. The tower's rise sends "01", "02", "03" as it passes each
# heart level; the base's "aniGo" sends one event that starts the tower's "aniAct".
skeleton("poppy", 120, 220, {"aniGo": bob(0.4, 20), "aniAct": bob(0.4, 10), "aniIdle": bob(1.0, 4)})
skeleton("base", 200, 60, {"aniGo": bob(0.4, -6, [(0.2, "hit", "")]), "aniAct": bob(0.4, -3)}, events=["hit"])
skeleton("tower", 80, 420, {
    "aniGo": bob(0.3, 0), "aniIdle": bob(1.0, 2),
    "aniAct": bob(1.2, 0, [(0.3, "level", "01"), (0.6, "level", "02"), (0.9, "level", "03")]),
    "aniHeart01": bob(0.3, 4), "aniHeart02": bob(0.3, 4), "aniHeart03": bob(0.3, 4), "aniFinish": bob(0.6, 4),
}, events=["level"])

# --- particles ---------------------------------------------------------------------------------

picture("particles/spark.png", 8, 8, (255, 255, 255, 255), (255, 255, 255, 255), round_=True)
PARTICLE = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>maxParticles</key><integer>20</integer>
	<key>duration</key><real>0.5</real>
	<key>particleLifespan</key><real>0.6</real>
	<key>particleLifespanVariance</key><real>0.2</real>
	<key>emitterType</key><integer>0</integer>
	<key>angle</key><real>90</real>
	<key>angleVariance</key><real>60</real>
	<key>speed</key><real>120</real>
	<key>gravityy</key><real>-200</real>
	<key>startParticleSize</key><real>10</real>
	<key>finishParticleSize</key><real>4</real>
	<key>startColorRed</key><real>{r}</real>
	<key>startColorGreen</key><real>{g}</real>
	<key>startColorBlue</key><real>{b}</real>
	<key>startColorAlpha</key><real>1</real>
	<key>finishColorAlpha</key><real>0</real>
	<key>blendFuncSource</key><integer>770</integer>
	<key>blendFuncDestination</key><integer>771</integer>
	<key>textureFileName</key><string>spark.png</string>
</dict>
</plist>
"""
for name in ("homeburst", "finish01", "finish02", "finish03", "finishleft", "finishright", "finishend", "cheer1"):
    write("particles/%s.plist" % name, PARTICLE.format(r=1, g=0.85, b=0.2))
for level in (1, 2, 3):
    write("particles/heart%02d.plist" % level, PARTICLE.format(r=1, g=0.3, b=0.4))

# --- pictures the scenes load by name ----------------------------------------------------------

picture("base/none.png", 2, 2, (0, 0, 0, 0), (0, 0, 0, 0))
picture("appIcon.png", 64, 64, (250, 210, 40, 255))
for name, colour in (("uiButton014", (40, 200, 200, 255)), ("uiButton015", (40, 120, 220, 255)),
                     ("uiButton016", (120, 120, 120, 255)), ("back", (230, 90, 60, 255)),
                     ("home", (230, 150, 60, 255)), ("menu", (90, 90, 200, 255)), ("camera", (60, 160, 90, 255)),
                     ("music_on", (40, 120, 220, 255)), ("music_off", (120, 120, 120, 255)),
                     ("moregame", (200, 60, 200, 255)), ("next", (60, 200, 120, 255)), ("rate", (250, 200, 0, 255))):
    picture("button/%s.png" % name, 74, 74, colour, round_=True)
for name in ("close", "email", "facebook", "photos"):
    picture("button/snapshot/%s.png" % name, 74, 74, (200, 200, 200, 255), round_=True)
for name in ("3", "2", "1", "go"):
    picture("game/p000_general/countDown/%s.png" % name, 160, 160, (250, 200, 0, 255), round_=True)

picture("game/p041_home/start.png", 220, 100, (255, 140, 0, 255))
picture("game/p041_home/notice.png", 400, 24, (255, 255, 255, 255))
picture("game/p044_loading/background.png", WIDTH, HEIGHT, (250, 230, 160, 255), (250, 230, 160, 255))
picture("game/p044_loading/background2.png", WIDTH, HEIGHT, (180, 230, 250, 255), (180, 230, 250, 255))
picture("game/p044_loading/notice.png", 400, 24, (255, 255, 255, 255))

MODELS = ["boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"]
MODEL_COLOURS = [(80, 140, 250, 255), (80, 200, 80, 255), (160, 250, 120, 255), (180, 120, 60, 255),
                 (120, 40, 120, 255), (130, 130, 130, 255), (100, 160, 100, 255)]
for model, colour in zip(MODELS, MODEL_COLOURS):
    picture("game/p034_finish/head/passportPhoto_%s.png" % model, 90, 110, colour)
    picture("game/p002_roller/photowall/%s.png" % model, 150, 110, colour)
for place in (1, 2, 3, 4):
    picture("game/p034_finish/head/cup%d.png" % place, 50, 50, (250, 200 - 40 * place, 40, 255), round_=True)
for result in (1, 2, 3):
    picture("game/p034_finish/progress%02d.png" % result, 60 + 60 * result, 40, (60, 160, 250, 255))
picture("game/p034_finish/slot.png", 130, 170, (250, 250, 250, 255))
picture("game/p034_finish/slot1.png", 130, 170, (255, 230, 120, 255))
picture("game/p034_finish/panel.png", 420, 300, (255, 250, 235, 255))
picture("game/p034_finish/heart.png", 60, 60, (240, 60, 90, 255), round_=True)
picture("game/p034_finish/ok.png", 150, 80, (80, 200, 90, 255))
picture("game/p034_finish/replay.png", 150, 80, (80, 150, 240, 255))
picture("game/p034_finish/win.png", 220, 80, (250, 200, 0, 255))

# --- layouts -----------------------------------------------------------------------------------
# The newer generation (an "ObjectData" tree of "ctype" nodes) for the home screen, the hub's
# loading screen and the result dialog; the older one (a "widgetTree" of "classname" widgets)
# for the two loading screens of the mini-games.


def pos(x, y):
    return {"X": x, "Y": y}


def n_spine(name, skel, x, y, z=0):
    return {"ctype": "TQSpineObjectData", "Name": name, "Position": pos(x, y), "ZOrder": z, "AutoPlay": False,
            "JsonFile": {"Type": "Normal", "Path": skeleton_path(skel)}}


def n_sprite(name, path, x, y, z=0, children=None, visible=True):
    node = {"ctype": "SpriteObjectData", "Name": name, "Position": pos(x, y), "ZOrder": z,
            "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5}, "FileData": {"Type": "Normal", "Path": path}}
    if children:
        node["Children"] = children
    if not visible:
        node["VisibleForFrame"] = False
    return node


def n_text(name, text, x, y, size=30, colour=(60, 40, 20)):
    return {"ctype": "TextObjectData", "Name": name, "Position": pos(x, y), "FontSize": size, "LabelText": text,
            "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5},
            "CColor": {"R": colour[0], "G": colour[1], "B": colour[2]}}


def n_button(name, path, x, y, label, z=0):
    file_data = {"Type": "Normal", "Path": path}
    return {"ctype": "ButtonObjectData", "Name": name, "Position": pos(x, y), "ZOrder": z,
            "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5}, "Size": pos(150, 80),
            "NormalFileData": file_data, "PressedFileData": file_data, "ButtonText": label, "FontSize": 30}


def n_layer(name, x, y, children=(), z=0, size=(0, 0), visible=True):
    node = {"ctype": "PanelObjectData", "Name": name, "Position": pos(x, y), "ZOrder": z, "Size": pos(*size),
            "Children": list(children)}
    if not visible:
        node["VisibleForFrame"] = False
    return node


def layout2x(children):
    return json.dumps({"Content": {"Content": {"ObjectData": {
        "ctype": "GameLayerObjectData", "Name": "Layer", "Size": pos(WIDTH, HEIGHT), "Children": children}}}},
        indent=1)


def w_options(classname, name, x, y, z=0, **more):
    options = {"classname": classname, "name": name, "x": x, "y": y, "ZOrder": z}
    options.update(more)
    return {"classname": classname, "options": options}


def layout1x(children):
    return json.dumps({"widgetTree": {
        "classname": "Panel",
        "options": {"classname": "Panel", "name": "root", "width": WIDTH, "height": HEIGHT},
        "children": children}}, indent=1)


write("game/json/p041_home.json", layout2x([
    n_spine("homepageBg", "sky", WIDTH / 2, HEIGHT / 2, 0),
    n_spine("people", "people", 330, 250, 2),
    n_spine("logo", "logo", WIDTH / 2, 560, 5),
    n_spine("piaodai1", "ribbon", 0, 0, 6),
    n_spine("piaodai2", "ribbon", 0, 0, 6),
    n_spine("front", "front", WIDTH / 2, 60, 3),
    n_spine("parents", "parents", 1150, 170, 4),
    n_sprite("start", "game/p041_home/start.png", WIDTH / 2, 330, 7, [n_text("label", "START", 110, 50, 40)]),
    n_sprite("HealthNotice", "game/p041_home/notice.png", WIDTH / 2, 20, 8,
             [n_text("label", "sample park", 200, 12, 16)]),
]))

write("game/json/p044_loading_03.json", layout2x([
    n_sprite("background", "game/p044_loading/background2.png", WIDTH / 2, HEIGHT / 2, 0),
    n_spine("loading", "loading", WIDTH / 2, HEIGHT / 2, 1),
    n_text("title", "LOADING", WIDTH / 2, 200, 48),
    n_sprite("HealthNotice", "game/p044_loading/notice.png", WIDTH / 2, 20, 2),
]))

for number, background in (("01", "background.png"), ("02", "background2.png")):
    write("game/json/p044_loading_%s.json" % number, layout1x([
        w_options("ImageView", "background", WIDTH / 2, HEIGHT / 2, 0,
                  fileNameData={"path": "game/p044_loading/" + background}),
        w_options("TQSpineView", "loading", WIDTH / 2, HEIGHT / 2, 1,
                  customProperty=json.dumps({"JsonFile": skeleton_path("loading"),
                                             "AtlasFile": skeleton_path("loading").replace(".json", ".atlas")})),
        w_options("Label", "title", WIDTH / 2, 200, 2, text="LOADING " + number, fontSize=48, colorR=60,
                  colorG=40, colorB=20),
        w_options("ImageView", "HealthNotice", WIDTH / 2, 20, 2, fileNameData={"path": "game/p044_loading/notice.png"}),
    ]))


# Result dialog: the striker on the left, the result panels on the right (all hidden; the dialog
# shows the one of its game), the heart counter at the top left.
PANEL_X, PANEL_Y = 930, 420


def score_panel(name, label):
    return n_layer(name, PANEL_X, PANEL_Y, [
        n_sprite("score", "game/p034_finish/slot.png", -90, 0, 0, [n_text(label, "0", 65, 85, 36)]),
        n_sprite("highscore", "game/p034_finish/slot1.png", 90, 0, 0, [n_text(label, "0", 65, 85, 36)]),
    ], visible=False)


def race_panel(name, slots):
    return n_layer(name, PANEL_X, PANEL_Y, [
        n_sprite("slot%d" % (i + 1), "game/p034_finish/slot.png", -210 + 140 * i, 0, 0, [
            n_sprite("rank", "game/p034_finish/head/passportPhoto_boy.png", 65, 95),
            n_sprite("cup", "game/p034_finish/head/cup%d.png" % (i + 1), 65, 20),
        ]) for i in range(slots)
    ], visible=False)


write("game/json/p034_finish.json", layout2x([
    n_spine("base", "base", 300, 110, 1),
    n_spine("tower", "tower", 300, 350, 2),
    n_spine("poppy", "poppy", 160, 230, 3),
    n_layer("heartplist1", 300, 300, z=4),
    n_layer("heartplist2", 300, 420, z=4),
    n_layer("heartplist3", 300, 540, z=4),
    n_sprite("heart1", "game/p034_finish/heart.png", 340, 300, 5, visible=False),
    n_sprite("heart2", "game/p034_finish/heart.png", 340, 420, 5, visible=False),
    n_sprite("heart3", "game/p034_finish/heart.png", 340, 540, 5, visible=False),
    n_layer("heartLayer", 90, 700, [
        n_sprite("heart", "game/p034_finish/heart.png", 0, 0),
        n_text("num", "0", 70, 0, 40),
    ], z=6),
    n_layer("common", PANEL_X, PANEL_Y, [
        n_sprite("panel", "game/p034_finish/panel.png", 0, 0),
        n_sprite("win_42", "game/p034_finish/win.png", 0, 0, 1, [n_text("label", "WELL DONE", 110, 40, 34)]),
    ], visible=False),
    n_layer("p002", PANEL_X, PANEL_Y, [
        n_sprite("paper1", "game/p002_roller/photowall/boy.png", -160, 60),
        n_sprite("paper2", "game/p002_roller/photowall/boy.png", 0, 60),
        n_sprite("paper3", "game/p002_roller/photowall/boy.png", 160, 60),
        n_text("second1", "0.0", -80, -80, 36),
        n_text("second2", "0.0", 80, -80, 36),
    ], visible=False),
    race_panel("p003", 3),
    score_panel("p004", "number"),
    score_panel("p006", "number"),
    n_layer("p009", PANEL_X, PANEL_Y, [
        n_sprite("rider%02d" % (i + 1), "game/p034_finish/head/passportPhoto_boy.png", -240 + 120 * (i % 5),
                 90 - 120 * (i // 5)) for i in range(10)
    ] + [n_sprite("board", "game/p034_finish/slot1.png", 0, -180, 1, [n_text("number", "0", 65, 85, 40)])],
        visible=False),
    score_panel("p010", "number"),
    race_panel("p012", 4),
    score_panel("p014", "second"),
    n_layer("p015", PANEL_X, PANEL_Y, [n_sprite("water", "game/p034_finish/progress01.png", 0, 0)], visible=False),
    n_layer("fnishleft", 80, 0, z=7),
    n_layer("fnishright", WIDTH - 80, 0, z=7),
    n_button("ok", "game/p034_finish/ok.png", 840, 120, "OK", 8),
    n_button("replay", "game/p034_finish/replay.png", 1020, 120, "AGAIN", 8),
]))

# --- sounds ------------------------------------------------------------------------------------
# Every file the sound table names for the keys of these groups (and the few single keys the
# start-up scenes play) is a copy of one short generated tone (tests/assets/audio).

SOUND_GROUPS = ("Common:", "Effect:", "P041:")
SOUND_KEYS = ("BGM:01", "Poppy:intro")
TONE = os.path.join(SOURCE, "tests", "assets", "audio", "tone_500ms.mp3")

table = open(os.path.join(SOURCE, "sound", "SoundTemplate.cpp")).read()
sound_files = set()
for key, files in re.findall(r'\{"([^"]+)", "([^"]*)"', table):
    if key.startswith(SOUND_GROUPS) or key in SOUND_KEYS:
        sound_files.update(f for f in files.split(":") if f.startswith("sound/"))
for f in sorted(sound_files):
    os.makedirs(os.path.dirname(os.path.join(HERE, f)), exist_ok=True)
    shutil.copyfile(TONE, os.path.join(HERE, f))
