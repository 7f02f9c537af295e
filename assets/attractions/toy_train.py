# The toy train (game/json/p009_train.json and p009_train_01.json): an isometric track map per
# layout, the train's skeletons, the controls, stations, animals and their sounds. Run by
# ../make_assets.py in its namespace.
#
# Each map is a loop around the board with one player switch (a short cut across) that rejoins
# the loop on a diagonal curve. Station objects sit at map pixel (tile x * h, (tile y + 1) * h),
# which the scene's station rule turns back into the whole tile (x, y).
TRAIN = "game/p009_train/"
TW, TH = 48, 24
PIECES = ["upDown", "leftRight", "leftDown", "rightUp", "downRight", "leftUp"]
PIECE_TYPE2 = {"upDown": "up", "leftRight": "left", "leftDown": "left", "rightUp": "right",
               "downRight": "down", "leftUp": "up"}
GID = {p: i + 1 for i, p in enumerate(PIECES)}
# The middle of each side of a diamond tile: up is y - 1 (screen up-right), left x - 1.
SIDE = {"up": (36, 6), "down": (12, 18), "left": (12, 6), "right": (36, 18)}
ENDS = {"upDown": ("up", "down"), "leftRight": ("left", "right"), "leftDown": ("left", "down"),
        "rightUp": ("right", "up"), "downRight": ("down", "right"), "leftUp": ("left", "up")}


def _near(px, py, a, b, r):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= r * r


def _tileset_pixel(x, y):
    piece = PIECES[x // TW]
    lx, ly = x % TW, y
    if abs(lx - 23.5) / 24.0 + abs(ly - 11.5) / 12.0 > 1.0:
        return (0, 0, 0, 0)
    centre = (24, 12)
    for side in ENDS[piece]:
        if _near(lx, ly, SIDE[side], centre, 2.2):
            return (90, 60, 40, 255)
    return (200, 180, 130, 255)


write(TRAIN + "map/track.png", png(TW * len(PIECES), TH, _tileset_pixel))


def _layer(name, width, height, cells):
    rows = []
    for y in range(height):
        rows.append(",".join(str(cells.get((x, y), 0)) for x in range(width)))
    return ('  <layer name="%s" width="%d" height="%d">\n   <data encoding="csv">\n%s\n   </data>\n  </layer>\n'
            % (name, width, height, ",\n".join(rows)))


def track_map(file, width, height, loop, switch, stations):
    """loop: {(x, y): piece} on the move layer; switch: {(x, y): piece} of the player's switch."""
    tiles = "".join(
        '  <tile id="%d"><properties><property name="type" value="%s"/><property name="type2" value="%s"/>'
        '</properties></tile>\n' % (i, p, PIECE_TYPE2[p]) for i, p in enumerate(PIECES))
    objects = "".join(
        '  <object id="%d" name="station%d" x="%d" y="%d"><properties><property name="direction" value="%s"/>'
        '<property name="no" type="int" value="%d"/></properties><point/></object>\n'
        % (no, no, x * TH, (y + 1) * TH, direction, no) for no, (x, y, direction) in stations.items())
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.0" orientation="isometric" width="%d" height="%d" tilewidth="%d" tileheight="%d">\n'
            ' <tileset firstgid="1" name="track" tilewidth="%d" tileheight="%d">\n'
            '  <image source="track.png" width="%d" height="%d"/>\n%s </tileset>\n'
            % (width, height, TW, TH, TW, TH, TW * len(PIECES), TH, tiles))
    text += _layer("moveLayer", width, height, {t: GID[p] for t, p in loop.items()})
    text += _layer("changeLayer", width, height, {t: GID[p] for t, p in switch.items()})
    text += _layer("changeLayerAuto", width, height, {})
    text += _layer("train", width, height, {})
    text += ' <objectgroup name="stationLayer">\n%s </objectgroup>\n</map>\n' % objects
    write(TRAIN + "map/" + file, text)


def rectangle(x0, y0, x1, y1, corners):
    """A loop of straight pieces between four corners (top-left (x0, y0) ... bottom-right)."""
    cells = {}
    for x in range(x0 + 1, x1):
        cells[(x, y0)] = cells[(x, y1)] = "leftRight"
    for y in range(y0 + 1, y1):
        cells[(x0, y)] = cells[(x1, y)] = "upDown"
    cells[(x0, y0)], cells[(x1, y0)], cells[(x0, y1)], cells[(x1, y1)] = corners
    return cells


# Variant 1: 24 x 24, start (15, 19) heading up; the loop runs through the tunnels on row 0 and
# column 0; the switch at (15, 12) turns left along row 12 and joins column 0 at (0, 13).
V1_W, V1_H = 24, 24
v1 = rectangle(0, 0, 15, 23, ("downRight", "leftDown", "rightUp", "leftUp"))
for x in range(2, 15):
    v1[(x, 12)] = "leftRight"
