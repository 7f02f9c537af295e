# The popcorn stand: four scenes that follow each other directly. The pot and the cob
# (game/json/p010_popcorn_01.json), the machine, shared by the machine and picking scenes
# (p010_popcorn_02.json), and the swiping bowl (p010_popcorn_03.json). Flat shapes with short
# labels. Run by ../make_assets.py in its namespace.
import plistlib

POP = "game/p010_popcorn/"


def pop_plist(name, value):
    write(name, plistlib.dumps(value, fmt=plistlib.FMT_XML).decode())


# Each scene's section below belongs to that scene; the machine's layout (p010_popcorn_02.json)
# is shared: the machine section writes it, taking the picking scene's nodes from PICKING_*.


# === pot filling (P010) =========================================================================
picture(POP + "01/kernel.png", 30, 30, (250, 210, 40, 255), (200, 150, 20, 255), round_=True)
labelled(POP + "01/cob.png", 560, 120, (120, 180, 60, 255), "CORN")
labelled(POP + "01/potup.png", 260, 120, (170, 170, 180, 255), "POT")
picture(POP + "01/potdown.png", 240, 40, (120, 120, 130, 255))
picture(POP + "01/plate.png", 560, 40, (200, 160, 110, 255))
picture(POP + "01/dianzi.png", 300, 30, (150, 90, 60, 255))
labelled(POP + "01/oil.png", 90, 140, (240, 220, 90, 255), "OIL", (60, 40, 20, 255))
labelled(POP + "01/cream.png", 90, 140, (250, 250, 240, 255), "CREAM", (60, 40, 20, 255))
labelled(POP + "01/caramel.png", 90, 140, (190, 110, 40, 255), "CARAMEL")

# The pours: a stream of the flavouring's colour that runs down into the pot and dries up,
# with the splash event "k" half-way.
POUR_SK = "game/skeleton/p010_popcorn/popcorn/"
for name, colour in (("oil", (240, 220, 90, 255)), ("cream", (250, 250, 240, 255)), ("caramel", (190, 110, 40, 255))):
    spine(POUR_SK + name, 30, 220, colour, {"aniIdle": {
        "bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 0.1}, {"time": 0.3, "x": 1, "y": 1},
                                     {"time": 1.2, "x": 1, "y": 1}, {"time": 1.5, "x": 0.2, "y": 1}]}},
        "events": [{"time": 0.6, "name": "k"}]}}, events=["k"])

