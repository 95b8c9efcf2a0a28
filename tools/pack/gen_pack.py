#!/usr/bin/env python3
"""Builds the stand-in resource pack: text files (TMX, plists, CSV), the font, sounds and movies,
plus a manifest from which pack-render draws every picture.

    gen_pack.py --out DIR --manifest FILE --font TTF --licence TXT [--lame PATH]

Same inputs give the same bytes: no timestamps, every iteration sorted or in table order.
"""
import argparse
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figures  # noqa: E402
import packdata as P  # noqa: E402
import pixels  # noqa: E402
import textfit  # noqa: E402

CELL = 32
FRAME_W, FRAME_H = 48, figures.FRAME_H
# Wider frames round the same figure: the field measures talk and bump ranges by frame width.
HERO_FRAME_W = 88
BENCH_FRAME_W = 96
# The pack's font and the boxes of the pictures drawn (main sets both): every stand-in line is
# broken to fit the box it is shown in.
FONT = None
BOXES = None


def colour(name, light=False):
    """A stable colour for a name (RRGGBBAA)."""
    h = zlib.crc32(name.encode("utf-8"))
    r, g, b = (h >> 16) & 0xFF, (h >> 8) & 0xFF, h & 0xFF
    lo, span = (150, 100) if light else (60, 130)
    r, g, b = lo + r * span // 255, lo + g * span // 255, lo + b * span // 255
    return "%02X%02X%02XFF" % (r, g, b)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# ---------------------------------------------------------------- pictures
class Manifest:
    def __init__(self):
        self.lines = []

    def image(self, path, w, h, bg="00000000", boxes=()):
        self.lines.append("image\t%s\t%d\t%d\t%s" % (path, w, h, bg))
        for (x, y, bw, bh, fill, label) in boxes:
            self.lines.append("box\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t%s"
                              % (x, y, bw, bh, fill, "202020FF", "101010FF", label))
        self.lines.append("end")

    def placeholder(self, path, w, h, label=None, fill=None):
        """A plain picture with a thin border: its label (what it stands for) in the middle, or,
        without one, its file's name small in a corner."""
        base = os.path.splitext(os.path.basename(path))[0]
        fill = fill or colour(base, True)
        ops = [("frame", 0, 0, w, h, fill, edge_for(fill), 1)]
        if label:
            ops.append(("text", 2, 2, w - 4, h - 4, ink_for(fill), 0, label))
        elif label is None:
            ops.append(("corner", "tl", ink_for(fill), base))
        self.drawing(path, w, h, ops)

    def drawing(self, path, w, h, ops, bg="00000000"):
        """A picture from drawing operations (see pack_render.cpp): tuples of the command and
        its fields."""
        self.lines.append("image\t%s\t%d\t%d\t%s" % (path, w, h, bg))
        for op in ops:
            self.lines.append("\t".join(field(v) for v in op))
        self.lines.append("end")

    def sheet(self, plist_path, frames, fw, fh, draw):
        """frames: ordered names; fw: a width or width(name); draw(name) -> boxes relative to the
        frame, or shapes ("box"/"oval", ...) as figures.py makes them. Frames fill rows of at
        most 2048 points, left to right."""
        tex = os.path.splitext(os.path.basename(plist_path))[0] + ".png"
        width = fw if callable(fw) else (lambda _n: fw)
        row_w = max(2048, max(width(n) for n in frames))
        shapes, entries, x, y, tw = [], [], 0, 0, 0
        for name in frames:
            w = width(name)
            if x + w > row_w:
                x, y = 0, y + fh
            for s in draw(name):
                if s[0] in ("box", "oval"):
                    shapes.append((s[0], x + s[1], y + s[2]) + tuple(s[3:]))
                else:
                    (bx, by, bw, bh, fill, label) = s
                    shapes.append(("box", x + bx, y + by, bw, bh, fill, "202020FF", "101010FF", label, 0))
            entries.append((name, x, y, w, fh))
            x += w
            tw = max(tw, x)
        th = y + fh
        self.lines.append("image\t%s\t%d\t%d\t%s" % (os.path.join(os.path.dirname(plist_path), tex), tw, th, "00000000"))
        for s in shapes:
            if s[0] == "oval":
                self.lines.append("oval\t%d\t%d\t%d\t%d\t%s\t%s" % s[1:])
            else:
                line = "box\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t%s" % s[1:9]
                self.lines.append(line + ("\t%d" % s[9] if s[9] else ""))
        self.lines.append("end")
        return sheet_plist(entries, tex, tw, th)

    def text(self):
        return "\n".join(self.lines) + "\n"

    def size(self, path):
        """(width, height) of a picture already listed, or None."""
        prefix = "image\t%s\t" % path
        for line in self.lines:
            if line.startswith(prefix):
                return tuple(int(v) for v in line.split("\t")[2:4])
        return None


# ---------------------------------------------------------------- plain looks
def field(v):
    if isinstance(v, float):
        return ("%.2f" % v).rstrip("0").rstrip(".")
    return str(v)


def takes_dark_ink(fill):
    """Whether dark text reads better than white on an RRGGBBAA fill."""
    return pixels.luminance(bytes.fromhex(fill[:6])) > 0.18


def ink_for(fill):
    """Black or white, whichever reads better on the fill."""
    return "101010FF" if takes_dark_ink(fill) else "FFFFFFFF"


def edge_for(fill):
    return "303030FF" if takes_dark_ink(fill) else "A8B8D0FF"


# The game draws white text on most pictures and black text on the memo and report papers.
PANEL = "1E2633FF"      # plain dark fill under white text
PANEL_EDGE = "8FA3C0FF"
HEADER, HEADER_EDGE = "2A3242FF", "323B4CFF"
PAPER = "F4F0E4FF"      # plain light fill under black text
PAPER_EDGE = "6A6050FF"


def panel(m, path, w, h, fill=PANEL, edge=PANEL_EDGE, thickness=2, words=None, size=0):
    """A text-bearing picture: one plain fill with a thin border, nothing else where text goes."""
    ops = [("frame", 0, 0, w, h, fill, edge, thickness)]
    if words:
        ops.append(("text", 4, 4, w - 8, h - 8, ink_for(fill), size, words))
    m.drawing(path, w, h, ops)


def button(m, path, w, h, words, fill, size=0):
    """A button reading its words; rounded off by a darker rim."""
    m.drawing(path, w, h, [("frame", 0, 0, w, h, fill, edge_for(fill), 2),
                           ("text", 4, 2, w - 8, h - 4, ink_for(fill), size, words)])


