# Dress-up (scene 24): the heroine in the middle, the item list sliding in on the left, the
# category wheel on the right (head at the top at rotation 0, then cloth, item and hat
# clockwise every 45 degrees, each opposite sector the same).
DU_WHEEL = (1150, 400)
picture("game/p016_cloth/background.png", WIDTH, HEIGHT, (230, 215, 250, 255), (230, 215, 250, 255))
picture("game/p016_cloth/wheel.png", 320, 320, (250, 240, 200, 255), round_=True)
picture("game/p016_cloth/mask.png", 380, HEIGHT, (0, 0, 0, 255), (0, 0, 0, 255))
picture("game/p016_cloth/indicator.png", 40, 40, (240, 60, 60, 255), round_=True)
picture("game/p016_cloth/panel.png", 540, 200, (255, 250, 240, 255))
picture("game/p016_cloth/correct.png", 28, 28, (60, 200, 80, 255), round_=True)
picture("game/p016_cloth/random.png", 100, 100, (250, 180, 40, 255), round_=True)
for i, category in enumerate(("hat", "head", "cloth", "item")):
    picture("game/p016_cloth/sector_%s.png" % category, 70, 70, (120 + 30 * i, 90, 200 - 30 * i, 255), round_=True)
write("particles/enviroment01.plist", PARTICLE.format(r=1, g=0.8, b=1))

DU_SECTORS = {"head": 0, "cloth": 45, "item": 90, "hat": 135}


def du_sector(category, degrees):
    import math
    nodes = []
    for suffix, extra in (("", 0), ("_0", 180)):
        a = math.radians(degrees + extra)
        # A node's rotation turns it clockwise, so the sector the indicator (at the top)
        # points to at rotation r lies r degrees anticlockwise of the top.
        x, y = 160 - 110 * math.sin(a), 160 + 110 * math.cos(a)
        nodes.append(n_sprite(category + suffix, "game/p016_cloth/sector_%s.png" % category, x, y, 1,
                              [n_text("label", category, 35, 35, 18)]))
    return nodes


def du_item(i):
    return n_sprite("item%02d" % i, "game/p016_cloth/hat/icon/hat%02d.png" % i, 60 + 120 * (i - 1), 80, 1,
                    [n_sprite("correct%02d" % i, "game/p016_cloth/correct.png", 55, 10, 2, visible=False)])


write("game/json/p016_cloth.json", layout2x([
    n_sprite("background", "game/p016_cloth/background.png", WIDTH / 2, HEIGHT / 2, 0),
    n_layer("poppyLayer", 0, 0, [n_layer("poppy", 690, 330, z=2)], z=2, size=(WIDTH, HEIGHT)),
    n_button("camera", "button/camera.png", 1280, 690, "", 5) | {"Size": pos(74, 74)},
    n_button("random", "game/p016_cloth/random.png", 1280, 90, "RANDOM", 5) | {"Size": pos(100, 100), "FontSize": 18},
    n_layer("frameLeft", 0, 0, [
        n_sprite("panelBg", "game/p016_cloth/panel.png", 290, 140, 0),
        n_text("title", "WARDROBE", 290, 260, 30),
        n_scroll("ScrollView", 40, 60, 500, 160, [du_item(i) for i in range(1, 10)]),
    ], z=3, size=(560, HEIGHT)),
    n_sprite("mask", "game/p016_cloth/mask.png", WIDTH - 190, HEIGHT / 2, 4),
    n_sprite("frameRight", "game/p016_cloth/wheel.png", DU_WHEEL[0], DU_WHEEL[1], 6,
             [n for c, d in DU_SECTORS.items() for n in du_sector(c, d)]),
    n_sprite("indicator", "game/p016_cloth/indicator.png", DU_WHEEL[0], DU_WHEEL[1] + 180, 7),
]))
ATTRACTION_SOUND_GROUPS.append("P016:")
