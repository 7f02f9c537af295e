# The ticket booth (scene 1) and its valuables scene (2): run by ../make_assets.py in its namespace.
#
# The booth's layout is taller than the screen: the counter with the stub board and the visitor
# above y 0, the cash drawer below it (y -385 to 0), which the booth slides into view by moving
# the whole layout up by 1153 - 768.

ATTRACTION_SOUND_GROUPS.append("P001:")

BOOTH_RIDES = [2, 3, 4, 5, 6, 9, 12, 14, 15]
DRAWER_DEPTH = 1153 - HEIGHT
# Money kinds 1..6: the label, notes 1..3 and coins 4..6.
MONEY = {1: "50", 2: "20", 3: "10", 4: "2", 5: "5", 6: "1"}
MONEY_COLOURS = {1: (120, 200, 120, 255), 2: (120, 170, 230, 255), 3: (230, 170, 100, 255),
                 4: (200, 200, 200, 255), 5: (240, 210, 80, 255), 6: (200, 140, 80, 255)}

# --- pictures ---

for n, colour in ((1, (60, 60, 90, 255)), (2, (90, 60, 120, 255)), (3, (60, 110, 90, 255))):
    picture("game/p001_ticket/deco/ads%d.png" % n, 220, 130, colour)
picture("game/p001_ticket/skip.png", 120, 70, (240, 120, 60, 255))
picture("game/p001_ticket/booth.png", 16, 16, (190, 80, 70, 255), (190, 80, 70, 255))
picture("game/p001_ticket/counter.png", 16, 16, (150, 100, 60, 255), (150, 100, 60, 255))
picture("game/p001_ticket/correct.png", 40, 40, (60, 200, 60, 255), round_=True)
picture("game/p001_ticket/stubside.png", 10, 150, (240, 230, 200, 255))
for kind in MONEY:
    if kind <= 3:
        picture("game/p001_ticket/money/money%d.png" % kind, 120, 64, MONEY_COLOURS[kind])
        picture("game/p001_ticket/money/spot%d.png" % kind, 130, 74, (90, 70, 50, 255))
    else:
        picture("game/p001_ticket/money/money%d.png" % kind, 50, 50, MONEY_COLOURS[kind], round_=True)
        picture("game/p001_ticket/money/spot%d.png" % kind, 56, 56, (90, 70, 50, 255), round_=True)
picture("game/p001_ticket/money/clampclose.png", 140, 24, (120, 120, 130, 255))
picture("game/p001_ticket/money/clampopen.png", 140, 24, (220, 220, 230, 255))
for model, colour in zip(MODELS, MODEL_COLOURS):
    picture("game/p001_ticket/03/hands/hand%d.png" % (1 + ["dragon", "boy", "alien", "primitive", "vampire",
                                                             "wolf", "zombie"].index(model)), 260, 220, colour)
STAMP_COLOURS = [(230, 60, 60, 255), (60, 120, 230, 255), (60, 180, 80, 255), (230, 160, 40, 255),
                 (160, 80, 200, 255), (40, 180, 190, 255)]
for n, colour in enumerate(STAMP_COLOURS, 1):
    picture("game/p001_ticket/03/stamp%d.png" % n, 110, 110, colour, round_=True)
    picture("game/p001_ticket/03/print%d.png" % n, 90, 90, colour[:3] + (200,), colour, round_=True)
picture("game/p001_ticket/03/board.png", 240, 480, (200, 170, 130, 255))
picture("game/p001_ticket/03/content.png", 16, 16, (250, 240, 220, 255), (250, 240, 220, 255))
VALUABLES = 5
for n in range(1, VALUABLES + 1):
    for variant in (1, 2, 3):
        picture("game/p001_ticket/02/valuable/valuable%d_%d.png" % (n, variant), 80, 80,
                (60 + 35 * n, 200 - 25 * n, 40 * variant + 60, 255), round_=variant == 2)
    picture("game/p001_ticket/02/clue%d.png" % n, 150, 150, (250, 245, 230, 255))
picture("game/p001_ticket/02/plate.png", 640, 160, (220, 220, 235, 255))

# --- skeletons: the visitors at the booth and their bubble ---

booth_visitor = {"aniIdle": bob(1.0, 4), "aniWalk": bob(0.4, 8), "aniHappy": bob(0.8, 30)}
visitor_animations("side", booth_visitor)
spine("game/skeleton/p001/bubble", 360, 160, (255, 255, 255, 255),
      {"aniStart": bob(0.3, 6), "aniIdle": bob(1.0, 4), "aniEnd": bob(0.3, 6)},
      bones=[{"name": "guadian%02d" % i, "x": -120 + 120 * (i - 1), "y": 0} for i in (1, 2, 3)])

