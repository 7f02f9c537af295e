#!/usr/bin/env python3
"""Writes the node tests' fixtures into this folder (the outputs are committed; the build never
runs this). Only the standard library: PNGs are written by hand (../fixturekit.py), particle
pictures embedded as gzip+base64, tile layers as CSV, base64, zlib and gzip."""
import base64
import gzip
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # no __pycache__ among the committed outputs
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import fixturekit as kit  # noqa: E402
from fixturekit import png  # noqa: E402

write = kit.writer(__file__)


# --- Bitmap font: 64x32 page; glyph cells are opaque white boxes. ---
write("font.png", png(64, 32, lambda x, y: (255, 255, 255, 255) if y < 12 and x < 40 else (0, 0, 0, 0)))
write("font.fnt", """info face="Boxes" size=16 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1
common lineHeight=16 base=12 scaleW=64 scaleH=32 pages=1 packed=0
page id=0 file="font.png"
chars count=5
char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15
char id=66 x=10 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15
char id=105 x=20 y=0 width=2 height=10 xoffset=1 yoffset=2 xadvance=4 page=0 chnl=15
char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15
char id=67 x=30 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-2
""")
write("font_nocommon.fnt", 'info face="x" size=16\npage id=0 file="font.png"\nchar id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=8 page=0\n')
write("font_badpage.fnt", 'common lineHeight=16 base=12\npage id=0 file="font.png"\nchar id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=8 page=3\n')
write("font_badnumber.fnt", 'common lineHeight=16 base=12\npage id=0 file="font.png"\nchar id=65 x=zero y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=8 page=0\n')
write("font_nopicture.fnt", 'common lineHeight=16 base=12\npage id=0 file="missing.png"\nchar id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=8 page=0\n')
write("font_binary.fnt", b"BMF\x03\x01\x02\x03")

# Pages that hold coverage only: an 8-bit grayscale page, and an opaque page whose channel
# settings put the glyph in the colour. "A" covers the left half of its 8x10 box fully, "B" its
# whole box at half strength; the rest of the page is empty.
COVERAGE = lambda x, y: 255 if x < 4 and y < 10 else 128 if 10 <= x < 18 and y < 10 else 0  # noqa: E731
write("font_gray.png", kit.gray_png(64, 32, COVERAGE))
write("font_colour.png", png(64, 32, lambda x, y: (COVERAGE(x, y),) * 3 + (255,)))
COVERAGE_FNT = """info face="Boxes" size=16 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1
common lineHeight=16 base=12 scaleW=64 scaleH=32 pages=1 packed=0 alphaChnl=%d redChnl=%d greenChnl=%d blueChnl=%d
page id=0 file="%s"
chars count=2
char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15
char id=66 x=10 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15
"""
write("font_gray.fnt", COVERAGE_FNT % (0, 0, 0, 0, "font_gray.png"))
write("font_colour.fnt", COVERAGE_FNT % (4, 0, 0, 0, "font_colour.png"))
# The same boxes as white glyphs with alpha, as the usual preset says: drawn as a picture.
write("font_alpha.png", png(64, 32, lambda x, y: (255, 255, 255, COVERAGE(x, y))))
write("font_alpha.fnt", COVERAGE_FNT % (0, 4, 4, 4, "font_alpha.png"))
write("font_xml.fnt", """<?xml version="1.0"?>
<font>
  <info face="Boxes" size="16" bold="0" italic="0" charset="" unicode="1" stretchH="100" smooth="1" aa="1" padding="0,0,0,0" spacing="1,1"/>
  <common lineHeight="16" base="12" scaleW="64" scaleH="32" pages="1" packed="0"/>
  <pages>
    <page id="0" file="font.png"/>
  </pages>
  <chars count="1">
    <char id="65" x="0" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="10" page="0" chnl="15"/>
  </chars>
</font>
""")

