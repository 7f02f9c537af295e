#!/usr/bin/env python3
"""Writes the sample park into this folder: the asset folder the desktop program plays by
default. It is test data made of plain coloured shapes and labels, with the file and node names
the scenes look up. The outputs are committed (the build never runs this); rerun it after a
change: `python3 assets/make_assets.py`. Only the standard library, with the fixture generators'
shared helpers from tests/assets/fixturekit.py (PNG encoding, skeleton panels, layout nodes)."""
import json
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(SOURCE, "tests", "assets"))
import fixturekit as kit  # noqa: E402
from fixturekit import node, pos, shown  # noqa: E402

write = kit.writer(__file__)
WIDTH, HEIGHT = 1363, 768


# --- pictures ----------------------------------------------------------------------------------

def png(width, height, pixel):
    return kit.png(width, height, pixel, level=9)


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

    write(name, png(width, height, pixel))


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
      png(PAGE_WIDTH, 8, lambda x, y: SKELETON_COLOURS[SKELETONS[x // 8]]))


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
    data = kit.panel_skeleton(name, width, height, animations, [dict(b, parent="root") for b in bones], events)
    write("game/skeleton/sample/%s.json" % name, json.dumps(data, indent=1))
    write("game/skeleton/sample/%s.atlas" % name,
          kit.PANEL_ATLAS.format(page="sample.png", w=PAGE_WIDTH, x=8 * SKELETONS.index(name) + 2))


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
# The mini-games' common cues: a correct placement and the end of a scene.
for name in ("correct01", "correct02", "finish"):
    write("particles/%s.plist" % name, PARTICLE.format(r=0.4, g=1, b=0.4))

# --- pictures the scenes load by name ----------------------------------------------------------

picture("base/none.png", 2, 2, (0, 0, 0, 0), (0, 0, 0, 0))
picture("appIcon.png", 64, 64, (250, 210, 40, 255))

# The buttons the scenes make from a picture alone (the popup menu's, the toolbar's) carry their
# word in the picture: a 5 x 7 pixel font drawn twice its size.
GLYPHS = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...#####.#...##...##...#####.",
    "C": ".#####....#....#....#....#.....####", "E": "######....####.#....#....#....#####",
    "F": "######....####.#....#....#....#....", "H": "#...##...#######...##...##...##...#",
    "I": "#####..#....#....#....#....#..#####", "K": "#...##..#.###..#..#.#...##...##...#",
    "M": "#...###.###.#.##...##...##...##...#", "N": "#...###..##.#.##..###...##...##...#",
    "O": ".###.#...##...##...##...##...#.###.", "P": "####.#...##...#####.#....#....#....",
    "R": "####.#...##...#####.#.#..#..#.#...#", "S": ".#####....#.....###.....#....#####.",
    "T": "#####..#....#....#....#....#....#..", "U": "#...##...##...##...##...##...#.###.",
}


def labelled_disc(name, size, colour, word, ink=(255, 255, 255, 255)):
    cx = cy = (size - 1) / 2
    r = size / 2
    dot = 2
    width = len(word) * 6 * dot - dot
    left, top = (size - width) // 2, (size - 7 * dot) // 2

    def pixel(x, y):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > r:
            return (0, 0, 0, 0)
        if d > r - 2:
            return (40, 40, 40, 255)
        gx, gy = (x - left) // dot, (y - top) // dot
        if 0 <= gy < 7 and 0 <= gx < len(word) * 6 and gx % 6 < 5:
            if GLYPHS[word[gx // 6]][gy * 5 + gx % 6] == "#":
                return ink
        return colour

    write("button/%s.png" % name, png(size, size, pixel))


# The labels several attractions draw into their pictures: a 3 x 5 pixel font, as large as fits.
# Its own name, so that the buttons' font above stays as it is.
SMALL_GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", "A": "010101111101101", "B": "110101110101110",
    "C": "011100100100011", "E": "111100110100111", "F": "111100110100100", "G": "011100101101011",
    "I": "111010010010111", "M": "101111111101101", "O": "010101101101010", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "V": "101101101101010", "P": "110101110100100",
    "!": "010010010000010", "H": "101101111101101", "U": "101101101101111", "N": "110101101101101",
    "D": "110101101101110", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "Q": "010101101110011", "W": "101101111111101", "X": "101101010101101", "Y": "101101010010010",
    "Z": "111001010100111",
}


def labelled(name, width, height, colour, text, ink=(255, 255, 255, 255), round_=False):
    """A flat picture with `text` in the pixel font, centred, as large as fits."""
    cell = max(1, min((width - 8) // (4 * len(text)), (height - 8) // 6))
    tw, th = 4 * len(text) * cell - cell, 5 * cell
    ox, oy = (width - tw) // 2, (height - th) // 2
    cx, cy, r = (width - 1) / 2, (height - 1) / 2, min(width, height) / 2

    def pixel(x, y):
        if round_ and ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 > r:
            return (0, 0, 0, 0)
        gx, gy = (x - ox) // cell if x >= ox else -1, (y - oy) // cell if y >= oy else -1
        if 0 <= gy < 5 and 0 <= gx < 4 * len(text) and gx % 4 < 3:
            glyph = SMALL_GLYPHS.get(text[gx // 4])
            if glyph and glyph[gy * 3 + gx % 4] == "1":
                return ink
        if not round_ and (x < 2 or y < 2 or x >= width - 2 or y >= height - 2):
            return (40, 40, 40, 255)
        return colour

    write(name, png(width, height, pixel))


for name, colour in (("uiButton014", (40, 200, 200, 255)), ("uiButton015", (40, 120, 220, 255)),
                     ("uiButton016", (120, 120, 120, 255)), ("next", (60, 200, 120, 255))):
    picture("button/%s.png" % name, 74, 74, colour, round_=True)
for name, colour, word in (("back", (230, 90, 60, 255), "BACK"), ("home", (230, 150, 60, 255), "HOME"),
                           ("menu", (90, 90, 200, 255), "MENU"), ("camera", (60, 160, 90, 255), "PHOTO"),
                           ("music_on", (40, 120, 220, 255), "MUSIC"), ("music_off", (120, 120, 120, 255), "MUSIC"),
                           ("moregame", (200, 60, 200, 255), "MORE"), ("rate", (250, 200, 0, 255), "RATE")):
    labelled_disc(name, 74, colour, word)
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


def n_spine(name, skel, x, y, z=0):
    return node("TQSpineObjectData", name, x, y, ZOrder=z, AutoPlay=False, JsonFile=kit.file_data(skeleton_path(skel)))


def n_sprite(name, path, x, y, z=0, children=None, visible=True):
    # Children before the hidden flag: the order this park's files have always had.
    n = node("SpriteObjectData", name, x, y, ZOrder=z, AnchorPoint=kit.scale(0.5, 0.5), FileData=kit.file_data(path),
             **shown(children=children))
    return n | shown(visible)


def n_text(name, text, x, y, size=30, colour=(60, 40, 20)):
    return kit.text(name, x, y, text, size, AnchorPoint=kit.scale(0.5, 0.5),
                    CColor={"R": colour[0], "G": colour[1], "B": colour[2]})


def n_button(name, path, x, y, label, z=0):
    file_data = kit.file_data(path)
    return node("ButtonObjectData", name, x, y, ZOrder=z, AnchorPoint=kit.scale(0.5, 0.5), Size=pos(150, 80),
                NormalFileData=file_data, PressedFileData=file_data, ButtonText=label, FontSize=30)


def n_layer(name, x, y, children=(), z=0, size=(0, 0), visible=True):
    return node("PanelObjectData", name, x, y, ZOrder=z, Size=pos(*size), Children=list(children), **shown(visible))


def layout2x(children):
    return json.dumps(kit.layout(children, (WIDTH, HEIGHT)), indent=1)


def w_options(classname, name, x, y, z=0, **more):
    options = {"classname": classname, "name": name, "x": x, "y": y, "ZOrder": z}
    options.update(more)
    return {"classname": classname, "options": options}


def layout1x(children):
    return json.dumps({"widgetTree": {
        "classname": "Panel",
        # The editor writes the root panel's anchor at its corner: children are placed from the
        # parent's anchor point, so the reader's default of 0.5 would push them half a screen away.
        "options": {"classname": "Panel", "name": "root", "width": WIDTH, "height": HEIGHT,
                    "anchorPointX": 0, "anchorPointY": 0},
        "children": children}}, indent=1)


write("game/json/p041_home.json", layout2x([
    n_spine("homepageBg", "sky", WIDTH / 2, HEIGHT / 2, 0),
    n_spine("people", "people", 330, 250, 2),
    n_spine("logo", "logo", WIDTH / 2, 560, 5),
    n_spine("piaodai1", "ribbon", 0, 0, 6),
    n_spine("piaodai2", "ribbon", 0, 0, 6),
    n_spine("front", "front", WIDTH / 2, 60, 3),
    # The home screen moves "parents" right by the visible origin (the bar's width, or the part
    # a 4:3 screen cuts off): it stands where it stays inside the frame on every shape.
    n_spine("parents", "parents", 900, 170, 4),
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

# --- skeletons with their own page -------------------------------------------------------------
# The hub's skeletons (visitors, rides, the bubble, the heroine...) each get a one-colour page
# next to their atlas. Their origin is at the feet ("feet") or the centre of the panel.


def spine(base, width, height, colour, animations, origin="centre", bones=(), boxes=None, skins=(), events=()):
    """base: the path without ".json"/".atlas". boxes: slot name -> (x0, y0, x1, y1), bounding
    boxes on the root bone in skeleton units. skins: extra skin names (empty skins)."""
    y0 = 0 if origin == "feet" else -height / 2
    page = os.path.basename(base) + ".png"
    write(base + ".png", png(4, 4, lambda x, y: colour))
    slots = [{"name": "panel", "bone": "root", "attachment": "panel"}]
    skin = {"panel": {"panel": {"x": 0, "y": y0 + height / 2, "width": width, "height": height}}}
    for slot, (bx0, by0, bx1, by1) in (boxes or {}).items():
        slots.append({"name": slot, "bone": "root", "attachment": slot})
        skin[slot] = {slot: {"type": "boundingbox", "vertexCount": 4,
                             "vertices": [bx0, by0, bx1, by0, bx1, by1, bx0, by1]}}
    skins_data = {"default": skin}
    for name in skins:
        skins_data[name] = {}
    data = {
        "skeleton": {"hash": os.path.basename(base), "spine": "3.8.99", "x": -width / 2, "y": y0,
                     "width": width, "height": height},
        "bones": [{"name": "root"}] + [dict(b, parent="root") for b in bones],
        "slots": slots,
        "skins": skins_data,
        "animations": animations,
    }
    if events:
        data["events"] = {e: {} for e in events}
    write(base + ".json", json.dumps(data, indent=1))
    write(base + ".atlas", """{page}
size: 4, 4
format: RGBA8888
filter: Linear,Linear
repeat: none
panel
  rotate: false
  xy: 1, 1
  size: 2, 2
  orig: 2, 2
  offset: 0, 0
  index: -1
""".format(page=page))


def whole(width, height, y0=None):
    """The bounding box of a whole panel (centre origin unless y0 is given)."""
    y0 = -height / 2 if y0 is None else y0
    return (-width / 2, y0, width / 2, y0 + height)


def n_node(name, x, y, children=()):
    """A plain named point (the road positions and other anchors)."""
    return node("SingleNodeObjectData", name, x, y, Children=list(children))


def n_colour(name, x, y, width, height, colour, children=(), anchor=(0, 0), visible=True, scale=None):
    n = n_layer(name, x, y, children, size=(width, height), visible=visible)
    n.update({"ComboBoxIndex": 1, "SingleColor": {"R": colour[0], "G": colour[1], "B": colour[2]},
              "BackColorAlpha": colour[3] if len(colour) > 3 else 255, "AnchorPoint": kit.scale(*anchor)})
    if scale:
        n["Scale"] = kit.scale(*scale)
    return n


def n_spine_at(name, base, x, y, children=None):
    return kit.spine(name, base + ".json", x, y, **shown(children=children))


def n_scroll(name, x, y, width, height, children, vertical=False):
    return node("ScrollViewObjectData", name, x, y, Size=pos(width, height), ClipAble=True,
                ScrollDirectionType="Vertical" if vertical else "Horizontal", Children=list(children))


# --- the park hub --------------------------------------------------------------------------------
# Two streets on layers wider than the screen: the front street close up (scale 1) and the back
# street beyond it (drawn at 0.3 until the player zooms to it). Each street is a road at y 110
# with the ride stops at y 200 in front of the rides. The road positions follow the road table:
#   front: start, the booth queue (01_3, 01_2, 01), 03, point01, 05, point02 with the gate to the
#          back street (toBack_1, toBack), 11, 12, 15, 14, end - left to right;
#   back:  end, 13, 06, 09, the gate (start), 08, 04, 10, 02 - left to right,
# so that every link of the table runs along its street and the cheapest route never doubles back.

FRONT_W = BACK_W = 2 * WIDTH
ROAD_Y, STOP_Y, RIDE_Y = 110, 200, 400
# The back street's bottom sits where zooming it to scale 1 about 0.6 of its height brings it to
# the screen's bottom.
BACK_Y = round(0.6 * HEIGHT * (1 - 0.3), 2)

# Hub game -> x of its stop, right above its road point ("front_game05" above "front_game05_1"),
# so that no route doubles back.
FRONT_STOPS = {3: 620, 5: 950, 11: 1350, 12: 1700, 15: 2050, 14: 2380}
BACK_STOPS = {13: 450, 6: 750, 9: 1050, 8: 1450, 4: 1750, 10: 2050, 2: 2350}
# The booth's queue stands on the road: "front_game01" is the booth window. The queue lies in the
# screen's left quarter (also on the widest screens), where a walking visitor does not make the
# hub's view follow it, so the street stays put while the first visitors queue up.
FRONT_ROAD = [("front_start", 20), ("front_game01_3", 90), ("front_game01_2", 170), ("front_game01", 250),
              ("front_game03_1", 620),
              ("front_point01", 800), ("front_game05_1", 950), ("front_point02", 1120), ("front_game11_1", 1350),
              ("front_game12_1", 1700), ("front_game15_1", 2050), ("front_game14_1", 2380), ("front_end", 2690)]
BACK_ROAD = [("back_end", 150), ("back_game13_1", 450), ("back_game06_1", 750), ("back_game09_1", 1050),
             ("back_start", 1250), ("back_game08_1", 1450), ("back_game04_1", 1750), ("back_game10_1", 2050),
             ("back_game02_1", 2350)]
RIDE_COLOURS = [(250, 150, 60, 255), (230, 80, 80, 255), (80, 160, 230, 255), (240, 200, 60, 255),
                (180, 100, 220, 255), (90, 200, 160, 255), (160, 120, 80, 255), (120, 200, 240, 255),
                (240, 110, 170, 255), (150, 210, 80, 255), (250, 120, 40, 255), (60, 120, 200, 255),
                (200, 160, 240, 255), (230, 60, 140, 255), (40, 170, 200, 255)]
RIDE_W, RIDE_H = 200, 260

for n in range(1, 16):
    spine("game/skeleton/map/ride/p%03d" % n, RIDE_W, RIDE_H, RIDE_COLOURS[n - 1],
          {"aniIdle": bob(1.0, 4), "aniClick": bob(0.4, 20)}, boxes={"clickbox": whole(RIDE_W, RIDE_H)})


def ride(n, x):
    """Ride n with its number on it; the stop of its hub game is below it."""
    return n_spine_at("p%03d" % n, "game/skeleton/map/ride/p%03d" % n, x, RIDE_Y,
                      [n_text("label", "%d" % n, 0, 0, 60, (255, 255, 255))])


# Nodes listed later get a higher z: each street's stops come before its road, so a visitor on
# the road passes in front of one waiting at a stop.
front_points = ([n_node("front_game%02d" % g, x, STOP_Y) for g, x in FRONT_STOPS.items()] +
                [n_node("front_toBack", 1200, 230), n_node("front_toBack_1", 1160, 170)] +
                [n_node(name, x, ROAD_Y) for name, x in FRONT_ROAD])
back_points = ([n_node("back_game%02d" % g, x, STOP_Y) for g, x in BACK_STOPS.items()] +
               [n_node(name, x, ROAD_Y) for name, x in BACK_ROAD])

picture("game/p031_main/castle.png", 160, 220, (200, 170, 230, 255))
picture("game/p031_main/mask.png", 16, 16, (225, 235, 250, 150), (225, 235, 250, 150))
picture("game/p031_main/gate.png", 120, 160, (150, 120, 90, 255))
picture("game/p031_main/rubbish.png", 60, 40, (120, 90, 40, 255), round_=True)
for n in range(5):
    spine("game/skeleton/map/balloon%d" % n, 40, 60, MODEL_COLOURS[n], {"animation": bob(2.0, 80)})

write("game/json/p031_main.json", layout2x([
    n_colour("LayerSky", 0, 0, 2 * WIDTH, HEIGHT, (150, 205, 245)),
    n_layer("LayerCastle", 0, 0, [
        n_sprite("castle%d" % i, "game/p031_main/castle.png", 200 + 420 * i, 600) for i in range(5)
    ], size=(2 * WIDTH, HEIGHT)),
    n_layer("LayerBack", 426, BACK_Y, [
        n_colour("ground", 0, 0, BACK_W, 300, (170, 200, 140)),
        n_colour("road", 0, ROAD_Y - 40, BACK_W, 80, (200, 190, 170)),
    ] + [ride(g, x + 20) for g, x in BACK_STOPS.items()] + [ride(7, 2600)] + back_points,
        size=(BACK_W, HEIGHT)) | {"Scale": {"ScaleX": 0.3, "ScaleY": 0.3}},
    n_sprite("bgmask", "game/p031_main/mask.png", WIDTH / 2, HEIGHT / 2) | {"Scale": {"ScaleX": 160, "ScaleY": 50}},
    n_layer("LayerFront", 0, HEIGHT, [
        n_colour("ground", 0, 0, FRONT_W, 260, (120, 190, 100)),
        n_colour("road", 0, ROAD_Y - 50, FRONT_W, 100, (210, 200, 180)),
        n_layer("frontLayer1", 0, 0, [ride(1, 270)] + [ride(g, x + 20) for g, x in FRONT_STOPS.items()] + [
            n_sprite("gate", "game/p031_main/gate.png", 1200, 310),
            n_sprite("p007_1", "game/p031_main/rubbish.png", 860, 40),
            n_sprite("p007_2", "game/p031_main/rubbish.png", 1900, 40),
        ] + [n_spine_at("balloon_%d" % i, "game/skeleton/map/balloon%d" % i, 300 + 550 * i, 620) for i in range(5)],
            size=(FRONT_W, HEIGHT)),
        n_layer("frontLayer2", 0, 0, [
            n_layer("poppyLayer", 0, 0, [
                n_node("poppy", 1540, 150),
                n_layer("poppyTouch", 1480, 150, size=(120, 230)),
            ], size=(FRONT_W, HEIGHT)),
        ], size=(FRONT_W, HEIGHT)),
        n_layer("frontLayer3", 0, 0, front_points, size=(FRONT_W, HEIGHT)),
    ], size=(FRONT_W, HEIGHT)) | {"AnchorPoint": {"ScaleX": 0, "ScaleY": 1}},
    n_sprite("HealthNotice", "game/p041_home/notice.png", WIDTH / 2, 20, 8,
             [n_text("label", "sample park", 200, 12, 16)]),
]))

# The heads-up layer: the heart counter at the top left (beside the hub's menu), the
# achievements, toy and story buttons at the top right, the street switch at the bottom right.
picture("game/hud_heart/achieve.png", 90, 90, (250, 200, 40, 255), round_=True)
picture("game/hud_heart/toyStore.png", 90, 90, (90, 180, 240, 255), round_=True)
picture("game/hud_heart/read.png", 90, 90, (200, 120, 220, 255), round_=True)
picture("game/hud_heart/new.png", 30, 30, (240, 40, 40, 255), round_=True)
picture("game/UI/shortcut1.png", 100, 100, (250, 250, 250, 255), round_=True)
picture("game/UI/shortcut2.png", 100, 100, (60, 60, 60, 255), round_=True)
picture("game/UI/heart_Get.png", 60, 60, (240, 60, 90, 255), round_=True)
spine("game/skeleton/hud/heart", 60, 56, (240, 60, 90, 255), {"aniIdle": bob(1.0, 4)})


def hud_button(name, x, y, label):
    return n_button(name, "game/hud_heart/%s.png" % name, x, y, label) | {"Size": pos(90, 90), "FontSize": 20}


# The hub places its heads-up layout at the visible area's left edge, so everything stands within
# the narrowest visible width (1024, a 4:3 screen); the counter clears the popup menu's button
# that folds out to the right of the menu.
write("game/json/hud_heart.json", layout2x([
    n_layer("heartLayer", 260, 708, [
        n_spine_at("heart", "game/skeleton/hud/heart", 0, 0),
        n_text("num", "0", 70, 0, 40),
    ]),
    hud_button("achieve", 730, 700, "ACH"),
    n_sprite("achieveNew", "game/hud_heart/new.png", 765, 735, visible=False),
    hud_button("toyStore", 850, 700, "TOYS"),
    n_sprite("toyNew", "game/hud_heart/new.png", 885, 735, visible=False),
    hud_button("read", 970, 700, "READ"),
    n_sprite("vertical", "game/UI/shortcut1.png", 960, 90),
    n_sprite("horizontal", "game/UI/shortcut1.png", 840, 90),
]))

# --- visitors, their bubble and the heroine ----------------------------------------------------

VISITOR_W, VISITOR_H = 80, 140
visitor_animations = {"aniIdle": bob(1.0, 4), "aniWalk": bob(0.4, 8), "aniSpecial": bob(0.6, 20),
                      "aniThink": bob(0.6, 10), "aniHappy": bob(0.8, 30), "aniHold": bob(0.8, 6)}
for model, colour in zip(MODELS, MODEL_COLOURS):
    spine("game/skeleton/map/npc/%s/%sside" % (model, model), VISITOR_W, VISITOR_H, colour, visitor_animations,
          origin="feet", bones=[{"name": "diying"}, {"name": "bubble01", "y": VISITOR_H + 10}],
          boxes={"clickBox": whole(VISITOR_W, VISITOR_H, 0)}, skins=["Empty"])
picture("game/skeleton/map/npc/dy.png", 90, 24, (0, 0, 0, 90), (0, 0, 0, 90), round_=True)
for n in range(1, 16):
    picture("game/p001_ticket/tickets/playicon%02d.png" % n, 90, 90, RIDE_COLOURS[n - 1], round_=n == 1)

bubble_animations = {}
for name, seconds in (("aniStart", 0.3), ("aniIdle", 1.0), ("aniEnd", 0.3)):
    bubble_animations[name] = bob(seconds, 4)
    bubble_animations[name + "F"] = bob(seconds, 4)
bubble_animations["aniStart00"] = bob(0.1, 0)
spine("game/skeleton/bubble/bubble", 110, 90, (255, 255, 255, 255), bubble_animations, origin="feet",
      bones=[{"name": "icon", "y": 45}], boxes={"clickBox": whole(110, 90, 0)})
write("game/json/bubble.json", layout2x([
    n_spine_at("bubble", "game/skeleton/bubble/bubble", 0, 0),
    n_node("bubble_right", 10, 0),
    n_node("bubble_left", -10, 0),
]))

poppy_animations = {"aniIdle%02d" % n: bob(1.0, 3 * n) for n in (1, 2, 3)}
poppy_animations.update({"aniHappy%02d" % n: bob(0.8, 20 * n) for n in (1, 2)})
spine("game/skeleton/poppy/poppy", 100, 200, (250, 120, 160, 255), poppy_animations, origin="feet",
      skins=["front"])
# The heroine's node centres this layout on herself, so her skeleton stands at the layout's centre;
# her thought bubble is placed in her own node's space at the point "poppyBubbleRight" names.
write("game/json/poppy.json", layout2x([
    n_spine_at("poppy", "game/skeleton/poppy/poppy", WIDTH / 2, HEIGHT / 2),
    n_layer("poppyBubbleRight", 40, 190),
]))
# The heroine's wishes: a picture per category and item.
for i, category in enumerate(("cloth", "hat", "head", "item")):
    for n in range(1, 10):
        picture("game/p016_cloth/%s/icon/%s0%d.png" % (category, category, n), 60, 60,
                (250, 120 + 30 * i, 160, 255), round_=True)
for name in ("dressUp01", "dressUp02", "dressUp03", "dressUp04"):
    write("particles/%s.plist" % name, PARTICLE.format(r=1, g=0.5, b=0.8))

# --- achievements --------------------------------------------------------------------------------

picture("game/p033_achieve/panel.png", 960, 620, (255, 245, 220, 255))
picture("game/p033_achieve/close.png", 70, 70, (230, 90, 60, 255), round_=True)
picture("game/p033_achieve/row.png", 880, 104, (250, 230, 190, 255))
picture("game/p033_achieve/bar01.png", 300, 20, (200, 200, 200, 255))
picture("game/p033_achieve/bar02.png", 300, 20, (80, 200, 90, 255), (80, 200, 90, 255))
picture("game/p033_achieve/heart.png", 36, 36, (240, 60, 90, 255), round_=True)
picture("game/p033_achieve/heart01.png", 80, 80, (240, 60, 90, 255), round_=True)
picture("game/p033_achieve/heart02.png", 80, 80, (180, 180, 180, 255), round_=True)
picture("game/p033_achieve/complete.png", 80, 80, (80, 200, 90, 255), round_=True)
for index in range(2, 35):
    picture("game/p033_achieve/icon/icon%02d.png" % index, 80, 80,
            (60 + 5 * index, 200 - 4 * index, 120 + 3 * index, 255))

ROW_H = 110


def achieve_row(i):
    """Row i from the top of the list down: the first rows show, the others scroll up into view."""
    return n_layer("achieve_%d" % i, 0, 500 - ROW_H * i, [
        n_sprite("background", "game/p033_achieve/row.png", 440, 55),
        n_sprite("icon01", "game/p033_achieve/icon/icon02.png", 60, 55),
        n_text("desc", "", 330, 75, 22),
        n_sprite("bar01", "game/p033_achieve/bar01.png", 330, 30),
        n_sprite("bar02", "game/p033_achieve/bar02.png", 330, 30),
        n_text("text1", "0", 520, 30, 22),
        n_text("slash", "/", 545, 30, 22),
        n_text("text3", "0", 570, 30, 22),
        n_layer("reward", 680, 55, [n_sprite("heart", "game/p033_achieve/heart.png", 0, 0)]),
        n_sprite("heart", "game/p033_achieve/heart.png", 680, 55),
        n_text("add1", "x0", 730, 55, 26),
        n_sprite("collect", "game/p033_achieve/heart02.png", 820, 55),
    ], size=(880, 104))


write("game/json/p033_achieve_01.json", layout2x([
    n_sprite("panel", "game/p033_achieve/panel.png", WIDTH / 2, HEIGHT / 2),
    n_text("title", "ACHIEVEMENTS", WIDTH / 2, 650, 40),
    n_button("close", "game/p033_achieve/close.png", WIDTH / 2 + 450, 660, "X") | {"Size": pos(70, 70)},
    n_scroll("achieves", WIDTH / 2 - 440, 110, 880, 500, [achieve_row(i) for i in range(1, 34)], vertical=True),
]))
spine("game/skeleton/achieve/achieve", 480, 140, (250, 200, 40, 255), {"anidown": bob(0.6, -30), "aniIdle": bob(1.0, 4)})
write("game/json/p033_achieve_02.json", layout2x([
    n_spine_at("achieve", "game/skeleton/achieve/achieve", WIDTH / 2, HEIGHT / 2,
               [n_text("label", "NEW ACHIEVEMENT", 0, 0, 40)]),
]))

# --- popup ---------------------------------------------------------------------------------------

picture("game/p042_popup/panel.png", 520, 320, (255, 250, 235, 255))
picture("game/p042_popup/yes.png", 150, 80, (80, 200, 90, 255))
picture("game/p042_popup/no.png", 150, 80, (230, 90, 60, 255))
write("game/json/p042_popup.json", layout2x([
    n_sprite("panel", "game/p042_popup/panel.png", WIDTH / 2, HEIGHT / 2),
    n_text("textImage", "", WIDTH / 2, HEIGHT / 2 + 50, 30),
    n_button("yes", "game/p042_popup/yes.png", WIDTH / 2 - 110, HEIGHT / 2 - 90, "YES"),
    n_button("no", "game/p042_popup/no.png", WIDTH / 2 + 110, HEIGHT / 2 - 90, "NO"),
    n_button("ok", "game/p042_popup/yes.png", WIDTH / 2, HEIGHT / 2 - 90, "OK"),
]))

# The scene base's info dialog (the home screen's info button, the hub menu's rate button).
picture("infoDialog/panel.png", 560, 400, (255, 250, 235, 255))
picture("infoDialog/button.png", 200, 70, (90, 150, 230, 255))
picture("infoDialog/close.png", 70, 70, (230, 90, 60, 255), round_=True)
write("infoDialog/infoDialog.json", layout2x([
    n_sprite("panel", "infoDialog/panel.png", WIDTH / 2, HEIGHT / 2),
    n_text("title", "ABOUT THE PARK", WIDTH / 2, HEIGHT / 2 + 140, 34),
] + [
    n_sprite(name, "infoDialog/button.png", WIDTH / 2, HEIGHT / 2 + 50 - 90 * i, 0,
             [n_text("label", label, 100, 35, 28, (255, 255, 255))])
    for i, (name, label) in enumerate((("likeUs", "LIKE US"), ("contactUs", "CONTACT US"), ("rateUs", "RATE US")))
] + [
    n_sprite("close", "infoDialog/close.png", WIDTH / 2 + 270, HEIGHT / 2 + 190, 0, [n_text("label", "X", 35, 35, 30)]),
]))

# --- toy stage -----------------------------------------------------------------------------------
# The stage (background "bg" inside "stageLayer") above the shelf: a board and a scroll list of
# 32 panels, one per toy kind; the curtain covers the stage until it opens upwards; the frame
# of handles ("scaleBoxLayer") is hidden until a placed toy is touched.

TOY_IDS = list(range(110, 127)) + list(range(200, 215))
STAGE_W, STAGE_H = 900, 480
for i, toy in enumerate(TOY_IDS):
    hue = (70 + 37 * i) % 200
    picture("game/p011_catch/items/item%d.png" % toy, 90, 90, (250 - hue, 80 + hue // 2, 60 + hue, 255), round_=True)
    picture("game/p032_toys/shadows/item%d_shadow.png" % toy, 90, 90, (90, 90, 90, 255), round_=True)
for stage, colour in enumerate(((250, 235, 200, 255), (210, 240, 210, 255), (215, 225, 250, 255)), 1):
    picture("game/p032_toys/bg/ref_%d.png" % stage, STAGE_W, STAGE_H, colour)
picture("game/p032_toys/board.png", 16, 16, (150, 100, 60, 255), (150, 100, 60, 255))
picture("game/p032_toys/numBg.png", 36, 36, (250, 250, 250, 255), round_=True)
picture("game/p032_toys/next.png", 110, 80, (80, 150, 240, 255))
picture("game/p032_toys/catch.png", 110, 80, (250, 150, 40, 255))
picture("game/p032_toys/box.png", 100, 100, (0, 0, 0, 0), (250, 200, 0, 255))
picture("game/p032_toys/line.png", 2, 2, (250, 200, 0, 255), (250, 200, 0, 255))
picture("game/p032_toys/handle.png", 44, 44, (250, 200, 0, 255), round_=True)
picture("game/p032_toys/closeHandle.png", 44, 44, (230, 90, 60, 255), round_=True)

SHELF_Y, SHELF_H = 0, 150
STAGE_Y = SHELF_H + 270


def toy_panel(n):
    return n_layer("Panel_%d" % n, 75 + 140 * (n - 1), SHELF_H / 2, [
        n_sprite("toyNumBg", "game/p032_toys/numBg.png", 115, 115),
        n_text("toyNum", "0", 115, 115, 22),
    ], size=(130, 130)) | {"AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5}}


def edge(name, x, y, anchor):
    return n_sprite(name, "game/p032_toys/line.png", x, y) | {"AnchorPoint": {"ScaleX": anchor[0], "ScaleY": anchor[1]}}


write("game/json/p032_toys.json", layout2x([
    n_colour("wall", 0, 0, WIDTH, HEIGHT, (120, 70, 90)),
    # The photo takes "bg"'s own rectangle from the stage layer's origin, so the background
    # sits with its lower-left corner there.
    n_layer("stageLayer", WIDTH / 2 - 60 - STAGE_W / 2, STAGE_Y - STAGE_H / 2, [
        n_sprite("bg", "game/p032_toys/bg/ref_1.png", 0, 0) | {"AnchorPoint": {"ScaleX": 0, "ScaleY": 0}},
    ], size=(STAGE_W, STAGE_H)),
    n_layer("curtainLayer", 0, SHELF_H, [n_colour("cloth", 0, 0, WIDTH, HEIGHT - SHELF_H, (200, 40, 60))],
            size=(WIDTH, HEIGHT - SHELF_H)),
    n_sprite("board1", "game/p032_toys/board.png", WIDTH / 2, SHELF_H) | {"Scale": {"ScaleX": 86, "ScaleY": 1}},
    n_scroll("ScrollView", 0, SHELF_Y, WIDTH, SHELF_H, [toy_panel(n) for n in range(1, 33)]),
    n_button("nextStageBtn", "game/p032_toys/next.png", WIDTH - 90, 480, "NEXT") | {"Size": pos(110, 80)},
    n_button("catchBtn", "game/p032_toys/catch.png", WIDTH - 90, 360, "CATCH") | {"Size": pos(110, 80)},
    n_layer("scaleBoxLayer", 0, 0, [
        n_sprite("box", "game/p032_toys/box.png", 0, 0, children=[
            n_node("scaleNode", 100, 100), n_node("closeNode", 0, 100),
            n_node("bottomLeft", 0, 0), n_node("topLeft", 0, 100), n_node("bottomRight", 100, 0),
        ]),
        edge("bottom", -50, -50, (0, 0.5)), edge("top", -50, 50, (0, 0.5)),
        edge("left", -50, -50, (0.5, 0)), edge("right", 50, -50, (0.5, 0)),
        n_button("scaleBtn", "game/p032_toys/handle.png", 50, 50, "") | {"Size": pos(44, 44)},
        n_button("closeBtn", "game/p032_toys/closeHandle.png", -50, 50, "") | {"Size": pos(44, 44)},
    ], visible=False),
]))

# --- the photo preview ----------------------------------------------------------------------------
# Every scene base has the photo preview: a frame over the captured scene and a white flash.

write("snapshotBg.png", png(900, 560, lambda x, y: (255, 255, 255, 255) if min(x, y, 899 - x, 559 - y) < 12
                            else (0, 0, 0, 0)))
picture("snapshotEffect.png", 16, 16, (255, 255, 255, 255), (255, 255, 255, 255))

# --- the attractions ---------------------------------------------------------------------------------
# Each mini-game's assets come from its own generator, assets/attractions/<attraction>.py, run in
# this file's namespace so it has every helper above. A generator adds the sound groups and keys
# its scenes play to ATTRACTION_SOUND_GROUPS and ATTRACTION_SOUND_KEYS.

ATTRACTION_SOUND_GROUPS = []
ATTRACTION_SOUND_KEYS = []

# The hint hand and arrow several mini-games share.
picture("game/p000_general/hand03.png", 60, 80, (255, 220, 190, 255))
picture("game/p000_general/arrowBend.png", 90, 90, (250, 200, 0, 255), round_=True)

# The visitors seen side on, standing ("side") or seated ("sidesit"), feet at the origin, and
# from above as drivers ("top") are shared by several attractions: each names the animations its scenes play, and every file is
# written once, after the generators, with all of them.
VISITOR_KINDS = {"side": (200, 340), "sidesit": (200, 260), "top": (90, 90)}
VISITOR_ANIMATIONS = {kind: {} for kind in VISITOR_KINDS}
VISITOR_CLICK_BOX = set()  # kinds that carry a "clickBox" bounding box over the whole figure


def visitor_animations(kind, animations, click_box=False):
    VISITOR_ANIMATIONS[kind].update(animations)
    if click_box:
        VISITOR_CLICK_BOX.add(kind)

attractions = os.path.join(HERE, "attractions")
for name in sorted(os.listdir(attractions)) if os.path.isdir(attractions) else ():
    if name.endswith(".py"):
        path = os.path.join(attractions, name)
        exec(compile(open(path).read(), path, "exec"), globals())

for kind, (width, height) in VISITOR_KINDS.items():
    if VISITOR_ANIMATIONS[kind]:
        for model, colour in zip(MODELS, MODEL_COLOURS):
            boxes = {"clickBox": whole(width, height, 0)} if kind in VISITOR_CLICK_BOX else None
            spine("game/skeleton/npc/%s/%s%s" % (model, model, kind), width, height, colour,
                  dict(sorted(VISITOR_ANIMATIONS[kind].items())), origin="feet", boxes=boxes, skins=["Empty"])

# --- sounds ------------------------------------------------------------------------------------
# Every file the sound table names for the keys of these groups (and the few single keys the
# start-up scenes play) is a copy of one short generated tone (tests/assets/audio).

SOUND_GROUPS = ("Common:", "Effect:", "P041:", "BGM:", "Poppy:", "Boy:", "Dragon:", "Alien:", "Primitive:",
                "Vampire:", "Wolf:", "Zombie:") + tuple(ATTRACTION_SOUND_GROUPS)
SOUND_KEYS = ("P011:sfx_05",) + tuple(ATTRACTION_SOUND_KEYS)
TONE = os.path.join(SOURCE, "tests", "assets", "audio", "tone_500ms.mp3")

table = open(os.path.join(SOURCE, "sound", "SoundTemplate.cpp")).read()
sound_files = set()
for key, files in re.findall(r'\{"([^"]+)", "([^"]*)"', table):
    if key.startswith(SOUND_GROUPS) or key in SOUND_KEYS:
        sound_files.update(f for f in files.split(":") if f.startswith("sound/"))
for f in sorted(sound_files):
    os.makedirs(os.path.dirname(os.path.join(HERE, f)), exist_ok=True)
    shutil.copyfile(TONE, os.path.join(HERE, f))
