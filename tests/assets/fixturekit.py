"""Pieces the fixture generators share (tests/assets/**/make_fixtures.py and the sample park's
assets/make_assets.py): PNG encoding, plain painters, writing beside the calling script, small
skeletons and particle lists, and newer-format layout nodes. Only the standard library.

The generators keep their own data (names, sizes, colours). Their outputs are committed, so a
change here must leave every output byte-identical: rerun all generators and check that
`git status` lists no changed fixture."""
import os
import struct
import zlib

# --- Pictures ---


def png(width, height, pixel, alpha=True, level=-1):
    """An 8-bit PNG. pixel: one (r, g, b, a) colour, or pixel(x, y) -> (r, g, b, a) with y from
    the top. alpha=False writes RGB (a dropped); level is zlib's (-1: its default)."""
    channels = 4 if alpha else 3
    if callable(pixel):
        raw = bytearray()
        for y in range(height):
            raw.append(0)
            for x in range(width):
                raw.extend(pixel(x, y)[:channels])
    else:
        raw = (b"\x00" + bytes(pixel[:channels]) * width) * height

    def chunk(tag, body):
        c = struct.pack(">I", len(body)) + tag + body
        return c + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), level)) +
            chunk(b"IEND", b""))


def gray_png(width, height, level):
    """An 8-bit grayscale PNG (no alpha). level: one gray level, or level(x, y) -> 0..255 with y
    from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.append(level(x, y) if callable(level) else level)

    def chunk(tag, body):
        c = struct.pack(">I", len(body)) + tag + body
        return c + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
            chunk(b"IEND", b""))


def solid(colour):
    """A painter for png(): the one colour everywhere."""
    return lambda x, y: colour


# --- Files ---


def writer(script):
    """write(name, data) into the folder of script (pass __file__), making folders on the way;
    bytes are written as they are, text as text."""
    here = os.path.dirname(os.path.abspath(script))

    def write(name, data):
        path = os.path.join(here, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)

    return write


# --- Property lists ---


def plist_value(v, indent):
    """One value as property-list XML at `indent` tabs: bool, int, float, str, list or dict
    (keys in their order)."""
    pad = "\t" * indent
    if isinstance(v, bool):
        return pad + ("<true/>" if v else "<false/>")
    if isinstance(v, int):
        return pad + "<integer>%d</integer>" % v
    if isinstance(v, float):
        return pad + "<real>%s</real>" % repr(v)
    if isinstance(v, str):
        return pad + ("<string>%s</string>" % v if v else "<string></string>")
    if isinstance(v, list):
        return "\n".join([pad + "<array>"] + [plist_value(x, indent + 1) for x in v] + [pad + "</array>"])
    lines = [pad + "<dict>"]
    for key, value in v.items():
        lines.append(pad + "\t<key>%s</key>" % key)
        lines.append(plist_value(value, indent + 1))
    return "\n".join(lines + [pad + "</dict>"])


def plist(root):
    """A whole property-list file with `root` as its value."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + plist_value(root, 0) + "\n</plist>\n")


def quiet_particles(count=4, duration=0.2, lifespan=0.2, speed=10, size=4):
    """A short, white particle list drawing "spark.png"."""
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>maxParticles</key><integer>{count}</integer>
	<key>duration</key><real>{duration}</real>
	<key>particleLifespan</key><real>{lifespan}</real>
	<key>particleLifespanVariance</key><real>0</real>
	<key>emitterType</key><integer>0</integer>
	<key>speed</key><real>{speed}</real>
	<key>startParticleSize</key><real>{size}</real>
	<key>finishParticleSize</key><real>{size}</real>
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


# --- Skeletons ---

PART_ATLAS = """
{name}.png
size: 16, 16
format: RGBA8888
filter: Linear,Linear
repeat: none
part
  rotate: false
  xy: 0, 0
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
"""


