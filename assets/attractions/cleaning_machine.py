# The cleaning machine (game/json/p007_clean.json): walled rooms seen from above, a yellow
# machine with four brushes and coloured rubbish. Run by ../make_assets.py in its namespace.
#
# Three gates: room 1 (Gate_ID 1, one screen, one piece: the tutorial), room 2 (Gate_ID 2, two
# screens tall, six pieces, pointers) and room 5 (Gate_ID 5, one screen, six pieces): thirteen
# pieces in all. Every back layer holds every room, its walls hidden until the room is built.
# Room coordinates are the back layer's: the walls run from x 330 to 1030 above y 40; the exit
# doors sit at the top (pair 3 at y 750 for one screen, pair 2 at y 1480 for two), the entrance
# doors (pair 1) at the bottom. A wall closes each room's top: the machine leaves by the door
# zone below it, carried out with its body off. Left doors open by sliding 120 px right, right doors 120 px left.
import plistlib

CLEAN = "game/p007_clean/"
LEFT, RIGHT, BOTTOM = 330, 1030, 40
TALL = 1500
MACHINE_W, MACHINE_H = 90, 110
MACHINE_AT = (680, 183)


def plist(name, value):
    write(name, plistlib.dumps(value, fmt=plistlib.FMT_XML).decode())


# --- the course and its gates ---------------------------------------------------------------------
plist(CLEAN + "p007Gm.plist", {"Mc_MaxSpeed": 300.0, "Mc_AccSpeed": 400.0, "Mc_RSpeed": 2.0, "Gate_Num": 3.0,
                               "Good_Speed": 30, "Gate_Pass": "1-1,2-3,4-4"})
GATES = {1: (1, 0, 2, 0, 1), 2: (2, 1, 3, 1, 6), 3: (2, 1, 2, 0, 6), 4: (5, 0, 2, 0, 6)}
for n, (gate, scene, obstacles, columns, pieces) in GATES.items():
    plist(CLEAN + "p007Config%d.plist" % n, {"ObstacleR_Num": float(obstacles), "ObstacleC_Num": float(columns),
                                             "Rubish_Num": float(pieces), "Gate_ID": gate, "Scene": scene})

# --- shapes: the machine, and eleven pieces of rubbish ----------------------------------------------


def box_body(half_w, half_h):
    return {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [{
        "filter_categoryBits": 1, "filter_maskBits": 65535, "filter_groupIndex": 0, "friction": 0.2,
        "density": 1.0, "restitution": 0.2, "isSensor": False, "userdataCbValue": 0, "fixture_type": "POLYGON",
        "polygons": [["{ %d,%d }" % p for p in ((-half_w, -half_h), (half_w, -half_h), (half_w, half_h),
                                                 (-half_w, half_h))]]}]}


plist("game/box2d/p007clean1.plist", {"metadata": {"format": 1, "ptm_ratio": 32.0},
                                      "bodies": {"cleaner": box_body(40, 50)}})
plist("game/box2d/p007clean2.plist", {"metadata": {"format": 1, "ptm_ratio": 32.0},
                                      "bodies": {"rubbish_%02d" % c: box_body(16, 16) for c in range(1, 12)}})

# --- pictures -----------------------------------------------------------------------------------------
RUBBISH_COLOURS = [(200, 60, 60), (60, 160, 60), (60, 90, 200), (200, 150, 40), (150, 60, 180), (40, 170, 170),
                   (120, 80, 40), (220, 100, 170), (90, 90, 90), (170, 200, 40), (240, 120, 40)]
for c, colour in enumerate(RUBBISH_COLOURS, 1):
    picture(CLEAN + "rubbish/rubbish_%02d.png" % c, 36, 36, colour + (255,), round_=True)
picture(CLEAN + "cleanerS.png", MACHINE_W, MACHINE_H, (250, 210, 40, 255))
picture(CLEAN + "brush.png", 34, 34, (90, 90, 110, 255), (30, 30, 30, 255), round_=True)
picture(CLEAN + "light_off.png", 30, 14, (60, 60, 60, 255))
picture(CLEAN + "hint.png", 30, 30, (255, 255, 255, 160), (255, 255, 255, 200), round_=True)
# The touch hint, hold (1) and let go (2); the roller coaster shows it too.
labelled(CLEAN + "hint1.png", 160, 80, (250, 200, 40, 255), "HOLD", (60, 40, 20, 255))
labelled(CLEAN + "hint2.png", 160, 80, (120, 200, 250, 255), "GO", (60, 40, 20, 255))
picture(CLEAN + "arrow.png", 60, 120, (250, 200, 0, 200))
picture(CLEAN + "circle.png", 140, 140, (0, 0, 0, 0), (250, 200, 0, 255), round_=True)
picture(CLEAN + "rubicon.png", 50, 50, (255, 120, 60, 255), round_=True)
picture(CLEAN + "rubiconB.png", 16, 16, (255, 255, 255, 255))
picture(CLEAN + "door.png", 120, 36, (150, 100, 60, 255))
picture(CLEAN + "floor.png", 200, 90, (120, 255, 120, 140), (120, 255, 120, 200))
picture(CLEAN + "bush.png", 80, 60, (60, 150, 60, 255), round_=True)
picture(CLEAN + "column.png", 60, 100, (140, 140, 160, 255))
for n, colour in ((1, (225, 215, 190)), (2, (215, 205, 180)), (3, (225, 215, 190)), (4, (215, 205, 180))):
    picture(CLEAN + "bg/floor%d.png" % n, 700, 182, colour + (255,), (190, 180, 160, 255))
    picture(CLEAN + "bg/tall%d.png" % n, 700, 365, (colour[0] - 30, colour[1], colour[2] + 20, 255),
            (170, 180, 190, 255))
