# The wild-water ride (game/json/p015_wildwater.json): the boat board, the crank panel, the
# speed-up button, the clock, the splash bar, the parallax layers and the flume with its shapes
# and configuration. Run by ../make_assets.py in its namespace (after roller_coaster.py, whose
# shape-file helpers fixture, box and body it uses).
#
# The flume (config.plist) is laid by the scene from (0, 3500) in the car layer, curve by curve:
# 0 the landing where the boat waits, 1 to 3 the lift hill, 4 the top with the plunge, 5 the
# water, long enough for the cheer and finish lines near its end. The boat stands on its upper
# wheels (radius 7 px, centres 30 px above the picture's bottom); the lower ones hang 20 px
# below them, under the rail, and catch it only where the boat would leave it.
WW = "game/p015_wildwater/"
BOAT_W, BOAT_H = 280, 90
BOAT_COLOURS = [(170, 110, 60, 255), (200, 80, 70, 255), (80, 150, 210, 255), (230, 190, 60, 255),
                (110, 180, 110, 255), (180, 110, 200, 255)]

for n, colour in enumerate(BOAT_COLOURS, 1):
    labelled(WW + "cargo/cargo%02d.png" % n, BOAT_W, BOAT_H, colour, "BOAT%d" % n)
    labelled(WW + "icon%02d.png" % n, 150, 90, colour, "%d" % n)
picture(WW + "wheel.png", 14, 14, (60, 60, 60, 255), (220, 220, 220, 255), round_=True)
picture(WW + "rail.png", 66, 14, (90, 140, 200, 255), (40, 80, 140, 255))
picture(WW + "zhuangshi.png", 20, 20, (250, 250, 250, 255), round_=True)
picture(WW + "supportBase.png", 30, 12, (120, 90, 60, 255))
picture(WW + "support2.png", 10, 1, (150, 110, 70, 255), (150, 110, 70, 255))
labelled(WW + "plantstart.png", 300, 120, (120, 90, 60, 255), "START")
labelled(WW + "plantend.png", 300, 120, (120, 90, 60, 255), "END")
labelled(WW + "stand.png", 220, 140, (200, 200, 220, 255), "STAND", (40, 40, 60, 255))
picture(WW + "board.png", 1000, 150, (255, 250, 235, 255))
picture(WW + "clock.png", 130, 130, (255, 250, 235, 255), round_=True)
picture(WW + "pointer.png", 8, 56, (220, 40, 40, 255), (220, 40, 40, 255))
picture(WW + "winchBase.png", 200, 200, (120, 120, 130, 255), round_=True)
labelled(WW + "crank.png", 180, 40, (240, 200, 60, 255), "CRANK", (60, 40, 20, 255))
labelled(WW + "speedup.png", 150, 150, (230, 70, 60, 255), "GO")
picture(WW + "progressBg.png", 40, 300, (250, 250, 250, 255))
picture(WW + "progress.png", 40, 300, (60, 160, 240, 255), (60, 160, 240, 255))
labelled(WW + "topReal.png", 60, 30, (250, 200, 0, 255), "LV", (60, 40, 20, 255))
picture(WW + "marker.png", 10, 10, (0, 0, 0, 0), (0, 0, 0, 0))
labelled(WW + "front.png", 60, 60, (250, 250, 250, 255), "W", (40, 80, 140, 255))

spine("game/skeleton/p015/boatflash/boatflash", 80, 40, (230, 240, 255, 255), {"aniIdle": bob(0.4, 3)})
spine("game/skeleton/p015/boatflash/flash", 160, 160, (200, 230, 255, 255),
      {"aniIdle": bob(0.6, 10), "aniIdle2": bob(0.6, 20), "aniIdle3": bob(0.6, 30)})
spine("game/skeleton/p015/boatflash/rainbow", 300, 120, (250, 120, 200, 255), {"aniIdle": bob(1.0, 6)})
spine("game/skeleton/p015/drop", 40, 60, (120, 190, 250, 255), {"aniIdle02": bob(0.5, 12)})
spine("game/skeleton/npc/cat/petastand", 70, 60, (250, 160, 60, 255),
      {"aniIdle": bob(1.0, 3), "aniWet": bob(0.6, 10)}, origin="feet", skins=["01"])
spine("game/skeleton/npc/rusko/rusko", 80, 70, (240, 120, 160, 255),
      {"aniIdle": bob(1.0, 3), "aniWet": bob(0.6, 10)}, origin="feet", skins=["01"])
write("particles/wildwater.plist", PARTICLE.format(r=0.5, g=0.8, b=1))

# The riders' "aniCart", "aniBreak", "aniExcite" and "aniSpeedup" come with the carousel's and the
# roller coaster's riders.

# Where each model sits in the boat of each style (the picture's own space); the back seat
# takes the partner, who is always of the other group.
FRONT_SEAT = {"boy", "primitive", "wolf"}


def seats():
    out = []
    for n in range(1, 7):
        for model in MODELS:
            x = 190 if model in FRONT_SEAT else 100
            out.append(n_node("%s%02d" % (model, n), x, 40) | {"Scale": {"ScaleX": 0.3, "ScaleY": 0.3}})
    return out


def bg(name, z, height, colour):
    # Two tiles side by side, each a window wide, for the wrap; nearer layers are lower.
    r, g, b = colour
    tiles = [n_colour("%s%d" % (name, k), (k - 1) * WIDTH, 0, WIDTH, height,
                      (r - 12 * (k - 1), g - 12 * (k - 1), b, 255)) for k in (1, 2)]
    return n_layer(name, 0, 0, tiles, z=z)