def gear(cx, cy, r, ink):
    """A cog: a ring with eight teeth and a hole."""
    ops = [("ring", cx, cy, r * 0.78, r * 0.34, ink)]
    for k in range(8):
        a = k * math.pi / 4
        ops.append(("line", cx + math.cos(a) * r * 0.55, cy + math.sin(a) * r * 0.55,
                    cx + math.cos(a) * r * 0.92, cy + math.sin(a) * r * 0.92, r * 0.3, ink))
    return ops


def back_arrow(cx, cy, r, ink):
    return [("tri", cx - r, cy, cx - r * 0.1, cy - r * 0.75, cx - r * 0.1, cy + r * 0.75, ink),
            ("line", cx - r * 0.3, cy, cx + r * 0.85, cy, r * 0.45, ink)]


def cross(cx, cy, r, ink):
    return [("line", cx - r, cy - r, cx + r, cy + r, r * 0.4, ink),
            ("line", cx - r, cy + r, cx + r, cy - r, r * 0.4, ink)]


def icon(m, path, size, fill, glyph=(), words=None):
    """A round icon: a disc of the fill, a glyph drawn in shapes and/or a word."""
    c = size / 2.0
    ink = ink_for(fill)
    ops = [("disc", c, c, c - 1, edge_for(fill)), ("disc", c, c, c - 2.5, fill)] + list(glyph)
    if words:
        ops.append(("text", 2, 2, size - 4, size - 4, ink, 0, words))
    m.drawing(path, size, size, ops)


