"""Content of the field panels: panel pictures, item pictures for every item the floors and
tables name, mission request pictures, the small maps of the mini map, memo portraits and the
prisoner memo tables."""
import os
import xml.etree.ElementTree as ET

# The 35 memo characters by character number.
MEMO_NAMES = {7: "Jack", 8: "Edy", 9: "Bart", 10: "Kenny", 11: "George", 12: "Ray", 13: "Gary", 14: "Kyle",
              15: "Leroy", 16: "Liam", 17: "John", 18: "Adam", 19: "Sid", 20: "Michael", 21: "Peter",
              22: "Roman", 23: "Simon", 24: "Clark", 25: "Danny", 26: "Edgar", 27: "Gordon", 28: "Lee",
              29: "Jonas", 30: "Tony", 31: "Max", 32: "Chan", 33: "Jude", 34: "Sammy", 35: "Sandy",
              36: "Raphael", 37: "Samuel", 38: "Mick", 39: "Robin", 40: "Spencer", 41: "Jesse"}

# Items the judgement and the choice box hand out or take (they name them in code), besides
# those lying on the floors.
TRADED_ITEMS = ["気難しそうな心理学の本", "怪しいクスリ1", "怪しいクスリ2", "怪しいクスリ3", "怪しいクスリ4",
                "怪しいクスリ5", "大量のクスリ", "ブツの一部1", "ブツの一部2", "ブツの一部3", "誰か宛ての手紙"]

GIVERS = {1: ["Bart", "Jesse", "Leroy", "Max", "Sid"], 2: ["Bart", "Sammy", "Leroy", "Robin", "Sid"]}

# Floor map behind each small map; the small map copies its plan at the same point size.
SMALL_MAPS = [("S_map_1F.tmx", "1Fα.tmx"), ("S_map_2F.tmx", "2F.tmx"), ("S_map_ground.tmx", "Ground.tmx")]
# Rooms reached from the outside area, marked on its small map by cell (column, row from the bottom).
GROUND_ROOMS = [("Cell.tmx", 4, 4), ("Work_warehouse2.tmx", 10, 4), ("Juiler_room_C.tmx", 16, 4),
                ("Medical_office.tmx", 22, 4)]

MEMO_HEADER = "charID,SerifNo,SerifNo2,SerifNo3,SerifNo4,SerifNo5,MEMO"
MEMO_COLUMNS = MEMO_HEADER.split(",")


def has_image(m, path):
    prefix = "image\t%s\t" % path
    return any(line.startswith(prefix) for line in m.lines)


def placeholder_once(m, path, w, h, label=None, fill=None):
    if not has_image(m, path):
        m.placeholder(path, w, h, label, fill)


# ---------------------------------------------------------------- items
def floor_item_names(out):
    names = set()
    for mission in (1, 2):
        folder = os.path.join(out, "M%d/map" % mission)
        if not os.path.isdir(folder):
            continue
        for fn in sorted(os.listdir(folder)):
            if not fn.endswith(".tmx"):
                continue
            root = ET.parse(os.path.join(folder, fn)).getroot()
            for group in root.iter("objectgroup"):
                if group.get("name") != "Itemtile":
                    continue
                for prop in group.iter("property"):
                    if prop.get("name") == "ItemName" and prop.get("value"):
                        names.add(prop.get("value"))
    return names


def item_pictures(m, out, g):
    names = floor_item_names(out) | set(TRADED_ITEMS) | set(g.ITEM_NAMES.values())
    for name in sorted(names):
        if "/" in name or not name:
            raise SystemExit("item name %r cannot name a picture" % name)
        placeholder_once(m, "images/Item/%s.png" % name, 64, 64, name)
        placeholder_once(m, "images/%s_gray.png" % name, 300, 70, name, "A0A0A0FF")
        placeholder_once(m, "images/%s_blue.png" % name, 300, 70, name, "80A0F0FF")