v1[(1, 12)] = "downRight"
V1_STATIONS = {1: (15, 14, "up"), 2: (8, 0, "left"), 3: (0, 17, "down")}
track_map("p009_map1.tmx", V1_W, V1_H, v1, {(15, 12): "leftDown"}, V1_STATIONS)

# Variant 2: 16 x 24, start (6, 18) heading up; the switch at (14, 12) turns back left along
# row 12 and joins column 6 at (6, 11).
V2_W, V2_H = 16, 24
v2 = rectangle(6, 1, 14, 23, ("downRight", "leftDown", "rightUp", "leftUp"))
for x in range(8, 14):
    v2[(x, 12)] = "leftRight"
v2[(7, 12)] = "rightUp"
V2_STATIONS = {1: (6, 10, "up"), 2: (11, 1, "right"), 3: (14, 18, "down")}
track_map("p009_map2.tmx", V2_W, V2_H, v2, {(14, 12): "leftUp"}, V2_STATIONS)


def iso_centre(tile, width, height):
    """The centre of a tile in the map's space (what the scene's tile positions give)."""
    x, y = tile
    return (TW / 2 * (width + x - y), TH / 2 * (2 * height - x - y - 1))


# --- skeletons ---------------------------------------------------------------------------------------
SKIN_NAMES = ["fangxiang%d" % k for k in range(1, 16, 2)]
CAR_BONES = [{"name": "guadian%d" % k, "x": 0, "y": 30} for k in range(1, 16, 2)]
spine("game/skeleton/P009/huoche1", 46, 40, (220, 60, 50, 255), {"aniIdle": bob(0.6, 2)}, origin="feet",
      bones=CAR_BONES, skins=SKIN_NAMES)
spine("game/skeleton/P009/huoche2", 40, 30, (60, 120, 220, 255), {"aniIdle": bob(0.6, 1)}, origin="feet",
      bones=CAR_BONES, skins=SKIN_NAMES)
LAMP_ANIMATIONS = {a: bob(0.4, 2) for a in ("aniGreen", "aniGreenoff", "aniYellowoff", "anired", "aniRedoff")}
spine("game/skeleton/P009/light", 20, 50, (250, 220, 60, 255), LAMP_ANIMATIONS, origin="feet")
ANIMAL_ANIMATIONS = {"aniIdle": bob(1.0, 3), "aniWalk": bob(0.4, 8), "aniShock": bob(0.4, 20)}
spine("game/skeleton/P009/animal01", 50, 40, (250, 250, 250, 255), ANIMAL_ANIMATIONS, origin="feet")
spine("game/skeleton/P009/animal02", 46, 46, (240, 150, 190, 255), ANIMAL_ANIMATIONS, origin="feet")

# --- pictures -----------------------------------------------------------------------------------------
UI = TRAIN + "ui/"
picture(UI + "base1.png", 60, 170, (120, 120, 130, 255))
picture(UI + "handle1.png", 90, 40, (230, 60, 60, 255))
picture(UI + "handle2.png", 40, 150, (240, 160, 40, 255))
picture(UI + "signboard.png", 90, 60, (250, 240, 200, 255))
picture(UI + "arrowleft.png", 40, 40, (160, 160, 160, 255))
picture(UI + "arrowleftlight.png", 40, 40, (80, 240, 80, 255))
picture(UI + "arrowright.png", 40, 40, (160, 160, 160, 255))
picture(UI + "arrowrightlight.png", 40, 40, (80, 240, 80, 255))
for lamp, colour in (("deng1A", (90, 60, 60, 255)), ("deng1B", (255, 80, 80, 255)),
                     ("deng2A", (60, 90, 60, 255)), ("deng2B", (80, 255, 80, 255))):
    picture(UI + lamp + ".png", 26, 26, colour, round_=True)
picture(UI + "siren.png", 100, 100, (230, 40, 40, 255), round_=True)
picture(UI + "timer.png", 160, 60, (250, 250, 250, 255))
picture(UI + "target.png", 160, 60, (250, 250, 250, 255))
picture(UI + "cloud.png", 160, 70, (255, 255, 255, 255), (220, 230, 240, 255), round_=True)
picture(UI + "station.png", 70, 60, (200, 120, 200, 255))
picture(UI + "tunnel.png", 80, 60, (70, 70, 70, 255))
picture(TRAIN + "bg.png", WIDTH, HEIGHT, (120, 200, 110, 255), (120, 200, 110, 255))
for number, colour in enumerate(MODEL_COLOURS):
    picture(TRAIN + "bubble/profile%d.png" % number, 70, 80, colour, round_=True)
