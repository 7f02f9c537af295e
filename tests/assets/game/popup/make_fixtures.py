#!/usr/bin/env python3
"""Writes the popups' test layouts and pictures into this folder (outputs committed): the message
popup's and the ticket gate's ("close", "play", "quit", "lock", "hand", "ticket", "doorl", "doorr")."""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, rgba):
    raw = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))

    def chunk(tag, body):
        c = struct.pack(">I", len(body)) + tag + body
        return c + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def button(name, x, y):
    return {"ctype": "ButtonObjectData", "Name": name, "Position": {"X": x, "Y": y},
            "NormalFileData": {"Type": "Normal", "Path": "game/p042_popup/button.png"}}


layout = {"Content": {"Content": {"ObjectData": {
    "ctype": "GameLayerObjectData", "Name": "Layer", "Size": {"X": 500, "Y": 300},
    "Children": [
        {"ctype": "TextObjectData", "Name": "textImage", "Position": {"X": 250, "Y": 200}, "FontSize": 24,
         "LabelText": "?"},
        button("yes", 150, 60), button("no", 350, 60), button("ok", 250, 60),
    ]}}}}
os.makedirs(os.path.join(HERE, "game/json"), exist_ok=True)
os.makedirs(os.path.join(HERE, "game/p042_popup"), exist_ok=True)
with open(os.path.join(HERE, "game/json/p042_popup.json"), "w") as f:
    json.dump(layout, f, indent=1)
with open(os.path.join(HERE, "game/p042_popup/button.png"), "wb") as f:
    f.write(png(80, 40, (0, 160, 0, 255)))


def sprite(name, x, y, file):
    return {"ctype": "SpriteObjectData", "Name": name, "Position": {"X": x, "Y": y},
            "FileData": {"Type": "Normal", "Path": file}}


gate = {"Content": {"Content": {"ObjectData": {
    "ctype": "GameLayerObjectData", "Name": "Layer", "Size": {"X": 600, "Y": 400},
    "Children": [
        sprite("doorl", 225, 200, "game/p035_prepare/door.png"), sprite("doorr", 375, 200, "game/p035_prepare/door.png"),
        sprite("lock", 300, 300, "game/p035_prepare/part.png"), sprite("ticket", 300, 60, "game/p035_prepare/part.png"),
        sprite("hand", 300, 40, "game/p035_prepare/part.png"),
        button("close", 560, 360), button("play", 200, 360),
        button("quit", 400, 360),
    ]}}}}
os.makedirs(os.path.join(HERE, "game/p035_prepare"), exist_ok=True)
with open(os.path.join(HERE, "game/json/p035_prepare.json"), "w") as f:
    json.dump(gate, f, indent=1)
with open(os.path.join(HERE, "game/p035_prepare/door.png"), "wb") as f:
    f.write(png(150, 300, (120, 60, 20, 255)))
with open(os.path.join(HERE, "game/p035_prepare/part.png"), "wb") as f:
    f.write(png(30, 30, (240, 200, 0, 255)))