def door(m, path, w, h, fill):
    """A door: a frame, the leaf with two panels and a knob."""
    ops = [("frame", 0, 0, w, h, fill, "3A2A1AFF", 3)]
    inner = "%02X%02X%02XFF" % tuple(max(0, int(fill[i:i + 2], 16) - 40) for i in (0, 2, 4))
    ops += [("frame", 6, 6, w - 12, h // 2 - 9, fill, inner, 2), ("frame", 6, h // 2 + 3, w - 12, h // 2 - 9, fill, inner, 2),
            ("disc", w - 8.5, h / 2.0, 2.5, "E8C860FF")]
    m.drawing(path, w, h, ops)


def sheet_plist(entries, tex, tw, th):
    out = [PLIST_HEAD, "<dict>", "\t<key>frames</key>", "\t<dict>"]
    for name, x, y, fw, fh in entries:
        out += ["\t\t<key>%s</key>" % xml_escape(name), "\t\t<dict>",
                "\t\t\t<key>frame</key>", "\t\t\t<string>{{%d,%d},{%d,%d}}</string>" % (x, y, fw, fh),
                "\t\t\t<key>offset</key>", "\t\t\t<string>{0,0}</string>",
                "\t\t\t<key>rotated</key>", "\t\t\t<false/>",
                "\t\t\t<key>sourceColorRect</key>", "\t\t\t<string>{{0,0},{%d,%d}}</string>" % (fw, fh),
                "\t\t\t<key>sourceSize</key>", "\t\t\t<string>{%d,%d}</string>" % (fw, fh),
                "\t\t</dict>"]
    out += ["\t</dict>", "\t<key>metadata</key>", "\t<dict>",
            "\t\t<key>format</key>", "\t\t<integer>2</integer>",
            "\t\t<key>size</key>", "\t\t<string>{%d,%d}</string>" % (tw, th),
            "\t\t<key>textureFileName</key>", "\t\t<string>%s</string>" % xml_escape(tex),
            "\t</dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)


PLIST_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
              '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">')


def plist_value(v, ind):
    t = "\t" * ind
    if isinstance(v, bool):
        return [t + ("<true/>" if v else "<false/>")]
    if isinstance(v, int):
        return [t + "<integer>%d</integer>" % v]
    if isinstance(v, str):
        return [t + "<string>%s</string>" % xml_escape(v)]
    if isinstance(v, list):
        out = [t + "<array>"]
        for e in v:
            out += plist_value(e, ind + 1)
        return out + [t + "</array>"]
    if isinstance(v, dict):  # insertion order is kept on purpose
        out = [t + "<dict>"]
        for k, e in v.items():
            out.append(t + "\t<key>%s</key>" % xml_escape(k))
            out += plist_value(e, ind + 1)
        return out + [t + "</dict>"]
    raise TypeError(v)


def plist(root):
    return "\n".join([PLIST_HEAD] + plist_value(root, 0) + ["</plist>", ""])


def character_frame_w(name):
    if name.startswith("Hero"):
        return HERO_FRAME_W
    if name.startswith("Kenny_T_"):
        return BENCH_FRAME_W
    return FRAME_W


def character_boxes(name):
    return figures.frame_shapes(name, character_frame_w(name))


TITLE_WORDS = {"new_game.png": ("New game", "E8C8A8FF"), "load_game.png": ("Continue", "A8C8E0FF"),
               "record.png": ("Records", "A8E0C8FF"), "サイドストーリー.png": ("サイドストーリー", "C8D8F0FF")}
ICON_WORDS = {"twitter_icon_48.png": ("Share", "6AA8E0FF"), "Recomapp_icon.png": ("Apps", "A8E0B8FF"),
              "pazuru_icon.png": ("Puzzle", "E0C0F0FF"), "Item.png": ("Item", "A8D8A8FF"),
              "mission.png": ("Mission", "F0D890FF"), "map.png": ("Map", "B8D0F0FF"), "memo.png": ("Memo", "F0E0B0FF")}


def tile_looks(mission):
    """The floors' tiles, each its own look: floor slabs, brick wall, table, shelf, monitor desk,
    exit arrow."""
    C = CELL
    ops = [("frame", 0, 0, C, C, "C8C0B0FF", "A89F8CFF", 1), ("frame", 1, 1, 15, 15, "C8C0B0FF", "BDB5A4FF", 0)]
    x = C  # wall: bricks in mortar
    ops.append(("frame", x, 0, C, C, "34343FFF", "34343FFF", 0))
    for row in range(4):
        off = 0 if row % 2 == 0 else -8
        for k in range(3):
            bx = x + off + k * 16 + 1
            lo, hi = max(x, bx), min(x + C, bx + 14)
            if hi > lo:
                ops.append(("frame", lo, row * 8 + 1, hi - lo, 6, "646478FF", "646478FF", 0))
    x = 2 * C  # table top: planks in a dark rim
    ops.append(("frame", x, 0, C, C, "A07040FF", "5A3A1AFF", 2))
    ops += [("line", x + 3, 11, x + C - 3, 11, 1, "7A5228FF"), ("line", x + 3, 21, x + C - 3, 21, 1, "7A5228FF")]
    x = 3 * C  # shelf: boards with books
    ops.append(("frame", x, 0, C, C, "5A4A2AFF", "3A2A10FF", 2))
    for row, y in enumerate((3, 17)):
        for k, col in enumerate(("C04040FF", "4060C0FF", "40A060FF", "D0B040FF")):
            ops.append(("frame", x + 4 + k * 6, y, 5, 11, col, col, 0))
        ops.append(("frame", x + 2, y + 11, C - 4, 2, "8A7040FF", "8A7040FF", 0))
    x = 4 * C  # monitor desk: a lit screen on the desk
    ops += [("frame", x, 0, C, C, "6A5A4AFF", "3A2A1AFF", 1), ("frame", x + 4, 4, C - 8, 18, "60C0E0FF", "202830FF", 2),
            ("frame", x + 13, 22, 6, 5, "303840FF", "303840FF", 0)]
    x = 5 * C  # exit: an arrow on yellow
    ops += [("frame", x, 0, C, C, "E0D050FF", "806820FF", 1),
            ("tri", x + 16, 4, x + 6, 16, x + 26, 16, "403010FF"), ("frame", x + 12, 16, 8, 12, "403010FF", "403010FF", 0)]
    return ops


def pictures(m, out):
    ph = m.placeholder
    # title, confirmation and dialog
    m.drawing("images/ShareTitle.png", 375, 667, [("frame", 0, 0, 375, 667, "2A3242FF", "2A3242FF", 0),
                                                 ("corner", "bl", "8090A8FF", "ShareTitle")])
    m.drawing("images/ロゴ.png", 375, 667, [("frame", 37, 60, 300, 140, "E8D8A0FF", "705020FF", 3),
                                          ("text", 45, 68, 284, 124, "302010FF", 0, "Osterlake")])
    for n in P.TITLE_BUTTONS:
        words, fill = TITLE_WORDS[n]
        button(m, "images/" + n, 240, 44, words, fill, 22)
    for n, (words, fill) in sorted(ICON_WORDS.items()):
        icon(m, "images/" + n, 48, fill, words=words)
    icon(m, "images/gear-48.png", 48, "C8CCD8FF", gear(24, 24, 17, "303640FF"))
    icon(m, "images/back_icon.png", 48, "D8D8E8FF", back_arrow(24, 24, 14, "202838FF"))
    icon(m, "images/closeicon.png", 48, "E8C8C8FF", cross(24, 24, 10, "402020FF"))
    m.image("images/Item/BlackShadow.png", 375, 667, bg="000000A0")
    panel(m, "images/MessageBox.png", 350, 150)
    panel(m, "images/caution.png", 300, 200, words="New game?\\nThe progress will be lost.", size=20)
    for n, words, fill in (("YES", "YES", "A0E0A0FF"), ("YES_color", "YES", "408040FF"), ("NO", "NO", "E0A0A0FF"),
                           ("NO_color", "NO", "904040FF")):
        button(m, "images/%s.png" % n, 100, 50, words, fill, 22)
    # options and recommended apps
    for n, words, fill in (("credit_", "Credits", "C0C0F0FF"), ("credit_2", "Credits", "4848A0FF"),
                           ("review", "Review", "C0F0C0FF"), ("review_2", "Review", "408040FF"),
                           ("twitter_", "Share", "C0E0F0FF"), ("twitter_2", "Share", "406890FF")):
        button(m, "images/%s.png" % n, 200, 60, words, fill, 24)
    m.drawing("images/Blind.png", 800, 1400, [("frame", 0, 0, 800, 1400, "101018FF", "101018FF", 0)])
    for i in range(1, 11):
        ph("images/app_icon_%d.png" % i, 64, 64, "app%d" % i)
    # field: the joystick's ring and knob let what stands behind them show
    m.drawing("images/Pad_Stick.png", 64, 64, [("ring", 32, 32, 30, 26, "303848A0"), ("disc", 32, 32, 26, "B8C4D860"),
                                              ("disc", 28, 36, 10, "E8F0FF50")])
    m.drawing("images/Pad_Button.png", 64, 64, [("disc", 32, 32, 30, "705010FF"), ("disc", 32, 32, 27, "F0C040FF"),
                                               ("text", 6, 18, 52, 28, "302000FF", 16, "TALK")])
    m.drawing("images/Pad_frame.png", 128, 128, [("ring", 64, 64, 63, 55, "E0E8F8A0"), ("ring", 64, 64, 56, 52, "20283080")])
    # The side story lists names across the header's lower edge and the floor below it: one fill
    # for both, the edge only a shade lighter.
    panel(m, "images/Frame_header.png", 375, 60, fill=HEADER, edge=HEADER_EDGE, thickness=1)
    panel(m, "images/menue_back.png", 375, 80, fill="283040FF")
    icon(m, "images/gear-32.png", 32, "C8CCD8FF", gear(16, 16, 11, "303640FF"))
    m.drawing("images/msgicon.png", 24, 24, [("tri", 4, 7, 20, 7, 12, 19, "F0F0F0FF")])
    for i in range(1, 12):
        door(m, "images/door%d.png" % i, *DOOR_SIZES["door%d.png" % i], "9A6A3AFF")
    icon(m, "images/お金_32.png", 32, "F0D040FF", [("ring", 16, 16, 11, 9, "A08010FF")], words="金")
    # An option's title is 575 wide at half scale, so it starts 143.75 left of its button's centre:
    # 600-wide buttons hold the whole title, and the text a player taps is the button. The box,
    # whose middle lies 30 right of the buttons' centre, is wide enough to hold them.
    panel(m, "images/ChoiceBox.png", 366, 300)
    m.drawing("images/black.png", 600, 60, [("frame", 0, 0, 600, 60, PANEL, "C8D4E8FF", 3)])
    m.drawing("images/blue.png", 600, 60, [("frame", 0, 0, 600, 60, "2040C0FF", "C8D4E8FF", 3)])
    for name in sorted(set(ITEM_NAMES.values())):
        ph("images/Item/%s.png" % name, 64, 64, name)
        ph("images/%s_gray.png" % name, 64, 64, name, "A0A0A0FF")
        ph("images/%s_blue.png" % name, 64, 64, name, "80A0F0FF")
    # tilesets: floor, wall, table top, shelf top, monitor desk, exit
    for mission in (1, 2):
        m.drawing("M%d/map/m%d_tiles.png" % (mission, mission), CELL * 6, CELL, tile_looks(mission))
    # sheets (credit frames stay clear of the options column: 40 high at 50 below the centre)
    for sheet, frames in P.sheet_frames().items():
        write(os.path.join(out, "charcter", sheet),
              m.sheet("charcter/" + sheet, frames, character_frame_w, FRAME_H, character_boxes))
    credit = [["credit_animation_%d.png" % i for i in r] for r in (range(0, 14), range(14, 27), range(27, 40))]
    for i, frames in enumerate(credit, 1):
        p = "images/Credit_Animation_png%d.plist" % i
        write(os.path.join(out, p), m.sheet(p, frames, 200, 40, lambda n: [
            (0, 0, 200, 40, colour(n, True), "credit " + n[len("credit_animation_"):-4])]))
    write(os.path.join(out, "images/kirakira.plist"), m.sheet(
        "images/kirakira.plist", ["kirakira%d.png" % i for i in range(3)], CELL, CELL,
        lambda n: [(0, 0, CELL, CELL, ("F8F080FF", "F0E0A0FF", "FFFFD0FF")[int(n[8])], "*" + n[8])]))
    write(os.path.join(out, "images/icon.plist"), m.sheet(
        "images/icon.plist", ["icon_%d.png" % i for i in range(8)], 24, 24,
        lambda n: [(0, 0, 24, 24, colour(n, True), n[5])]))


# ---------------------------------------------------------------- floors
ITEM_NAMES = {19: "Kyleの部屋で見つけたメモ", 20: "怪しいクスリ", 41: "ブツの一部1", 44: "ブツの一部3",
              45: "誰か宛ての手紙", 51: "ブツの一部2", 56: "気難しそうな心理学の本", 83: "Lewisのプロテイン",
              107: "怪しいクスリ1", 108: "怪しいクスリ2", 109: "怪しいクスリ3", 110: "怪しいクスリ4",
              111: "怪しいクスリ5", 119: "ピザ", 121: "女性用ハンドクリーム", 123: "怪しいプロテイン",
              124: "Sidの部屋で見つけたICレコーダー", 149: "お寿司", 127: "ハンバーガー",
              128: "Sidの部屋で見つけたメモ", 129: "大量のクスリ", 130: "肉まん"}

# Door pictures: the field places "door1.png" to "door4.png" 16 right of their object, the others 32.
DOOR_SIZES = {"door%d.png" % i: (32 if i <= 4 else 64, 64) for i in range(1, 12)}
DOOR_NARROW = ("door1.png", "door2.png", "door3.png", "door4.png")

GID_FLOOR, GID_WALL, GID_TABLE, GID_SHELF, GID_MONITOR, GID_EXIT = 1, 2, 3, 4, 5, 6

# Per floor: size, hero start area (c, r, w, h; r counted from the bottom row), exits
# (id, direction, c, r, w, h), entry points (id, c, r), tables (layer, c, r, w), doors
# (picture, c, r), items per mission (number, c, r). A door's (c, r) is where its centre lies; a
# half cell puts it between four cells, so that it covers a whole 2 x 2 start area.
LAYOUT = {
    "1Fα.tmx": dict(
        size=(40, 30), hero=(19, 10, 2, 2),
        exits=[(1031, "up", 2, 25, 2, 2), (10321, "down", 19, 2, 2, 2),
               (1029, "left", 2, 12, 2, 2), (1027, "null", 36, 3, 2, 2)],
        starts=[(10301, 5, 25), (10302, 19, 5), (10303, 5, 12)],
        tables=[("Order1", 10, 18, 4), ("Order2", 22, 18, 3)],
        doors=[("door5.png", 19.5, 10.5), ("door10.png", 5, 25), ("door2.png", 8, 6), ("door1.png", 30, 8)],
        items={1: [(19, 8, 15), (20, 9, 15)], 2: [(107, 8, 15), (108, 9, 15), (124, 16, 4)]}),
    "2F.tmx": dict(
        size=(40, 30), hero=(19, 12, 2, 2),
        exits=[(10301, "down", 19, 2, 2, 2)],
        starts=[(1031, 19, 5)],
        tables=[("Order1", 8, 20, 4), ("Order2", 26, 20, 4)],
        doors=[("door11.png", 19, 5), ("door3.png", 8, 8), ("door6.png", 30, 8), ("door7.png", 12, 24)],
        items={1: [(41, 8, 15), (44, 9, 15), (45, 30, 15)], 2: [(109, 8, 15), (110, 9, 15), (111, 30, 15)]}),
    "Ground.tmx": dict(
        size=(64, 40), hero=(20, 16, 2, 2),
        exits=[(10302, "up", 30, 35, 2, 2), (1026, "right", 60, 10, 2, 2), (1024, "left", 2, 10, 2, 2)],
        starts=[(10321, 30, 33), (10322, 58, 10), (10323, 5, 10), (10324, 10, 20), (1025, 12, 20)],
        tables=[("Order1", 8, 30, 4), ("Order2", 14, 30, 4)],
        doors=[("door8.png", 30, 33), ("door4.png", 25, 5), ("door9.png", 45, 5)],
        items={1: [(83, 8, 15), (56, 9, 15)], 2: [(119, 8, 15), (121, 9, 15), (123, 30, 15)]}),
    "Work_warehouse2.tmx": dict(
        size=(24, 18), hero=(11, 4, 2, 2),
        exits=[(10322, "left", 2, 8, 2, 2)],
        starts=[(1026, 5, 8)],
        tables=[("Order1", 8, 13, 4), ("Order2", 14, 13, 4)],
        doors=[], items={1: [(51, 18, 4)], 2: []}),
    "Juiler_room_C.tmx": dict(
        size=(12, 10), hero=(4, 5, 1, 1),
        exits=[(10303, "down", 5, 2, 2, 1)],
        starts=[(1029, 9, 3)],
        tables=[("Order1", 8, 7, 2)],
        doors=[], items={1: [], 2: []}),
    "Medical_office.tmx": dict(
        size=(24, 18), hero=(5, 10, 2, 2),
        exits=[(10324, "down", 11, 2, 2, 2)],
        starts=[(1027, 11, 5)],
        tables=[("Order1", 15, 13, 4)],
        doors=[], items={1: [], 2: [(149, 18, 4)]}),
    "Cell.tmx": dict(
        size=(20, 14), hero=(3, 4, 2, 2),
        exits=[(10323, "right", 16, 5, 2, 2)],
        starts=[(1024, 14, 5)],
        tables=[("Order1", 3, 10, 4), ("Order2", 9, 10, 3)],
        doors=[], items={1: [], 2: []}),
}

# The yard's patrol of John (map points, inclusive) and his start column.
JOHN_CIRCUIT = (1200, 850, 1711, 1009)
JOHN_CELLS = [(37, r) for r in range(27, 32)]  # centres x 1200, y 880 to 1008: on the circuit
# The small test floor: the NPC whose single start cell lies right of the hero's single start cell.
TEST_NPC_CELL = {"Juiler_room_C.tmx": (5, 5)}
MONITOR = {1: dict(room=(30, 21, 7, 8), desk=(32, 27, 3)), 2: dict(room=(31, 21, 7, 8), desk=(33, 27, 3))}


def hero_blocked(walls, x, y):
    """The field's wall test: a wall tile's point (its centre + (32, 32)) inside the hero's foot
    rectangle (x + 5, y - 5, 58, 70)."""
    for (c, r) in walls:
        wx, wy = c * CELL + CELL / 2 + 32, r * CELL + CELL / 2 + 32
        if x + 5 <= wx <= x + 63 and y - 5 <= wy <= y + 65:
            return True
    return False


class Floor:
    def __init__(self, mission, name):
        self.mission, self.name = mission, name
        L = LAYOUT[name]
        self.W, self.H = L["size"]
        self.type = {}
        self.bg = {}
        self.layers = {"Order1": {}, "Order2": {}}
        self.used = set()
        for c in range(self.W):
            for r in range(self.H):
                border = c in (0, self.W - 1) or r in (0, self.H - 1)
                self.type[(c, r)] = -1 if border else 1
                self.bg[(c, r)] = GID_WALL if border else GID_FLOOR
        self.L = L

    def centre(self, c, r):
        return (int(c * CELL) + CELL // 2, int(r * CELL) + CELL // 2)

    def reserve(self, c0, r0, w, h, margin=1):
        for c in range(c0 - margin, c0 + w + margin):
            for r in range(r0 - margin, r0 + h + margin):
                self.used.add((c, r))

    def walls(self):
        return sorted(k for k, v in self.type.items() if v == -1)

    def build(self):
        L, m = self.L, self.mission
        for layer, c0, r, w in L["tables"]:
            if layer not in P.order_layers(m, self.name):
                layer = "Order1"
            for c in range(c0, c0 + w):
                self.type[(c, r)] = -1
                self.layers[layer][(c, r)] = GID_TABLE if layer == "Order1" else GID_SHELF
            self.reserve(c0, r, w, 1)
        if self.name == "1Fα.tmx":
            mon = MONITOR[m]
            dc, dr, dw = mon["desk"]
            for c in range(dc, dc + dw):
                self.type[(c, dr)] = -1
                self.bg[(c, dr)] = GID_MONITOR
            self.reserve(*mon["room"], margin=0)
        for (_id, _d, c0, r0, w, h) in L["exits"]:
            for c in range(c0, c0 + w):
                for r in range(r0, r0 + h):
                    self.bg[(c, r)] = GID_EXIT
            self.reserve(c0, r0, w, h, margin=2)
        for (_id, c, r) in L["starts"]:
            self.reserve(c, r, 1, 1)
        hc, hr, hw, hh = L["hero"]
        for c in range(hc, hc + hw):
            for r in range(hr, hr + hh):
                self.type[(c, r)] = 1000
        self.reserve(hc, hr, hw, hh)
        for (_p, c, r) in L["doors"]:
            self.reserve(int(c), int(r), math.ceil(c) - int(c) + 1, math.ceil(r) - int(r) + 1, margin=0)
        for (_n, c, r) in L["items"][m]:
            self.reserve(c, r, 1, 1, margin=0)
        codes = P.floor_codes(m, self.name)
        if self.name == "Ground.tmx":
            x0, y0, x1, y1 = JOHN_CIRCUIT
            self.reserve(x0 // CELL, y0 // CELL, x1 // CELL - x0 // CELL + 1, y1 // CELL - y0 // CELL + 1)
            john = P.NPCS[m][[n for n, _ in P.NPCS[m]].index("John")][1]
            for cell in JOHN_CELLS:
                self.type[cell] = john
            codes = [k for k in codes if k != john]
        if self.name in TEST_NPC_CELL and codes:
            self.type[TEST_NPC_CELL[self.name]] = codes[0]
            self.reserve(*TEST_NPC_CELL[self.name], 1, 1)
            codes = codes[1:]
        for code in sorted(set(codes), key=codes.index):
            w, h = (3, 2) if str(code)[0] == "1" else (1, 1)
            self.place_area(code, w, h)
        self.verify()

    def place_area(self, code, w, h):
        """Puts a start area as near the hero's start as the free floor allows, keeping a gap of
        two cells (one where the floor is crowded) to everything placed before."""
        hc, hr, hw, hh = self.L["hero"]
        cx, cy = hc + hw / 2.0, hr + hh / 2.0
        spots = sorted(((c + w / 2.0 - cx) ** 2 + (r + h / 2.0 - cy) ** 2, r, c)
                       for r in range(1, self.H - h) for c in range(1, self.W - w))
        for gap in (2, 1):
            for _, r, c in spots:
                area = [(c + i, r + j) for i in range(w) for j in range(h)]
                around = [(c + i, r + j) for i in range(-gap, w + gap) for j in range(-gap, h + gap)]
                if all(self.type[a] == 1 for a in area) and not any(a in self.used for a in around):
                    for a in area:
                        self.type[a] = code
                    self.reserve(c, r, w, h)
                    return
        raise SystemExit("no room for start area %d on M%d %s" % (code, self.mission, self.name))

    def verify(self):
        walls = self.walls()
        hc, hr, hw, hh = self.L["hero"]
        for c in range(hc, hc + hw):
            for r in range(hr, hr + hh):
                assert not hero_blocked(walls, *self.centre(c, r)), (self.name, "hero cell", c, r)
        for (i, c, r) in self.L["starts"]:
            assert self.type[(c, r)] != -1 and not hero_blocked(walls, *self.centre(c, r)), (self.name, i)
        assert self.W * self.H <= 10000

    # --- geometry for tests, in map points (origin lower left, y up)
    def manifest(self):
        L, m = self.L, self.mission

        def centres(code):
            return [list(self.centre(c, r)) for (c, r) in sorted(self.type) if self.type[(c, r)] == code]

        out = {
            "cell": [CELL, CELL], "grid": [self.W, self.H], "start": centres(1000),
            "npcs": {str(code): centres(code) for code in P.floor_codes(m, self.name)},
            "exits": [{"id": i, "rect": [c * CELL, r * CELL, w * CELL, h * CELL], "direction": d,
                       "to": P.EXIT_TABLE[i]} for (i, d, c, r, w, h) in L["exits"]],
            "walls": [list(cell) for cell in self.walls()],
            "entries": [{"id": i, "point": list(self.centre(c, r))} for (i, c, r) in L["starts"]],
            "doors": [], "items": [],
        }
        if self.name in P.DOOR_FLOORS:
            for (pic, c, r) in L["doors"]:
                (cx, cy), (w, h) = self.centre(c, r), DOOR_SIZES[pic]
                out["doors"].append({"picture": pic, "rect": [cx - w // 2, cy - h // 2, w, h]})
        for (n, c, r) in L["items"][m]:
            out["items"].append({"no": n, "name": ITEM_NAMES[n], "rect": [c * CELL, r * CELL, CELL, CELL]})
        if self.name == "1Fα.tmx":
            rc, rr, rw, rh = MONITOR[m]["room"]
            dc, dr, dw = MONITOR[m]["desk"]
            out["monitor"] = [dc * CELL, dr * CELL, dw * CELL, CELL]
            out["room"] = [rc * CELL, rr * CELL, rw * CELL, rh * CELL]
        return out

    # --- TMX
    def tmx(self):
        W, H, m = self.W, self.H, self.mission
        hpx = H * CELL
        nid = [0]

        def oid():
            nid[0] += 1
            return nid[0]

        def csv(cells):
            rows = []
            for rt in range(H):
                r = H - 1 - rt
                rows.append(",".join(str(cells.get((c, r), 0)) for c in range(W)))
            return ",\n".join(rows)

        def layer(lid, name, cells, visible=True):
            vis = "" if visible else ' visible="0"'
            return ('  <layer id="%d" name="%s" width="%d" height="%d"%s>\n   <data encoding="csv">\n%s\n</data>\n  </layer>'
                    % (lid, name, W, H, vis, csv(cells)))

        def props(items):
            out = []
            for k, t, v in items:
                ty = ' type="%s"' % t if t != "string" else ""
                out.append('     <property name="%s"%s value="%s"/>' % (k, ty, xml_escape(str(v))))
            return "    <properties>\n" + "\n".join(out) + "\n    </properties>\n"

        def rect_obj(x, y_ll, w, h, properties=(), name=None, point=False):
            nm = ' name="%s"' % name if name else ""
            if point:
                head = '   <object id="%d"%s x="%d" y="%d">\n' % (oid(), nm, x, hpx - y_ll)
                tail = "    <point/>\n   </object>"
            else:
                head = ('   <object id="%d"%s x="%d" y="%d" width="%d" height="%d">\n'
                        % (oid(), nm, x, hpx - y_ll - h, w, h))
                tail = "   </object>"
            return head + (props(properties) if properties else "") + tail

        groups = []
        objs = []
        for rt in range(H):
            r = H - 1 - rt
            for c in range(W):
                objs.append(rect_obj(c * CELL, r * CELL, CELL, CELL, [("objectid", "int", self.type[(c, r)])]))
        groups.append(("Object", objs))
        groups.append(("Exitpoints", [
            rect_obj(c * CELL, r * CELL, w * CELL, h * CELL, [("Direction", "string", d), ("FileName", "int", i)])
            for (i, d, c, r, w, h) in self.L["exits"]]))
        groups.append(("Startpoint", [
            rect_obj(*self.centre(c, r), 0, 0, [("Startpoint", "int", i)], point=True)
            for (i, c, r) in self.L["starts"]]))
        if self.name in P.DOOR_FLOORS:
            flags = []
            for (pic, c, r) in self.L["doors"]:
                cx, cy = self.centre(c, r)
                off = 16 if pic in DOOR_NARROW else 32
                flags.append(rect_obj(cx - off, cy - 48, CELL, CELL, [("OpenGateName", "string", pic)]))
            groups.append(("Flag", flags))
        groups.append(("Itemtile", [
            rect_obj(c * CELL, r * CELL, CELL, CELL, [("ItemName", "string", ITEM_NAMES[n]), ("ItemNo", "int", n)])
            for (n, c, r) in self.L["items"][m]]))
        if self.name == "1Fα.tmx":
            mon = MONITOR[m]
            rc, rr, rw, rh = mon["room"]
            dc, dr, dw = mon["desk"]
            groups.append(("Monitor", [
                rect_obj(dc * CELL, dr * CELL, dw * CELL, CELL, name="Monitor"),
                rect_obj(rc * CELL, rr * CELL, rw * CELL, rh * CELL, name="Room")]))

        layers = [layer(1, "Background", self.bg)]
        lid = 2
        for name in P.order_layers(m, self.name):
            layers.append(layer(lid, name, self.layers[name]))
            lid += 1
        layers.append(layer(lid, "Wall", {k: GID_WALL for k in self.walls()}, visible=False))
        lid += 1
        gtext = []
        for gname, objects in groups:
            gtext.append('  <objectgroup id="%d" name="%s">\n%s\n  </objectgroup>'
                         % (lid, gname, "\n".join(objects)) if objects else
                         '  <objectgroup id="%d" name="%s"/>' % (lid, gname))
            lid += 1
        head = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
                'tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="%d" nextobjectid="%d">\n'
                ' <tileset firstgid="1" name="stand-in" tilewidth="%d" tileheight="%d" tilecount="6" columns="6">\n'
                '  <image source="m%d_tiles.png" width="%d" height="%d"/>\n'
                ' </tileset>\n' % (W, H, CELL, CELL, lid, nid[0] + 1, CELL, CELL, m, 6 * CELL, CELL))
        return head + "\n".join(layers + gtext) + "\n</map>\n"


# ---------------------------------------------------------------- dialogue
CHAR_NAMES = ["", "Mike", "Brian", "Marco", "Chris", "Tom", "Lewis", "Jack", "Edy", "Bart", "Kenny",
              "George", "Ray", "Gary", "Kyle", "Leroy", "Liam", "John", "Adam", "Sid", "Michael",
              "Peter", "Roman", "Simon", "Clark", "Danny", "Edgar", "Gordon", "Lee", "Jonas", "Tony",
              "Max", "Chan", "Jude", "Sammy", "Sandy", "Raphael", "Samuel", "Mick", "Robin", "Spencer",
              "Jesse"] + ["Mob" + ch for ch in "ABCDEFGHIJKLMNOPQRS"] + ["Clock"]


def rng(a, b):
    return list(range(a, b + 1))


def expand(groups):
    lines = {}
    for chars, nos in groups:
        for c in chars:
            lines.setdefault(c, [])
            lines[c] += [n for n in nos if n not in lines[c]]
    return {c: sorted(v) for c, v in lines.items()}


LINES1 = expand([
    ([1], [1, 2, 3, 4]), ([2, 3, 5], rng(1, 6)), ([4, 10], [1, 2]),
    ([6, 7, 8, 11, 12, 13, 16, 17, 18] + rng(20, 23) + rng(25, 28) + [33] + rng(37, 40), [1, 2]),
    ([9], rng(1, 6) + [83]), ([14], [1, 2, 5, 20]), ([15], rng(1, 9)), ([19], [1, 2, 5, 6, 7, 19]),
    ([24], rng(1, 7) + [9, 10]), ([29], [1, 2, 3]), ([30], rng(1, 5) + [41]),
    ([31], [1, 2, 3] + rng(6, 11)), ([32], [1, 2, 3]), ([34], rng(1, 5) + [44]),
    ([35], [1, 2, 3, 4, 6, 7, 8, 45]), ([36], [1, 2, 3, 51]), ([41], [1, 2, 4, 5, 56]),
    (rng(42, 60), [1]),
])
LINES2 = expand([
    ([1], [1, 2]), ([2], [1, 2, 7, 130]), ([3], [1, 2]), ([4], [1]), ([5], rng(1, 11)),
    ([6], [1, 2, 108]), ([7], [1, 2, 107]), ([16], [1, 2, 109]), ([17], [1, 2, 110]), ([18], [1, 2, 111]),
    ([8], [1, 2, 3]), ([9], [1, 2, 4, 5, 9, 123]), ([10, 13, 24, 26, 35, 36, 37, 40], [1, 2]),
    ([11], [1, 2, 3, 127]), ([12], rng(1, 4)), ([14], [1, 2, 4, 5, 7, 8]), ([15], [1, 2, 3, 5, 6, 7]),
    ([19], rng(1, 6)), ([20, 25, 30, 38, 41], [1, 2, 3]), ([21], [1, 2, 5]), ([22], [2, 3, 121]),
    ([23], rng(1, 5)), ([27], [1, 2, 3, 5, 6]), ([28], [1, 2, 3]), ([29], [1, 2, 128]), ([31], rng(1, 7)),
    ([32], rng(1, 5) + [129, 2, 6, 124]), ([33], [1, 2, 4, 5, 6, 8, 23, 27]), ([34], [1, 2, 3, 4, 8, 121]),
    ([39], [1, 2, 3, 4, 9, 119, 120]), ([61], [1]), (rng(42, 60), [1]),
])

# Choice blocks: (character, line, category, [(result line, caption, money)]).
CHOICES1 = [
    (2, 2, 0, [(3, "正直に話す", 0), (4, "ごまかす", 0), (5, "黙っている", 0)]),
    (3, 2, 1, [(5, "協力する", 0), (6, "断る", 0)]),
    # Tom, alone beside the hero's start in his room: free, affordable, too dear, and a result
    # with no line (an empty talk)
    (5, 2, 2, [(3, "頼みを聞く", 0), (4, "100円渡す", 100), (5, "1000円渡す", 1000), (6, "聞かない", 0),
               (7, "黙っている", 0)]),
    (9, 3, 3, [(83, "プロテインを探す", 0)]),
    (15, 2, 4, [(3, "はい", 0), (6, "いいえ", 0)]),
    (19, 2, 0, [(19, "メモを探す", 0)]),
    (24, 2, 1, [(4, "引き受ける", 0), (7, "やめておく", 0)]),
    (30, 2, 2, [(41, "部品を探す", 0), (5, "知らない", 0)]),
    (31, 3, 3, [(6, "答えA", 0), (7, "答えB", 0), (9, "答えC", 0)]),
    (34, 4, 4, [(3, "あとで", 0), (44, "部品を探す", 0)]),
    (35, 8, 0, [(4, "読まない", 0), (45, "手紙を受け取る", 0), (6, "断る", 0)]),
    (41, 2, 1, [(56, "本を探す", 0)]),
    # priced (more than the starting money) and free; the third row has another category
    (29, 2, 1, [(3, "500円払う", 500), (4, "払わない", 0), (3, "別の分類の選択肢", 0, 2)]),
]
CHOICES2 = [
    (5, 2, 0, [(4, "渡す", 0), (10, "渡さない", 0)]),
    (5, 3, 1, [(5, "話す", 0), (11, "話さない", 0)]),
    (9, 2, 2, [(123, "プロテインを探す", 0)]),
    (12, 2, 3, [(3, "聞く", 0), (4, "100円払う", 100)]),
    (14, 2, 4, [(5, "信じる", 0)]),
    (15, 2, 0, [(3, "手伝う", 0)]),
    (19, 2, 1, [(4, "調べる", 0)]),
    (23, 2, 2, [(4, "賛成", 0), (5, "反対", 0)]),
    (27, 2, 3, [(3, "聞く", 0)]),
    (31, 2, 4, [(4, "答えない", 0), (5, "800円払う", 800)]),
    (32, 2, 0, [(4, "やめておく", 0), (129, "クスリを買う", 1000)]),
    (34, 3, 1, [(121, "ハンドクリームを探す", 0)]),
    (33, 2, 2, [(23, "クスリを売る", 300), (27, "クスリを売る（別）", 300), (4, "売らない", 0)]),
    (33, 5, 3, [(8, "話を聞く", 0)]),
    (39, 4, 4, [(120, "時計を調べる", 0)]),
]


def serif_text(m, c, s):
    name = CHAR_NAMES[c]
    if m == 1 and c == 1 and s == 1:  # tutorial: longer than one page
        return "\\n".join(["ようこそ、新人看守くん。", "ここは仮の刑務所だ。", "スティックで歩ける。",
                           "囚人に近づいて話しかけよう。", "話は何ページも続くことがある。", "では始めよう！"])
    if m == 1 and c == 1 and s == 2:
        return "まずは歩いてみよう。"
    if c == 5 and s == 1:  # Tom's first words take two pages; his next line takes one
        return "\\n".join(["Tom：「新入りの看守か。」", "「この部屋は狭いだろう。」", "「俺はここから出られない。」",
                           "「話し相手もいない。」", "「また来てくれ。」", "（仮の台詞 M%d-5-1）" % m])
    item = ITEM_NAMES.get(s)
    if item and (m == 1) == (s < 100):
        return "%s：「《%s》のことを知っているか？」\\n（仮の台詞 M%d-%d-%d）" % (name, item, m, c, s)
    text = "%s：「仮の台詞です。」（M%d-%d-%d）" % (name, m, c, s)
    if s % 3 == 0:
        text += "\\n「続きの行です。」"
    return text


PAGING_FIXTURES = [
    (901, "一行だけ"), (902, "一行目\\n二行目"), (903, "一行目\\n二行目\\n三行目"),
    (904, "一行目\\n二行目\\n三行目\\n四行目"), (905, "一行目\\n二行目\\n三行目\\n四行目\\n五行目"),
    (909, "\\n".join("%d行目" % i for i in range(1, 10))),
    (910, "一行目$\\n二行目"), (911, "一行目\\n二行目$消える\\n三行目"), (912, "$一行目\\n二行目"),
    (913, "一行目\\n$二行目\\n三行目"), (914, "一行目\\n最後の行$"), (915, ""),
    (916, "重複の最初"), (916, "重複の二番目"),
]


def serif_plist():
    root = {}
    for m, lines in ((1, LINES1), (2, LINES2)):
        arr = []
        for c in sorted(lines):
            for s in lines[c]:
                arr.append({"CharID": c, "SerifNo": s, "Serif": textfit.fit(serif_text(m, c, s), FONT, BOXES["talk"])})
            if m == 1 and c == 1:
                arr += [{"CharID": 1, "SerifNo": s, "Serif": t} for s, t in PAGING_FIXTURES]
            if m == 2 and c == 1:
                arr += [{"CharID": 1, "SerifNo": 100, "Serif": "Mike：「手に入れたか。」"},
                        {"CharID": 1, "SerifNo": 200, "Serif": "Mike：「お金が足りないぞ。」"}]
        root["Mission%d" % m] = arr
    return plist(root)


def choice_csv(blocks):
    rows = ["charID,SerifNo,CategoryNo,ChoiceNo,ChoiceMsg,Serif,Money"]
    for c, s, cat, options in blocks:
        rows.append("%d,%d,%d,,%sへの質問（%d）,," % (c, s, cat, CHAR_NAMES[c], s))
        for slot, opt in enumerate(options, 1):
            line, caption, money = opt[:3]
            ocat = opt[3] if len(opt) > 3 else cat
            rows.append("%d,%d,%d,%d,%s,選択%d,%d" % (c, line, ocat, slot, caption, slot, money))
        rows.append("0,0,0,,,区切り,")
    rows.append("9999,,,,,,")
    text = "\n".join(rows) + "\n"
    assert "\r" not in text
    return text


def icon_random():
    icons = []
    for i in range(1, 11):
        os_name = "null" if i == 4 else ("" if i == 6 else "iOS/Android")
        icons.append({"Title": "おすすめ%d" % i, "Icon_Name": "app_icon_%d.png" % i, "OS": os_name,
                      "URL": "https://example.invalid/app%d" % i})
    return plist({"Icon": icons})


# ---------------------------------------------------------------- sounds
def tone_wav(path, notes, seconds_per_note, rate=22050):
    frames = bytearray()
    for f in notes:
        n = int(rate * seconds_per_note)
        for i in range(n):
            env = min(1.0, i / 200.0, (n - i) / 400.0)
            v = int(9000 * env * math.sin(2 * math.pi * f * i / rate))
            frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def sounds(out, lame):
    with tempfile.TemporaryDirectory() as tmp:
        jobs = []
        for i, n in enumerate(P.EFFECTS):
            jobs.append(("SE", n, [440.0 * 2 ** (i / 6.0)], 0.2))
        for i, n in enumerate(P.MUSIC):
            base = 220.0 * 2 ** (i / 4.0)
            jobs.append(("BGM", n, [base, base * 1.25, base * 1.5, base * 1.25], 0.5))
        for k, (folder, name, notes, sec) in enumerate(jobs):
            wav = os.path.join(tmp, "%d.wav" % k)
            tone_wav(wav, notes, sec)
            dst = os.path.join(out, folder, name)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            subprocess.run([lame, "--quiet", "-b", "64", "--noreplaygain", wav, dst], check=True)


# ---------------------------------------------------------------- main
def make_movie(ffmpeg, font, path, name):
    """A short H.264 + AAC movie: a moving test picture with the file's name, and a tone.
    Single-threaded with bit-exact flags, so the same inputs give the same bytes."""
    seconds = P.MOVIE_SECONDS
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        label = os.path.join(tmp, "label.txt")
        with open(label, "w", encoding="utf-8") as f:
            f.write(name)
        video = ("testsrc2=size=%dx%d:rate=30:duration=%s,drawtext=fontfile=%s:textfile=%s:fontsize=14:"
                 "fontcolor=white:box=1:boxcolor=black@0.8:x=(w-text_w)/2:y=(h-text_h)/2"
                 % (P.MOVIE_SIZE[0], P.MOVIE_SIZE[1], seconds, font, label))
        tone = "sine=frequency=%d:sample_rate=44100:duration=%s" % (220 + zlib.crc32(name.encode()) % 440, seconds)
        subprocess.run([ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", video,
                        "-f", "lavfi", "-i", tone, "-c:v", "libx264", "-preset", "veryfast", "-threads", "1",
                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "48k", "-ac", "1",
                        "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
                        "-map_metadata", "-1", path], check=True)


def extension_modules(prefix):
    import importlib
    here = os.path.dirname(os.path.abspath(__file__))
    names = sorted(f[:-3] for f in os.listdir(here) if f.startswith(prefix) and f.endswith(".py"))
    return [importlib.import_module(n) for n in names]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--font", required=True)
    ap.add_argument("--licence", required=True)
    ap.add_argument("--lame", default="lame")
    ap.add_argument("--ffmpeg", default="ffmpeg")
    ap.add_argument("--label-font", required=True)
    a = ap.parse_args()
    global FONT
    FONT = textfit.Font(a.font)
    out = a.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    for d in P.SEARCH_PATHS:
        os.makedirs(os.path.join(out, d), exist_ok=True)

    m = Manifest()
    pictures(m, out)
    global BOXES
    BOXES = textfit.boxes(m.size("images/MessageBox.png")[0], textfit.SCREEN_W)
    geometry = {}
    for mission in (1, 2):
        for name in P.FLOORS:
            f = Floor(mission, name)
            f.build()
            rel = "M%d/map/%s" % (mission, name)
            write(os.path.join(out, rel), f.tmx())
            geometry[rel] = f.manifest()
    write(os.path.join(out, P.GEOMETRY_FILE), json.dumps(geometry, sort_keys=True, indent=1, ensure_ascii=False) + "\n")
    write(os.path.join(out, "images/Serif.plist"), serif_plist())
    write(os.path.join(out, "images/M1_選択肢.csv"), choice_csv(CHOICES1))
    write(os.path.join(out, "images/M2_選択肢.csv"), choice_csv(CHOICES2))
    write(os.path.join(out, "images/Icon_Random.plist"), icon_random())
    for movie, folder in sorted(P.MOVIES.items()):
        make_movie(a.ffmpeg, a.label_font, os.path.join(out, folder, movie), movie)
    shutil.copyfile(a.font, os.path.join(out, "fonts/PixelMplus10-Regular.ttf"))
    shutil.copyfile(a.licence, os.path.join(out, "fonts/PixelMplus10-Regular.LICENSE.txt"))
    sounds(out, a.lame)
    # Each area of the game adds its own content in a module of its own (pack_<area>.py with
    # build(manifest, out, helpers)), run in name order after the shared content above.
    for mod in extension_modules("pack_"):
        mod.build(m, out, sys.modules[__name__])
    os.makedirs(os.path.dirname(os.path.abspath(a.manifest)), exist_ok=True)
    with open(a.manifest, "w", encoding="utf-8", newline="\n") as f:
        f.write(m.text())


if __name__ == "__main__":
    main()
