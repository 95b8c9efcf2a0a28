"""Rules for the field panels' content: prisoner memo tables, item pictures, portraits, request
pictures, small maps and the picture sizes the panels' layout relies on. (The memo tables' LF
rules are the shared CSV rules.)"""
import html
import os
import re
import xml.etree.ElementTree as ET

import packdata as P
import pack_panels as PP


def resolve(ch, rel):
    """Where the game finds a picture name: the resource root first, then each search path."""
    for base in [""] + P.SEARCH_PATHS:
        p = os.path.join(base, rel) if base else rel
        if os.path.isfile(ch.path(p)):
            return p
    return None


def num(cell):
    cell = cell.lstrip()
    sign, digits = 1, ""
    if cell[:1] in "+-":
        sign, cell = (-1 if cell[0] == "-" else 1), cell[1:]
    for c in cell:
        if not c.isdigit():
            break
        digits += c
    return sign * int(digits) if digits else 0


def check_memo_table(ch, rel):
    try:
        text = ch.read_text(rel)
    except (OSError, UnicodeDecodeError):
        return set()  # the folder and CSV rules report it
    lines = text.split("\n")[:-1]
    if not lines:
        ch.fail("memo-table", "%s has no header" % rel)
        return set()
    header = lines[0].split(",")
    missing = [c for c in PP.MEMO_COLUMNS if c not in header]
    if missing:
        ch.fail("memo-table", "%s lacks the columns %s" % (rel, ", ".join(missing)))
        return set()
    chars = set()
    for i, line in enumerate(lines[1:], 2):
        cells = line.split(",")
        if len(cells) < len(header):
            # a short row lacks columns: a fatal data error in play
            ch.fail("memo-table", "%s line %d has %d cells, the header %d" % (rel, i, len(cells), len(header)))
            continue
        row = dict(zip(header, cells))
        if num(row["SerifNo"]) == 0:
            ch.fail("memo-table", "%s line %d: SerifNo is 0 or empty" % (rel, i))
        if row["MEMO"].replace("/", "") == "":
            ch.fail("memo-table", "%s line %d: MEMO has no text" % (rel, i))
        chars.add(num(row["charID"]))
    return chars


def check_memo_tables(ch):
    culprits = {"Memo1/M1_囚人メモ.csv": [29], "Memo2/M2_囚人メモ.csv": [14, 15, 28]}
    for rel, needed in sorted(culprits.items()):
        if not os.path.isfile(ch.path(rel)):
            continue  # reported by the folder rule
        chars = check_memo_table(ch, rel)
        for c in needed:
            if chars and c not in chars:
                ch.fail("memo-table", "%s has no row for prisoner %d" % (rel, c))


ITEM_NAME = re.compile(r'<property name="ItemName" value="([^"]*)"')


def floor_item_names(ch):
    # A text scan: the floors are large and only their item names matter here.
    names = set()
    for m in (1, 2):
        folder = ch.path("M%d/map" % m)
        if not os.path.isdir(folder):
            continue
        for fn in sorted(os.listdir(folder)):
            if fn.endswith(".tmx"):
                with open(os.path.join(folder, fn), encoding="utf-8") as f:
                    names.update(html.unescape(v) for v in ITEM_NAME.findall(f.read()))
    return names


def check_item_pictures(ch):
    for name in sorted(floor_item_names(ch) | set(PP.TRADED_ITEMS)):
        if not name or "/" in name:
            ch.fail("item-pictures", "item name %r cannot name a picture" % name)
            continue
        for rel in ("Item/%s.png" % name, "%s_gray.png" % name, "%s_blue.png" % name):
            if resolve(ch, rel) is None:
                ch.fail("item-pictures", "%s is missing" % rel)


def check_portraits(ch):
    for name in sorted(PP.MEMO_NAMES.values()):
        for rel in ("Memo1/%s.png" % name, "MEMO_RedFrame/%s.png" % name, "Memo2/%s.png" % name):
            if resolve(ch, rel) is None:
                ch.fail("memo-portraits", "%s is missing" % rel)
    for mission, givers in sorted(PP.GIVERS.items()):
        for giver in givers:
            rel = "Mission/M%d/%s_request.png" % (mission, giver)
            if resolve(ch, rel) is None:
                ch.fail("request-pictures", "%s is missing" % rel)


def check_sizes(ch):
    def size(name):
        rel = resolve(ch, name)
        return ch.png_size(rel) if rel else None

    for name in ("memo_background.png", "Item/BlackShadow.png", "Mission_BackGround.png", "item_BlackLayer.png"):
        s = size(name)
        if s != (375, 667):
            ch.fail("panel-sizes", "%s must be exactly 375x667 (is %s)" % (name, s))
    # icons 69 points apart along the bottom must not overlap
    for name in ("Item.png", "map.png", "mission.png", "memo.png"):
        s = size(name)
        if s is None or s[0] > 68 or s[1] > 68:
            ch.fail("panel-sizes", "icon %s must be at most 68x68 (is %s)" % (name, s))
    close, back = size("closeicon.png"), size("back_icon.png")
    if close is None or close != back:
        ch.fail("panel-sizes", "closeicon.png %s and back_icon.png %s must be the same size" % (close, back))


def plan_data(root):
    data = root.find("layer/data")
    return [int(v) for v in data.text.replace("\n", "").split(",") if v.strip()] if data is not None else []


