# The roller coaster: the car choice (game/json/p002_roller_01.json), the seats of both scenes
# (game/json/p002_roller_02.json) and the ride (game/json/p002_roller.json) with its track pieces,
# shapes and configuration. Run by ../make_assets.py in its namespace.
#
# The track is drawn in the car layer from (-600, 1700) onward: a flat run-up (piece 1), the start
# (3), valleys and a hill (6, 7, 8), the two photo cameras (4, 5), the fireworks (12), a piece of
# two curves (9) and the last flat (2) that carries the cheer and finish lines. The train's rail
# line is y = 1700 in the car layer: the cars stand on their upper wheels (radius 9 px) and the
# lower ones hang 11 px under it (they catch it only where the train would leave it).
ROLLER = "game/p002_roller/"
CAR_COLOURS = [(230, 80, 80, 255), (80, 160, 230, 255), (240, 200, 60, 255), (120, 200, 120, 255),
               (200, 120, 220, 255), (250, 150, 60, 255)]

# --- the car choice -------------------------------------------------------------------------------
TRUCK_W, TRUCK_H = 170, 90
for n, colour in enumerate(CAR_COLOURS, 1):
    labelled(ROLLER + "01/truck/truck%dA.png" % n, TRUCK_W, TRUCK_H, colour, "CAR%d" % n)
    picture(ROLLER + "01/truck/truck%dB.png" % n, TRUCK_W - 20, TRUCK_H, colour)
    labelled(ROLLER + "01/icon/icon%d.png" % n, 130, 100, colour, "%d" % n)
    labelled(ROLLER + "01/icon/icon%dl.png" % n, 130, 100, (255, 255, 255, 255), "%d" % n, colour)
labelled(ROLLER + "01/truck/truck0A.png", TRUCK_W, TRUCK_H, (150, 150, 150, 255), "CAR")
picture(ROLLER + "01/truck/truck0B.png", TRUCK_W - 20, TRUCK_H, (150, 150, 150, 255))
picture(ROLLER + "01/truck/wheel.png", 34, 34, (60, 60, 60, 255), (220, 220, 220, 255), round_=True)
picture(ROLLER + "01/station.png", WIDTH, 140, (170, 120, 70, 255), (170, 120, 70, 255))
picture(ROLLER + "01/board.png", 1040, 150, (255, 250, 235, 255))


def truck(i):
    # Truck 1 leads (rightmost); the layer stands 1120 px left of the station.
    kind = "A" if i == 1 else "B"
    return n_sprite("truck%d" % i, ROLLER + "01/truck/truck0%s.png" % kind, 1060 - 195 * (i - 1), 210,
                    z=10 + 2 * (6 - i), children=[
                        n_sprite("wheel1", ROLLER + "01/truck/wheel.png", 35, 0),
                        n_sprite("wheel2", ROLLER + "01/truck/wheel.png", TRUCK_W - 55, 0)])


write("game/json/p002_roller_01.json", layout2x([
    n_colour("sky", 0, 0, WIDTH, HEIGHT, (160, 210, 245)),
    n_sprite("station", ROLLER + "01/station.png", WIDTH / 2, 70),
    n_layer("truck", -1120, 0, [truck(i) for i in range(1, 6)], z=5),
    n_layer("icon", 0, 0, [n_sprite("board", ROLLER + "01/board.png", WIDTH / 2, 610)] +
            [n_sprite("icon%d" % i, ROLLER + "01/icon/icon%d.png" % i, WIDTH / 2 + 165 * (i - 3.5), 610, z=2)
             for i in range(1, 7)], z=20),
]))

# --- the seats: where each model sits in a big truck (the choice) and a small car (the ride) -------
SEAT_OFFSETS = {"boy": 0, "dragon": -4, "alien": 2, "primitive": -2, "vampire": 0, "wolf": -3, "zombie": 1}


def seat(name, x, y, s):
    return n_node(name, x, y) | {"Scale": {"ScaleX": s, "ScaleY": s}}


write("game/json/p002_roller_02.json", layout2x([
    n_node("truckBig", 200, 400, [seat(m, TRUCK_W / 2, 55 + d, 0.3) for m, d in SEAT_OFFSETS.items()]),
    n_node("truck", 600, 400, [seat(m, 60, 34 + d, 0.18) for m, d in SEAT_OFFSETS.items()]),
]))

# "aniCart" and "aniHappy" come with the carousel's riders.
visitor_animations("sidesit", {"aniBreak": bob(0.4, -10), "aniSpeedup": bob(0.4, 14), "aniAfraid": bob(0.5, 8),
                               "aniExcite": bob(0.5, 16)})

# --- the ride ----------------------------------------------------------------------------------------
CAR_W, CAR_H = 120, 46
for n, colour in enumerate(CAR_COLOURS, 1):
    labelled(ROLLER + "truckSmall/truck%dA.png" % n, CAR_W, CAR_H, colour, "CAR%d" % n)
    picture(ROLLER + "truckSmall/truck%dB.png" % n, CAR_W, CAR_H, colour)
