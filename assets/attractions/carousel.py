# The carousel's three scenes (games 8, 9 and 10): decoration, seating and the music box.
# Run by ../make_assets.py in its namespace (picture, spine, bob, layout2x, n_sprite, ...).
import math

CAROUSEL = "game/p005_horse/"
BASES, CYLINDERS, DOMES = 5, 3, 5
PART_COLOURS = [(230, 80, 80, 255), (80, 160, 230, 255), (240, 200, 60, 255), (120, 200, 120, 255),
                (200, 120, 220, 255)]
CX = WIDTH / 2

# --- the parts: big pictures for the carousel, small ones for the board's lists ---------------
for n in range(1, BASES + 1):
    picture(CAROUSEL + "base%d.png" % n, 700, 90, PART_COLOURS[n - 1])
    picture(CAROUSEL + "icon/base%d.png" % n, 140, 60, PART_COLOURS[n - 1])
for n in range(1, CYLINDERS + 1):
    picture(CAROUSEL + "cylinder%d.png" % n, 260, 220, PART_COLOURS[n - 1])
    picture(CAROUSEL + "icon/cylinder%d.png" % n, 90, 100, PART_COLOURS[n - 1])
for n in range(1, DOMES + 1):
    picture(CAROUSEL + "dome%d.png" % n, 620, 160, PART_COLOURS[n - 1], round_=True)
    picture(CAROUSEL + "icon/dome%d.png" % n, 140, 70, PART_COLOURS[n - 1], round_=True)
    # The music box's dome turns with the carousel.
    spine("game/skeleton/p005/horse%d" % n, 620, 160, PART_COLOURS[n - 1], {"animation": bob(2.0, 6)})
picture(CAROUSEL + "pillar.png", 14, 200, (250, 230, 150, 255))
picture(CAROUSEL + "horse.png", 110, 60, (250, 250, 250, 255), round_=True)
picture(CAROUSEL + "shadow.png", 760, 60, (0, 0, 0, 80), (0, 0, 0, 80), round_=True)
picture(CAROUSEL + "board.png", 820, 160, (170, 120, 70, 255))
picture(CAROUSEL + "ground.png", WIDTH, 300, (150, 210, 120, 255), (150, 210, 120, 255))
picture(CAROUSEL + "sky.png", WIDTH, HEIGHT, (170, 215, 250, 255), (170, 215, 250, 255))
picture(CAROUSEL + "tree.png", 120, 200, (60, 150, 70, 255), round_=True)
picture(CAROUSEL + "swipe.png", 4, 4, (0, 0, 0, 0), (0, 0, 0, 0))
picture(CAROUSEL + "progress.png", 40, 300, (250, 120, 40, 255))
picture(CAROUSEL + "progressBg.png", 48, 308, (80, 60, 40, 255))
# The crank: a disc with a handle knob, so that its turning shows.
write(CAROUSEL + "handle.png", png(160, 160, lambda x, y: (
    (0, 0, 0, 0) if (x - 79.5) ** 2 + (y - 79.5) ** 2 > 80 ** 2 else
    (240, 60, 60, 255) if (x - 130) ** 2 + (y - 79.5) ** 2 < 18 ** 2 else (200, 200, 210, 255))))
write(CAROUSEL + "P005config.plist", """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>RotateCircleTime1</key><real>1.0</real>
	<key>RotateCircleTime2</key><real>2.0</real>
	<key>RotateCircleTime3</key><real>3.0</real>
	<key>RotateCircleTime4</key><real>4.0</real>
	<key>ProgressMaxSpeed</key><real>1.5</real>
	<key>PlayMusicAngle</key><real>20</real>
	<key>OpenLightPercente</key><integer>50</integer>
	<key>SecondLightTime</key><real>1.0</real>
	<key>EndLightTime</key><real>2.0</real>
</dict>
</plist>
""")

# --- the visitors: standing and seated skeletons, feet at the origin ---------------------------
STAND = {name: bob(0.6, 10) for name in ("aniWalk", "aniIdle", "aniPull", "aniFall", "aniJump")}
SIT = {"aniHappy": bob(0.6, 20), "aniCart": bob(1.0, 8)}
visitor_animations("side", STAND)
visitor_animations("sidesit", SIT)


def n_tree(name, x, y):
    return n_sprite(name, CAROUSEL + "tree.png", x, y)


# --- scene 8: the decoration --------------------------------------------------------------------
ICON_W = 170


def icon_list(name, kind, count):
    width = 760
    items = [n_sprite("%s%d" % (name if kind != "cylinder" else "cylinder", n), CAROUSEL + "icon/%s%d.png" % (kind, n),
                      ICON_W / 2 + ICON_W * (n - 1), 70) for n in range(1, count + 1)]
    return n_scroll(name, 30, 10, width, 140, items)


