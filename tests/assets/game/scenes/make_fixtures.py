#!/usr/bin/env python3
"""Writes the fixtures of the scene-switch, scene-base and result-dialog tests into this
folder, which those tests use as their resource root (the outputs are committed; the build
never runs this). Only the standard library: PNGs are written by hand (tests/assets/fixturekit.py)."""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import button  # noqa: E402

write = kit.writer(__file__)
MODELS = ["boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"]


def png(width, height, colour=(255, 255, 255, 255)):
    return kit.png(width, height, colour)


# --- Pictures: sizes tell them apart where a test looks ---
write("base/none.png", png(2, 2, (0, 0, 0, 0)))
for name, size in {"back": (80, 60), "menu": (90, 90), "home": (70, 70), "music_on": (70, 70), "music_off": (70, 70),
                   "camera": (70, 70), "rate": (70, 70), "moregame": (70, 70), "next": (100, 80), "ok": (120, 60),
                   "replay": (120, 60)}.items():
    write(f"button/{name}.png", png(*size))
for name in ["close", "facebook", "email", "photos"]:
    write(f"button/snapshot/{name}.png", png(60, 60))
write("snapshotBg.png", png(200, 120))
write("snapshotEffect.png", png(4, 4))
write("appIcon.png", png(40, 40))
write("heart.png", png(30, 30, (255, 0, 0, 255)))
for name, size in {"3": (30, 30), "2": (20, 20), "1": (10, 10), "go": (40, 20)}.items():
    write(f"game/p000_general/countDown/{name}.png", png(*size))
write("game/p034_finish/slot1.png", png(50, 50))
for n in range(1, 5):
    write(f"game/p034_finish/head/cup{n}.png", png(20, 20))
for n in range(1, 4):
    write(f"game/p034_finish/progress{n:02d}.png", png(40, 10))
for model in MODELS:
    write(f"game/p034_finish/head/passportPhoto_{model}.png", png(24, 24))
    write(f"game/p002_roller/photowall/{model}.png", png(24, 24))

# --- Particles: short, quiet systems ---
write("particles/spark.png", png(4, 4))
PARTICLE = kit.quiet_particles()
for name in ["cheer1", "heart01", "heart02", "heart03", "finishleft", "finishright", "finishend"]:
    write(f"particles/{name}.plist", PARTICLE)


# --- Skeletons: one region each, animations of the lengths the tests count on ---
def skeleton(name, animations, events=None):
    data, atlas = kit.part_skeleton(name, animations, events)
    write(f"game/skeleton/{name}.png", png(16, 16))
    write(f"game/skeleton/{name}.atlas", atlas)
    write(f"game/skeleton/{name}.json", json.dumps(data, indent=1) + "\n")


skeleton("loading", {"aniIdle": (1.0, None), "animation": (2.0, None)})
# The result dialog's high striker: the tower rises through three levels in "aniAct".
skeleton("p034_tower", {
    "aniGo": (0.5, None), "aniIdle": (1.0, None),
    "aniAct": (1.0, [(0.2, "level", "01"), (0.4, "level", "02"), (0.6, "level", "03")]),
    "aniHeart01": (0.3, None), "aniHeart02": (0.3, None), "aniHeart03": (0.3, None), "aniFinish": (0.5, None),
}, events=["level"])
skeleton("p034_base", {"aniGo": (0.5, [(0.3, "hit", "")]), "aniAct": (0.5, None)}, events=["hit"])
skeleton("p034_poppy", {"aniGo": (0.5, None), "aniAct": (0.5, None), "aniIdle": (1.0, None)})


# --- Layouts (newer format) ---
def layout(name, children, size=(1363, 768), folder="game/json"):
    data = kit.layout(children, size, id=f"hand-written fixture: {name}")
    write(f"{folder}/{name}.json", json.dumps(data, indent=1) + "\n")


def panel(name, x=0, y=0, children=None, visible=True, size=(10, 10)):
    return kit.panel(name, x, y, size, **kit.shown(visible, children))


def sprite(name, x=0, y=0, file="heart.png", children=None, visible=True):
    return kit.sprite(name, x, y, file, **kit.shown(visible, children))


def label(name, x=0, y=0):
    return kit.text(name, x, y)


def spine(name, file, x, y):
    return kit.spine(name, f"game/skeleton/{file}.json", x, y)


for n in ["01", "02", "03"]:
    layout(f"p044_loading_{n}", [spine("loading", "loading", 681, 384), panel("HealthNotice", 381, 20, size=(600, 60))])

# A mini-game's layout: one clickable part to tap through the disabled layout.
layout("stub_game", [sprite("target", 681, 384)])


def score_panel(name, label_name):
    return panel(name, 900, 400, visible=False, children=[
        panel("score", 0, 0, [label(label_name)]), panel("highscore", 0, -100, [label(label_name)])])


def rank_slots(count, cupless=()):
    slots = []
    for i in range(1, count + 1):
        kids = [sprite("rank", file="heart.png")]
        if i not in cupless:
            kids.append(sprite("cup", file="heart.png"))
        slots.append(sprite(f"slot{i}", 0, -80 * i, file="heart.png", children=kids))
    return slots


layout("p034_finish", [
    spine("poppy", "p034_poppy", 400, 200), spine("base", "p034_base", 500, 200), spine("tower", "p034_tower", 600, 200),
    panel("heartLayer", 100, 700, [sprite("heart", 20, 0), label("num", 60, 0)]),
    sprite("heart1", 600, 300, visible=False), sprite("heart2", 600, 400, visible=False),
    sprite("heart3", 600, 500, visible=False),
    panel("heartplist1", 600, 300), panel("heartplist2", 600, 400), panel("heartplist3", 600, 500),
    panel("fnishleft", 100, 100), panel("fnishright", 1200, 100),
    panel("common", 900, 400, [sprite("win_42")], visible=False),
    panel("p002", 900, 400, [label("second1"), label("second2", 0, -40), sprite("paper1", file="heart.png"),
                             sprite("paper2", file="heart.png"), sprite("paper3", file="heart.png")], visible=False),
    panel("p003", 900, 600, rank_slots(3), visible=False),
    score_panel("p004", "number"), score_panel("p006", "number"), score_panel("p010", "number"),
    panel("p009", 900, 400, [sprite(f"rider{i:02d}", 40 * i, 0) for i in range(1, 7)] +
          [panel("board", 0, -100, [label("number")])], visible=False),
    panel("p012", 900, 600, rank_slots(4, cupless=(4,)), visible=False),
    score_panel("p014", "second"),
    panel("p015", 900, 400, [sprite("water", file="heart.png")], visible=False),
    button("ok", 1000, 150, "button/ok.png"), button("replay", 1200, 150, "button/replay.png"),
])

layout("infoDialog", [sprite("close", 500, 500), sprite("likeUs", 300, 300), sprite("contactUs", 400, 300),
                      sprite("rateUs", 500, 300)], size=(600, 600), folder="infoDialog")
