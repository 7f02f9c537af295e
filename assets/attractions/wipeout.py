# The wipeout course (game/json/p014_wipeout_01.json): steps over water laid out by the scene from
# one of three configurations, the stick, leaf, pipe, checkpoint and finale templates, the Bezier
# paths of the slide and the cannon, and the skeletons the course plays. Run by ../make_assets.py
# in its namespace.
#
# The scene puts step n at (200 n + 150, 100 (n + 1)) in the layer "stake"; a step picture is
# 170 x 250 with its landing marker at (85, 218), so a runner stands at (200 n + 150, 100 n + 193).
WIPE = "game/p014_wipeout/"
STEP_W, STEP_H = 170, 250
STICK_W, STICK_H = 530, 410

for name, colour, word in (("stepa", (200, 160, 100, 255), ""), ("stepb", (230, 200, 120, 255), ""),
                           ("stepc", (150, 190, 220, 255), "UP"), ("stepclight", (190, 230, 250, 255), "UP"),
                           ("stepd", (120, 150, 200, 255), "P"), ("stepdlight", (160, 200, 250, 255), "P"),
                           ("stepcmask", (255, 255, 255, 255), ""), ("stepaMesh", (255, 255, 255, 255), ""),
                           ("save2", (120, 220, 120, 255), "S")):
    labelled(WIPE + "level/%s.png" % name, STEP_W, STEP_H, colour, word) if word else \
        picture(WIPE + "level/%s.png" % name, STEP_W, STEP_H, colour)
labelled(WIPE + "level/save1.png", STEP_W, STEP_H, (90, 180, 90, 255), "S")
picture(WIPE + "level/stepS.png", 150, 40, (20, 60, 100, 120), (20, 60, 100, 120), round_=True)
picture(WIPE + "level/start.png", 260, 300, (170, 130, 80, 255))
picture(WIPE + "level/conveyorb.png", 120, 60, (90, 90, 100, 255))
picture(WIPE + "level/conveyora1.png", 200, 120, (120, 120, 130, 255))
picture(WIPE + "level/converyb.png", 100, 60, (100, 100, 110, 255))
labelled(WIPE + "level/slide.png", 420, 300, (240, 120, 160, 255), "SLIDE")
picture(WIPE + "level/slideB.png", 120, 80, (220, 100, 140, 255))
labelled(WIPE + "level/endStep.png", 240, 300, (250, 210, 60, 255), "END", (60, 40, 20, 255))
labelled(WIPE + "hint1.png", 200, 100, (250, 200, 40, 255), "TAP", (60, 40, 20, 255))
picture(WIPE + "ui/bar1.png", 60, 300, (250, 250, 250, 255))
picture(WIPE + "ui/bar2.png", 300, 50, (230, 60, 60, 255), (230, 60, 60, 255))
picture(WIPE + "bg/bglu.png", 560, 280, (90, 170, 220, 255), (90, 170, 220, 255))
picture(WIPE + "bg/bgrd.png", 440, 220, (60, 140, 200, 255), (60, 140, 200, 255))
picture(WIPE + "bg/wave.png", 600, 60, (200, 230, 250, 180), (200, 230, 250, 180))


def stick_picture():
    # A diagonal bar from the upper left to the lower right of the outline the scene tests.
    def pixel(x, y):
        yy = STICK_H - 1 - y
        line = 298 + (200 - 298) * x / 503.0
        return (200, 60, 40, 255) if 0 <= x < 510 and abs(yy - (line + 50 - 0.1 * x)) < 50 else (0, 0, 0, 0)
    write(WIPE + "level/stick.png", png(STICK_W, STICK_H, pixel))


stick_picture()

# The stick's sweep runs along its long axis; it starts beside its step and comes back over it.
STICK_U = (0.906, -0.423)
MARK1 = (350, 293)  # the landing marker of step 1 in "stake"
stick1 = (MARK1[0] + 420 * STICK_U[0], MARK1[1] + 420 * STICK_U[1])
stick2 = (MARK1[0] - 420 * STICK_U[0] - 170 * STICK_U[0], MARK1[1] - 420 * STICK_U[1] - 170 * STICK_U[1])