# --- Tile maps: a 2x2 sheet of 64x32 tiles in red, green, blue and yellow. ---
COLOURS = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255)]
write("tiles.png", png(128, 64, lambda x, y: COLOURS[(y // 32) * 2 + x // 64]))

W, H = 4, 3
# moveLayer: tile numbers row by row from the top; 0 = none. Tile 2 of the top row is flipped.
move = [1, 2, 3, 1,
        2, 0, 4, 1,
        1, 1, 1, 2]
move_raw = list(move)
move_raw[1] |= 0x80000000  # horizontal flip
move_raw[6] |= 0x40000000 | 0x20000000  # vertical + diagonal
change = [0, 0, 0, 0,
          0, 4, 0, 0,
          0, 0, 0, 0]
auto = [0, 0, 0, 0,
        0, 0, 0, 3,
        0, 0, 0, 0]
train = [0, 0, 0, 0,
         0, 0, 0, 0,
         0, 0, 2, 0]


def le(numbers):
    return b"".join(struct.pack("<I", n) for n in numbers)


def xml_tiles(numbers):
    return "".join('<tile gid="%d"/>' % n for n in numbers)


TILESET = """ <tileset firstgid="1" name="track" tilewidth="64" tileheight="32" spacing="0" margin="0">
  <image source="tiles.png" width="128" height="64"/>
  <tile id="0"><properties><property name="type" value="road"/><property name="type2" value="a"/></properties></tile>
  <tile id="1"><properties><property name="type" value="wall"/><property name="type2" value="b"/></properties></tile>
  <tile id="2"><properties><property name="type" value="none"/><property name="type2" value="c"/></properties></tile>
 </tileset>
"""

write("iso.tmx", """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="isometric" renderorder="right-down" width="%d" height="%d" tilewidth="64" tileheight="32">
 <properties><property name="level" value="3"/></properties>
%s <layer name="moveLayer" width="%d" height="%d">
  <properties><property name="kind" value="track"/></properties>
  <data encoding="base64" compression="zlib">%s</data>
 </layer>
 <layer name="changeLayer" width="%d" height="%d">
  <data encoding="csv">
%s
</data>
 </layer>
 <layer name="changeLayerAuto" width="%d" height="%d" opacity="0.5">
  <data encoding="base64" compression="gzip">%s</data>
 </layer>
 <layer name="train" width="%d" height="%d" visible="0">
  <data>%s</data>
 </layer>
 <objectgroup name="stationLayer">
  <properties><property name="line" value="1"/></properties>
  <object id="1" name="station" type="stop" x="32" y="16" width="10" height="6">
   <properties><property name="gate" value="north"/></properties>
  </object>
  <object id="2" name="fence" x="0" y="0"><polyline points="0,0 10,5 20,0"/></object>
 </objectgroup>
</map>
""" % (W, H, TILESET, W, H, base64.b64encode(zlib.compress(le(move_raw))).decode(), W, H,
       ",\n".join(",".join(str(n) for n in change[r * W:(r + 1) * W]) for r in range(H)), W, H,
       base64.b64encode(gzip.compress(le(auto), mtime=0)).decode(), W, H, xml_tiles(train)))

write("ortho.tmx", """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="64" tileheight="32">
%s <layer name="ground" width="3" height="2">
  <data encoding="base64">%s</data>
 </layer>
</map>
""" % (TILESET, base64.b64encode(le([1, 2, 3, 4, 0, 2])).decode()))

BAD_TMX = {
    "bad_xml.tmx": '<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8"><layer',
    "bad_orientation.tmx": '<map orientation="hexagonal" width="2" height="2" tilewidth="8" tileheight="8"/>',
    "bad_size.tmx": '<map orientation="orthogonal" width="0" height="2" tilewidth="8" tileheight="8"/>',
    "bad_csv_count.tmx": '<map orientation="orthogonal" width="2" height="2" tilewidth="64" tileheight="32">' + TILESET +
                         '<layer name="l" width="2" height="2"><data encoding="csv">1,2,3</data></layer></map>',
    "bad_base64.tmx": '<map orientation="orthogonal" width="2" height="2" tilewidth="64" tileheight="32">' + TILESET +
                      '<layer name="l" width="2" height="2"><data encoding="base64" compression="zlib">@@@@</data></layer></map>',
    "bad_zlib.tmx": '<map orientation="orthogonal" width="2" height="2" tilewidth="64" tileheight="32">' + TILESET +
                    '<layer name="l" width="2" height="2"><data encoding="base64" compression="zlib">%s</data></layer></map>'
                    % base64.b64encode(zlib.compress(le([1, 2, 3, 4]))[:-6]).decode(),
    "bad_tile_id.tmx": '<map orientation="orthogonal" width="1" height="1" tilewidth="64" tileheight="32">'
                       '<tileset firstgid="1" name="t" tilewidth="64" tileheight="32"><image source="tiles.png"/>'
                       '<tile id="99999999999999999999"><properties><property name="type" value="road"/></properties>'
                       '</tile></tileset><layer name="l" width="1" height="1"><data encoding="csv">1</data></layer></map>',
    "bad_picture.tmx": '<map orientation="orthogonal" width="1" height="1" tilewidth="64" tileheight="32">'
                       '<tileset firstgid="1" name="t" tilewidth="64" tileheight="32"><image source="nothere.png"/></tileset>'
                       '<layer name="l" width="1" height="1"><data encoding="csv">1</data></layer></map>',
}
for name, text in BAD_TMX.items():
    write(name, text)

# --- Tile maps in the forms the editor also writes. ---
# A sheet without alpha whose key colour (magenta) the tile set names transparent: tile 1 is
# magenta on its left half and red on its right; tile 2 is a near-magenta that stays.
write("tiles_keyed.png", png(128, 32, lambda x, y: (255, 0, 255) if x < 32 else (255, 0, 0) if x < 64 else (254, 0, 255),
                             alpha=False))
for name, trans in (("keyed.tmx", "ff00ff"), ("keyed_hash.tmx", "#FF00FF")):
    write(name, """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="64" tileheight="32">
 <tileset firstgid="1" name="keyed" tilewidth="64" tileheight="32">
  <image source="tiles_keyed.png" trans="%s" width="128" height="32"/>
 </tileset>
 <layer name="ground" width="2" height="1">
  <data encoding="csv">1,2</data>
 </layer>
</map>
""" % trans)

# Objects on a 3 x 2 map of 64 x 32 tiles (64 pixels high): tile objects give their bottom edge,
# shapes their top; one tile object is flipped both ways.
write("objects.tmx", """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="64" tileheight="32">
%s <layer name="ground" width="3" height="2">
  <data encoding="csv">1,2,3,4,0,2</data>
 </layer>
 <objectgroup name="things">
  <object id="1" name="crate" gid="2" x="10" y="40" width="64" height="32"/>
  <object id="2" name="flipped" gid="%d" x="0" y="64" width="64" height="32"/>
  <object id="3" name="box" x="10" y="8" width="20" height="16"/>
 </objectgroup>
</map>
""" % (TILESET, 1 | 0x80000000 | 0x40000000))

# A second tile set of one picture per tile (an image collection), used by two tiles.
write("collection.tmx", """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="64" tileheight="32">
%s <tileset firstgid="5" name="props" tilewidth="30" tileheight="30" tilecount="2" columns="0">
  <grid orientation="orthogonal" width="1" height="1"/>
  <tile id="0"><properties><property name="type" value="tree"/></properties><image width="30" height="30" source="nine.png"/></tile>
  <tile id="1"><image width="20" height="10" source="bar.png"/></tile>
 </tileset>
 <layer name="ground" width="3" height="2">
  <data encoding="csv">1,5,2,6,3,0</data>
 </layer>
 <objectgroup name="spots">
  <object id="1" name="spot" x="0" y="0" width="8" height="8"/>
 </objectgroup>
</map>
""" % TILESET)

# An infinite map: its layer data comes in 16 x 16 chunks. The second has chunks without saying so.
CHUNK = ",\n".join(",".join("1" if x == y else "0" for x in range(16)) for y in range(16))
INFINITE = """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="4" height="4" tilewidth="64" tileheight="32"%s nextlayerid="2">
%s <layer id="1" name="ground" width="4" height="4">
  <data encoding="csv">
   <chunk x="0" y="0" width="16" height="16">
%s
</chunk>
  </data>
 </layer>
</map>
"""
write("infinite.tmx", INFINITE % (' infinite="1"', TILESET, CHUNK))
write("infinite_chunks.tmx", INFINITE % ("", TILESET, CHUNK))
write("bad_trans.tmx", '<map orientation="orthogonal" width="1" height="1" tilewidth="64" tileheight="32">'
                       '<tileset firstgid="1" name="t" tilewidth="64" tileheight="32">'
                       '<image source="tiles_keyed.png" trans="magenta"/></tileset>'
                       '<layer name="l" width="1" height="1"><data encoding="csv">1</data></layer></map>')

# --- Particles: an 8x8 white dot embedded as gzip+base64 PNG, and one named by file. ---
dot = png(8, 8, lambda x, y: (255, 255, 255, 255))
write("spark.png", png(4, 4, lambda x, y: (255, 128, 0, 255)))


def plist(entries):
    body = []
    for key, value in entries:
        body.append("\t<key>%s</key>" % key)
        if isinstance(value, str):
            body.append("\t<string>%s</string>" % value)
        elif isinstance(value, int):
            body.append("\t<integer>%d</integer>" % value)
        else:
            body.append("\t<real>%r</real>" % value)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n<dict>\n' +
            "\n".join(body) + "\n</dict>\n</plist>\n")


BASE = [
    ("maxParticles", 20), ("angle", 90.0), ("angleVariance", 10.0), ("duration", 0.5),
    ("blendFuncSource", 770), ("blendFuncDestination", 1),
    ("startColorRed", 1.0), ("startColorGreen", 0.5), ("startColorBlue", 0.0), ("startColorAlpha", 1.0),
    ("startColorVarianceRed", 0.0), ("startColorVarianceGreen", 0.0), ("startColorVarianceBlue", 0.0),
    ("startColorVarianceAlpha", 0.0),
    ("finishColorRed", 1.0), ("finishColorGreen", 0.0), ("finishColorBlue", 0.0), ("finishColorAlpha", 0.0),
    ("finishColorVarianceRed", 0.0), ("finishColorVarianceGreen", 0.0), ("finishColorVarianceBlue", 0.0),
    ("finishColorVarianceAlpha", 0.0),
    ("startParticleSize", 8.0), ("startParticleSizeVariance", 0.0), ("finishParticleSize", 2.0),
    ("finishParticleSizeVariance", 0.0),
    ("sourcePositionx", 100.0), ("sourcePositiony", 50.0), ("sourcePositionVariancex", 4.0),
    ("sourcePositionVariancey", 0.0),
    ("rotationStart", 0.0), ("rotationStartVariance", 0.0), ("rotationEnd", 0.0), ("rotationEndVariance", 0.0),
    ("emitterType", 0), ("gravityx", 0.0), ("gravityy", -100.0), ("speed", 60.0), ("speedVariance", 0.0),
    ("radialAcceleration", 0.0), ("radialAccelVariance", 0.0), ("tangentialAcceleration", 0.0),
    ("tangentialAccelVariance", 0.0),
    ("maxRadius", 0.0), ("maxRadiusVariance", 0.0), ("minRadius", 0.0), ("minRadiusVariance", 0.0),
    ("rotatePerSecond", 0.0), ("rotatePerSecondVariance", 0.0),
    ("particleLifespan", 0.25), ("particleLifespanVariance", 0.0),
]
write("burst.plist", plist(BASE + [("textureFileName", "burst_dot.png"),
                                   ("textureImageData", base64.b64encode(gzip.compress(dot, mtime=0)).decode())]))
write("spark.plist", plist([(k, 5.0 if k == "duration" else v) for k, v in BASE] + [("textureFileName", "spark.png")]))
radius = [(k, v) for k, v in BASE if k not in ("emitterType", "maxRadius", "minRadius", "rotatePerSecond", "duration")]
write("swirl.plist", plist(radius + [("emitterType", 1), ("maxRadius", 40.0), ("minRadius", 10.0),
                                     ("rotatePerSecond", 180.0), ("duration", -1.0),
                                     ("textureFileName", "spark.png")]))
write("bad_notexture.plist", plist(BASE + [("textureFileName", "nothere.png")]))
write("bad_imagedata.plist", plist(BASE + [("textureImageData", base64.b64encode(gzip.compress(b"not a png", mtime=0)).decode())]))
write("bad_count.plist", plist([(k, 0 if k == "maxParticles" else v) for k, v in BASE] + [("textureFileName", "spark.png")]))
# Whole-number settings beyond what their types hold.
write("bad_count_huge.plist", plist([(k, 99999999999 if k == "maxParticles" else v) for k, v in BASE] +
                                    [("textureFileName", "spark.png")]))
write("bad_blend_huge.plist", plist([(k, 1e39 if k == "blendFuncSource" else v) for k, v in BASE] +
                                    [("textureFileName", "spark.png")]))
write("bad_emitter_huge.plist", plist([(k, -1e39 if k == "emitterType" else v) for k, v in BASE] +
                                      [("textureFileName", "spark.png")]))
write("bad_garbage.plist", "<plist><dict><key>maxParticles</key><integer>3</int")

# --- Nine-slice picture: 30x30 in nine 10x10 regions, each its own colour. ---
NINE = [[(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)],
        [(255, 255, 0, 255), (255, 255, 255, 255), (0, 255, 255, 255)],
        [(255, 0, 255, 255), (128, 128, 128, 255), (0, 0, 0, 255)]]
write("nine.png", png(30, 30, lambda x, y: NINE[y // 10][x // 10]))

# --- Progress bar picture: 20x10, opaque red. ---
write("bar.png", png(20, 10, lambda x, y: (255, 0, 0, 255)))

# --- 3D models: a unit cube in two parts (top face apart), and broken ones. ---
write("cube.obj", """# a 2 x 2 x 2 cube around the origin
v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
o body
f 1/1 2/2 3/3 4/4
f 5/1 6/2 7/3 8/4
f 1 5 8 4
f 2 6 7 3
f 1//1 2//1 6//1 5//1
o top
f -6/-4 -5/-3 -1/-2 -2/-1
""")
write("bad_index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n")
write("bad_number.obj", "v 0 zero 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
write("no_faces.obj", "v 0 0 0\nv 1 0 0\n")

# Vertices that are not finite, as an old runtime spells them and as C does: the faces on them
# are left out, the rest of the model stays. Both files have the same shape.
for name, (bad_x, bad_z) in (("nonfinite_old.obj", ("1.#IND", "-1.#INF")), ("nonfinite_c.obj", ("nan", "-inf"))):
    write(name, """v 0 0 0
v 1 0 0
v 0 1 0
v %s 0 0
v 0 0 %s
o good
f 1 2 3
o bad
f 1 2 4
f 1 3 5
""" % (bad_x, bad_z))
write("nonfinite_only.obj", "v 0 0 0\nv 1 0 0\nv 0 1.#QNAN 0\nf 1 2 3\n")
