# The bumper cars (scene 5): a walled arena of 800 x 512 px from x = 290, two blocks, three
# cars on their spots, the heads-up boards and clock above it, the physics shapes, the drivers
# seen from above and the clock of the ice.

P003 = "game/p003_dogem/"
CAR_COLOURS = [(230, 60, 60, 255), (60, 120, 230, 255), (250, 200, 40, 255), (80, 190, 90, 255)]

picture(P003 + "background.png", WIDTH, HEIGHT, (70, 70, 90, 255), (70, 70, 90, 255))
picture(P003 + "floor.png", 800, 512, (150, 150, 170, 255), (250, 250, 250, 255))
picture(P003 + "block.png", 120, 120, (200, 120, 60, 255))
picture(P003 + "stick.png", 50, 50, (240, 240, 240, 255), round_=True)
picture(P003 + "base.png", 120, 120, (90, 90, 110, 160), (250, 250, 250, 255), round_=True)
picture(P003 + "coins.png", 32, 32, (250, 210, 40, 255), (180, 130, 0, 255), round_=True)
picture(P003 + "coinsadd.png", 40, 24, (250, 230, 90, 255))


def arrow(x, y):
    # Points along +x: a bar with a wide head, so the direction reads at a glance.
    if x >= 60:
        return (250, 250, 250, 230) if abs(y - 15) <= (80 - x) * 0.75 else (0, 0, 0, 0)
    return (250, 250, 250, 200) if 10 <= y <= 20 else (0, 0, 0, 0)


write(P003 + "hint.png", png(80, 30, arrow))


def car(colour):
    # A rounded body along +x with a darker nose at its front.
    nose = tuple(int(c * 0.6) for c in colour[:3]) + (255,)

    def pixel(x, y):
        corner = min(x, 89 - x, y, 59 - y)
        if corner < 0:
            return (0, 0, 0, 0)
        if corner < 3:
            return (30, 30, 30, 255)
        return nose if x > 72 else colour
    return pixel


for style, colour in enumerate(CAR_COLOURS, 1):
    write(P003 + "cars/car%02d.png" % style, png(90, 60, car(colour)))
    picture(P003 + "ui/car%02d.png" % style, 200, 80, colour)
    picture(P003 + "ui/car%02da.png" % style, 200, 80, colour, (255, 255, 255, 255))
for name, colour in (("powerup", (250, 120, 0, 255)), ("ice", (150, 220, 250, 255)), ("magnet", (220, 40, 60, 255)),
                     ("superbig", (160, 60, 220, 255))):
    picture(P003 + "powerup/%s.png" % name, 48, 48, colour, (255, 255, 255, 255), round_=True)
picture(P003 + "powerup/freeze.png", 100, 70, (170, 230, 255, 150), (230, 250, 255, 200))

# Particles of the boost and the magnet: they stream while the power-up lasts.
write("particles/dodgempower.plist", PARTICLE.format(r=1, g=0.5, b=0.1).replace(
    "<key>duration</key><real>0.5</real>", "<key>duration</key><real>-1</real>"))
write("particles/dodgemvacc.plist", PARTICLE.format(r=0.9, g=0.2, b=0.3).replace(
    "<key>duration</key><real>0.5</real>", "<key>duration</key><real>-1</real>"))

# Drivers from above (the head's panel) and the ice's clock.
visitor_animations("top", {name: bob(seconds, 4) for name, seconds in (
    ("aniIdle", 1.0), ("aniAcc", 0.5), ("aniHit", 0.3), ("aniSlow", 0.6), ("aniWin", 0.8))})
spine("game/skeleton/p003/clock", 40, 40, (250, 250, 250, 255), {"aniClock": bob(3.0, 2)})


# --- the shape file ---
def plist_value(value):
    if isinstance(value, bool):
        return "<true/>" if value else "<false/>"
    if isinstance(value, int):
        return "<integer>%d</integer>" % value
    if isinstance(value, float):
        return "<real>%s</real>" % value
    if isinstance(value, str):
        return "<string>%s</string>" % value
    if isinstance(value, list):
        return "<array>" + "".join(plist_value(v) for v in value) + "</array>"
    return "<dict>" + "".join("<key>%s</key>%s" % (k, plist_value(v)) for k, v in value.items()) + "</dict>"


def fixture(category, density, restitution, friction, polygons=None, radius=None):
    f = {"filter_categoryBits": category, "filter_maskBits": 0xFFFF, "filter_groupIndex": 0,
         "friction": friction, "density": density, "restitution": restitution, "isSensor": False,
         "userdataCbValue": 0}
    if radius is None:
        f["fixture_type"] = "POLYGON"
        f["polygons"] = [["{ %g,%g }" % p for p in polygon] for polygon in polygons]
    else:
        f["fixture_type"] = "CIRCLE"
        f["circle"] = {"radius": float(radius), "position": "{ 0,0 }"}
    return f


CAR_OUTLINE = [(-45, -22), (-37, -30), (37, -30), (45, -22), (45, 22), (37, 30), (-37, 30), (-45, 22)]
BLOCK_OUTLINE = [(-60, -45), (-45, -60), (45, -60), (60, -45), (60, 45), (45, 60), (-45, 60), (-60, 45)]
shapes = {
    "metadata": {"format": 1, "ptm_ratio": 32.0},
    "bodies": {
        "car01": {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [fixture(2, 2.0, 1.2, 0.3, [CAR_OUTLINE])]},
        "coins": {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [fixture(4, 1.0, 0.0, 0.0, radius=16)]},
        "powerup": {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [fixture(4, 1.0, 0.0, 0.0, radius=24)]},
        "block": {"anchorpoint": "{ 0.5,0.5 }", "fixtures": [fixture(1, 0.0, 0.5, 0.6, [BLOCK_OUTLINE])]},
    },
}
write(P003 + "dogem.plist", '<?xml version="1.0" encoding="UTF-8"?>\n'
      '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
      '<plist version="1.0">' + plist_value(shapes) + '</plist>\n')


# --- the layout ---
def board(n, x):
    return n_sprite("board%02d" % n, P003 + "ui/car01.png", x, 0, children=[
        n_text("label", "CAR %d" % n, 50, 40, 22, (255, 255, 255)),
        n_text("score", "0", 130, 40, 34, (255, 255, 255)),
        n_text("rank", "1", 185, 62, 22, (255, 255, 255)),
    ])


write("game/json/p003_dogem.json", layout2x([
    n_sprite("background", P003 + "background.png", WIDTH / 2, HEIGHT / 2, -2),
    n_sprite("floor", P003 + "floor.png", 690, 288, -1),
    n_sprite("block01", P003 + "block.png", 540, 300, 5),
    n_sprite("block02", P003 + "block.png", 840, 300, 5),
    n_layer("spot00", 400, 150),
    n_layer("spot01", 980, 450),
    n_layer("spot02", 980, 150),
    n_layer("uiLayer", 0, 660, [
        board(1, 380), board(2, 620), board(3, 860),
        n_text("time", "90", 1080, 0, 48, (255, 255, 255)),
        n_text("time_1", "0", 1130, -6, 28, (255, 255, 255)),
    ], z=10),
]))

ATTRACTION_SOUND_GROUPS.append("P003:")