# ---------------------------------------------------------------- panel pictures
def panel_pictures(m):
    ph = m.placeholder
    m.image("images/item_BlackLayer.png", 375, 667, bg="101018E0")
    m.image("images/Item_Blacklayer2.png", 375, 2280, bg="181820C0")
    ph("images/Frame_gray.png", 300, 70, "", "606060FF")
    ph("images/Frame_blue.png", 300, 70, "", "4060C0FF")
    m.image("images/Mission_BackGround.png", 375, 667, bg="202830F0",
            boxes=[(20, 80, 335, 560, "303848FF", "")])
    ph("images/Mission1_title.png", 300, 60, "MISSION 1", "C0A060FF")
    ph("images/Mission2_title.png", 300, 60, "MISSION 2", "C06060FF")
    ph("images/Request_From_Prisoner.png", 300, 40, "囚人からの依頼")
    ph("images/Frame_Request.png", 300, 70, "", "505868FF")
    ph("images/Check.png", 32, 32, "✓", "40C040FF")
    for mission, givers in sorted(GIVERS.items()):
        for giver in givers:
            ph("Mission/M%d/%s_request.png" % (mission, giver), 260, 60, "%s の依頼" % giver)
    # plans of the mini map: wider than the small maps drawn on them
    ph("images/1F.png", 360, 420, "1F", "304050FF")
    ph("images/2F.png", 360, 420, "2F", "403050FF")
    ph("images/外.png", 360, 420, "外", "305040FF")
    # dark, as the panel's title is written in white across its top
    m.drawing("images/memo_background.png", 375, 667, [("frame", 0, 0, 375, 667, "1E2633FF", "1E2633FF", 0),
                                                       ("frame", 10, 80, 355, 577, "2A3446FF", "8FA3C0FF", 2)])
    ph("images/_Secret.png", 100, 110, "?", "808080FF")
    for name in sorted(MEMO_NAMES.values()):
        ph("Memo1/%s.png" % name, 100, 110, name)
        ph("Memo1/MEMO_RedFrame/%s.png" % name, 100, 110, name, "E04040FF")
        # Screen-sized, so the memo text placed in its own coordinates lands on the light panel.
        m.image("images/Memo2/%s.png" % name, 375, 667, boxes=[
            (112, 30, 150, 150, g_colour(name), name),
            (20, 190, 335, 260, "F8F4E8FF", "")])


def g_colour(name):
    import zlib
    h = zlib.crc32(name.encode("utf-8"))
    return "%02X%02X%02XFF" % (150 + (h >> 16 & 0xFF) * 100 // 255, 150 + (h >> 8 & 0xFF) * 100 // 255,
                               150 + (h & 0xFF) * 100 // 255)


# ---------------------------------------------------------------- small maps
# The small maps' tiles, one plain colour each, by their tile number: floor, wall, exit, monitor
# desk, tables and shelves, the monitor room's floor.
PLAN_FLOOR, PLAN_WALL, PLAN_EXIT, PLAN_MONITOR, PLAN_FURNITURE, PLAN_ROOM = 1, 2, 3, 4, 5, 6
PLAN_COLOURS = ["B4BEC8FF", "1C2430FF", "F0C020FF", "20B0E8FF", "8A6440FF", "9CD4A8FF"]
# Drawn smoothly at a small scale, each tile samples a pixel past its edge: a rim of its own
# colour keeps its neighbour's colour out.
PLAN_RIM = 2


def floor_plan(path):
    root = ET.parse(path).getroot()
    w, h = int(root.get("width")), int(root.get("height"))
    tw, th = int(root.get("tilewidth")), int(root.get("tileheight"))
    layers = {}
    for layer in root.iter("layer"):
        data = layer.find("data")
        cells = [int(v) for v in data.text.replace("\n", "").split(",") if v.strip()]
        if len(cells) == w * h:
            layers[layer.get("name")] = cells
    if "Background" not in layers:
        raise SystemExit("%s: no readable Background layer" % path)
    rooms = []
    for group in root.iter("objectgroup"):
        if group.get("name") == "Monitor":
            for o in group.iter("object"):
                if o.get("name") == "Room":
                    rooms.append(tuple(int(o.get(k)) for k in ("x", "y", "width", "height")))
    return w, h, tw, th, layers, rooms


def plan_cells(w, h, tw, th, layers, rooms, g):
    """The small map's tile per cell (rows from the top): what a player looks for on a plan."""
    out = []
    for i, v in enumerate(layers["Background"]):
        c, r = i % w, i // w
        x, y = c * tw, r * th
        furniture = any(layers[n][i] in (g.GID_TABLE, g.GID_SHELF) for n in ("Order1", "Order2") if n in layers)
        if v == g.GID_WALL:
            out.append(PLAN_WALL)
        elif v == g.GID_EXIT:
            out.append(PLAN_EXIT)
        elif v == g.GID_MONITOR:
            out.append(PLAN_MONITOR)
        elif furniture:
            out.append(PLAN_FURNITURE)
        elif any(rx <= x < rx + rw and ry <= y < ry + rh for (rx, ry, rw, rh) in rooms):
            out.append(PLAN_ROOM)
        else:
            out.append(PLAN_FLOOR)
    return out


def small_map_tmx(out, floor_file, objects, g):
    w, h, tw, th, layers, rooms = floor_plan(os.path.join(out, "M1/map", floor_file))
    cells = plan_cells(w, h, tw, th, layers, rooms, g)
    rows = [",".join(str(v) for v in cells[r * w:(r + 1) * w]) for r in range(h)]
    objs = []
    for i, (fname, c, r) in enumerate(objects, 1):
        x, y_top = c * tw, (h - 1 - r) * th
        objs.append('   <object id="%d" x="%d" y="%d" width="%d" height="%d">\n'
                    '    <properties>\n     <property name="FileName" value="%s"/>\n    </properties>\n'
                    '   </object>' % (i, x, y_top, tw, th, fname))
    group = ('  <objectgroup id="2" name="Object">\n%s\n  </objectgroup>' % "\n".join(objs)
             if objs else '  <objectgroup id="2" name="Object"/>')
    n = len(PLAN_COLOURS)
    sw, sh = plan_sheet_size(tw, th)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
            'tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="3" nextobjectid="%d">\n'
            ' <tileset firstgid="1" name="plan" tilewidth="%d" tileheight="%d" spacing="%d" margin="%d" '
            'tilecount="%d" columns="%d">\n'
            '  <image source="s_map_tiles.png" width="%d" height="%d"/>\n'
            ' </tileset>\n'
            '  <layer id="1" name="background" width="%d" height="%d">\n   <data encoding="csv">\n%s\n</data>\n'
            '  </layer>\n%s\n</map>\n'
            % (w, h, tw, th, len(objects) + 1, tw, th, 2 * PLAN_RIM, PLAN_RIM, n, n, sw, sh,
               w, h, ",\n".join(rows), group))


