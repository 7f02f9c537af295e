# The ferris wheel: the boarding by day (game/json/p004_ferris_01.json) and the night rhythm
# game (game/json/p004_ferris_02.json). Run by ../make_assets.py in its namespace.
#
# By day four gondolas of a wheel hang from arms 72 degrees apart (the entering one at -144, the
# platform's at 0), so that the third of the four sweeps through the boarding window (-20..10)
# before the window moves on. At night eight gondolas turn; the rhythm board sits on the right
# with its hit line 110 px up: each button's rectangle reaches 50 px above and below it.
import math

FERRIS = "game/p004_ferris/"


def turn(node_, rotation):
    node_.update({"RotationSkewX": rotation, "RotationSkewY": rotation})
    return node_


def hang(centre, length, rotation):
    """Where a gondola hangs from an arm at `centre` turned by `rotation`."""
    a = math.radians(-(rotation + 90))
    return round(centre[0] + length * math.cos(a), 2), round(centre[1] + length * math.sin(a), 2)


# --- visitors (shared by the rides that seat them; named by model) ----------------------------------
npc_animations = {"aniIdle": bob(1.0, 6), "aniWalk": bob(0.4, 20), "aniJump": bob(0.5, 60),
                  "aniHappy": bob(0.8, 40), "aniThink": bob(0.6, 10), "aniFall": bob(0.6, -30),
                  "aniWave": bob(0.8, 15)}
visitor_animations("side", npc_animations)

# --- shared pictures and particles -------------------------------------------------------------------
labelled("game/p000_general/hand02.png", 60, 80, (255, 230, 200, 255), "P")
for name in ("ferristouch01", "ferristouch02", "ferristouch03"):
    write("particles/%s.plist" % name, PARTICLE.format(r=1, g=0.9, b=0.4))
FIREWORK_COLOURS = [(1, 0.3, 0.3), (0.3, 1, 0.4), (0.4, 0.6, 1), (1, 0.9, 0.2), (1, 0.4, 1), (0.3, 1, 1),
                    (1, 0.6, 0.2), (1, 1, 1)]
for k in range(1, 9):
    for i in range(1, 4):
        for j in range(1, 4 if k <= 3 else 2):
            r, g, b = FIREWORK_COLOURS[k - 1]
            write("particles/firework%d%d%d.plist" % (k, i, j), PARTICLE.format(r=r, g=g, b=b))

