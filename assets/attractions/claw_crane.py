# The claw crane (scene 19): a glass case on the left with its floor, walls and the chute at the
# right end, the carriage and its arm above the chute (the arm's home), the claw and its two
# hooks hanging from the arm, and the controls beside the case: lamps, lever, start button,
# the count-down, the heart counter, the change and toys buttons. Five stages, each with its own
# blocks, eight prize spots, arrows over the chute and the particle anchors. Run by make_assets.py
# in its namespace.

CLAW_HOME_X = 915
CLAW_Y = 330


def claw_shapes(bodies):
    root = {"metadata": {"format": 1, "ptm_ratio": 32.0}, "bodies": bodies}
    return kit.plist(root)


def claw_body(polygons, friction=0.6, density=1.0, restitution=0.05):
    return {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [{
        "filter_categoryBits": 1, "filter_maskBits": 65535, "filter_groupIndex": 0, "friction": friction,
        "density": density, "restitution": restitution, "isSensor": False, "userdataCbValue": "",
        "fixture_type": "POLYGON",
        "polygons": [["{ %s,%s }" % (float(x), float(y)) for x, y in poly] for poly in polygons]}]}


def claw_box(w, h, cx=0, cy=0):
    return [(cx - w / 2, cy - h / 2), (cx + w / 2, cy - h / 2), (cx + w / 2, cy + h / 2), (cx - w / 2, cy + h / 2)]


def claw_octagon(r):
    k = r * 0.414
    return [(-k, -r), (k, -r), (r, -k), (r, k), (k, r), (-k, r), (-r, k), (-r, -k)]


# --- pictures ---

picture("game/p011_catch/bg.png", 16, 16, (200, 235, 250, 255), (200, 235, 250, 255))
picture("game/p011_catch/machine.png", 16, 16, (250, 120, 160, 255), (250, 120, 160, 255))
picture("game/p011_catch/point.png", 140, 40, (90, 90, 110, 255))
picture("game/p011_catch/main1.png", 24, 520, (160, 160, 180, 255))
picture("game/p011_catch/main2.png", 214, 30, (120, 120, 140, 255))
picture("game/p011_catch/hook.png", 24, 110, (230, 190, 40, 255))
picture("game/p011_catch/block.png", 16, 16, (150, 100, 60, 255), (110, 70, 40, 255))
picture("game/p011_catch/spot.png", 90, 90, (255, 255, 255, 90), (255, 255, 255, 160), round_=True)
picture("game/p011_catch/arrow.png", 40, 40, (250, 80, 80, 255), round_=True)
picture("game/p011_catch/button1.png", 130, 130, (80, 200, 90, 255), round_=True)
picture("game/p011_catch/button2.png", 130, 130, (50, 150, 60, 255), round_=True)
picture("game/p011_catch/catchNormal.png", 130, 130, (250, 150, 40, 255), round_=True)
picture("game/p011_catch/catchDown.png", 130, 130, (200, 110, 20, 255), round_=True)
picture("game/p011_catch/lamp.png", 60, 60, (250, 230, 60, 255), round_=True)
picture("game/p011_catch/stick.png", 30, 150, (220, 60, 60, 255))
picture("game/p011_catch/stickBase.png", 90, 40, (70, 70, 70, 255))
picture("game/p011_catch/change.png", 150, 80, (80, 150, 240, 255))
picture("game/p011_catch/toys.png", 150, 80, (200, 60, 200, 255))
picture("game/p011_catch/heart.png", 50, 50, (240, 60, 90, 255), round_=True)
picture("game/p011_catch/timeBg.png", 120, 60, (30, 30, 30, 255))
picture("game/p011_catch/light.png", 300, 300, (255, 250, 180, 160), (255, 250, 180, 160), round_=True)
for name, colour in (("get", (1, 0.85, 0.2)), ("catchlight", (1, 1, 0.6)), ("catchstars", (1, 0.9, 0.3)),
                     ("catchfly", (1, 1, 1))):
    write("particles/%s.plist" % name, PARTICLE.format(r=colour[0], g=colour[1], b=colour[2]))

# --- shapes: the rig and the blocks in the first file, the prizes spread over the other four ---

BLOCK_SIZES = {"block00": (700, 30), "block01": (20, 560), "block02": (20, 110), "block03": (20, 400),
               "block04": (70, 24)}
rig = {
    "point": claw_body([claw_box(140, 40)]),
    # The whole rod: its centre of mass lies just above the claw, where the claw swings.
    "main1": claw_body([claw_box(24, 520)]),
    "main2": claw_body([claw_box(214, 30)]),
    # Each hook: a finger hanging from the claw with a foot turned inwards.
    "hook1": claw_body([claw_box(24, 110), [(12, -55), (40, -55), (40, -35), (12, -35)]], friction=1.0),
    "hook2": claw_body([claw_box(24, 110), [(-40, -55), (-12, -55), (-12, -35), (-40, -35)]], friction=1.0),
}
for name, (w, h) in BLOCK_SIZES.items():
    rig[name] = claw_body([claw_box(w, h)], friction=0.8)
write("game/p011_catch/items/itemConfig.plist", claw_shapes(rig))
for n, part in enumerate((TOY_IDS[0:8], TOY_IDS[8:16], TOY_IDS[16:24], TOY_IDS[24:]), 2):
    write("game/p011_catch/items/itemConfig%d.plist" % n,
          claw_shapes({"item%d" % toy: claw_body([claw_octagon(42)], friction=0.9) for toy in part}))