# The hint hand "game/p000_general/hand02.png" is the ferris wheel's, the spotlight mask
# "game/p006_target/mask.png" the shooting gallery's.
for name in ("trainsmoke", "trainhorn", "traincave"):
    write("particles/%s.plist" % name, PARTICLE.format(r=0.8, g=0.8, b=0.8))

# --- the layouts --------------------------------------------------------------------------------------


def train_layout(file, map_file, width, height, stations, animals, tunnel):
    map_w = (width + height) * TW / 2
    origin = ((WIDTH - map_w) / 2 + 60, 90)
    in_map = []
    for no, (x, y, _direction) in stations.items():
        cx, cy = iso_centre((x, y), width, height)
        in_map.append(n_sprite("station%d" % no, UI + "station.png", cx + 50, cy + 50, 5))
        in_map.append(n_spine("light%02d" % no, "light", cx + 90, cy + 30, 6) | {
            "JsonFile": kit.file_data("game/skeleton/P009/light.json")})
    for k, (block, stay, leave) in enumerate(animals, start=1):
        bx, by = iso_centre(block, width, height)
        sx, sy = iso_centre(stay, width, height)
        lx, ly = iso_centre(leave, width, height)
        in_map.append(n_spine("animal%02dstay" % k, "light", sx, sy, 7) | {
            "JsonFile": kit.file_data("game/skeleton/P009/animal%02d.json" % k)})
        in_map.append(n_node("animal%02dblock" % k, bx, by + 10))
        in_map.append(n_node("animal%02dleave" % k, lx, ly))
    if tunnel:
        tx, ty = iso_centre((8, 0), width, height)
        in_map.append(n_sprite("shandong02", UI + "tunnel.png", tx, ty + 20, 2))
    map_node = node("GameMapObjectData", "Map", 0, 0, FileData=kit.file_data(TRAIN + "map/" + map_file))
    handle1 = n_layer("handle1Layer", 1200, 90, [
        n_sprite("base1", UI + "base1.png", 0, 75),
        n_sprite("handle1", UI + "handle1.png", 0, 22, 2),
        n_sprite("leftdown", UI + "deng2B.png", -50, 30), n_sprite("rightdown", UI + "deng2B.png", 50, 30),
        n_sprite("leftup", UI + "deng1A.png", -50, 130), n_sprite("rightup", UI + "deng1A.png", 50, 130),
    ])
    handle2 = n_layer("handle2Layer", 150, 130, [n_sprite("handle2", UI + "handle2.png", 0, 0)])
    write("game/json/" + file, layout2x([
        n_sprite("background", TRAIN + "bg.png", WIDTH / 2, HEIGHT / 2, 0),
        n_sprite("clouda", UI + "cloud.png", 200, 700, 1), n_sprite("cloudc", UI + "cloud.png", 900, 720, 1),
        n_node("cloudb", 1500, 700), n_node("cloudd", -200, 720),
        n_layer("mapLayer", origin[0], origin[1], [map_node] + in_map, z=2),
        n_layer("upperlayer", 0, 0, [], z=3),
        n_layer("ui", 0, 0, [
            handle1, handle2,
            n_sprite("signboard1", UI + "signboard.png", 90, 260), n_sprite("signboard2", UI + "signboard.png", 210, 260),
            n_sprite("arrowleft", UI + "arrowleft.png", 90, 315, 1),
            n_sprite("arrowright", UI + "arrowright.png", 210, 315, 1),
            n_layer("siren", 1200, 330, [n_sprite("siren1", UI + "siren.png", 0, 0)]),
            n_sprite("timer", UI + "timer.png", 110, 720, 0, [n_text("timeText", "00:90", 80, 30, 30)]),
            n_sprite("target", UI + "target.png", 1250, 720, 0, [n_text("targetnow", "0", 50, 30, 30),
                                                                  n_text("targetgoal", "6", 110, 30, 30)]),
        ], z=4),
    ]))


# Animals: (block tile on the track, resting tile, leaving tile).
train_layout("p009_train.json", "p009_map1.tmx", V1_W, V1_H, V1_STATIONS,
             [((7, 23), (7, 21), (7, 19)), ((0, 5), (2, 5), (4, 5))], True)
train_layout("p009_train_01.json", "p009_map2.tmx", V2_W, V2_H, V2_STATIONS,
             [((10, 23), (10, 21), (10, 19)), ((14, 6), (12, 6), (10, 6))], False)

ATTRACTION_SOUND_GROUPS.append("P009:")
ATTRACTION_SOUND_KEYS.extend(["BGM:P009"])
