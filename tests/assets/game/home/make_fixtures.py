#!/usr/bin/env python3
"""Writes the home screen's test fixtures into this folder, which tests use as the resource
root (the outputs are committed; the build never runs this). Only the standard library."""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data, mode="w"):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def png(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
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


def solid(colour):
    return lambda x, y: colour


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
      png(8 * len(NAMES), 8, lambda x, y: COLOURS[NAMES[x // 8]]), "wb")

ATLAS = """home.png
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


def animation(move):
    return {"bones": {"root": {"translate": [{"time": 0, "y": 0}, {"time": 0.5, "y": move}]}}}


def skeleton(name, width, height, animations, ribbons=False):
    bones = [{"name": "root"}]
    if ribbons:
        bones += [{"name": "caidai1", "parent": "root", "x": -width / 2, "y": height / 2, "rotation": 20},
                  {"name": "caidai2", "parent": "root", "x": width / 2, "y": height / 2, "rotation": -20}]
    half_w, half_h = width / 2, height / 2
    data = {
        "skeleton": {"hash": name, "spine": "3.8.99", "x": -half_w, "y": -half_h, "width": width, "height": height},
        "bones": bones,
        "slots": [{"name": "panel", "bone": "root", "attachment": "panel"},
                  {"name": "box", "bone": "root", "attachment": "box"}],
        "skins": {"default": {
            "panel": {"panel": {"width": width, "height": height}},
            # The tap area of the parents' corner: the left half of the panel.
            "box": {"box": {"type": "boundingbox", "vertexCount": 4,
                            "vertices": [-half_w, -half_h, 0, -half_h, 0, half_h, -half_w, half_h]}},
        }},
        "animations": {a: animation(4 if a == "aniIdle" else 0) for a in animations},
    }
    write("game/skeleton/home/%s.json" % name, json.dumps(data, indent=1))
    write("game/skeleton/home/%s.atlas" % name, ATLAS.format(w=8 * len(NAMES), x=8 * NAMES.index(name) + 2))


skeleton("sky", 1363, 768, ["animation01"])
skeleton("people", 320, 220, ["animation01", "aniIdle"])
skeleton("logo", 420, 160, ["animation01", "animation02", "aniIdle"], ribbons=True)
skeleton("ribbon", 90, 30, ["animation02"])
skeleton("front", 1363, 120, ["animation01"])
skeleton("parents", 200, 140, ["animation02", "aniIdle"])

# Pictures: the start button, the health notice, the toolbar's buttons and the blank.
write("game/p041_home/start.png", png(160, 80, solid((255, 140, 0, 255))), "wb")
write("game/p041_home/notice.png", png(300, 24, solid((255, 255, 255, 255))), "wb")
write("button/uiButton014.png", png(64, 64, solid((40, 200, 200, 255))), "wb")
write("button/uiButton015.png", png(64, 64, solid((40, 120, 220, 255))), "wb")
write("button/uiButton016.png", png(64, 64, solid((120, 120, 120, 255))), "wb")
write("base/none.png", png(2, 2, solid((0, 0, 0, 0))), "wb")

write("particles/spark.png", png(4, 4, solid((255, 255, 255, 255))), "wb")
PARTICLE = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>maxParticles</key><integer>10</integer>
	<key>duration</key><real>0.3</real>
	<key>particleLifespan</key><real>0.3</real>
	<key>particleLifespanVariance</key><real>0</real>
	<key>emitterType</key><integer>0</integer>
	<key>speed</key><real>20</real>
	<key>startParticleSize</key><real>6</real>
	<key>finishParticleSize</key><real>6</real>
	<key>startColorRed</key><real>1</real>
	<key>startColorGreen</key><real>1</real>
	<key>startColorBlue</key><real>1</real>
	<key>startColorAlpha</key><real>1</real>
	<key>blendFuncSource</key><integer>770</integer>
	<key>blendFuncDestination</key><integer>771</integer>
	<key>textureFileName</key><string>spark.png</string>
</dict>
</plist>
"""
for name in ("homeburst", "finish01", "finish02", "finish03"):
    write("particles/%s.plist" % name, PARTICLE)


def spine_node(name, skeleton_name, x, y, z=0):
    return {"ctype": "TQSpineObjectData", "Name": name, "Position": {"X": x, "Y": y}, "ZOrder": z,
            "AutoPlay": False, "JsonFile": {"Type": "Normal", "Path": "game/skeleton/home/%s.json" % skeleton_name}}


def sprite_node(name, path, x, y, z=0):
    return {"ctype": "SpriteObjectData", "Name": name, "Position": {"X": x, "Y": y}, "ZOrder": z,
            "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5}, "FileData": {"Type": "Normal", "Path": path}}


def layout(children):
    return json.dumps({"Content": {"Content": {"ObjectData": {
        "ctype": "GameLayerObjectData", "Name": "Layer", "Size": {"X": 1363, "Y": 768}, "Children": children}}}},
        indent=1)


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