# The cob's 64 kernels in four rows of 15 and a column of four at its tip, packed so tightly
# that neighbours overlap (a finger between two knocks both off). Each falls to the line
# "cornDropPosY" (the pot's rim) and vanishes.
kernels = [n_sprite("nibleta_%d" % (i + 1), POP + "01/kernel.png", -200 + 24 * (i % 15), -36 + 24 * (i // 15))
           for i in range(60)] + [n_sprite("nibleta_%d" % (61 + i), POP + "01/kernel.png", 160, -36 + 24 * i)
                                  for i in range(4)]
write("game/json/p010_popcorn_01.json", layout2x([
    n_colour("background", 0, 0, WIDTH, HEIGHT, (190, 220, 235)),
    n_sprite("dianzi", POP + "01/dianzi.png", 680, 180),
    n_sprite("potup", POP + "01/potup.png", 680, 1000, 5),
    n_sprite("potdown", POP + "01/potdown.png", 680, 1000, 4),
    n_layer("corn", 1900, 560, [n_sprite("cornsp", POP + "01/cob.png", 0, 0)] + kernels, z=6),
    n_sprite("plate", POP + "01/plate.png", 1900, 480, 6, [
        n_sprite("oil", POP + "01/oil.png", 120, 90), n_sprite("cream", POP + "01/cream.png", 280, 90),
        n_sprite("caramel", POP + "01/caramel.png", 440, 90)]),
    # Over the pot where it stands on the plate, reaching left so that the flavourings, which
    # stop right of its middle, pour above the pot.
    n_layer("goodCrashErea", -20, 230, size=(440, 220)),
    n_node("bowlMoveIn", 680, 290), n_node("plateMoveIn", 960, 480), n_node("cornMoveIn", 680, 560),
    n_node("bowlMoveByPlate", 360, 290), n_node("cornDropPosY", 0, 330),
]))
if "P010:" not in ATTRACTION_SOUND_GROUPS:
    ATTRACTION_SOUND_GROUPS.append("P010:")


# === picking (P0103) ============================================================================
# Nodes the picking scene fetches in the machine's layout: inside the machine layer, and at the top.
# The scenes move the machine layer 50 px right; the numbers below are where things stand then.
# The machine's inside (the body "machine2" on "machineup") is a closed chamber, x 310..910 and
# y 260..510 on screen, where the pieces lie; the picking hand carries the cup in from the right
# and out again, so the cup, its outline ("hpos1".."hpos9" in the space of "cup2") and
# "cupCrash1" ride in the layer "hand".
PICK = POP + "02/picking/"
CUP_W, CUP_H = 200, 260
picture(PICK + "cupback.png", CUP_W, CUP_H, (250, 235, 235, 255), (200, 40, 40, 255))
labelled(PICK + "cupfront.png", CUP_W, CUP_H, (255, 255, 255, 70), "CUP", (200, 40, 40, 255))
picture(PICK + "baffle.png", 14, 120, (150, 150, 160, 200))

PICKING_MACHINE_NODES = [
    n_sprite("machineup", POP + "02/machine/shelf.png", 0, -150, 4),
    n_layer("cornElementCreatePos", -300, -100),
    n_layer("lauch1", -200, -110), n_layer("lauch2", 0, -110), n_layer("lauch3", 200, -110),
]
CUP_OUTLINE = [(17, 17), (100, 17), (183, 17), (183, 130), (183, 250), (100, 250), (17, 250), (17, 130)]
PICKING_TOP_NODES = [
    n_sprite("shelf1", POP + "02/machine/shelf.png", 560, 130, 1),
    n_sprite("shelf2", POP + "02/machine/shelf.png", 560, 110, 1),
    n_sprite("baffle1", PICK + "baffle.png", 860, 390, 3),
    n_layer("hand", 1650, 330, [
        n_sprite("handsp", POP + "02/machine/hand.png", 0, -160, 0),
        n_sprite("cup1", PICK + "cupback.png", 0, 0, 1),
        n_sprite("cup2", PICK + "cupfront.png", 0, 0, 3,
                 [n_layer("hpos%d" % (i + 1), x, y) for i, (x, y) in enumerate(CUP_OUTLINE)]
                 + [n_layer("hpos9", CUP_W // 2, CUP_H // 2)]),
        n_layer("cupCrash1", -110, -140, size=(220, 290)),
    ], z=5),
    n_node("handMoveInpos", 1150, 330),
    n_layer("sceneTouch", 310, 255, size=(600, 255)),
]


def pick_box(x0, y0, x1, y1):
    return ["{ %g,%g }" % p for p in ((x0, y0), (x1, y0), (x1, y1), (x0, y1))]


def pick_body(polygons=None, radius=None):
    fixture = {"filter_categoryBits": 1, "filter_maskBits": 65535, "filter_groupIndex": 0, "friction": 0.5,
               "density": 1.0, "restitution": 0.0, "isSensor": False, "userdataCbValue": ""}
    if radius:
        fixture |= {"fixture_type": "CIRCLE", "circle": {"radius": float(radius), "position": "{ 0,0 }"}}
    else:
        fixture |= {"fixture_type": "POLYGON", "polygons": polygons}
    return {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [fixture]}


# Lengths from each body's place (the centre of its sprite): the chamber's floor, walls and roof,
# the cup's bottom and walls, and a round piece.
write("game/box2d/p010popCorn.plist", kit.plist({
    "metadata": {"format": 1, "ptm_ratio": 32.0},
    "bodies": {
        "machine2": pick_body([pick_box(-300, -10, 300, 10), pick_box(-320, -10, -300, 280),
                               pick_box(300, -10, 320, 280), pick_box(-320, 260, 320, 280)]),
        "cup1": pick_body([pick_box(-100, -130, 100, -115), pick_box(-100, -130, -85, 120),
                           pick_box(85, -130, 100, 120)]),
        "popcorn01": pick_body(radius=15),
    },
}))


# === machine (P0102) and the shared machine layout ==============================================
labelled(POP + "02/machine/machine.png", 700, 520, (220, 50, 50, 255), "POPCORN")
picture(POP + "02/machine/power01.png", 60, 60, (90, 30, 30, 255), round_=True)
picture(POP + "02/machine/power02.png", 60, 60, (250, 60, 60, 255), round_=True)
picture(POP + "02/machine/pointer.png", 10, 90, (30, 30, 30, 255))
picture(POP + "02/machine/dial.png", 140, 140, (250, 250, 250, 255), round_=True)
labelled(POP + "02/machine/cover.png", 300, 60, (200, 220, 240, 200), "COVER", (60, 40, 20, 255))
labelled(POP + "02/machine/pot.png", 240, 110, (170, 170, 180, 255), "POT")
picture(POP + "02/machine/pot02.png", 240, 110, (0, 0, 0, 0), (90, 90, 90, 255))
labelled(POP + "02/machine/cup.png", 180, 200, (240, 240, 240, 255), "CUP", (200, 40, 40, 255))
picture(POP + "02/machine/hand.png", 160, 70, (255, 220, 190, 255))
picture(POP + "02/machine/shelf.png", 600, 20, (130, 130, 130, 255))

# The glass door over the pot's chamber: closed in its set-up pose, it slides up to open.
DOOR_SK = "game/skeleton/p010_popcorn/door/doorAmn"
spine(DOOR_SK, 320, 260, (120, 200, 240, 110), {
    "aniOpen": {"bones": {"root": {"translate": [{"time": 0, "y": 0}, {"time": 0.5, "y": 300}]}}},
    "aniClose": {"bones": {"root": {"translate": [{"time": 0, "y": 300}, {"time": 0.5, "y": 0}]}}},
})

# The pot comes in from above and goes under the cover (its neighbour) once its outline "pot02"
# (its child) reaches "bowlMoveInpos"; the glass door closes over both.
machine = [
    n_sprite("machinebg", POP + "02/machine/machine.png", 0, 0),
    n_sprite("dial", POP + "02/machine/dial.png", 250, 150, 2),
    n_sprite("pointer", POP + "02/machine/pointer.png", 250, 150, 3),
    n_button("power", POP + "02/machine/power01.png", 250, 40, "", 3) | {"Size": pos(60, 60)},
] + PICKING_MACHINE_NODES
write("game/json/p010_popcorn_02.json", layout2x([
    n_colour("background", 0, 0, WIDTH, HEIGHT, (200, 225, 240)),
    n_layer("machine", 560, 400, machine, z=2),
    n_layer("pot", 560, 1000, [n_sprite("potsp", POP + "02/machine/pot.png", 0, 0),
                               n_sprite("pot02", POP + "02/machine/pot02.png", 0, 0, 1)], z=7),
    n_sprite("cover", POP + "02/machine/cover.png", 560, 1100, 8),
    n_spine_at("doorAmn", DOOR_SK, 560, 560) | {"ZOrder": 9},
    n_node("bowlMoveInpos", 560, 560), n_node("potCoverPos", 560, 640),
] + PICKING_TOP_NODES))


# === swiping (P0104) ============================================================================
picture(POP + "03/niblet.png", 40, 40, (250, 210, 40, 255), (200, 150, 20, 255), round_=True)
for n in (1, 2, 3):
    picture(POP + "03/popcorn0%d.png" % n, 50, 50, (255, 250, 230, 255), (240, 200, 120, 255), round_=True)
labelled(POP + "03/bowl.png", 900, 160, (200, 60, 60, 255), "BOWL")
picture(POP + "streak.png", 16, 16, (255, 255, 255, 255), round_=True)
picture(POP + "line.png", 6, 6, (255, 255, 255, 255), round_=True)
picture(POP + "ui2.png", 40, 40, (250, 80, 80, 255), round_=True)
labelled(POP + "commbo.png", 260, 100, (250, 150, 20, 255), "GREAT")
write("particles/popcorn.plist", PARTICLE.format(r=1.0, g=0.95, b=0.8))
ATTRACTION_SOUND_GROUPS.append("P010:")

# --- the wave plan: launch points, speeds, angles, interval, delay per path ----------------------
# Speeds of 19 m/s and more carry a kernel above 490 (the guided swipe waits for it), 20 above 650.
SWIPING_PATHS = [
    "2,4:19,19:0,0:0.3:1.0",
    "1,3,5:19,20,19:5,0,-5:0.2:1.0",
    "1,2,3,4,5:19,19,20,19,19:5,3,0,-3,-5:0.1:1.0",
    "5,4,3,2,1:20,19,19,19,20:-6,-3,0,3,6:0.15:1.0",
    "1,2,3,4,5,1,2,3,4,5:19,19,20,19,19,20,19,19,20,19:5,3,0,-3,-5,4,2,0,-2,-4:0.1",
    "3,2,4,1,5:20,19,19,19,19:0,2,-2,4,-4:0.2:0.8",
    "1,2,3,4,5,1,2,3,4,5:19,19,20,19,19,20,19,19,20,19:5,3,0,-3,-5,4,2,0,-2,-4:0.1:1.0",
    "1,2,3,4,5,1,2,3,4,5:20,19,19,19,20,19,20,19,20,19:4,2,0,-2,-4,5,3,0,-3,-5:0.08:1.0",
]
pop_plist(POP + "p0010Gm.plist", dict({
    "Gravity": -10.0, "UpLinearDamping": 0.0, "DownLinearDamping": 1.0, "DownLinearDampingBomb": 2.0,
    "PathNum": len(SWIPING_PATHS), "UpAngularVelocity": 2.0, "DownAngularVelocity": 0.0,
}, **{"path%d" % (n + 1): path for n, path in enumerate(SWIPING_PATHS)}))


import math  # noqa: E402

# --- shapes: the kernel (scaled by half when its body is made) and the bowl's rim walls -----------
def pop_fixture(polygons):
    return {"filter_categoryBits": 1, "filter_maskBits": 65535, "filter_groupIndex": 0, "friction": 1.0,
            "density": 1.0, "restitution": 0.1, "isSensor": False, "userdataCbValue": 0, "fixture_type": "POLYGON",
            "polygons": [["{ %g,%g }" % p for p in polygon] for polygon in polygons]}


NIBLET_OUTLINE = [(round(20 * math.cos(math.pi * k / 4), 2), round(20 * math.sin(math.pi * k / 4), 2))
                  for k in range(8)]
# Around "bowlPos": a wall on each side of the bowl, leaning out; the middle stays open so that
# kernels that are missed fall out of sight.
BOWL_WALLS = [[(-470, -60), (-440, -60), (-410, 110), (-440, 110)],
              [(440, -60), (470, -60), (440, 110), (410, 110)]]
pop_plist("game/box2d/p010popCorn4.plist", {"metadata": {"format": 1, "ptm_ratio": 32.0}, "bodies": {
    "niblet": {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [pop_fixture([NIBLET_OUTLINE])]},
    "bgc01": {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [pop_fixture(BOWL_WALLS)]},
}})

write("game/json/p010_popcorn_03.json", layout2x([
    n_colour("background", 0, 0, WIDTH, HEIGHT, (250, 225, 170)),
    n_sprite("bgc01", POP + "03/bowl.png", 680, 80, 2),
    n_layer("bowlPos", 680, 60),
] + [n_layer("pos_%d" % n, 280 + 200 * (n - 1), 40) for n in range(1, 6)] + [
    n_text("cornNum", "0", 120, 700, 40),
    n_text("text_timer4", "40", 1180, 700, 40), n_text("text_timer1", "0", 1250, 700, 30),
    n_sprite("combo", "game/p010_popcorn/number/combo.png", 1100, 560, 10),
    n_sprite("num1", "game/p010_popcorn/number/combohint0.png", 1060, 480, 10),
    n_sprite("num2", "game/p010_popcorn/number/combohint0.png", 1110, 480, 10),
    n_sprite("miss", "game/p010_popcorn/number/misshint.png", 680, 560, 10),
]))
