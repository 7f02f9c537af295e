# The shooting gallery (scene 11): a red-and-white stall with the clock and its cuckoo bird at
# the top, the targets on their rails in flat colours with a short label each (switches,
# sticks, rooster, crows, pendulum, car, horses, vultures, rabbits, mice), the soda cans and
# the spotlight of the tutorial.

P006_DIR = "game/p006_target/"
P006_SK = "game/skeleton/p006_target/"


# Pictures: targets are discs, the rest flat boxes.
TARGET_RED = (230, 50, 50, 255)
for name, size in (("target", 70), ("targets", 70), ("btarget", 60), ("mtarget", 50), ("ftarget", 56),
                   ("stickTarget", 56), ("cctarget", 50), ("ctarget", 60), ("rtarget", 50), ("htarget", 50),
                   ("vtarget", 56)):
    picture(P006_DIR + name + ".png", size, size, TARGET_RED if name != "targets" else (150, 150, 150, 255),
            (250, 250, 250, 255), round_=True)
for i, colour in ((1, (230, 60, 60, 255)), (2, (60, 160, 230, 255)), (3, (250, 200, 40, 255))):
    picture(P006_DIR + "can%d.png" % i, 40, 60, colour)
picture(P006_DIR + "mask.png", 64, 64, (255, 255, 255, 255), (255, 255, 255, 255), round_=True)
for name in ("3", "2", "1", "gohint"):
    picture(P006_DIR + name + ".png", 180, 180, (250, 200, 0, 255), round_=True)
picture(P006_DIR + "stall.png", 16, 16, (250, 235, 215, 255), (250, 235, 215, 255))
picture(P006_DIR + "counter.png", 16, 16, (180, 40, 40, 255), (180, 40, 40, 255))
picture(P006_DIR + "stick.png", 16, 120, (150, 100, 60, 255))
picture(P006_DIR + "bar.png", 260, 16, (150, 100, 60, 255))
picture(P006_DIR + "door.png", 120, 60, (120, 80, 40, 255))
picture(P006_DIR + "dooropen.png", 120, 60, (60, 40, 20, 255))
picture(P006_DIR + "icon.png", 40, 40, (250, 200, 40, 255))
picture(P006_DIR + "mouse.png", 70, 60, (160, 160, 170, 255))
picture(P006_DIR + "crow.png", 90, 60, (40, 40, 50, 255))
picture(P006_DIR + "cock.png", 110, 100, (250, 250, 240, 255))
picture(P006_DIR + "pendulum.png", 24, 200, (200, 160, 60, 255))
picture(P006_DIR + "hand_long.png", 8, 110, (30, 30, 30, 255), (30, 30, 30, 255))
picture(P006_DIR + "hand_short.png", 10, 70, (30, 30, 30, 255), (30, 30, 30, 255))
picture(P006_DIR + "fan.png", 140, 20, (120, 180, 230, 255))
picture(P006_DIR + "light.png", 14, 14, (250, 240, 80, 255), round_=True)
picture(P006_DIR + "rabbit.png", 80, 90, (250, 250, 250, 255))
picture(P006_DIR + "horse.png", 140, 100, (170, 110, 60, 255))
picture(P006_DIR + "vulture.png", 90, 60, (90, 60, 50, 255))
picture(P006_DIR + "wing.png", 70, 20, (70, 50, 40, 255))
picture(P006_DIR + "marker.png", 4, 4, (0, 0, 0, 0), (0, 0, 0, 0))
# The hint hand "game/p000_general/hand02.png" is the ferris wheel's.

# Skeletons: the cuckoo bird (out of its door and back), switch 1's frame and the car.
spine(P006_SK + "bird", 120, 120, (250, 200, 120, 255),
      {"aniIdle": bob(1.0, 0), "aniBird1": bob(0.6, 40), "aniBird2": bob(0.6, -40)},
      bones=[{"name": "fenshuguadian", "x": 0, "y": 70}], boxes={"box": whole(120, 120)})
spine(P006_SK + "switch", 130, 130, (200, 200, 220, 255), {"aniTarget1": bob(0.4, 10), "aniTarget2": bob(0.3, -10)})
spine(P006_SK + "car", 300, 140, (80, 150, 230, 255), {"aniCar": bob(0.5, 4)}, origin="feet")

for f in ("can", "can2", "targethit"):
    write("particles/%s.plist" % f, PARTICLE.format(r=1, g=0.6, b=0.2))

# Physics: the can is a circle of radius 28 px.
write("game/box2d/p006target.plist", kit.plist({
    "metadata": {"format": 1, "ptm_ratio": 32.0},
    "bodies": {"can": {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [{
        "filter_categoryBits": 1, "filter_maskBits": 65535, "filter_groupIndex": 0, "friction": 0.5,
        "density": 1.0, "restitution": 0.3, "isSensor": False, "userdataCbValue": "", "fixture_type": "CIRCLE",
        "circle": {"radius": 28.0, "position": "{ 0,0 }"}}]}},
}))

