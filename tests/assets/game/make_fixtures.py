#!/usr/bin/env python3
"""Writes the game core's test fixtures into this folder (the outputs are committed; the
build never runs this). Only the standard library: PNGs are written by hand."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data, mode="w"):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def png(width, height, pixel, alpha=True):
    """pixel(x, y) -> (r, g, b, a), y from the top; RGB files drop a."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            p = pixel(x, y)
            raw.extend(p if alpha else p[:3])

    def chunk(tag, body):
        c = struct.pack(">I", len(body)) + tag + body
        return c + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
            chunk(b"IEND", b""))


def solid(colour):
    return lambda x, y: colour


# Pictures of the presets and the arrow.
write("base/none.png", png(2, 2, solid((0, 0, 0, 0))), "wb")
write("arrow.png", png(32, 16, solid((255, 200, 0, 255))), "wb")
write("star.png", png(16, 16, solid((255, 255, 0, 255))), "wb")
write("star_blink.png", png(24, 24, solid((255, 255, 255, 255))), "wb")


# Pixel hit tests: 8 x 4, rows from the top. Left half transparent, right half opaque black,
# the top row's last pixel pure red. The RGB file is black on the left and white on the right.
def hits(x, y):
    if x < 4:
        return (0, 0, 0, 0)
    if y == 0 and x == 7:
        return (255, 0, 0, 255)
    return (0, 0, 0, 255)


write("pixels.png", png(8, 4, hits), "wb")
write("pixels_rgb.png", png(8, 4, lambda x, y: (0, 0, 0, 255) if x < 4 else (255, 255, 255, 255), alpha=False), "wb")

# A particle list whose sound key has a row ("Effect:change01") and one whose has none.
write("particles/spark.png", png(4, 4, solid((255, 255, 255, 255))), "wb")
PARTICLE = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>maxParticles</key><integer>10</integer>
	<key>duration</key><real>0.2</real>
	<key>particleLifespan</key><real>0.2</real>
	<key>particleLifespanVariance</key><real>0</real>
	<key>emitterType</key><integer>0</integer>
	<key>speed</key><real>10</real>
	<key>startParticleSize</key><real>4</real>
	<key>finishParticleSize</key><real>4</real>
	<key>startColorRed</key><real>1</real>
	<key>startColorGreen</key><real>1</real>
	<key>startColorBlue</key><real>1</real>
	<key>startColorAlpha</key><real>1</real>
	<key>blendFuncSource</key><integer>770</integer>
	<key>blendFuncDestination</key><integer>771</integer>
	<key>textureFileName</key><string>spark.png</string>
</dict>
</plist>
"""
write("particles/change01.plist", PARTICLE)
write("particles/quiet01.plist", PARTICLE)
write("particles/broken.plist", "<plist><dict><key>maxParticles</key>")

# The score font: "+" and "1" only.
write("fonts/num.png", png(16, 8, solid((255, 255, 255, 255))), "wb")
write("fonts/num.fnt", """info face="Num" size=8 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1
common lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1 packed=0
page id=0 file="num.png"
chars count=2
char id=43 x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=7 page=0 chnl=15
char id=49 x=8 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15
""")