write("game/json/p005_horse_01.json", layout2x([
    n_sprite("sky", CAROUSEL + "sky.png", CX, HEIGHT / 2),
    n_layer("downLayer", 0, 0, [n_sprite("ground", CAROUSEL + "ground.png", CX, 150)], size=(WIDTH, HEIGHT), z=1),
    n_layer("tree", 0, 0, [n_tree("tree%d" % i, x, 560) for i, x in enumerate((90, 250, 1110, 1270), 1)],
            size=(WIDTH, HEIGHT), z=2),
    n_sprite("shadow", CAROUSEL + "shadow.png", CX, 110, 3),
    n_sprite("base", CAROUSEL + "base1.png", CX, 150, 5),
    n_sprite("cylinder", CAROUSEL + "cylinder1.png", CX, 300, 4),
    n_sprite("dome", CAROUSEL + "dome1.png", CX, 480, 6),
] + [n_sprite("pillar%d" % n, CAROUSEL + "pillar.png", CX - 300 + 120 * (n - 1), 300, 4) for n in range(1, 7)] + [
    n_sprite("board", CAROUSEL + "board.png", CX, 640, 7, [
        icon_list("baseIcon", "base", BASES),
        icon_list("cylinderIcon", "cylinder", CYLINDERS),
        icon_list("domeIcon", "dome", DOMES),
    ]),
]))

# --- scene 9: the seating -----------------------------------------------------------------------
# The track comes from pillars 1, 4 and 6: the radius y is |P1 P4|, the radius x |P6 P4| and the
# centre lies half the radius y above P1; place 1 (the front) is then half the radius y below P1.
RX, RY = 380, 110
P1 = (CX, 300)
P4 = (CX, P1[1] + RY)
P6 = (CX - RX, P4[1])
PILLARS = {1: P1, 4: P4, 6: P6, 2: (CX + 300, 320), 3: (CX + 200, 400), 5: (CX - 200, 400)}


def n_pillar(n):
    x, y = PILLARS[n]
    return n_sprite("pillar%02d" % n, CAROUSEL + "pillar.png", x, y, 150,
                    [n_sprite("horse", CAROUSEL + "horse.png", 7, 60)])


write("game/json/p005_horse_02.json", layout2x([
    n_sprite("sky", CAROUSEL + "sky.png", CX, HEIGHT / 2),
    n_sprite("ground", CAROUSEL + "ground.png", CX, 150),
    n_tree("tree1", 90, 560), n_tree("tree2", 1270, 560),
    n_layer("main", 0, 0, [n_pillar(n) for n in range(1, 7)] + [
        n_sprite("cylinderA", CAROUSEL + "cylinder1.png", CX, 420, 140),
        n_sprite("baseA", CAROUSEL + "base1.png", CX, 120, 170),
        n_sprite("dome", CAROUSEL + "dome1.png", CX, 620, 170),
    ], size=(WIDTH, HEIGHT), z=2),
    n_layer("scrollArea", CX - 450, 160, size=(900, 520), z=3),
    n_layer("npcLayer", 0, 0, [
        n_node("point01_s", 1320, 40),
        n_node("point01", 960, 40), n_node("point02", 1090, 40), n_node("point03", 1220, 40),
    ], size=(WIDTH, HEIGHT), z=4),
    n_node("endPoint", CX, 700),
]))

# --- scene 10: the music box --------------------------------------------------------------------
# The horses' bones go round an ellipse in the looped "animation"; the riders sit on them.
TURN = 4.0


def round_bone(n):
    frames = []
    for k in range(9):
        a = 2 * math.pi * ((n - 1) / 6 + k / 8)
        frames.append({"time": TURN * k / 8, "x": round(300 * math.cos(a), 2), "y": round(40 * math.sin(a) + 60, 2)})
    return frames


horse_bones = [{"name": "guadian%d" % n} for n in range(1, 7)]
horse_animation = {"animation": {"bones": {"guadian%d" % n: {"translate": round_bone(n)} for n in range(1, 7)}}}
spine("game/skeleton/p005/horseFront", 20, 20, (250, 250, 250, 255), horse_animation, bones=horse_bones)
spine("game/skeleton/p005/horseBack", 20, 20, (200, 200, 200, 255), horse_animation, bones=horse_bones)

write("game/json/p005_horse_03.json", layout2x([
    n_sprite("sky", CAROUSEL + "sky.png", CX, HEIGHT / 2),
    n_sprite("ground", CAROUSEL + "ground.png", CX, 150),
] + [n_tree("tree%d" % i, x, 560) for i, x in enumerate((90, 250, 1110, 1270), 1)] + [
    n_layer("carousel", 0, 0, [
        n_spine_at("horseBack", "game/skeleton/p005/horseBack", CX, 200),
        n_sprite("cylinder", CAROUSEL + "cylinder1.png", CX, 330),
        n_sprite("base", CAROUSEL + "base1.png", CX, 180),
        n_spine_at("horseFront", "game/skeleton/p005/horseFront", CX, 200),
        n_node("dome", CX, 520),
    ], size=(WIDTH, HEIGHT), z=2),
    n_layer("handleLayer", 0, -420, [
        n_sprite("progressBg", CAROUSEL + "progressBg.png", 1290, 250),
        n_sprite("progress", CAROUSEL + "progress.png", 1290, 250),
        n_sprite("handle", CAROUSEL + "handle.png", 1140, 200),
    ], size=(WIDTH, 420), z=3),
]))

ATTRACTION_SOUND_GROUPS.append("P005:")
ATTRACTION_SOUND_KEYS.extend(["P001:sfx_10"])
