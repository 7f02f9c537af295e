# Lost and found (scene 21): thirty belongings on the counter at the left, the visitors walk in
# from the right edge to the counter's end, where the drop area covers them.
LF_W, LF_H = 160, 280  # the visitors' panel, origin at the feet
LF_COLOURS = [(250, 80, 80, 255), (250, 160, 40, 255), (240, 220, 40, 255), (110, 200, 60, 255),
              (40, 190, 170, 255), (60, 130, 240, 255), (140, 90, 230, 255), (230, 90, 200, 255),
              (150, 100, 60, 255), (90, 90, 90, 255)]
for n in range(1, 31):
    # Discs with transparent corners: a touch on a corner picks nothing up.
    picture("game/p013_lostFound/good%02d.png" % n, 64 + 4 * (n % 3), 64 + 4 * (n % 3),
            LF_COLOURS[(n - 1) % 10], edge=(30 + 60 * ((n - 1) // 10), 30, 30, 255), round_=True)
picture("game/p013_lostFound/counter.png", 780, 560, (200, 160, 110, 255))
# The visitors' side view is shared by the attractions that have visitors walk and wait.
visitor_animations("side", {"aniIdle": bob(1.0, 6), "aniWalk": bob(0.4, 20), "aniHappy": bob(0.8, 40),
                            "aniWave": bob(0.6, 10), "aniThink": bob(0.6, 10), "aniJump": bob(0.5, 60),
                            "aniFall": bob(0.5, -30), "aniSpecial": bob(0.6, 20)}, click_box=True)

LF_OUT, LF_MIDDLE, LF_IN, LF_FLOOR = (1480, 130), (1230, 130), (1060, 130), 130


def lf_place(i):
    column, row = (i - 1) % 6, (i - 1) // 6
    return n_sprite("Point%02d" % i, "game/p013_lostFound/good%02d.png" % i, 110 + 115 * column, 640 - 115 * row, 2)


write("game/json/p013_lostFound.json", layout2x([
    n_colour("background", 0, 0, WIDTH, HEIGHT, (250, 235, 200)),
    n_colour("floor", 0, 0, WIDTH, LF_FLOOR, (170, 140, 110)),
    n_sprite("counter", "game/p013_lostFound/counter.png", 400, 410, 1),
    n_text("title", "LOST AND FOUND", 400, 730, 36),
] + [lf_place(i) for i in range(1, 31)] + [
    n_layer("npcLayer", 0, 0, [n_node("TQSpine_pointOut", *LF_OUT)], z=3, size=(WIDTH, HEIGHT)),
] + [n for m in MODELS for n in (
    n_node("%s_pointmiddle" % m, *LF_MIDDLE),
    n_node("%s_pointIn" % m, *LF_IN, [
        n_node("bubble_point", 60, LF_H + 40),
        n_colour("touch_layer", -110, -20, 220, LF_H + 60, (255, 255, 255, 0)),
    ]),
)]))
ATTRACTION_SOUND_GROUPS.append("P013:")