def plan_sheet_size(tw, th):
    n = len(PLAN_COLOURS)
    return n * (tw + 2 * PLAN_RIM), th + 2 * PLAN_RIM


def small_maps(m, out, g):
    tw = th = g.CELL
    sw, sh = plan_sheet_size(tw, th)
    step = tw + 2 * PLAN_RIM
    m.drawing("images/s_map_tiles.png", sw, sh,
              [("frame", i * step, 0, step, sh, c, c, 0) for i, c in enumerate(PLAN_COLOURS)])
    for small, floor in SMALL_MAPS:
        objects = GROUND_ROOMS if small == "S_map_ground.tmx" else []
        g.write(os.path.join(out, "images", small), small_map_tmx(out, floor, objects, g))


# ---------------------------------------------------------------- prisoner memo tables
def generic_rows(c):
    name = MEMO_NAMES[c]
    return ["%d,1,0,0,0,0,%sの話/最初に聞いたこと" % (c, name),
            "%d,1,2,0,0,0,%sの話/最初に聞いたこと/二度目に聞いたこと" % (c, name)]


def kyle_chain():
    """Kyle's lines as the judgement gives them: 1 at the first talk, then 2, then 20 once the
    hero holds the memo from Kyle's room, then 5. Both orders (1, 20 and 1, 2, 20) reach the end."""
    return [
        "14,1,0,0,0,0,Kyleは夜中に物音を聞いた",
        "14,2,0,0,0,0,Kyleは看守を避けている",
        "14,1,20,0,0,0,Kyleは夜中に物音を聞いた/部屋のメモはKyleの字だ",
        "14,2,20,0,0,0,Kyleは看守を避けている/部屋のメモはKyleの字だ",
        # three-line rows list their lines in another order than the two-line rows
        "14,5,20,1,0,0,夜中の物音/メモはKyleの字/Kyleは誰かをかばっている",
        "14,20,5,2,0,0,看守を避ける/メモはKyleの字/Kyleは誰かをかばっている",
        "14,5,1,20,5,0,Kyleの証言//物音は倉庫からだった/",
        "14,5,2,20,5,0,Kyleの証言//物音は倉庫からだった/",
    ]


def mick_chain():
    """Mick stands in the medical office and, like most prisoners, says line 1 at the first talk
    and line 2 at every later one: four talks take him through every stage kind."""
    return [
        "38,1,0,0,0,0,Mickは医務室の常連だ",
        "38,1,2,0,0,0,Mickは医務室の常連だ/薬棚の鍵を気にしていた",
        "38,2,1,2,0,0,医務室に入り浸る/薬棚の鍵/夜に誰かと会っている",
        "38,2,2,1,2,0,Mickの証言//会っていたのは看守だ/",
        "38,2,0,0,0,0,Mickの別の話",
    ]


def fit_memo(row, g, box):
    """A memo row whose text's lines ("/" between them) each fit the memo card."""
    cells = row.split(",")
    cells[-1] = g.textfit.fit(cells[-1], g.FONT, box, "/")
    return ",".join(cells)


def memo_csv(mission, g, box):
    rows = [MEMO_HEADER]
    for c in sorted(MEMO_NAMES):
        if mission == 1 and c == 14:
            rows += kyle_chain()
            continue
        if mission == 1 and c == 38:
            rows += mick_chain()
            continue
        rows += generic_rows(c)
        if c == 7:
            rows.append("7,2,0,0,0,9,この行は出ない")  # a fifth line: never completes
            rows.append("7,1,0,0,0,0,Jackの話/後に書かれた同じ行")  # the first match wins
    text = "\n".join([rows[0]] + [fit_memo(r, g, box) for r in rows[1:]]) + "\n"
    assert "\r" not in text
    return text


def build(m, out, g):
    panel_pictures(m)
    item_pictures(m, out, g)
    small_maps(m, out, g)
    card = min(m.size("images/Memo2/%s.png" % n)[0] for n in MEMO_NAMES.values())
    box = g.textfit.memo_box(card)
    g.write(os.path.join(out, "Memo1/M1_囚人メモ.csv"), memo_csv(1, g, box))
    g.write(os.path.join(out, "Memo2/M2_囚人メモ.csv"), memo_csv(2, g, box))