picture(ROLLER + "truckSmall/wheel.png", 18, 18, (50, 50, 50, 255), (210, 210, 210, 255), round_=True)
picture(ROLLER + "rail.png", 66, 14, (150, 70, 40, 255), (90, 40, 20, 255))
picture(ROLLER + "zhuangshi.png", 20, 20, (250, 220, 60, 255), round_=True)
picture(ROLLER + "support.png", 12, 220, (140, 140, 150, 255), (90, 90, 100, 255))
labelled(ROLLER + "firework1A.png", 40, 60, (230, 60, 60, 255), "F")
labelled(ROLLER + "cameraA.png", 70, 60, (60, 60, 70, 255), "P")
picture(ROLLER + "snapshotEffect.png", 4, 4, (255, 255, 255, 255), (255, 255, 255, 255))
picture(ROLLER + "clock.png", 130, 130, (255, 250, 235, 255), round_=True)
picture(ROLLER + "pointer.png", 8, 56, (220, 40, 40, 255), (220, 40, 40, 255))
labelled(ROLLER + "airplane.png", 120, 50, (240, 240, 250, 255), "PLANE", (60, 60, 90, 255))
labelled(ROLLER + "ok.png", 150, 80, (80, 200, 90, 255), "OK")
# The touch hint "game/p007_clean/hint1.png" and "hint2.png" is the cleaning machine's.
spine("game/skeleton/p002_npcside/qizhao", 60, 40, (250, 60, 60, 255),
      {"animation1": bob(0.3, 6), "animation2": bob(0.4, 3)})
for name, colour in (("Spark", (1, 0.8, 0.2)), ("rollerspeedup", (1, 1, 1)), ("rollerfire", (1, 0.3, 0.5))):
    write("particles/%s.plist" % name, PARTICLE.format(r=colour[0], g=colour[1], b=colour[2]))

BG_COLOURS = [(170, 215, 250), (150, 200, 150), (120, 180, 120), (100, 160, 90)]


def bg(n):
    # Two tiles side by side, each a window wide, for the wrap; lower layers are nearer.
    y, height = {1: (0, HEIGHT), 2: (0, 360), 3: (0, 260), 4: (0, 120)}[n]
    r, g, b = BG_COLOURS[n - 1]
    tiles = [n_colour("bg%d_layer%d" % (n, k), (k - 1) * WIDTH, y, WIDTH, height,
                      (r - 12 * (k - 1), g - 12 * (k - 1), b, 255)) for k in (1, 2)]
    return n_layer("bg%d" % n, 0, 0, tiles, z=n)


def wheels():
    # In the car picture's space: upper wheels on the rail, lower ones under it.
    return [n_node("frontWheel", CAR_W - 22, -4.5), n_node("backWheel", 22, -4.5),
            n_node("frontWheel2", CAR_W - 22, -33.5), n_node("backWheel2", 22, -33.5)]


write("game/json/p002_roller.json", layout2x([bg(n) for n in (1, 2, 3, 4)] + [
    n_layer("plane", 0, 0, [n_sprite("airplane", ROLLER + "airplane.png", 200, 640)], z=5),
    # The car layer reaches far right and up so that presses land on it wherever the camera is.
    n_layer("carLayer", 0, 0, [
        n_node("head", 700, 37, wheels()),
        n_node("carriage", 570, 37, wheels()),
        n_node("frontBrakeNode", CAR_W - 22, 0),
        n_node("backBrakeNode", 22, 0),
        n_node("speedUpNode", 0, CAR_H / 2),
    ], z=10, size=(40000, 6000)),
    n_sprite("clock", ROLLER + "clock.png", WIDTH - 90, HEIGHT - 90, z=20, children=[
        n_sprite("pointer", ROLLER + "pointer.png", 65, 65) | {"AnchorPoint": kit.scale(0.5, 0.1)}]),
    n_text("second", "0.0", WIDTH - 90, HEIGHT - 180, 32) | {"ZOrder": 20},
    n_sprite("touchhint", "game/p007_clean/hint1.png", WIDTH / 2, 140, z=20),
    n_layer("popLayer", WIDTH / 2 - 200, HEIGHT / 2 - 120, [
        n_colour("panel", 0, 0, 400, 240, (255, 250, 235, 255)),
        n_button("ok", ROLLER + "ok.png", 200, 70, "OK"),
    ], z=30, size=(400, 240), visible=False),
]))


# --- the track pieces: one curve a list of point indices; a point is (anchor, in, out) ------------
def smooth(points):
    """Anchors with horizontal handles a third of the way to their neighbours."""
    out = []
    for k, (x, y) in enumerate(points):
        lx = (x - points[k - 1][0]) / 3 if k else 0
        rx = (points[k + 1][0] - x) / 3 if k + 1 < len(points) else 0
        out.append(((x, y), (x - lx, y), (x + rx, y)))
    return out


