# The bubble-blowing stall (scene 13): a blue tent, the introduction over it, the Next and Leave
# buttons on the right with the icon of the next activity, and one layer per activity, each drawn
# in flat shapes with a label: pinwheels, a bubble ring with its bubble, the toys (horn, whistle,
# a ball over a pipe) and a balloon.

P008_DIR = "game/p008_blow/"
P008_SK = "game/skeleton/p008_blow/"
P008_VARIANTS = (1, 2, 3)
P008_COLOURS = {1: (240, 90, 90, 255), 2: (90, 200, 110, 255), 3: (90, 140, 240, 255)}


def p008_pinwheel(name, size, colour):
    """Four blades around a hub: rotation shows at a glance."""
    c = (size - 1) / 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        if dx * dx + dy * dy > c * c:
            return (0, 0, 0, 0)
        if dx * dx + dy * dy < 100:
            return (250, 250, 250, 255)
        return colour if (dx >= 0) == (dy >= 0) else (250, 230, 120, 255)

    write(name, png(size, size, pixel))


for v in P008_VARIANTS:
    colour = P008_COLOURS[v]
    picture(P008_DIR + "icon/mill%02d.png" % v, 90, 90, colour, round_=True)
    picture(P008_DIR + "icon/blower%02d.png" % v, 90, 90, (200, 230, 250, 255), round_=True)
    picture(P008_DIR + "icon/toy%02d.png" % v, 90, 90, (250, 200, 60, 255), round_=True)
    picture(P008_DIR + "icon/balloon%02d.png" % v, 90, 90, colour, round_=True)
    p008_pinwheel(P008_DIR + "mill/mill%d1.png" % v, 240, colour)
    picture(P008_DIR + "mill/mill%d2.png" % v, 16, 300, (150, 100, 60, 255))
    picture(P008_DIR + "mill/mill%dB.png" % v, 30, 30, (250, 250, 250, 255), round_=True)
    picture(P008_DIR + "bubbles/blower%02d.png" % v, 30, 260, colour)
picture(P008_DIR + "tent.png", 16, 16, (120, 180, 230, 255), (120, 180, 230, 255))
picture(P008_DIR + "arrow.png", 80, 80, (250, 120, 40, 255), round_=True)
picture(P008_DIR + "next.png", 150, 80, (60, 200, 120, 255))
picture(P008_DIR + "leave.png", 150, 80, (230, 90, 60, 255))
picture(P008_DIR + "ball.png", 80, 80, (240, 60, 60, 255), round_=True)
picture(P008_DIR + "pipe.png", 40, 160, (120, 120, 120, 255))


def p008_grow(seconds, start, end, events=()):
    """The root scales from `start` to `end`; events are (time, int, string) keys of "k"."""
    a = {"bones": {"root": {"scale": [{"time": 0, "x": start, "y": start}, {"time": seconds, "x": end, "y": end}]}}}
    if events:
        a["events"] = [{"time": round(t, 4), "name": "k", "int": i, "string": s} for t, i, s in events]
    return a


# The bubble: shown small on the ring (_01), blown up (_02, "k" 1..9 as it grows), blown off the
# ring (_03), shrinking back (aniBack, "k" with the string of the size it passes), floating.
bubble_animations = {"aniIdle": bob(1.0, 10)}
for v in P008_VARIANTS:
    bubble_animations["aniIdle%02d_01" % v] = p008_grow(0.3, 0.1, 0.2)
    bubble_animations["aniIdle%02d_02" % v] = p008_grow(1.0, 0.2, 1.0, [(i / 10, i, "") for i in range(1, 10)])
    bubble_animations["aniIdle%02d_03" % v] = bob(0.4, 40)
    bubble_animations["aniBack%02d" % v] = p008_grow(1.0, 1.0, 0.2, [(j / 10, 0, str(j)) for j in range(1, 10)])
spine(P008_SK + "bubble/bubble01", 160, 160, (200, 230, 255, 200), bubble_animations, events=["k"])

spine(P008_SK + "horn/horn", 220, 90, (250, 200, 60, 255), {"aniIdle": bob(0.5, 6)})
spine(P008_SK + "whistle/whistle", 160, 70, (200, 200, 220, 255), {"aniIdle": bob(0.5, 6)})
for v in P008_VARIANTS:
    balloon_animations = {
        "aniDefault": p008_grow(0.3, 0.2, 0.25),
        "aniBlow": p008_grow(1.6, 0.25, 1.0, [(i / 10, i, "") for i in range(1, 16)]),
        "aniIdle": bob(0.4, 10),
        "aniBack": p008_grow(1.6, 1.0, 0.25, [(j / 10, 0, str(j)) for j in range(1, 16)]),
    }
    spine(P008_SK + "balloon/balloon%02d" % v, 160, 200, P008_COLOURS[v], balloon_animations, events=["k"])
spine(P008_SK + "intro/intro", 520, 220, (250, 250, 250, 255), {"aniIdle": bob(0.5, 30)},
      skins=["ipad", "iphone", "androidphone"])


def p008_layer(name, children):
    return n_layer(name, 0, 0, children, z=2, size=(WIDTH, HEIGHT))


write("game/json/p008_blow.json", layout2x([
    n_sprite("tent", P008_DIR + "tent.png", WIDTH / 2, HEIGHT / 2) | {"Scale": {"ScaleX": 86, "ScaleY": 48}},
    p008_layer("millLayer", [
        n_sprite("millStick", P008_DIR + "mill/mill12.png", 640, 230),
        n_sprite("mill", P008_DIR + "mill/mill11.png", 640, 420, 1),
        n_sprite("mill2B", P008_DIR + "mill/mill1B.png", 640, 420, 2),
        n_text("label", "PINWHEEL", 640, 80, 36),
    ]),
    p008_layer("bubbleLayer", [
        n_sprite("blower", P008_DIR + "bubbles/blower01.png", 560, 200),
        n_node("bubble01", 560, 400),
        n_node("bubble02", 560, 400),
        n_node("bubble03", 560, 400),
        n_text("label", "BUBBLES", 640, 80, 36),
    ]),
    p008_layer("toyLayer", [
        n_node("horn", 640, 380),
        n_node("whistle", 640, 380),
        n_layer("ballLayer", 0, 0, [
            n_sprite("pipe", P008_DIR + "pipe.png", 640, 160),
            n_sprite("ball", P008_DIR + "ball.png", 640, 290, 1),
        ], size=(WIDTH, HEIGHT)),
        n_text("label", "TOYS", 640, 80, 36),
    ]),
    p008_layer("balloonLayer", [
        n_node("balloon", 640, 400),
        n_text("label", "BALLOON", 640, 80, 36),
    ]),
    n_sprite("icon", P008_DIR + "icon/mill01.png", 1250, 600, 5),
    n_button("next", P008_DIR + "next.png", 1250, 480, "NEXT", 5),
    n_button("leave", P008_DIR + "leave.png", 1250, 360, "LEAVE", 5),
    n_sprite("arrowRight", P008_DIR + "arrow.png", 1300, 200, 6),
    n_sprite("arrowLeft", P008_DIR + "arrow.png", 63, 200, 6),
    n_spine_at("intro", P008_SK + "intro/intro", WIDTH / 2, HEIGHT / 2,
               [n_text("label", "BLOW INTO THE MIC", 0, 0, 40)]) | {"ZOrder": 10},
]))

ATTRACTION_SOUND_GROUPS.append("P008:")
