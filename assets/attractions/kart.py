# The go-kart race (game/json/p012_kart.json, the karts in game/json/car.json). Run by
# ../make_assets.py in its namespace.
#
# The sample road runs straight up the middle of the window (both segment lists, the second
# one step longer), so a kart that is not steered stays on it; boxes, an arrow and mud stand
# on it. Ground textures that repeat are power-of-two.
import plistlib

KART = "game/p012_kart/"
ROAD_WIDTH, LINE_X, LINE_Y = 220, 200, 100
KART_W, KART_H = 60, 90


def plist(name, value):
    write(name, plistlib.dumps(value, fmt=plistlib.FMT_XML).decode())


# --- configuration -----------------------------------------------------------------------------------
def segments(straight):
    return [
        {"roadType": 1, "roadCount": 6, "isAddProps": False, "propsPos": 1, "propsType": 1, "fx": 0},
        {"roadType": 1, "roadCount": 6, "isAddProps": True, "propsPos": 3, "propsType": 1, "fx": 0},
        {"roadType": 1, "roadCount": 6, "isAddProps": True, "propsPos": 3, "propsType": 3, "fx": -60},
        {"roadType": 1, "roadCount": 6, "isAddProps": True, "propsPos": 3, "propsType": 4, "fx": 60},
        {"roadType": 1, "roadCount": straight, "isAddProps": True, "propsPos": 4, "propsType": 1, "fx": 0},
    ]


plist(KART + "P012Data.plist", {
    "carList": {
        "heroCar": {"accelerate": 0.2, "maxVelocity": 14.0},
        "enemy1": {"accelerate": 0.2, "maxVelocity": 11.0, "min1": 8.0, "max1": 10.0, "min2": 10.0,
                   "max2": 13.0, "min3": 12.0, "max3": 15.0},
        "enemy2": {"accelerate": 0.2, "maxVelocity": 10.5, "min1": 8.0, "max1": 10.0, "min2": 10.0,
                   "max2": 12.0, "min3": 12.0, "max3": 14.0},
        "enemy3": {"accelerate": 0.2, "maxVelocity": 10.0, "min1": 8.0, "max1": 9.0, "min2": 9.0,
                   "max2": 12.0, "min3": 11.0, "max3": 14.0},
    },
    "roadWidth": float(ROAD_WIDTH),
    "propsData": {"useTime1": 1.0, "useTime2": 3.0, "acceTime": 1.5, "acceRate": 1.5, "deceTime": 1.0,
                  "deceRate": 0.6, "deceRateBanana": 0.5, "impactRate1": 0.9, "impactTime1": 0.3,
                  "impactRate2": 0.7, "impactTime2": 0.3, "lollyLinearVelocity": 20.0,
                  "lollyAngluarVelocity": 6.0, "springTime": 0.4, "springScale": 1.3, "spriteDeceRate": 0.8,
                  "spriteAcceRate": 1.2},
    "lineX": float(LINE_X), "lineY": float(LINE_Y),
    "line01": segments(12), "line02": segments(13),
})