def check_plan_tiles(ch, small, rel, root):
    """The small map is scaled down smoothly, so each tile samples a pixel beyond its edge: that
    pixel must be the tile's own colour, or every tile shows a seam of its neighbour's."""
    import pixels as px
    ts = root.find("tileset")
    if ts is None or ts.find("image") is None:
        return
    tw, th = int(ts.get("tilewidth", 0)), int(ts.get("tileheight", 0))
    margin, spacing = int(ts.get("margin", 0)), int(ts.get("spacing", 0))
    img = px.rgba_rows(os.path.join(os.path.dirname(ch.path(rel)), ts.find("image").get("source", "")))
    if img is None or tw <= 0 or th <= 0:
        ch.fail("small-maps", "%s: its tileset picture is not a readable RGBA PNG" % small)
        return
    w, h, rows = img
    if margin < 1 or spacing < 2:
        ch.fail("small-maps", "%s: its tiles have no rim of their own (margin %d, spacing %d): smooth "
                "scaling draws a grid of their neighbours' colours" % (small, margin, spacing))
        return

    def pixel(x, y):
        return bytes(rows[y][x * 4:x * 4 + 4])
    columns = (w - 2 * margin + spacing) // (tw + spacing)
    for i in sorted(set(plan_data(root)) - {0}):
        x0 = margin + (i - 1) % columns * (tw + spacing)
        y0 = margin + (i - 1) // columns * (th + spacing)
        if y0 + th + 1 > h:
            continue  # the engine's tileset reader names tiles past the picture
        edge = [(x, y0) for x in range(x0, x0 + tw)] + [(x, y0 + th - 1) for x in range(x0, x0 + tw)] + \
               [(x0, y) for y in range(y0, y0 + th)] + [(x0 + tw - 1, y) for y in range(y0, y0 + th)]
        for (x, y) in edge:
            out_x = x - 1 if x == x0 else (x + 1 if x == x0 + tw - 1 else x)
            out_y = y - 1 if y == y0 else (y + 1 if y == y0 + th - 1 else y)
            if pixel(out_x, out_y) != pixel(x, y):
                ch.fail("small-maps", "%s: tile %d's rim at (%d, %d) is not its edge's colour: smooth "
                        "scaling draws a seam" % (small, i, out_x, out_y))
                break


def check_plan_exits(ch, small, root, floor_rel):
    """A player reads the exits off the plan: the cells of the floor's exits carry a tile no other
    cell does."""
    froot = ET.parse(ch.path(floor_rel)).getroot()
    cw, chh = int(froot.get("tilewidth")), int(froot.get("tileheight"))
    fw, fh = int(froot.get("width")), int(froot.get("height"))
    plan = plan_data(root)
    if len(plan) != fw * fh:
        return  # the size rule below names it
    exits = set()
    for g in froot.iter("objectgroup"):
        if g.get("name") != "Exitpoints":
            continue
        for o in g.iter("object"):
            x, y, w, h = (int(float(o.get(k, 0))) for k in ("x", "y", "width", "height"))
            exits |= {(r * fw + c) for c in range(x // cw, (x + w) // cw) for r in range(y // chh, (y + h) // chh)}
    others = {plan[i] for i in range(len(plan)) if i not in exits}
    shown = {plan[i] for i in exits}
    if not exits or shown & others:
        ch.fail("small-maps", "%s does not tell its floor's exits from the rest of the plan" % small)


def check_small_maps(ch):
    for small, floor in PP.SMALL_MAPS:
        rel = resolve(ch, small)
        if rel is None:
            ch.fail("small-maps", "%s is missing" % small)
            continue
        try:
            root = ET.parse(ch.path(rel)).getroot()
        except ET.ParseError as e:
            ch.fail("small-maps", "%s does not parse: %s" % (small, e))
            continue
        layers = [l.get("name") for l in root.iter("layer")]
        if layers != ["background"]:
            ch.fail("small-maps", "%s must have the one tile layer background (has %s)" % (small, layers))
        groups = [g for g in root.iter("objectgroup") if g.get("name") == "Object"]
        if not groups:
            ch.fail("small-maps", "%s has no object group Object" % small)
            continue
        for ts in root.iter("image"):
            if not os.path.isfile(os.path.join(os.path.dirname(ch.path(rel)), ts.get("source", ""))):
                ch.fail("small-maps", "%s: tileset picture %s is missing" % (small, ts.get("source")))
        check_plan_tiles(ch, small, rel, root)
        floor_rel = "M1/map/" + floor
        if os.path.isfile(ch.path(floor_rel)):
            check_plan_exits(ch, small, root, floor_rel)
            with open(ch.path(floor_rel), encoding="utf-8") as fh:
                head = fh.read(4096)
            f = ET.fromstring(head[:head.index("<tileset")] + "</map>")

            def points(r):
                return int(r.get("width")) * int(r.get("tilewidth")), int(r.get("height")) * int(r.get("tileheight"))
            if points(root) != points(f):
                ch.fail("small-maps", "%s is %s points, its floor %s %s" % (small, points(root), floor, points(f)))
        places = {}
        for o in groups[0].iter("object"):
            for p in o.iter("property"):
                if p.get("name") == "FileName":
                    places.setdefault(p.get("value"), (o.get("x"), o.get("y")))
        if small == "S_map_ground.tmx":
            want = [r for (r, _, _) in PP.GROUND_ROOMS]
            for room in want:
                if room not in places:
                    ch.fail("small-maps", "%s marks no place for %s" % (small, room))
            spots = [places[r] for r in want if r in places]
            if len(set(spots)) != len(spots):
                ch.fail("small-maps", "%s: the rooms' places are not distinct" % small)
        elif floor in places:
            ch.fail("small-maps", "%s names its own floor %s, so the marker would not follow the hero"
                    % (small, floor))


def check(ch):
    check_memo_tables(ch)
    check_item_pictures(ch)
    check_portraits(ch)
    check_sizes(ch)
    check_small_maps(ch)