def piece(n, curves):
    """curves: lists of anchors; each curve's points follow the previous ones in "points"."""
    points, indices = [], []
    for anchors in curves:
        start = len(points)
        points += smooth(anchors)
        indices.append(",".join(str(i) for i in range(start, len(points))))
    strings = "".join("\t\t<string>{%g,%g}|{%g,%g}|{%g,%g}</string>\n" % (a + b + c) for a, b, c in points)
    curve_strings = "".join("\t\t<string>%s</string>\n" % c for c in indices)
    write(ROLLER + "roller%02d.plist" % n, """<?xml version="1.0" encoding="UTF-8"?>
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
""" % (strings, curve_strings))


piece(1, [[(0, 0), (500, 0), (1000, 0)]])                  # run-up
piece(3, [[(0, 0), (600, 0), (1200, 0)]])                  # start marker
piece(6, [[(0, 0), (1100, -420), (2200, 0)]])              # valley
piece(7, [[(0, 0), (1000, 160), (2000, 0)]])               # hill
piece(8, [[(0, 0), (1200, -500), (2400, -80)]])            # deep valley
piece(4, [[(0, 0), (800, 0)]])                             # camera at its end
piece(5, [[(0, 0), (800, 0)]])                             # camera at its end
piece(12, [[(0, 0), (500, 0), (1000, 0)]])                 # fireworks
piece(9, [[(0, 0), (900, -260)], [(0, 0), (600, 0), (1200, 0)]])  # two curves
piece(2, [[(0, 0), (700, 0), (1400, 0)]])                  # cheer and finish

ROADS = {1: [1, 3, 6, 4, 7, 12, 8, 5, 9, 2], 2: [1, 3, 8, 4, 7, 12, 6, 5, 9, 2], 3: [1, 3, 6, 4, 8, 12, 7, 5, 9, 2]}
write(ROLLER + "p002config.plist", """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
%s	<key>djdHz</key><real>4.0</real>
	<key>djdDamping</key><real>0.5</real>
	<key>rjTorque</key><real>100.0</real>
	<key>rjRatioDamping</key><real>0.7</real>
	<key>rjHz</key><real>8.0</real>
</dict>
</plist>
""" % "".join("\t<key>road%d</key>\n\t<array>%s</array>\n" % (n, "".join("<integer>%d</integer>" % p for p in road))
              for n, road in ROADS.items()))


# --- the shapes: lengths in pixels, anchors in the picture's 0..1 -------------------------------------
def fixture(kind, geometry, density, friction):
    return """				<dict>
					<key>filter_categoryBits</key><integer>2</integer>
					<key>filter_maskBits</key><integer>65535</integer>
					<key>filter_groupIndex</key><integer>-1</integer>
					<key>friction</key><real>%g</real>
					<key>density</key><real>%g</real>
					<key>restitution</key><real>0</real>
					<key>isSensor</key><false/>
					<key>userdataCbValue</key><integer>0</integer>
					<key>fixture_type</key><string>%s</string>
%s				</dict>
""" % (friction, density, kind, geometry)


def box(w, h, y0):
    corners = [(-w / 2, y0), (w / 2, y0), (w / 2, y0 + h), (-w / 2, y0 + h)]
    return ("\t\t\t\t\t<key>polygons</key>\n\t\t\t\t\t<array><array>%s</array></array>\n" %
            "".join("<string>{%g,%g}</string>" % c for c in corners))


def body(name, anchor, fixtures):
    return """		<key>%s</key>
		<dict>
			<key>anchorpoint</key><string>{%g,%g}</string>
			<key>fixtures</key>
			<array>
%s			</array>
		</dict>
""" % (name, anchor[0], anchor[1], "".join(fixtures))


def circle(radius):
    return ("\t\t\t\t\t<key>circle</key>\n\t\t\t\t\t<dict><key>radius</key><real>%g</real>"
            "<key>position</key><string>{0,0}</string></dict>\n") % radius


# A physics-editor shape file of the given bodies (body() strings), 32 pixels a metre.
def shape_file(name, bodies):
    write(name, """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>metadata</key>
	<dict><key>format</key><integer>1</integer><key>ptm_ratio</key><real>32</real></dict>
	<key>bodies</key>
	<dict>
%s	</dict>
</dict>
</plist>
""" % "".join(bodies))


shape_file(ROLLER + "rollerBox2d.plist", [
    body("head", (0.5, 0.5), [fixture("POLYGON", box(CAR_W - 8, CAR_H - 16, -CAR_H / 2 + 14), 1.0, 0.2)]),
    body("carriage", (0.5, 0.5), [fixture("POLYGON", box(CAR_W - 8, CAR_H - 16, -CAR_H / 2 + 14), 1.0, 0.2)]),
    body("wheel", (0.5, 0.5), [fixture("CIRCLE", circle(9), 1.0, 0.9)])])

ATTRACTION_SOUND_GROUPS.append("P002:")