def part_skeleton(name, animations, events=None):
    """A 16 x 16 skeleton whose bone "move" turns a little: the JSON, and the atlas text of its
    one region "part" on "<name>.png". animations: name -> (seconds, events), events a list of
    (time, event, string) or None."""
    data = {
        "skeleton": {"hash": name, "spine": "3.8.99", "width": 16, "height": 16},
        "bones": [{"name": "root"}, {"name": "move", "parent": "root"}],
        "slots": [{"name": "part", "bone": "move", "attachment": "part"}],
        "skins": {"default": {"part": {"part": {"width": 16, "height": 16}}}},
        "animations": {},
    }
    if events:
        data["events"] = {e: {} for e in events}
    for anim, (length, keys) in animations.items():
        body = {"bones": {"move": {"rotate": [{"angle": 0}, {"time": length, "angle": 10}]}}}
        if keys:
            body["events"] = [{"time": t, "name": e, "string": s} for t, e, s in keys]
        data["animations"][anim] = body
    return data, PART_ATLAS.format(name=name)


PANEL_ATLAS = """{page}
size: {w}, 8
format: RGBA8888
filter: Linear,Linear
repeat: none
panel
  rotate: false
  xy: {x}, 2
  size: 4, 4
  orig: 4, 4
  offset: 0, 0
  index: -1
"""


def panel_skeleton(name, width, height, animations, bones=(), events=()):
    """A width x height skeleton centred on its root: the region "panel" covers it, the bounding
    box "box" its left half. bones: the bones after "root", as written. The region's atlas text
    comes from PANEL_ATLAS (one 8 x 8 square per skeleton on a shared page)."""
    half_w, half_h = width / 2, height / 2
    data = {
        "skeleton": {"hash": name, "spine": "3.8.99", "x": -half_w, "y": -half_h, "width": width, "height": height},
        "bones": [{"name": "root"}] + list(bones),
        "slots": [{"name": "panel", "bone": "root", "attachment": "panel"},
                  {"name": "box", "bone": "root", "attachment": "box"}],
        "skins": {"default": {
            "panel": {"panel": {"width": width, "height": height}},
            "box": {"box": {"type": "boundingbox", "vertexCount": 4,
                            "vertices": [-half_w, -half_h, 0, -half_h, 0, half_h, -half_w, half_h]}},
        }},
        "animations": animations,
    }
    if events:
        data["events"] = {e: {} for e in events}
    return data


# --- Layout nodes (newer format): fields in the order given, which is the order written ---


def pos(x, y):
    return {"X": x, "Y": y}


def scale(x, y):
    """Also an anchor point: both are written as ScaleX / ScaleY."""
    return {"ScaleX": x, "ScaleY": y}


def file_data(path):
    return {"Type": "Normal", "Path": path}


def node(ctype, name, x=0, y=0, **fields):
    n = {"ctype": ctype, "Name": name, "Position": pos(x, y)}
    n.update(fields)
    return n


def sprite(name, x, y, file, **fields):
    return node("SpriteObjectData", name, x, y, FileData=file_data(file), **fields)


def button(name, x, y, file, **fields):
    return node("ButtonObjectData", name, x, y, NormalFileData=file_data(file), **fields)


def text(name, x, y, label="", size=20, **fields):
    return node("TextObjectData", name, x, y, FontSize=size, LabelText=label, **fields)


def spine(name, json_path, x, y, **fields):
    return node("TQSpineObjectData", name, x, y, AutoPlay=False, JsonFile=file_data(json_path), **fields)


def panel(name, x, y, size, **fields):
    return node("PanelObjectData", name, x, y, Size=pos(*size), **fields)


def shown(visible=True, children=None):
    """The optional fields of a node, written only where they say something: "VisibleForFrame"
    when hidden, then "Children" when there are any."""
    return {**({} if visible else {"VisibleForFrame": False}), **({"Children": children} if children else {})}


def layout(children, size=(1363, 768), id=None):
    """The root of a layout file; id, when given, is written first as "ID"."""
    root = {"Content": {"Content": {"ObjectData": {
        "ctype": "GameLayerObjectData", "Name": "Layer", "Size": pos(*size), "Children": children}}}}
    return {"ID": id, **root} if id is not None else root