spine("game/skeleton/p014/ripple01", 150, 40, (200, 230, 250, 255), {"aniRipple": bob(0.4, 4), "aniStandby": bob(1.0, 2)})
spine("game/skeleton/p014/pipeline", 90, 120, (120, 120, 140, 255),
      {"aniPipeline00": bob(1.0, 0), "aniPipeline01": bob(0.2, 6), "aniPipeline02": bob(0.3, 0),
       "aniPipeline03": bob(0.5, 0)}, boxes={"1/20001": (-40, 60, 40, 200)})
spine("game/skeleton/p014/spray", 160, 120, (220, 240, 255, 255), {"aniSpray": bob(0.5, 20)})
spine("game/skeleton/p014/leaf", 200, 80, (80, 180, 70, 255), {"aniIdle": bob(1.0, 3), "aniLeaf": bob(0.3, -8)})
spine("game/skeleton/p014/cannon1", 160, 120, (80, 80, 90, 255),
      {"aniCannon": bob(0.6, 10, events=[(0.2, "Emitter", "")])}, events=("Emitter",))
spine("game/skeleton/p014/cannon2", 200, 80, (110, 110, 120, 255), {"aniCannon": bob(0.6, -4)})

# The runner from behind ("back") and the winner from the front ("front"), feet at the origin, with
# the slots the fall puts back.
RUNNER_SLOTS = ["fa01", "lian", "bo", "xiu01", "xiu02", "shoubi02", "shoubi01", "shou01", "shou02", "yi", "ku02",
                "ku03", "ku01", "jiao", "xie", "jiao2", "xie2"]
for model, colour in zip(MODELS, MODEL_COLOURS):
    spine("game/skeleton/npc/%s/%sback" % (model, model), 200, 340, colour,
          {"aniIdle": bob(1.0, 4), "aniRun": bob(0.3, 10), "aniJump": bob(0.3, 20), "aniLand": bob(0.2, -10),
           "aniFall": bob(0.3, -20), "aniMiss": bob(0.2, 6), "aniSlide": bob(0.5, -6)}, origin="feet",
          boxes={s: (-4, 100, 4, 108) for s in RUNNER_SLOTS})
    spine("game/skeleton/npc/%s/%sfront" % (model, model), 200, 340, colour,
          {"aniHappy": bob(0.5, 20), "aniIdle": bob(1.0, 4)}, origin="feet")

write("particles/p014end.plist", PARTICLE.format(r=1, g=0.85, b=0.2))


def bezier(name, curves):
    """curves: lists of anchors; straight handles (each handle on its anchor)."""
    points, indices = [], []
    for anchors in curves:
        start = len(points)
        points += [(a, a, a) for a in anchors]
        indices.append(",".join(str(i) for i in range(start, len(points))))
    strings = "".join("\t\t<string>{%g,%g}|{%g,%g}|{%g,%g}</string>\n" % (a + b + c) for a, b, c in points)
    write(name, """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>points</key>
	<array>
%s	</array>
	<key>curves</key>
	<array>
%s	</array>
</dict>
</plist>
""" % (strings, "".join("\t\t<string>%s</string>\n" % c for c in indices)))


# The slide: down the chute and on to the end platform, 2.4 steps further.
bezier(WIPE + "p014slide.plist", [[(0, 0), (150, -40), (300, 40)], [(300, 40), (420, 110), (520, 190)]])
# The cannon, one flight per power level: short, shorter of the platform, on the platform.
bezier(WIPE + "p014cannon.plist", [[(0, 0), (120, 120), (240, 0)], [(0, 0), (220, 200), (420, 100)],
                                   [(0, 0), (300, 320), (590, 300)]])