# --- the boarding by day -----------------------------------------------------------------------------
DAY_HUB, DAY_ARM = (620, 450), 270
DAY_ROTATIONS = {1: 72, 2: 0, 3: -72, 4: -144}
CARGO_W, CARGO_H = 120, 130
CARGO_COLOURS = [(230, 80, 80, 255), (80, 160, 230, 255), (240, 200, 60, 255), (120, 200, 120, 255)]
for n, colour in enumerate(CARGO_COLOURS, 1):
    picture(FERRIS + "01/cargo/cargo0%db.png" % n, CARGO_W, CARGO_H, colour)
    labelled(FERRIS + "01/cargo/cargo0%da.png" % n, CARGO_W, 50, tuple(c // 2 for c in colour[:3]) + (255,), "SHUT")
    labelled(FERRIS + "01/cargo/cargo0%dc.png" % n, CARGO_W, 50, (255, 255, 255, 90), "OPEN", (30, 30, 30, 255))
picture(FERRIS + "01/arm.png", 14, DAY_ARM, (90, 90, 110, 255))
picture(FERRIS + "01/hub.png", 80, 80, (90, 90, 110, 255), round_=True)
picture(FERRIS + "01/platform.png", 16, 16, (170, 120, 70, 255), (170, 120, 70, 255))
picture(FERRIS + "01/pool.png", 16, 16, (60, 130, 220, 255), (60, 130, 220, 255))
picture(FERRIS + "01/poolup.png", 16, 16, (40, 90, 170, 255), (40, 90, 170, 255))
labelled(FERRIS + "01/ui_num.png", 170, 70, (255, 250, 235, 255), "IN", (60, 40, 20, 255))
spine(FERRIS + "skeleton/spray", 140, 120, (200, 230, 255, 255), {"aniSpray": bob(0.5, 40)}, origin="feet")


def day_gondola(n):
    x, y = hang(DAY_HUB, DAY_ARM, DAY_ROTATIONS[n])
    return n_sprite("cargo%d" % n, FERRIS + "01/cargo/cargo0%db.png" % n, x, y, children=[
        n_sprite("door", FERRIS + "01/cargo/cargo0%da.png" % n, CARGO_W / 2, 25),
    ])


def day_arm(n):
    return turn(n_sprite("arm%d" % n, FERRIS + "01/arm.png", *DAY_HUB) | {"AnchorPoint": kit.scale(0.5, 1)},
                DAY_ROTATIONS[n])


def stretched(name, path, x, y, width, height, z=0):
    return n_sprite(name, path, x, y, z) | {"Scale": {"ScaleX": width / 16, "ScaleY": height / 16}}


write("game/json/p004_ferris_01.json", layout2x([
    n_colour("sky", 0, 0, WIDTH, HEIGHT, (150, 205, 245)),
    n_colour("grass", 0, 0, WIDTH, 60, (120, 190, 100)),
    n_layer("cargo", 0, 0, [
        n_layer("pool", 250, 0, [stretched("water", FERRIS + "01/pool.png", 170, 45, 340, 90)], size=(340, 90)),
        n_layer("spray", 420, 60, [n_spine_at("sprayAni", FERRIS + "skeleton/spray", 0, 0)]),
        n_layer("poolup", 250, 0, [stretched("lip", FERRIS + "01/poolup.png", 170, 12, 340, 24)], size=(340, 24)),
    ] + [day_arm(n) for n in (1, 2, 3, 4)] + [day_gondola(n) for n in (1, 2, 3, 4)] + [
        n_sprite("hub", FERRIS + "01/hub.png", *DAY_HUB, z=200),
        n_node("toWaterPoint", 420, 40),
    ], size=(WIDTH, HEIGHT)),
    n_layer("npc", 0, 0, [
        stretched("platform", FERRIS + "01/platform.png", 1030, 55, 660, 110),
        stretched("stage", FERRIS + "01/platform.png", 835, 75, 230, 150),
        n_node("npcStartPoint", 1340, 110), n_node("npcLinePoint", 1090, 110), n_node("npcPlatePoint", 970, 110),
        n_node("npcUpPoint", 900, 150), n_node("npcEndPoint", 790, 150),
    ], size=(WIDTH, HEIGHT)),
    n_sprite("ui_num", FERRIS + "01/ui_num.png", 1180, 710, 5, [n_text("targetnow", "0", 120, 35, 40)]),
]))

# --- the night rhythm game ---------------------------------------------------------------------------
NIGHT_HUB, NIGHT_ARM = (520, 430), 250
BOARD_X, HIT_Y = 1020, 110
LANE_W, LANE_H = 100, 560
NIGHT_CARGO = (100, 110)
for n in range(1, 9):
    picture(FERRIS + "02/cargo/ferris%02d.png" % n, *NIGHT_CARGO, CARGO_COLOURS[(n - 1) % 4])
picture(FERRIS + "02/bubs.png", 40, 40, (255, 250, 150, 255), (255, 250, 150, 255), round_=True)
picture(FERRIS + "02/ring.png", 2 * NIGHT_ARM + 40, 2 * NIGHT_ARM + 40, (0, 0, 0, 0), (255, 240, 120, 255),
        round_=True)
picture(FERRIS + "02/arm.png", 10, NIGHT_ARM, (150, 150, 190, 255))
picture(FERRIS + "02/hub.png", 90, 90, (255, 240, 120, 255), round_=True)
picture(FERRIS + "02/light.png", 50, 40, (90, 90, 110, 255))
picture(FERRIS + "02/rays.png", 60, 420, (255, 255, 200, 110), (255, 255, 200, 110))
picture(FERRIS + "02/UIboard.png", 360, HEIGHT, (40, 30, 80, 255))
picture(FERRIS + "02/ground.png", 16, 16, (40, 70, 40, 255), (40, 70, 40, 255))
picture(FERRIS + "02/lane.png", 16, 16, (70, 60, 130, 255), (90, 80, 160, 255))
picture(FERRIS + "02/hithint.png", LANE_W, LANE_H, (255, 255, 255, 70), (255, 255, 255, 120))
for lane in (1, 2, 3):
    labelled(FERRIS + "02/hit%d.png" % lane, 100, 100, (250, 120 + 40 * lane, 60, 255), "%d" % lane, round_=True)
picture(FERRIS + "02/UI/block.png", 90, 30, (250, 250, 250, 255), (250, 120, 200, 255))
picture(FERRIS + "02/UI/stripe.png", 40, 10, (250, 180, 230, 255), (250, 180, 230, 255))
picture(FERRIS + "02/mask.png", 300, 300, (255, 255, 255, 255), (255, 255, 255, 255), round_=True)
picture(FERRIS + "02/progress_bg.png", 300, 34, (30, 30, 30, 255))
picture(FERRIS + "02/progress.png", 290, 24, (250, 200, 40, 255), (250, 200, 40, 255))
NUMBER = "game/p010_popcorn/number/"
labelled(NUMBER + "misshint.png", 220, 80, (200, 40, 40, 255), "MISS")
labelled(NUMBER + "greathint.png", 220, 80, (40, 170, 70, 255), "GREAT")
labelled(NUMBER + "combo.png", 220, 80, (240, 170, 20, 255), "COMBO")
labelled(NUMBER + "Fever.png", 220, 80, (160, 60, 220, 255), "FEVER!")
for digit in range(10):
    labelled(NUMBER + "combohint%d.png" % digit, 50, 70, (240, 170, 20, 255), "%d" % digit)


def night_gondola(n):
    rotation = 45 * (n - 1)
    x, y = hang(NIGHT_HUB, NIGHT_ARM, rotation)
    return n_sprite("ferris%d" % n, FERRIS + "02/cargo/ferris%02d.png" % n, x, y, 2, [
        n_sprite("bubs%02d" % n, FERRIS + "02/bubs.png", NIGHT_CARGO[0] / 2, NIGHT_CARGO[1] - 10),
    ])


def night_arm(n):
    return turn(n_sprite("arms%d" % n, FERRIS + "02/arm.png", *NIGHT_HUB, z=1) | {"AnchorPoint": kit.scale(0.5, 1)},
                45 * (n - 1))


def search_light(side, n):
    x = 80 + 120 * (n - 1) if side == "l" else 880 - 120 * (n - 1)
    tilt = 20 if side == "l" else -20
    return turn(n_sprite("light%s%d" % (side, n), FERRIS + "02/light.png", x, 60, children=[
        n_sprite("rays%d" % n, FERRIS + "02/rays.png", 25, 40) | {"AnchorPoint": kit.scale(0.5, 0)},
    ]), tilt)


def lane(n):
    x = 10 + 110 * (n - 1)
    return [
        n_sprite("hithint%d" % n, FERRIS + "02/hithint.png", x + LANE_W / 2, LANE_H / 2, 1, visible=False),
        n_button("hit%d" % n, FERRIS + "02/hit%d.png" % n, x + LANE_W / 2, 0, "", 2) | {"Size": pos(100, 100)},
        n_layer("hitLayer%d" % n, x, 0, [], z=3, size=(LANE_W, LANE_H)),
    ]


write("game/json/p004_ferris_02.json", layout2x([
    n_colour("night", 0, 0, WIDTH, HEIGHT, (20, 30, 70)),
    stretched("bg00b", FERRIS + "02/ground.png", -400, 40, 2400, 80, 1),
    n_layer("fireworksLayer", 0, 300, [], z=2, size=(WIDTH, HEIGHT - 300)),
    n_layer("lightleft", 0, 0, [search_light("l", n) for n in (1, 2, 3)], z=3),
    n_layer("lightright", 0, 0, [search_light("r", n) for n in (1, 2, 3)], z=3),
    n_sprite("ferrisLight", FERRIS + "02/ring.png", *NIGHT_HUB, z=4),
    n_layer("cargo", 0, 0, [night_arm(n) for n in range(1, 9)] + [night_gondola(n) for n in range(1, 9)],
            z=5, size=(WIDTH, HEIGHT)),
    n_sprite("bubs1", FERRIS + "02/hub.png", *NIGHT_HUB, z=6),
    n_sprite("UIboard", FERRIS + "02/UIboard.png", WIDTH - 180, HEIGHT / 2, 7),
    n_layer("rhythm", BOARD_X, HIT_Y, [
        stretched("lanes", FERRIS + "02/lane.png", 165, LANE_H / 2, 330, LANE_H),
    ] + [part for n in (1, 2, 3) for part in lane(n)], z=8, size=(330, LANE_H)),
    n_sprite("progress_bg", FERRIS + "02/progress_bg.png", WIDTH - 180, 720, 9, [
        n_sprite("progress", FERRIS + "02/progress.png", 150, 17),
    ]),
    n_sprite("font", NUMBER + "greathint.png", 780, 660, 10),
    n_colour("bga", 0, 0, WIDTH, HEIGHT, (150, 205, 245)) | {"ZOrder": 11},
]))

ATTRACTION_SOUND_GROUPS.append("P004:")
ATTRACTION_SOUND_KEYS.extend(["P001:sfx_10", "P014:floor01"])