# --- kart shapes: a box over each kart picture (anchor middle-bottom) ----------------------------------
box = ["{%d,%d}" % p for p in ((-KART_W // 2, 0), (KART_W // 2, 0), (KART_W // 2, KART_H), (-KART_W // 2, KART_H))]
plist(KART + "car/P012Car.plist", {
    "metadata": {"format": 1, "ptm_ratio": 32.0},
    "bodies": {"car%02d" % n: {"anchorpoint": "{0.5,0}", "fixtures": [{
        "filter_categoryBits": 1, "filter_maskBits": 65535, "filter_groupIndex": 0, "friction": 0.3,
        "density": 1.0, "restitution": 0.0, "isSensor": False, "userdataCbValue": "",
        "fixture_type": "POLYGON", "polygons": [box]}]} for n in range(1, 5)},
})

# --- shaders ------------------------------------------------------------------------------------------
write(KART + "glsl/terrain_bottom.vert", """attribute vec4 a_position;
uniform vec2 u_texSize;
varying vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_texCoord = a_position.xy / u_texSize;
}
""")
write(KART + "glsl/terrain_bottom.frag", """varying vec2 v_texCoord;
uniform sampler2D u_terrain;
void main() {
  gl_FragColor = texture2D(u_terrain, v_texCoord);
}
""")
write(KART + "glsl/terrain_surface.vert", """attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_texCoord = a_texCoord;
}
""")
write(KART + "glsl/terrain_surface.frag", """varying vec2 v_texCoord;
uniform sampler2D u_terrain;
uniform vec2 u_texSize;
void main() {
  gl_FragColor = texture2D(u_terrain, v_texCoord);
}
""")

# --- pictures -----------------------------------------------------------------------------------------
write(KART + "snow.png", png(64, 64, lambda x, y: (235, 240, 250, 255) if (x + y) % 16 else (210, 220, 240, 255)))
write(KART + "surfaceA.png", png(128, 256, lambda x, y: (120, 120, 130, 255) if x > 40 else (230, 60, 60, 255)
                                if (y // 32) % 2 else (250, 250, 250, 255)))
write(KART + "surfaceB.png", png(128, 256, lambda x, y: (120, 120, 130, 255) if x < 88 else (230, 60, 60, 255)
                                if (y // 32) % 2 else (250, 250, 250, 255)))
write(KART + "track/middledot.png", png(32, 256, lambda x, y: (250, 250, 250, 255) if (y // 32) % 2 else (0, 0, 0, 0)))
labelled(KART + "track/box.png", 50, 50, (240, 180, 40, 255), "?")
labelled(KART + "track/slope1.png", 120, 60, (150, 110, 70, 255), "SLOPE")
labelled(KART + "track/slope2.png", 160, 60, (150, 110, 70, 255), "SLOPE")
labelled(KART + "track/speedup.png", 80, 80, (60, 200, 90, 255), "UP")
labelled(KART + "track/muddy1.png", 110, 80, (110, 80, 40, 255), "MUD")
labelled(KART + "track/muddy2.png", 140, 80, (110, 80, 40, 255), "MUD")
labelled(KART + "treeA.png", 70, 90, (40, 130, 60, 255), "T")
labelled(KART + "treeB.png", 60, 80, (60, 160, 80, 255), "T")
labelled(KART + "house.png", 120, 100, (200, 120, 80, 255), "H")
labelled(KART + "finish.png", 2 * ROAD_WIDTH, 40, (30, 30, 30, 255), "FINISH")
write(KART + "zebra.png", png(2 * ROAD_WIDTH, 30, lambda x, y: (255, 255, 255, 255) if ((x // 20) + (y // 15)) % 2
                               else (20, 20, 20, 255)))
picture(KART + "startline.png", 70, 12, (255, 255, 255, 255))
picture(KART + "UI/hint.png", 90, 130, (255, 255, 120, 160))
ITEMS = {0: ((90, 90, 90, 255), "0"), 1: ((250, 220, 50, 255), "B"), 2: ((240, 100, 180, 255), "L"),
         3: ((60, 200, 90, 255), "UP")}
for n, (colour, text) in ITEMS.items():
    labelled(KART + "UI/itembutton/props%02d.png" % n, 70, 70, colour, text, round_=True)
picture(KART + "UI/itembutton/button.png", 120, 120, (60, 60, 80, 255))
labelled(KART + "UI/itembutton/item1.png", 70, 70, (250, 220, 50, 255), "B")
labelled(KART + "UI/itembutton/item2.png", 70, 70, (240, 100, 180, 255), "L")
picture(KART + "UI/timer.png", 150, 50, (40, 40, 60, 255))
picture(KART + "UI/light.png", 200, 80, (30, 30, 30, 255))
for name, colour in (("red", (230, 40, 40, 255)), ("yellow", (240, 220, 40, 255)), ("green", (40, 220, 70, 255))):
    picture(KART + "UI/%s.png" % name, 50, 50, colour, round_=True)
picture(KART + "UI/clock.png", 130, 130, (250, 250, 250, 255), round_=True)
picture(KART + "UI/pointer.png", 8, 55, (220, 30, 30, 255))
picture(KART + "UI/ruler.png", 24, 400, (200, 200, 220, 255))
MODEL_LETTERS = "BDAPVWZ"
for n in range(1, 5):
    labelled(KART + "UI/rank/icon%02d.png" % n, 50, 50, MODEL_COLOURS[n - 1], "%d" % n, round_=True)
    labelled(KART + "UI/rank/num%d.png" % n, 40, 50, (250, 250, 250, 255), "%d" % n, ink=(30, 30, 30, 255))
    picture(KART + "UI/ruler%02d.png" % n, 22, 22, MODEL_COLOURS[n - 1], round_=True)
labelled(KART + "UI/copter.png", 160, 90, (90, 110, 150, 255), "HELI")
picture(KART + "UI/wing.png", 150, 10, (40, 40, 40, 255))
KART_COLOURS = [(230, 60, 60, 255), (60, 120, 230, 255), (240, 200, 50, 255), (80, 190, 90, 255)]
for n, colour in enumerate(KART_COLOURS, 1):
    labelled(KART + "car/car%02d.png" % n, KART_W, KART_H, colour, "%d" % n)
picture(KART + "car/tyre.png", 14, 24, (20, 20, 20, 255))
for name, (r, g, b) in (("kartbox", (1, 0.85, 0.2)), ("karthit", (1, 1, 1)), ("kartburst", (1, 0.5, 0.1)),
                        ("kartmud", (0.45, 0.3, 0.1))):
    write("particles/%s.plist" % name, PARTICLE.format(r=r, g=g, b=b))

# --- skeletons ----------------------------------------------------------------------------------------
spine("game/skeleton/p012_kart/chelun", 14, 24, (20, 20, 20, 255), {"aniGo": bob(0.3, 2)})
spine("game/skeleton/p012_kart/arrow/p012jia", 60, 40, (80, 230, 120, 255), {"aniIdle": bob(0.6, 8)})
# The flag skeleton "game/skeleton/p002_npcside/qizhao" is the roller coaster's.
visitor_animations("top", {"aniIdle": bob(1.0, 2), "aniAcc": bob(0.5, 6), "aniSlow": bob(0.5, -4),
                           "aniTurnleft": bob(0.3, 3), "aniTurnright": bob(0.3, 3)})

# --- the karts' layout ----------------------------------------------------------------------------------
def kart(n):
    tyres = [n_sprite("tyre%02d" % (i + 1), KART + "car/tyre.png", x, y, z=5)
             for i, (x, y) in enumerate(((-30, 20), (30, 20), (-30, 70), (30, 70)))]
    points = [n_node("acceEffect1", 0, -5), n_node("acceEffect2", -18, 0), n_node("acceEffect3", 18, 0),
              n_node("deceEffect1", -25, 10), n_node("deceEffect2", 25, 10)]
    return n_node("car%02d" % n, 200 * n, 200, [n_sprite("car", KART + "car/car%02d.png" % n, 0, KART_H / 2, z=10)]
                  + tyres + points)


write("game/json/car.json", layout2x([kart(n) for n in range(1, 5)]))

# --- the race's layout ----------------------------------------------------------------------------------
CX = WIDTH / 2


def hud_sprite(name, path, x, y, children=(), visible=True, z=0):
    return n_sprite(name, path, x, y, z=z, children=list(children), visible=visible)


props_button = n_button("propsBtn", KART + "UI/itembutton/button.png", 1250, 160, "", z=20)
props_button["Size"] = pos(120, 120)
props_button["Children"] = [
    n_sprite("props", KART + "UI/itembutton/props00.png", 60, 60),
    n_node("scroll", 25, 25, [n_sprite("item1", KART + "UI/itembutton/item1.png", 35, 35, visible=False),
                              n_sprite("item2", KART + "UI/itembutton/item2.png", 35, -35, visible=False)]),
]
timer_text = n_text("text", "00:00", 75, 25, size=30, colour=(255, 255, 255))
rank_slots = [n_node("rank%02d" % n, 0, 600 - 70 * n, [
    n_sprite("icon", KART + "UI/rank/icon%02d.png" % n, 0, 0),
    n_sprite("Num", KART + "UI/rank/num%d.png" % n, 45, 0)]) for n in range(1, 5)]
copter_wings = lambda: [n_sprite("copperWing01", KART + "UI/wing.png", 60, 60),  # noqa: E731
                        n_sprite("copperWing02", KART + "UI/wing.png", 110, 60)]

write("game/json/p012_kart.json", layout2x([
    n_layer("tracks", 0, 0, [
        hud_sprite("zebra", KART + "zebra.png", CX, 230),
    ] + [hud_sprite("startline%02d" % n, KART + "startline.png", CX - 225 + 90 * n, 200) for n in range(1, 5)], z=1),
    n_layer("elementLayer", 0, 0, [hud_sprite("finish", KART + "finish.png", CX, 0)], z=2),
    n_layer("carLayer", 0, 0, z=3),
    props_button,
    hud_sprite("timer", KART + "UI/timer.png", 1250, 740, [timer_text], z=20),
    hud_sprite("light", KART + "UI/light.png", CX, 500, [
        hud_sprite("red", KART + "UI/red.png", 40, 40, visible=False),
        hud_sprite("yellow", KART + "UI/yellow.png", 100, 40, visible=False),
        hud_sprite("green", KART + "UI/green.png", 160, 40, visible=False)], z=30),
    hud_sprite("clock", KART + "UI/clock.png", 100, 90, [hud_sprite("pointer", KART + "UI/pointer.png", 65, 65)],
               z=20),
    hud_sprite("ruler", KART + "UI/ruler.png", 1250, 450, [
        hud_sprite("player", KART + "UI/ruler01.png", 12, 55)] +
        [hud_sprite("npc%d" % n, KART + "UI/ruler%02d.png" % (n + 1), 12, 55) for n in range(1, 4)], z=20),
    n_node("rankLayer", 40, 200, rank_slots),
    hud_sprite("copperA", KART + "UI/copter.png", -300, 600, copter_wings(), z=40),
    hud_sprite("copperB", KART + "UI/copter.png", -300, 450, copter_wings(), z=40),
]))

ATTRACTION_SOUND_GROUPS.append("P012:")