# --- the booth ---

COUNTER_Y = 300        # the counter's top edge; the visitor stands behind it
VISITOR_X = 760
BOARD_X, BOARD_Y, BOARD_W, BOARD_H = WIDTH / 2, 120, 1240, 190


def anchored(n, x=0.5, y=0.5):
    return n | {"AnchorPoint": kit.scale(x, y)}


def stub(i, ride):
    """Stub i of the board: the stub layer with its ticket, two side strips beside it."""
    x = 70 + 136 * i
    return [
        anchored(n_colour("stub%02d" % ride, x, BOARD_H / 2, 110, 150, (250, 245, 225), [
            n_sprite("ticket", "game/p001_ticket/tickets/playicon%02d.png" % ride, 55, 85, children=[
                n_text("label", "%d" % ride, 45, 45, 36, (255, 255, 255))]),
            n_text("label", "RIDE %d" % ride, 55, 20, 18),
        ])),
        n_sprite("stuba%02d" % ride, "game/p001_ticket/stubside.png", x - 62, BOARD_H / 2),
        n_sprite("stubb%02d" % ride, "game/p001_ticket/stubside.png", x + 62, BOARD_H / 2),
    ]


write("game/json/p001_ticket_01.json", layout2x([
    n_colour("wall", 0, 0, WIDTH, HEIGHT, (250, 225, 170)),
    n_colour("under", 0, -DRAWER_DEPTH, WIDTH, DRAWER_DEPTH, (120, 80, 50)),
    n_sprite("ads1", "game/p001_ticket/deco/ads1.png", 170, 620, children=[n_text("label", "COMPUTER", 110, 65, 26,
                                                                                  (255, 255, 255))]),
    n_layer("npcLayer", 0, 0, size=(WIDTH, HEIGHT)),
] + [n_node(model, VISITOR_X, COUNTER_Y - 100) for model in MODELS] + [
    n_node("startPoint", 1420, COUNTER_Y - 40),
    n_node("middlePoint", 1150, COUNTER_Y - 60),
    n_node("endPoint", 420, COUNTER_Y - 60),
    n_node("outPoint1", 200, COUNTER_Y - 40),
    n_node("outPoint2", -150, COUNTER_Y - 40),
    n_colour("npcBox", VISITOR_X - 120, COUNTER_Y + 10, 240, 150, (255, 255, 255, 70),
             [n_text("label", "HAND TICKETS HERE", 120, 75, 20)]),
    anchored(n_sprite("bgfrontl", "game/p001_ticket/booth.png", 60, HEIGHT / 2), 0.5, 0.5)
    | {"Scale": kit.scale(7.5, 48)},
    anchored(n_sprite("bgfrontr", "game/p001_ticket/booth.png", WIDTH - 60, HEIGHT / 2), 0.5, 0.5)
    | {"Scale": kit.scale(7.5, 48)},
    anchored(n_sprite("cabinet", "game/p001_ticket/counter.png", WIDTH / 2, COUNTER_Y / 2), 0.5, 0.5)
    | {"Scale": kit.scale(WIDTH / 16, COUNTER_Y / 16)},
    n_layer("bubbleModel", 0, 0, [
        n_spine_at("bubble", "game/skeleton/p001/bubble", 0, 0),
        n_sprite("icon1", "game/p001_ticket/tickets/playicon02.png", 0, 0, children=[
            n_sprite("correct", "game/p001_ticket/correct.png", 80, 10)]),
        n_sprite("icon2", "game/p001_ticket/tickets/playicon03.png", 0, 0, children=[
            n_sprite("correct", "game/p001_ticket/correct.png", 80, 10)]),
        n_sprite("icon3", "game/p001_ticket/tickets/playicon04.png", 0, 0, children=[
            n_sprite("correct", "game/p001_ticket/correct.png", 80, 10)]),
    ], size=(WIDTH, HEIGHT)),
    n_layer("bubble_pos", 0, 0, [n_node(model + "_bubble", VISITOR_X + 40, 620) for model in MODELS]),
    anchored(n_layer("stub", BOARD_X, BOARD_Y, [n_colour("boardBack", 0, 0, BOARD_W, BOARD_H, (120, 80, 50))] +
                     [part for i, ride in enumerate(BOOTH_RIDES) for part in stub(i, ride)],
                     size=(BOARD_W, BOARD_H), z=10)),
    n_sprite("skip", "game/p001_ticket/skip.png", WIDTH - 90, 700, children=[n_text("label", "SKIP", 60, 35, 28)]),
    # Below the counter: the money lies on the left, the drawer slides in from the right.
    n_layer("moneyLayer", 0, -DRAWER_DEPTH, [
        n_node("moneyPoint%d" % p, 110 + 150 * ((p - 1) % 4), 290 if p <= 4 else 120) for p in range(1, 9)
    ], size=(WIDTH, DRAWER_DEPTH), z=30),
    n_node("openDrawerPoint", 690, -DRAWER_DEPTH + 20),
    n_layer("drawer", WIDTH + 20, -DRAWER_DEPTH + 20, [
        n_colour("tray", 0, 0, 650, 340, (70, 50, 35)),
        n_layer("money", 0, 0, [
            n_sprite("money%d_1" % k, "game/p001_ticket/money/spot%d.png" % k, 110 + 215 * (k - 1), 260,
                     children=[n_text("label", MONEY[k], 65, 37, 26, (255, 255, 255))]) for k in (1, 2, 3)
        ] + [
            n_sprite("money4_1", "game/p001_ticket/money/spot4.png", 110, 70),
            n_sprite("money5_1", "game/p001_ticket/money/spot5.png", 290, 70),
            n_sprite("money5_2", "game/p001_ticket/money/spot5.png", 360, 70),
            n_sprite("money6_1", "game/p001_ticket/money/spot6.png", 540, 70),
        ], size=(650, 340)),
        n_colour("coinBox_4", 30, 20, 160, 110, (255, 255, 255, 50), [n_text("label", "2", 20, 95, 22)]),
        n_colour("coinBox_5", 235, 20, 180, 110, (255, 255, 255, 50), [n_text("label", "5", 20, 95, 22)]),
        n_colour("coinBox_6", 460, 20, 160, 110, (255, 255, 255, 50), [n_text("label", "1", 20, 95, 22)]),
    ] + [
        n_sprite("clampclose%d" % k, "game/p001_ticket/money/clampclose.png", 110 + 215 * (k - 1), 290)
        for k in (1, 2, 3)
    ] + [
        n_sprite("clampopen%d" % k, "game/p001_ticket/money/clampopen.png", 110 + 215 * (k - 1), 320, visible=False)
        for k in (1, 2, 3)
    ], size=(650, 340), z=30),
]))