# The cycles: "waits:kind-1 list:unused:stays:unused" per kind; kind 10 has no row.
P006_ROWS = {1: "1:1:0:4", 2: "0:0:0:4-6", 3: "0:0:0:5", 4: "6-9:0:0:3", 5: "4-7:0:0:4-5", 6: "2-4:0:0:2-3",
             7: "5-8:0:0:3", 8: "7-10:0:0:3", 9: "0:0:0:1", 10: "", 11: "6-9:0:0:4", 12: "8-12:0:0:5",
             13: "0:0:0:1"}
write(P006_DIR + "p006Gm.plist", kit.plist(dict([("Target_TYPE", 13)] +
                                                 [(str(k), v) for k, v in sorted(P006_ROWS.items())])))


def p006_tagged(n, tag):
    n["ActionTag"] = tag
    return n


def p006_label(text, x, y, size=22):
    return n_text("label", text, x, y, size, (250, 250, 250))


STICK_X = (520, 680, 840)
STICK_Y = 300
p006_children = [
    n_sprite("stall", P006_DIR + "stall.png", WIDTH / 2, HEIGHT / 2) | {"Scale": {"ScaleX": 86, "ScaleY": 48}},
    n_text("title", "SHOOTING GALLERY", WIDTH / 2, 740, 28),
    n_text("score1", "0", 140, 720, 40),
    n_text("text_timer3", "1", 1200, 720, 40),
    n_text("text_timer4", ":", 1225, 722, 40),
    n_text("text_timer2", "1", 1250, 720, 40),
    n_text("text_timer1", "5", 1280, 720, 40),
    # The clock, its hands and the bird's door.
    n_sprite("point2", P006_DIR + "hand_long.png", 680, 640, 4) | {"AnchorPoint": kit.scale(0.5, 0.0)},
    n_sprite("point1", P006_DIR + "hand_short.png", 680, 640, 4) | {"AnchorPoint": kit.scale(0.5, 0.0)},
    n_spine_at("bellDoorBird", P006_SK + "bird", 820, 640) | {"ZOrder": 5},
    n_text("birdscore", "+100", 820, 720, 24),
    n_layer("fladellum", 100, 600, [n_sprite("blade", P006_DIR + "fan.png", 0, 0),
                                    n_sprite("blade2", P006_DIR + "fan.png", 0, 0) | {"Rotation": 90,
                                                                                      "RotationSkewX": 90,
                                                                                      "RotationSkewY": 90}], z=3),
    # The pendulum hangs from the clock with its target at the foot.
    n_sprite("pendulum", P006_DIR + "pendulum.png", 560, 520, 3,
             [n_sprite("btarget", P006_DIR + "btarget.png", 12, 10)]),
    # Switch 1 releases the crows, switch 2 the stick targets.
    n_spine_at("switchTargetAmn", P006_SK + "switch", 240, 430),
    n_sprite("switchTarget1", P006_DIR + "targets.png", 240, 430, 2, [p006_label("S1", 35, 35)]),
    n_text("score10", "10", 240, 510, 26),
    n_sprite("stick4", P006_DIR + "bar.png", 1110, 380, 2) | {"AnchorPoint": kit.scale(0.0, 0.5)},
    n_sprite("switchTarget2", P006_DIR + "target.png", 1180, 460, 2, [p006_label("S2", 35, 35)]),
    n_sprite("bardoor01", P006_DIR + "door.png", 1180, 330, 1),
    n_sprite("bardoor02", P006_DIR + "dooropen.png", 1180, 330, 1, visible=False),
    n_sprite("baricon", P006_DIR + "icon.png", 1260, 460, 2) | {"Rotation": 15, "RotationSkewX": 15,
                                                                 "RotationSkewY": 15},
    # Crows flip up from behind the upper rail.
] + [
    n_layer("crow_%d" % i, 300 + 110 * i, 560, [
        n_sprite("crow", P006_DIR + "crow.png", 0, 40),
        n_sprite("ftarget%d" % i, P006_DIR + "ftarget.png", 0, 40, 1, [p006_label("CROW", 28, 28, 14)]),
    ], z=2) | {"Rotation": 180, "RotationSkewX": 180, "RotationSkewY": 180}
    for i in (1, 2, 3, 4)
] + [
    n_sprite("rail", P006_DIR + "counter.png", WIDTH / 2, 545, 3) | {"Scale": {"ScaleX": 86, "ScaleY": 1.2}},
] + [
    p006_tagged(n_sprite("stick%d" % i, P006_DIR + "stick.png", STICK_X[i - 1], STICK_Y, 2,
                         [n_sprite("btarget%d" % i, P006_DIR + "stickTarget.png", 8, 120, 1,
                                   [p006_label("STICK", 28, 28, 14)])]), 6000 + i)
    for i in (1, 2, 3)
] + [
    n_sprite("cock", P006_DIR + "cock.png", 420, 434, 2, [
        n_sprite("cctarget", P006_DIR + "cctarget.png", 55, 60, 1, [n_text("score", "50", 25, 25, 18)]),
        n_text("label", "ROOSTER", 55, 10, 16),
    ]),
    # The car drives in from the right 42 s before the end.
    n_spine_at("carAmn", P006_SK + "car", 1700, 250, [
        n_sprite("ctarget2", P006_DIR + "ctarget.png", 0, 70, 1, [p006_label("CAR", 30, 30, 16)]),
    ] + [n_sprite("light_%d" % i, P006_DIR + "light.png", -132 + 22 * i, 20, 1) | {"Alpha": 0} for i in range(1, 13)]
      + [n_text("qscore%d" % i, str(v), 0, 125, 26) for i, v in ((1, 10), (2, 20), (3, 50), (4, 100))])
    | {"ZOrder": 6},
    n_node("carInScenePos", -400, 250),
] + [
    n_layer("horse%d" % i, x, 330, [
        n_sprite("body", P006_DIR + "horse.png", 0, 0),
        n_sprite("stick", P006_DIR + "stick.png", 0, 90, 1,
                 [n_sprite("htarget%d" % i, P006_DIR + "htarget.png", 8, 120, 1, [p006_label("HORSE", 25, 25, 12)])]),
        n_sprite("horsq1%d" % i, P006_DIR + "marker.png", 0, 0),
    ], z=4) for i, x in ((1, -700), (2, -750))
] + [
    n_layer("vulture%d" % i, x, y, [
        n_sprite("vulture2A", P006_DIR + "wing.png", -40, 10) | {"AnchorPoint": kit.scale(1.0, 0.5)},
        n_sprite("vulture2B", P006_DIR + "wing.png", 40, 10) | {"AnchorPoint": kit.scale(0.0, 0.5)},
        n_sprite("body", P006_DIR + "vulture.png", 0, 0),
        n_sprite("vtarget%d" % i, P006_DIR + "vtarget.png", 0, 0, 1, [p006_label("VULTURE", 28, 28, 11)]),
    ], z=7) for i, x, y in ((1, -400, 680), (2, -500, 700), (3, -600, 660))
] + [
    n_layer("rabbit%d" % i, x, 20, [
        n_sprite("body", P006_DIR + "rabbit.png", 0, 45),
        n_sprite("stick", P006_DIR + "stick.png", 0, 150, 1,
                 [n_sprite("rtarget%d" % i, P006_DIR + "rtarget.png", 8, 120, 1, [p006_label("RABBIT", 25, 25, 11)])]),
    ], z=8) | {"Alpha": 0} for i, x in ((1, 520), (2, 600))
] + [
    n_sprite("mouse_%d" % i, P006_DIR + "mouse.png", 330 + 110 * i, 130, 5, [
        n_sprite("mtarget_%d" % i, P006_DIR + "mtarget.png", 35, 80, 1, [p006_label("MOUSE", 25, 25, 11)]),
    ]) for i in range(1, 7)
] + [
    n_sprite("counter", P006_DIR + "counter.png", WIDTH / 2, 90, 9) | {"Scale": {"ScaleX": 86, "ScaleY": 5.6}},
    n_sprite("can", P006_DIR + "can1.png", 300, 215, 100, visible=False),
] + [n_layer("canPos%d" % i, x, 150) for i, x in ((1, 150), (2, 300), (3, 900), (4, 1050), (5, 1200))]


def p006_position(frame, x, y):
    return {"FrameIndex": frame, "Tween": True, "X": x, "Y": y}


p006_timelines = []
for i in (1, 2, 3):
    x = STICK_X[i - 1]
    end0 = 61 + 31 * (i - 1)
    p006_timelines.append({"ActionTag": 6000 + i, "Property": "Position", "Frames": [
        p006_position(0, x, STICK_Y - 125), p006_position(60, x, STICK_Y),
        p006_position(end0, x, STICK_Y), p006_position(end0 + 30, x, STICK_Y - 125)]})
p006_root = kit.layout(p006_children, (WIDTH, HEIGHT))
p006_root["Content"]["Content"]["Animation"] = {"Duration": 153, "Speed": 1.0, "Timelines": p006_timelines}
p006_root["Content"]["Content"]["AnimationList"] = [{"Name": "start", "StartIndex": 0, "EndIndex": 60}] + [
    {"Name": "end%d" % i, "StartIndex": 61 + 31 * (i - 1), "EndIndex": 91 + 31 * (i - 1)} for i in (1, 2, 3)]
write("game/json/p006_target.json", json.dumps(p006_root, indent=1))

ATTRACTION_SOUND_GROUPS.append("P006:")