picture(CLEAN + "bar/progressBar1.png", 300, 40, (40, 40, 40, 255))
picture(CLEAN + "bar/progressBar2.png", 290, 30, (80, 220, 80, 255), (80, 220, 80, 255))
picture(CLEAN + "bar/powerup01.png", 44, 44, (250, 220, 40, 255), round_=True)
for name, colour in (("rooma1", (250, 210, 40)), ("rooma2", (250, 210, 40)), ("rooma3", (250, 210, 40)),
                     ("roomb2", (150, 150, 150)), ("roomb3", (110, 110, 110))):
    picture(CLEAN + "bar/%s.png" % name, 70, 70, colour + (255,))
picture(CLEAN + "bar/cleaners.png", 40, 40, (250, 120, 40, 255), round_=True)
picture(CLEAN + "bar/flag.png", 30, 50, (220, 40, 40, 255))
write("particles/clean.plist", PARTICLE.format(r=0.85, g=0.8, b=0.7))

ATTRACTION_SOUND_GROUPS.append("P007:")


# --- the layout ---------------------------------------------------------------------------------------


ROOMS = {
    # Gate_ID: (top, pieces' places, obstacles (x, y, w, h), columns (x, y))
    1: (768 + 81, [(680, 560)], [(680, 745, 700, 20), (470, 600, 120, 40)], []),
    2: (TALL, [(450, 420), (900, 520), (680, 820), (450, 1120), (900, 1220), (680, 1330)],
        [(680, TALL - 23, 700, 20), (470, 680, 140, 40), (880, 960, 140, 40)], [(560, 1000)]),
    5: (768 + 81, [(420, 300), (940, 300), (420, 600), (940, 600), (680, 470), (560, 660), (800, 660), (680, 330)],
        [(680, 745, 700, 20), (980, 100, 80, 40)], []),
}


