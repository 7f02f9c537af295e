#!/usr/bin/env python3
"""Writes the toolkit's test fixtures into this folder: the pictures of the stencil, pixel-collision
and drag tests, the physics shape files and the tile map (the outputs are committed; the build
never runs this). Only the standard library (fixturekit.py, two folders up, for the pictures and
the layout nodes)."""
import base64
import json
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import plist, png, solid  # noqa: E402

write = kit.writer(__file__)


# --- Physics-editor shape files (pixels, 32 to the metre) ---


def point(x, y):
    return "{ %s,%s }" % (x, y)


def fixture(kind, category=1, mask=0xFFFF, group=0, friction=0.5, density=2.0, restitution=0.1, sensor=False,
            callback="", polygons=None, circle=None):
    f = {"filter_categoryBits": category, "filter_maskBits": mask, "filter_groupIndex": group,
         "friction": friction, "density": density, "restitution": restitution, "isSensor": sensor,
         "userdataCbValue": callback, "fixture_type": kind}
    if polygons is not None:
        f["polygons"] = [[point(x, y) for x, y in poly] for poly in polygons]
    if circle is not None:
        f["circle"] = {"radius": circle[0], "position": point(*circle[1])}
    return f


def square(half, cx=0, cy=0):
    return [(cx - half, cy - half), (cx + half, cy - half), (cx + half, cy + half), (cx - half, cy + half)]


SHAPES = {
    "metadata": {"format": 1, "ptm_ratio": 32.0},
    "bodies": {
        # A can: two polygons of one fixture.
        "can1": {"anchorpoint": point(0.5, 0.5),
                 "fixtures": [fixture("POLYGON", category=4, mask=8, group=-2, callback=7,
                                      polygons=[square(30), square(10, 0, 40)])]},
        "can2": {"anchorpoint": point(0.5, 0.25),
                 "fixtures": [fixture("CIRCLE", circle=(64.0, (0, 0)))]},
        "can3": {"anchorpoint": point(0.5, 0.5),
                 "fixtures": [fixture("POLYGON", polygons=[square(30)])]},
        # Three polygons of one fixture, then a fixture of an unknown kind.
        "box": {"anchorpoint": point(0, 0),
                "fixtures": [fixture("POLYGON", friction=0.75, density=3.0, restitution=0.25, sensor=True,
                                     polygons=[square(16), square(16, 40, 0), square(16, 80, 0)]),
                             fixture("EDGE")]},
        # Polygons Box2D would assert on, beside one it takes.
        "bad": {"anchorpoint": point(0.5, 0.5),
                "fixtures": [fixture("POLYGON", polygons=[
                    [(0, 0), (10, 0)],                                    # 2 points
                    [(10 * i, (i % 2) * 5 + i * i) for i in range(9)],   # 9 points
                    [(0, 0), (10, 10), (20, 20), (30, 30)],               # on one line
                    [(0, 0), (0.01, 0), (0, 0.01)],                       # welds into one point
                    square(8),                                            # fine
                ]), fixture("CIRCLE", circle=(0.0, (0, 0)))]},
        # A ball for the benchmark.
        "ball": {"anchorpoint": point(0.5, 0.5), "fixtures": [fixture("CIRCLE", circle=(12.0, (0, 0)))]},
        # A body missing its fixtures is skipped.
        "broken": {"anchorpoint": point(0.5, 0.5)},
    },
}
write("physics/shapes.plist", plist(SHAPES))
write("physics/other_ratio.plist", plist({"metadata": {"format": 1, "ptm_ratio": 64.0},
                                          "bodies": {"can3": {"anchorpoint": point(0, 1),
                                                              "fixtures": [fixture("POLYGON", polygons=[square(64)])]}}}))
write("physics/not_shapes.plist", plist({"frames": {}}))