# --- the stamp dialog ---

CONTENT_X, CONTENT_Y, CONTENT_W, CONTENT_H = 281, 134, 800, 500
write("game/json/p001_ticket_03.json", layout2x([
    n_colour("content", CONTENT_X, CONTENT_Y, CONTENT_W, CONTENT_H, (250, 240, 220), [
        n_sprite("hand", "game/p001_ticket/03/hands/hand2.png", 260, 250),
        n_colour("handBox", 180, 170, 160, 160, (255, 255, 255, 60)),
        n_layer("printa", 0, 0, [
            n_sprite("printa%d" % n, "game/p001_ticket/03/print%d.png" % n, 260, 250, visible=False)
            for n in range(1, 7)
        ]),
        n_text("label", "STAMP THE HAND", 260, 470, 28),
    ]),
    n_layer("board", CONTENT_X + 540, CONTENT_Y, [
        n_sprite("boardBg", "game/p001_ticket/03/board.png", 130, 250),
        n_scroll("stampicon", 40, 20, 180, 460, [
            n_sprite("stampicon%d" % n, "game/p001_ticket/03/stamp%d.png" % n, 90, 860 - 140 * n) for n in range(1, 7)
        ], vertical=True),
    ], size=(260, CONTENT_H)),
]))

# --- the valuables scene ---

write("game/json/p001_ticket_02.json", layout2x([
    n_colour("wall", 0, 0, WIDTH, HEIGHT, (230, 215, 190)),
] + [
    n_sprite("clue%d" % n, "game/p001_ticket/02/clue%d.png" % n, 200 + 240 * (n - 1), 560, children=[
        n_colour("box", 25, 25, 100, 100, (200, 190, 170)),
        n_text("label", "%d" % n, 75, 140, 24),
    ]) for n in range(1, VALUABLES + 1)
] + [
    n_sprite("plate", "game/p001_ticket/02/plate.png", WIDTH / 2, 170, children=[
        n_sprite("valuable%d" % n, "game/p001_ticket/02/valuable/valuable%d_1.png" % n, 80 + 120 * (n - 1), 80,
                 children=[n_text("label", "%d" % n, 40, 40, 30, (255, 255, 255))])
        for n in range(1, VALUABLES + 1)
    ]),
]))