def room(gate):
    top, places, obstacles, columns = ROOMS[gate]
    children = [n_node("leftBt%d" % gate, LEFT, BOTTOM), n_node("rightBt%d" % gate, RIGHT, BOTTOM),
                n_node("rightTp%d" % gate, RIGHT, top), n_node("LeftMax%d" % gate, LEFT, top // 2),
                n_node("RightMax%d" % gate, RIGHT, top // 2),
                n_node("LeftTpMax%d" % gate, 0, TALL if top == TALL else 768)]
    children += [n_node("good%d_%d" % (gate, n), x, y) for n, (x, y) in enumerate(places, 1)]
    # Bodies take the picture's own size: one picture per wall size.
    for (_, _, w, h) in obstacles:
        picture(CLEAN + "wall%dx%d.png" % (w, h), w, h, (110, 110, 110, 255), (70, 70, 70, 255))
    children += [n_sprite("obstacle%d_%d" % (gate, i), CLEAN + "wall%dx%d.png" % (w, h), x, y, visible=False)
                 for i, (x, y, w, h) in enumerate(obstacles, 1)]
    children += [n_sprite("column%d_%d" % (gate, i), CLEAN + "column.png", x, y, visible=False)
                 for i, (x, y) in enumerate(columns, 1)]
    return n_node("obstacle%d" % gate, 0, 0, children)


def back_layer(n, y):
    floor = [n_sprite("bg_%d" % i, CLEAN + "bg/floor%d.png" % i, 680, BOTTOM + 91 + 182 * (i - 1)) for i in range(1, 5)]
    tall = [n_sprite("bg2_%d" % i, CLEAN + "bg/tall%d.png" % i, 680, BOTTOM + 182 + 365 * (i - 1), visible=False)
            for i in range(1, 5)]
    doors = [n_sprite("doorl_1", CLEAN + "door.png", 740, 20, 5), n_sprite("doorr_1", CLEAN + "door.png", 620, 20, 5),
             n_sprite("doorl_2", CLEAN + "door.png", 740, TALL - 20, 5, visible=False),
             n_sprite("doorr_2", CLEAN + "door.png", 620, TALL - 20, 5, visible=False),
             n_sprite("doorl_3", CLEAN + "door.png", 740, 750, 5), n_sprite("doorr_3", CLEAN + "door.png", 620, 750, 5)]
    bg = n_node("bg", 0, 0, floor + tall + doors + [
        n_layer("door", 513, 640, size=(340, 130)),
        n_sprite("floor", CLEAN + "floor.png", 640, 705, 2),
        n_sprite("bush", CLEAN + "bush.png", 260, 740, 3), n_sprite("bush2", CLEAN + "bush.png", 260, TALL - 40, 3,
                                                                    visible=False),
    ])
    return n_layer("backLayer%d" % n, 0, y, [bg] + [room(g) for g in sorted(ROOMS)], size=(WIDTH, HEIGHT))


def point(name, x, y):
    return n_layer(name, x, y)


FRONT = MACHINE_H + 8
machine_children = [
    n_sprite("cleaner1", CLEAN + "brush.png", 12, MACHINE_H - 12, 1), n_sprite("cleaner2", CLEAN + "brush.png",
                                                                               MACHINE_W - 12, MACHINE_H - 12, 1),
    n_sprite("cleaner3", CLEAN + "brush.png", 12, 12, 1), n_sprite("cleaner4", CLEAN + "brush.png", MACHINE_W - 12, 12, 1),
    n_sprite("light_off", CLEAN + "light_off.png", MACHINE_W / 2, MACHINE_H / 2, 2),
    n_sprite("hint", CLEAN + "hint.png", MACHINE_W / 2, MACHINE_H + 40, 2),
    # Rays along the front: 3 ahead, 2 and 4 at the front corners, 1 and 5 (unused) wider.
    point("YqPos1_1", -20, FRONT), point("YqPos1_2", -60, FRONT + 300),
    point("YqPos2_1", 10, FRONT), point("YqPos2_2", 10, FRONT + 420),
    point("YqPos3_1", MACHINE_W / 2, FRONT), point("YqPos3_2", MACHINE_W / 2, FRONT + 480),
    point("YqPos4_1", MACHINE_W - 10, FRONT), point("YqPos4_2", MACHINE_W - 10, FRONT + 420),
    point("YqPos5_1", MACHINE_W + 20, FRONT), point("YqPos5_2", MACHINE_W + 60, FRONT + 300),
    # The suction area: a hexagon in front of the brushes.
    point("YqPos6_1", -30, MACHINE_H - 10), point("YqPos6_2", -50, MACHINE_H + 60),
    point("YqPos6_3", MACHINE_W / 2 - 30, MACHINE_H + 130), point("YqPos6_4", MACHINE_W / 2 + 30, MACHINE_H + 130),
    point("YqPos6_5", MACHINE_W + 50, MACHINE_H + 60), point("YqPos6_6", MACHINE_W + 30, MACHINE_H - 10),
    point("YqPos6_7", MACHINE_W / 2, MACHINE_H + 50),
]

write("game/json/p007_clean.json", layout2x([
    n_colour("ground", 0, 0, WIDTH, HEIGHT, (60, 70, 60)),
    back_layer(1, 0),
    back_layer(2, HEIGHT),
    n_sprite("cleanerS", CLEAN + "cleanerS.png", MACHINE_AT[0], MACHINE_AT[1], 50, machine_children),
    n_sprite("arrowb1", CLEAN + "arrow.png", MACHINE_AT[0], 380, 60),
    n_sprite("arrowb2", CLEAN + "arrow.png", 680, 640, 60),
    n_sprite("circle", CLEAN + "circle.png", 0.8 * WIDTH, 0.2 * HEIGHT + 50, 60),
    n_sprite("progressBar1", CLEAN + "bar/progressBar1.png", 222.08, 123.36, 70),
    n_sprite("powerup01", CLEAN + "bar/powerup01.png", 50, 123, 73),
    n_sprite("rooma1", CLEAN + "bar/rooma1.png", 120, 300, 70), n_sprite("rooma2", CLEAN + "bar/roomb2.png", 120, 400, 70),
    n_sprite("rooma3", CLEAN + "bar/roomb3.png", 120, 500, 70),
    n_sprite("cleaners", CLEAN + "bar/cleaners.png", 120, 300, 72), n_sprite("flag", CLEAN + "bar/flag.png", 160, 530, 72),
    n_text("time1", "TIME", 1180, 700, 30, (250, 250, 250)), n_text("time2", "2", 1150, 650, 40, (250, 250, 250)),
    n_text("time3", ":", 1180, 650, 40, (250, 250, 250)), n_text("time4", "0", 1210, 650, 40, (250, 250, 250)),
    n_text("time5", "0", 1240, 650, 40, (250, 250, 250)),
]))