# The layout whose sprites become bodies: cans of 60 px, a wide can of 120 px, a wall.
write("physics/can.png", png(60, 60, solid((200, 60, 60, 255))))
write("physics/wide.png", png(120, 40, solid((60, 60, 200, 255))))
write("physics/layout.json", json.dumps(kit.layout([
    kit.sprite("can1", 200, 500, "physics/can.png"),
    kit.sprite("can2", 400, 500, "physics/can.png"),
    kit.sprite("can3", 600, 500, "physics/wide.png"),
    kit.sprite("box", 800, 300, "physics/can.png"),
    kit.sprite("ball", 300, 300, "physics/can.png"),
]), indent=1))


# --- The toy train's isometric tile map ---
# 6 x 6 tiles of 64 x 32. Tile sets: track (first GID 1), switches (first GID 101), automatic
# switches (first GID 201). Track tile 1 "road", 2 "none", 3 "wall", 4 "endPoint"; switch
# tiles 101 "road" (player), automatic 201 "road". Rows are y (down), columns x (across).
# The switch tile sets repeat the track's tiles, so a flipped tile keeps its properties.
# The move layer: row 2 is road from (0, 2) to the end point (5, 2); (2, 3) and (2, 4) are
# "none" under the player's switch; (4, 3) is "none" under an automatic switch; (4, 1) is a
# wall; (0, 0) a flipped road tile.
W, H = 6, 6
move = [[0] * W for _ in range(H)]
change = [[0] * W for _ in range(H)]
auto = [[0] * W for _ in range(H)]
for x in range(W):
    move[2][x] = 1            # a straight road along row 2
move[2][5] = 4                # ending in an end point
move[3][2] = 2                # a "none" tile below (2, 2)
move[1][4] = 3                # a wall above (4, 2)
change[3][2] = 101            # the player's switch at (2, 3) and (2, 4), the second flipped
change[4][2] = 101 | 0x80000000
move[4][2] = 2
auto[3][4] = 201              # an automatic switch at (4, 3) and (5, 4), the second over an
move[3][4] = 2                # empty track cell
auto[4][5] = 201
move[0][0] = 1 | 0x80000000   # a flipped road tile


def layer_data(grid):
    raw = b"".join(struct.pack("<I", gid) for row in grid for gid in row)
    return base64.b64encode(zlib.compress(raw)).decode()


def tileset(name, first, tiles):
    lines = ['  <tileset firstgid="%d" name="%s" tilewidth="64" tileheight="32">' % (first, name),
             '   <image source="tiles.png" width="256" height="32"/>']
    for tid, props in tiles:
        lines.append('   <tile id="%d"><properties>' % tid)
        for k, v in props:
            lines.append('    <property name="%s" value="%s"/>' % (k, v))
        lines.append("   </properties></tile>")
    lines.append("  </tileset>")
    return "\n".join(lines)


def layer(name, grid):
    return ('  <layer name="%s" width="%d" height="%d"><data encoding="base64" compression="zlib">%s</data></layer>'
            % (name, W, H, layer_data(grid)))


TRACK_TILES = [(0, [("type", "road"), ("type2", "a")]), (1, [("type", "none"), ("type2", "b")]),
               (2, [("type", "wall"), ("type2", "c")]), (3, [("type", "endPoint"), ("type2", "d")])]
tmx = "\n".join([
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<map version="1.0" orientation="isometric" width="%d" height="%d" tilewidth="64" tileheight="32">' % (W, H),
    tileset("track", 1, TRACK_TILES),
    tileset("switch", 101, TRACK_TILES),
    tileset("auto", 201, TRACK_TILES),
    layer("moveLayer", move),
    layer("changeLayer", change),
    layer("changeLayerAuto", auto),
    layer("train", [[0] * W for _ in range(H)]),
    '  <objectgroup name="stationLayer"><object name="station" x="64" y="32"/></objectgroup>',
    "</map>", ""])
write("tilemap/train.tmx", tmx)
write("tilemap/tiles.png", png(256, 32, lambda x, y: (60 * (x // 64), 120, 200, 255)))

# --- Stencils, pixel collision and dragging ---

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