def water_layer(n):
    drops = [n_spine_at("drop%d" % i, "game/skeleton/p015/drop", 300 + 180 * i, 120) for i in range(n + 2)]
    return n_layer("waterLayer%d" % n, 0, 0, drops, z=30, visible=False)


def winch_panel():
    # Pivot at the lower right corner: at -90 degrees the crank (or, from the top on, the speed-up
    # button in its place) stands on screen, at 90 below it.
    crank = n_sprite("winch2", WW + "crank.png", 250, 250, z=2) | {"AnchorPoint": kit.scale(0.1, 0.5)}
    return n_layer("winchLayer", WIDTH, 0, [
        n_sprite("winch1", WW + "winchBase.png", 250, 250, z=1), crank,
        n_button("speedup", WW + "speedup.png", 250, 250, "GO", z=3) | {"Size": pos(150, 150)},
    ], z=40) | {"RotationSkewX": 90, "RotationSkewY": 90}


write("game/json/p015_wildwater.json", layout2x([
    bg("bgCastle", 1, HEIGHT, (170, 215, 250)),
    bg("bgTree", 2, 330, (130, 190, 130)),
    bg("bgGround", 3, 200, (110, 170, 100)),
    bg("bgFront", 20, 90, (90, 150, 80)),
    n_layer("carLayer", 0, 0, [
        n_sprite("plantstart", WW + "plantstart.png", 0, 0),
        n_sprite("plantend", WW + "plantend.png", 0, 0),
        n_sprite("stand", WW + "stand.png", 0, 0),
        n_node("pet", 470, 3500),
        n_sprite("cargo", WW + "cargo/cargo01.png", 0, 0, children=seats(), visible=False),
    ], z=10, size=(40000, 8000)),
    water_layer(1), water_layer(2), water_layer(3),
    n_layer("ui", 0, 0, [
        n_sprite("carBoard", WW + "board.png", WIDTH / 2, 620, z=5, children=[
            n_scroll("carboardScroll", 20, 10, 960, 130, [
                n_sprite("cargo%02d" % n, WW + "icon%02d.png" % n, 90 + 170 * (n - 1), 65) for n in range(1, 7)]),
        ]),
        n_sprite("clock", WW + "clock.png", WIDTH - 90, HEIGHT - 90, z=6, visible=False, children=[
            n_sprite("pointer", WW + "pointer.png", 65, 65) | {"AnchorPoint": kit.scale(0.5, 0.1)}]),
        n_layer("progressLayer", 60, 260, [
            n_sprite("progressBg", WW + "progressBg.png", 20, 150),
            n_sprite("progress", WW + "progress.png", 20, 150, z=1),
            n_sprite("topBottom", WW + "marker.png", 70, 0),
            n_sprite("topTop", WW + "marker.png", 70, 300) | {"Scale": {"ScaleX": 1.6, "ScaleY": 1.6}},
            n_sprite("topReal", WW + "topReal.png", 70, 0, z=2),
        ], z=8),
        n_sprite("front", WW + "front.png", 80, 230, z=8),
    ], z=50),
    winch_panel(),
]))


# --- the flume: each curve's anchors relative to its own first point --------------------------------
def curve_points(anchors):
    out = []
    for k, (x, y) in enumerate(anchors):
        px, py = anchors[k - 1] if k else (x, y)
        nx, ny = anchors[k + 1] if k + 1 < len(anchors) else (x, y)
        # Handles along the chord through the neighbours, a third of the way.
        dx, dy = (nx - px) / 6, (ny - py) / 6
        out.append(((x, y), (x - dx, y - dy), (x + dx, y + dy)))
    return out


FLUME = [
    [(0, 0), (700, 0), (1400, 0)],                                   # 0 the landing
    [(0, 0), (300, 40), (600, 170)],                                 # 1 into the lift
    [(0, 0), (800, 460), (1600, 920)],                               # 2 the lift
    [(0, 0), (300, 150), (600, 210)],                                # 3 over the top
    [(0, 0), (400, 0), (700, -120), (1000, -700), (1300, -1400), (1600, -1800), (2000, -1900)],  # 4 the plunge
    [(0, 0), (1500, 0), (3000, 0), (4500, 0)],                       # 5 the water
]
points, indices = [], []
for anchors in FLUME:
    start = len(points)
    points += curve_points(anchors)
    indices.append(",".join(str(i) for i in range(start, len(points))))
write(WW + "config.plist", """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>points</key>
	<array>
%s	</array>
	<key>curves</key>
	<array>
%s	</array>
</dict>
</plist>
""" % ("".join("\t\t<string>{%g,%g}|{%g,%g}|{%g,%g}</string>\n" % (a + b + c) for a, b, c in points),
       "".join("\t\t<string>%s</string>\n" % c for c in indices)))

write(WW + "p015config.plist", """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>maxPullForce</key><real>8.0</real>
	<key>speedUpForce</key><real>20000.0</real>
	<key>lineDampInWater</key><real>1.5</real>
</dict>
</plist>
""")

# The hull rides clear of the rail: only the wheels touch the flume.
shape_file(WW + "p015_box2d.plist", [
    body("cargo01", (0.5, 0.5), [fixture("POLYGON", box(BOAT_W - 20, BOAT_H - 45, -BOAT_H / 2 + 42), 1.0, 0.2)]),
    body("wheel", (0.5, 0.5), [fixture("CIRCLE", circle(7), 1.0, 0.9)])])

ATTRACTION_SOUND_GROUPS.append("P015:")