# --- layout ---

# Floor spots: six on the floor, two on top; each stage shifts them and moves its bump.
CLAW_SPOTS = [(170, 152), (280, 152), (390, 152), (500, 152), (610, 152), (720, 152), (225, 245), (555, 245)]


def claw_stage(n):
    shift = (n - 3) * 8
    bump = (200 + 110 * (n - 1), 117)
    blocks = [
        n_sprite("block00", "game/p011_catch/block.png", 450, 90) | {"Scale": {"ScaleX": 700 / 16, "ScaleY": 30 / 16}},
        n_sprite("block01", "game/p011_catch/block.png", 100, 370) | {"Scale": {"ScaleX": 20 / 16, "ScaleY": 560 / 16}},
        n_sprite("block02", "game/p011_catch/block.png", 810, 150) | {"Scale": {"ScaleX": 20 / 16, "ScaleY": 110 / 16}},
        n_sprite("block03", "game/p011_catch/block.png", 1040, 300) | {"Scale": {"ScaleX": 20 / 16, "ScaleY": 400 / 16}},
        n_sprite("block04", "game/p011_catch/block.png", bump[0], bump[1]) | {"Scale": {"ScaleX": 70 / 16,
                                                                                      "ScaleY": 24 / 16}},
    ]
    spots = [n_sprite("spot%d" % (i + 1), "game/p011_catch/spot.png", x + shift, y + (30 if i < 6 and
                                                                                       abs(x + shift - bump[0]) < 60
                                                                                       else 0))
             for i, (x, y) in enumerate(CLAW_SPOTS)]
    arrows = [n_sprite("arrow%d" % i, "game/p011_catch/arrow.png", CLAW_HOME_X - 60 + 60 * (i - 1), 200)
              for i in (1, 2, 3)]
    children = [n_layer("blocklayer", 0, 0, blocks), n_layer("itemlayer", 0, 0, spots),
                n_layer("arrowlayer", 0, 0, arrows), n_node("particle01", CLAW_HOME_X, 40)]
    if n == 1:
        children.append(n_node("particle02", 450, 120))
    children.append(n_text("label", "STAGE %d" % n, 450, 40, 24, (255, 255, 255)))
    return n_layer("stage%d" % n, 0, 0, children, z=2, visible=(n == 1))


CONTROLS_X = 1230
write("game/json/p011_catch.json", layout2x([
    n_colour("bg", 0, 0, WIDTH, HEIGHT, (200, 235, 250)),
    n_colour("case", 90, 60, 960, 640, (235, 245, 255)),
    n_colour("chute", 820, 0, 210, 60, (90, 90, 110)),
    n_text("chuteLabel", "PRIZES OUT", 925, 25, 20, (255, 255, 255)),
] + [claw_stage(n) for n in range(1, 6)] + [
    n_sprite("point", "game/p011_catch/point.png", CLAW_HOME_X, 735, 5),
    n_sprite("main1", "game/p011_catch/main1.png", CLAW_HOME_X, 600, 4),
    n_sprite("main2", "game/p011_catch/main2.png", CLAW_HOME_X, CLAW_Y, 6),
    n_sprite("hook1", "game/p011_catch/hook.png", CLAW_HOME_X - 95, CLAW_Y - 45, 5),
    n_sprite("hook2", "game/p011_catch/hook.png", CLAW_HOME_X + 95, CLAW_Y - 45, 5),
    n_layer("curtainLayer", 60, 40, [n_colour("cloth", 0, 0, 1010, 660, (200, 40, 60)),
                                     n_text("label", "CLAW CRANE", 505, 330, 60, (255, 255, 255))],
            z=3, size=(1010, 660)),
    n_sprite("Buttonleft", "game/p011_catch/lamp.png", CONTROLS_X - 60, 560, 10),
    n_sprite("Buttonright", "game/p011_catch/lamp.png", CONTROLS_X + 60, 560, 10),
    n_sprite("stick1_down", "game/p011_catch/stickBase.png", CONTROLS_X, 380, 10),
    n_sprite("stick1", "game/p011_catch/stick.png", CONTROLS_X, 450, 11),
    n_sprite("Buttonstart", "game/p011_catch/button1.png", CONTROLS_X, 200, 10,
             [n_text("label", "GO", 65, 65, 36, (255, 255, 255))]),
    n_sprite("timeBg", "game/p011_catch/timeBg.png", CONTROLS_X, 300, 10),
    n_text("time", "30", CONTROLS_X, 300, 40, (255, 255, 255)),
    n_sprite("change", "game/p011_catch/change.png", CONTROLS_X, 650, 12,
             [n_text("label", "CHANGE", 75, 40, 26, (255, 255, 255))]),
    n_button("toys", "game/p011_catch/toys.png", CONTROLS_X, 80, "TOYS", 12),
    n_layer("heartLayer", CONTROLS_X - 60, 700, [
        n_sprite("heart", "game/p011_catch/heart.png", 0, 0),
        n_text("heartNum", "0", 60, 0, 34),
    ], z=12),
    n_sprite("light", "game/p011_catch/light.png", WIDTH / 2, HEIGHT / 2, 20, visible=False),
]))

ATTRACTION_SOUND_GROUPS.append("P011:")