def config(n, step_num, over, pipes, leaves, sinking, rising, sticks, saves, bobbing):
    write(WIPE + "p014config%d.plist" % n, """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Game_StepNum</key><integer>%d</integer>
	<key>Game_OverType</key><integer>%d</integer>
	<key>WaterPipe_Step</key><string>%s</string>
	<key>LR_Stake</key><string>%s</string>
	<key>UpDow_LRStake</key><string>%s</string>
	<key>UpDow_LRStake_TopToDown</key><string>%s</string>
	<key>LR_Stick</key><string>%s</string>
	<key>Save_Step</key><string>%s</string>
	<key>UpDown_Step</key><string>%s</string>
	<key>Stake_Speed</key><real>10</real>
	<key>Stick_Speed</key><real>4</real>
	<key>LRStake_Speed</key><real>1.5</real>
	<key>Pass_Speed</key><real>1.5</real>
	<key>WaterPile_RockTime</key><real>1.0</real>
	<key>WaterPile_ContinueTime</key><real>0.5</real>
	<key>WaterPile_IntervalDelay</key><real>1.2</real>
</dict>
</plist>
""" % (step_num, over, pipes, leaves, sinking, rising, sticks, saves, bobbing))


config(1, 14, 5, "12-13", "7-7", "", "", "3-3:9-9", "5-5:10-10", "4-4")
config(2, 16, 7, "7-8", "10-11", "3-3", "13-13", "4-4:9-9:14-14", "6-6:12-12", "")
config(3, 18, 8, "8-9:13-13", "4-4:11-11", "14-14", "16-16", "3-3:7-7:12-12:17-17", "5-5:10-10:15-15", "6-6")

# The layout: background tiles, the wave, the course layer and every template the scene fetches.
bg_tiles = ([n_sprite("bglu%d" % k, WIPE + "bg/bglu.png", 300 + 547.38 * (k - 1), 500 + 274.212 * (k - 1))
             for k in (1, 2, 3)] +
            [n_sprite("bgrd%d" % k, WIPE + "bg/bgrd.png", 200 + 426.94 * (k - 1), 100 + 213.5 * (k - 1))
             for k in (1, 2, 3)])
write("game/json/p014_wipeout_01.json", layout2x([
    n_colour("water", 0, 0, WIDTH, HEIGHT, (70, 150, 210)),
    n_layer("active", 0, 0, bg_tiles + [n_sprite("BG8_1", WIPE + "bg/wave.png", 300, 150, z=2)], z=1),
    n_layer("stake", 0, 0, [
        n_sprite("start", WIPE + "level/start.png", 200, 160),
        n_sprite("npc_88", WIPE + "level/save1.png", 350, 293, visible=False),
        n_sprite("stick1", WIPE + "level/stick.png", *stick1),
        n_sprite("stick2", WIPE + "level/stick.png", *stick2),
        n_layer("stick_start1", 0, 0), n_layer("stick_end1", 100 * STICK_U[0], 100 * STICK_U[1]),
        n_layer("stick_start2", 0, 0), n_layer("stick_end2", 100 * STICK_U[0], 100 * STICK_U[1]),
        n_spine_at("pipeline1_anm", "game/skeleton/p014/pipeline", 420, 260),
        n_sprite("save1", WIPE + "level/save1.png", 350, 200),
        n_sprite("endStepa", WIPE + "level/endStep.png", 0, 0),
        n_sprite("slide1", WIPE + "level/slide.png", 0, 0, visible=False, children=[
            n_layer("slideBeginPos1", 60, 230), n_layer("slideEndArea1", 300, 0, size=(120, 300))]),
        n_sprite("slideB_28", WIPE + "level/slideB.png", 0, 0, visible=False),
        n_layer("convery1", 0, 0, [
            # The belt runs from (-190, -80) to (538, 234) here; the runner lands near its foot,
            # jumps off from its head and falls off behind its foot.
            n_layer("container1", -60, 5, [n_layer("NpcPos", 0, 0)]),
            n_layer("beginJumpErea", -300, -400, size=(160, 200)),
            n_layer("endJumpErea", 380, 120, size=(200, 200)),
            n_layer("beyondErear", -400, -220, size=(200, 220)),
        ], visible=False),
        n_sprite("converyb", WIPE + "level/converyb.png", 0, 0, visible=False),
        n_sprite("converya", WIPE + "level/conveyora1.png", 0, 0, visible=False),
    ], z=5, size=(40000, 20000)),
    n_layer("cannon_bar", 0, 0, [n_sprite("bar1", WIPE + "ui/bar1.png", 0, 0)], z=20),
]))

ATTRACTION_SOUND_GROUPS.append("P014:")
