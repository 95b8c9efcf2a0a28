"""Rules for what the field reads from the pack: doors, map items, the monitor room, John's
patrol, where the hero can walk, the facing frames of talk partners, the lines and choices the
field's scenarios reach, and the geometry manifest that tests read."""
import json
import os
from collections import deque

import packdata as P

NARROW_DOORS = ("door1.png", "door2.png", "door3.png", "door4.png")
DOOR_SOUNDS = {"door10.png": "dooropen", "door11.png": "dooropen", "door4.png": "door02",
               "door6.png": "door02", "door7.png": "door02", "door8.png": "door02", "door9.png": "door02"}
JOHN_CIRCUIT = (1200, 850, 1711, 1009)  # x0, y0, x1, y1 of his patrol, inclusive
VIEW_W, VIEW_H = 375, 667
START_MONEY = 200
BAD_NAME_CHARS = set('/\\:*?"<>|')


def contains(rect, p):
    x, y, w, h = rect
    return x <= p[0] <= x + w and y <= p[1] <= y + h


def resolve(ch, name):
    """The first search-path folder that holds `name`, as the game finds a bare name."""
    for sp in P.SEARCH_PATHS:
        if os.path.isfile(ch.path(sp + "/" + name)):
            return sp + "/" + name
    return None


# ---------------------------------------------------------------- doors
def door_rects(ch, fd):
    """(picture, rect) of every door the field would place, rect as the field computes it."""
    out = []
    if fd.name not in P.DOOR_FLOORS:
        return out
    for _n, pr, (x, y, _w, _h) in fd.objects("Flag"):
        pic = pr.get("OpenGateName", "")
        rel = resolve(ch, pic) if pic else None
        size = ch.png_size(rel) if rel else None
        if size is None:
            continue
        px, py = x + (16 if pic in NARROW_DOORS else 32), y + 48
        out.append((pic, (px - size[0] / 2, py - size[1] / 2, size[0], size[1])))
    return out


def check_doors(ch):
    classes, under_start, under_entry = set(), False, False
    for rel, fd in sorted(ch.floor_data.items()):
        if "Flag" in fd.groups and fd.name not in P.DOOR_FLOORS:
            ch.fail("doors", "%s has a Flag group, which the field reads only on %s" % (rel, ", ".join(P.DOOR_FLOORS)))
            continue
        for _n, pr, _r in fd.objects("Flag"):
            pic = pr.get("OpenGateName", "")
            if not pic:
                ch.fail("doors", "%s: a door without an OpenGateName shifts every later door's tag" % rel)
            elif resolve(ch, pic) is None or ch.png_size(resolve(ch, pic)) is None:
                ch.fail("doors", "%s: door picture %s is missing" % (rel, pic))
            else:
                classes.add(DOOR_SOUNDS.get(pic, "close"))
        starts = [fd.centre(c) for c, v in sorted(fd.cells.items()) if v == 1000]
        for _pic, rect in door_rects(ch, fd):
            under_start |= bool(starts) and all(contains(rect, p) for p in starts)
            under_entry |= any(contains(rect, p) for _i, p in fd.entries)
    if ch.floor_data:
        for c in sorted({"dooropen", "door02", "close"} - classes):
            ch.fail("doors", "no door plays the %s sound" % c)
        if not under_start:
            ch.fail("doors", "no door covers a whole start area (opens while the hero is placed)")
        if not under_entry:
            ch.fail("doors", "no door lies under an entry point (opens on the first frame after a change)")


# ---------------------------------------------------------------- dialogue tables
def serif_lines(ch):
    """{mission: {(char, line): text}}; empty when the table is unreadable (its own rule says so)."""
    out = {1: {}, 2: {}}
    if not os.path.isfile(ch.path("images/Serif.plist")):
        return out
    pl = ch.read_plist("images/Serif.plist")
    if not isinstance(pl, dict):
        return out
    for m in (1, 2):
        for e in pl.get("Mission%d" % m, []) or []:
            try:
                out[m].setdefault((int(e["CharID"]), int(e["SerifNo"])), e["Serif"])
            except (KeyError, TypeError, ValueError):
                pass
    return out


def choice_options(ch, mission):
    """[(char, block line, result line, money)] of the mission's choice table."""
    rel = "images/M%d_選択肢.csv" % mission
    try:
        with open(ch.path(rel), "rb") as f:
            text = f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError):
        return []

    def num(v):
        v = v.strip()
        return int(v) if v.lstrip("-").isdigit() else 0

    rows = [r.split(",") for r in text.split("\n")[1:] if r]
    out, block = [], None
    for r in rows:
        r += [""] * (7 - len(r))
        c, s, slot, serif, money = num(r[0]), num(r[1]), r[3], r[5], num(r[6])
        if c == 9999:
            break
        if slot == "" and serif == "" and c != 0:
            block = (c, s)
        elif slot != "" and block and c == block[0]:
            out.append((c, block[1], s, money))
        else:
            block = None
    return out


def check_lines(ch):
    lines = serif_lines(ch)
    if not any(lines.values()):
        return
    pages = [t.replace("\\n", "\n").count("\n") + 1 for m in (1, 2) for t in lines[m].values()]
    if not any(n > 4 for n in pages):
        ch.fail("field-lines", "no line is longer than four text lines (no second page)")
    if not any(n == 1 for n in pages):
        ch.fail("field-lines", "no line fits one page")
    if (39, 119) not in lines[2]:
        ch.fail("field-lines", "mission 2 lacks line (39, 119), which releases item 149")
    missing_result = False
    for m in (1, 2):
        opts = choice_options(ch, m)
        missing_result |= any((c, res) not in lines[m] for c, _s, res, _money in opts)
        if opts and not any(money > START_MONEY for *_x, money in opts):
            ch.fail("choice-money", "M%d: no option costs more than the starting money %d" % (m, START_MONEY))
        if opts and not any(0 < money <= START_MONEY for *_x, money in opts):
            ch.fail("choice-money", "M%d: no priced option the starting money %d can pay" % (m, START_MONEY))
        if opts and not any(money == 0 for *_x, money in opts):
            ch.fail("choice-money", "M%d: no free option" % m)
    if not missing_result:
        ch.fail("field-lines", "every choice result has a line; one that has none is needed (an empty talk)")


# ---------------------------------------------------------------- items
def sparkle_size(ch):
    """The sparkle frames' size: the sparkle takes it from its second frame on, so it is the size
    of the pick-up box whatever the item's rectangle."""
    pl = ch.read_plist("images/kirakira.plist") if os.path.isfile(ch.path("images/kirakira.plist")) else None
    sizes = set()
    for fr in (pl.get("frames", {}) if isinstance(pl, dict) else {}).values():
        try:
            nums = [int(v) for v in fr["frame"].replace("{", " ").replace("}", " ").replace(",", " ").split()]
            sizes.add((nums[2], nums[3]))
        except (KeyError, ValueError, IndexError, AttributeError):
            pass
    return sizes


def check_items(ch):
    lines = serif_lines(ch)
    sparkles = sparkle_size(ch)
    if len(sparkles) > 1:
        ch.fail("items", "the sparkle frames differ in size: %s" % sorted(sparkles))
    results = {m: {res for _c, _s, res, _money in choice_options(ch, m)} for m in (1, 2)}
    pair, has_149 = False, False
    for rel, fd in sorted(ch.floor_data.items()):
        objs = fd.objects("Itemtile")
        pair |= len(objs) >= 2
        for _n, pr, (x, y, w, h) in objs:
            try:
                no = int(pr.get("ItemNo", ""))
            except ValueError:
                no = 0
            name = pr.get("ItemName", "")
            has_149 |= fd.mission == 2 and no == 149
            if no in (1, 2):
                ch.fail("items", "%s: item %d shares its number with a line that is spoken again" % (rel, no))
            if not name or name.startswith(".") or any(c in BAD_NAME_CHARS or ord(c) < 32 for c in name) \
                    or len(name.encode("utf-8")) > 200:
                ch.fail("items", "%s: item %d's name %r is no usable file name" % (rel, no, name))
                continue
            for pic in ("Item/%s.png" % name, "%s_gray.png" % name, "%s_blue.png" % name):
                if resolve(ch, pic) is None:
                    ch.fail("items", "%s: item %d has no picture %s" % (rel, no, pic))
            if len(sparkles) == 1 and (w, h) != tuple(map(float, next(iter(sparkles)))):
                ch.fail("items", "%s: item %d is %gx%g, its sparkle %dx%d" % ((rel, no, w, h) + next(iter(sparkles))))
            cell = (int(x // fd.cw), int(y // fd.ch))
            if fd.cells.get(cell, -1) == -1:
                ch.fail("items", "%s: item %d lies on a blocked cell" % (rel, no))
            released = no == 149 or no in results[fd.mission] or any(s == no for (_c, s) in lines[fd.mission])
            if any(lines.values()) and not released:
                ch.fail("items", "%s: no line or choice releases item %d" % (rel, no))
    if ch.floor_data and not pair:
        ch.fail("items", "no floor has two items in one group")
    if ch.floor_data and not has_149:
        ch.fail("items", "no mission-2 floor has item 149")


# ---------------------------------------------------------------- monitor, John, order layers
def rect_of(fd, group, name):
    for n, _pr, r in fd.objects(group):
        if n == name:
            return r
    return None


def check_monitor(ch):
    rects = {}
    for m in (1, 2):
        fd = ch.floor_data.get("M%d/map/1Fα.tmx" % m)
        if fd is None:
            continue
        mon, room = rect_of(fd, "Monitor", "Monitor"), rect_of(fd, "Monitor", "Room")
        if mon is None or room is None:
            continue  # reported with the floor
        rects[m] = mon
        inside = [fd.centre(c) for c, v in sorted(fd.cells.items()) if v != -1 and contains(room, fd.centre(c))]
        if not inside:
            ch.fail("monitor", "%s: the room has no walkable cell" % fd.name)
        for p in inside:
            x, y, w, h = mon
            # the camera keeps the hero near the screen's centre (up to 50 above it)
            if max(abs(x - p[0]), abs(x + w - p[0])) > VIEW_W / 2 or \
                    max(abs(y - p[1]), abs(y + h - p[1])) > VIEW_H / 2 - 50:
                ch.fail("monitor", "M%d: the monitor is off screen for a hero at %s in the room" % (m, p))
                break
    if len(rects) == 2 and rects[1] == rects[2]:
        ch.fail("monitor", "both missions' monitors have one rectangle, so a stale one cannot be seen")


def check_john(ch):
    x0, y0, x1, y1 = JOHN_CIRCUIT
    for m in (1, 2):
        fd = ch.floor_data.get("M%d/map/Ground.tmx" % m)
        if fd is None:
            continue
        code = dict(P.NPCS[m])["John"]
        cells = [fd.centre(c) for c, v in sorted(fd.cells.items()) if v == code]
        for (x, y) in cells:
            on_edge = (x in (x0, x1) and y0 <= y <= y1) or (y in (y0, y1) and x0 <= x <= x1)
            if not on_edge:
                ch.fail("john-circuit", "M%d Ground: John's start cell centre (%s, %s) is off his circuit" % (m, x, y))


def check_order_layers(ch):
    for rel, fd in sorted(ch.floor_data.items()):
        if fd.name not in P.FLOORS:
            continue
        for lname in P.order_layers(fd.mission, fd.name):
            layer = fd.layers.get(lname)
            if layer is None:
                continue  # reported with the floor
            gids = [v for v in (layer.find("data").text or "").replace("\n", "").split(",") if v.strip()]
            if layer.get("visible") == "0" or not any(int(g) for g in gids):
                ch.fail("order-layers", "%s: layer %s shows no tile" % (rel, lname))


# ---------------------------------------------------------------- where the hero can walk
# Walls lie on the 32-point grid, so every free band of hero positions between them holds a
# multiple of 16: a 16-point lattice finds every passage.
STEP = 16


def check_reach(ch):
    """From the hero's start, every start cell, entry point, exit, item and the monitor room can be
    reached walking under the field's wall rule."""
    for rel, fd in sorted(ch.floor_data.items()):
        cols, rows = fd.W * fd.cw // STEP + 1, fd.H * fd.ch // STEP + 1
        blocked = bytearray(cols * rows)
        for (c, r) in fd.walls:
            wx, wy = c * fd.cw + fd.cw / 2 + 32, r * fd.ch + fd.ch / 2 + 32
            # hero positions whose foot rectangle (x + 5, y - 5, 58, 70) holds the wall point
            for i in range(max(0, -int(-(wx - 63) // STEP)), min(cols - 1, int((wx - 5) // STEP)) + 1):
                for j in range(max(0, -int(-(wy - 65) // STEP)), min(rows - 1, int((wy + 5) // STEP)) + 1):
                    blocked[j * cols + i] = 1
        starts = [fd.centre(c) for c, v in sorted(fd.cells.items()) if v == 1000]
        if not starts or blocked[starts[0][0] // STEP + starts[0][1] // STEP * cols]:
            continue  # reported with the floor
        seen = bytearray(cols * rows)
        s = starts[0][0] // STEP + starts[0][1] // STEP * cols
        seen[s] = 1
        todo = deque([s])
        while todo:
            k = todo.popleft()
            i = k % cols
            for n in ((k + 1) if i + 1 < cols else -1, (k - 1) if i > 0 else -1, k + cols, k - cols):
                if 0 <= n < cols * rows and not seen[n] and not blocked[n]:
                    seen[n] = 1
                    todo.append(n)

        def reachable(x0, y0, x1, y1):
            """Some reached position lies in [x0, x1] x [y0, y1]."""
            for j in range(max(0, -int(-y0 // STEP)), min(rows - 1, int(y1 // STEP)) + 1):
                for i in range(max(0, -int(-x0 // STEP)), min(cols - 1, int(x1 // STEP)) + 1):
                    if seen[j * cols + i]:
                        return True
            return False

        def at(p):
            return p[0] % STEP == 0 and p[1] % STEP == 0 and reachable(p[0], p[1], p[0], p[1])

        for p in starts[1:]:
            if not at(p):
                ch.fail("reach", "%s: start cell at %s cannot be reached from the others" % (rel, p))
        for i, p in fd.entries:
            if not at(p):
                ch.fail("reach", "%s: entry point %d cannot be reached from the start" % (rel, i))
        for i, (x, y, w, h), _d in fd.exits:
            if not reachable(x, y, x + w, y + h):
                ch.fail("reach", "%s: exit %d cannot be reached" % (rel, i))
        for _n, pr, (x, y, w, h) in fd.objects("Itemtile"):
            # the pick-up point is 30 above the hero; the sparkle's box reaches 50 above its top
            if not reachable(x, y - 30, x + w, y + h + 20):
                ch.fail("reach", "%s: item %s cannot be picked up" % (rel, pr.get("ItemNo")))
        room = rect_of(fd, "Monitor", "Room")
        if room is not None and not reachable(room[0], room[1], room[0] + room[2], room[1] + room[3]):
            ch.fail("reach", "%s: the monitor room cannot be entered" % rel)


# ---------------------------------------------------------------- facing frames
def placed_sprite_name(mission, name):
    """The first frame a placed NPC shows (its sprite kind), story variants as they are placed."""
    if mission == 2:
        variant = {"Sid": "Sid_0_0.png", "Sid2": "Sid_M_0.png", "Chan2": "Chan_0_0.png", "Lee2": "Lee_0_0.png",
                   "Kyle2": "Kyle_0_0.png", "Kyle3": "Kyle_0_0.png", "Leroy2": "Leroy_0_0.png"}
        if name in variant:
            return variant[name]
    return P.first_frame(name)


FACING = {  # (marker, names or None for any other): suffixes for U, D, R, L, other
    ("_S_", ("Danny", "Clark")): ("_S_2", "_S_1", "_S_0", None, None),
    ("_S_", ("Robin",)): (None, "_S_0", "_S_1", "_S_2", None),
    ("_S_", ("Tony", "Liam", "Lewis")): ("_S_0", "_S_0", "_S_1", "_S_2", "_S_0"),
    ("_S_", None): ("_S_0", "_S_3", "_S_1", "_S_2", None),
    ("_T_", ("John",)): ("_T_0_0", "_T_3_0", "_T_1_0", "_T_2_0", None),
    ("_B_", None): ("_B_0_0", "_B_3_0", "_B_0_0", "_B_0_0", "_B_0_0"),
    ("_W_", ("Leroy",)): ("_W_0", None, "_W_1", "_W_2", None),
    ("_W_", ("MobR", "Sammy")): (None, "_W_0", "_W_1", "_W_2", None),
    ("_W_", None): ("_W_0_0", "_W_3_0", "_W_1_0", "_W_2_0", None),
    ("_E_", ("Adam", "Jack", "Edgar")): (None, "_E_0", "_E_1", "_E_2", None),
    ("_E_", ("George",)): ("_E_0", None, "_E_1", "_E_2", None),
    ("", ("MobS",)): ("_0", "_0", "_1", "_2", "_0"),
    ("", ("MobP",)): ("_0", None, "_1", "_2", None),
    ("", ("MobC", "MobK")): ("_0", "_3", "_1", "_2", None),
    ("", ("Chan2",)): ("_0_0", "_3_0", "_1_0", "_2_0", None),
    ("", None): ("_0_0", "_3_0", "_1_0", "_2_0", None),
}
NODE_NAMES = {"Lee2": "Lee", "Kyle2": "Kyle", "Kyle3": "Kyle", "Leroy2": "Leroy"}


def facing_frames(mission, name):
    node = NODE_NAMES.get(name, name)
    if node in ("Clock", "Kenny", "Bart", "Mick"):
        return []
    sprite = placed_sprite_name(mission, name)
    marker = next((mk for mk in ("_S_", "_T_", "_B_", "_W_", "_E_", "_M_") if mk in sprite), "")
    if marker == "_M_":
        return []
    row = next((v for (mk, names), v in FACING.items() if mk == marker and names and node in names), None)
    if row is None:
        row = FACING.get((marker, None), ())
    prefix = "Chan" if node == "Chan2" else node
    return sorted({prefix + s + ".png" for s in row if s})


def check_facing(ch):
    frames = set()
    for sheet in P.sheet_frames():
        pl = ch.read_plist("charcter/" + sheet) if os.path.isfile(ch.path("charcter/" + sheet)) else None
        if isinstance(pl, dict) and isinstance(pl.get("frames"), dict):
            frames |= set(pl["frames"])
    if not frames:
        return
    for m in (1, 2):
        for name, _code in P.NPCS[m][1:]:
            for f in facing_frames(m, name):
                if f not in frames:
                    ch.fail("facing-frames", "M%d %s faces the hero with %s, which no sheet holds" % (m, name, f))


# ---------------------------------------------------------------- manifest
def expected_geometry(ch, fd):
    def centres(code):
        return [list(fd.centre(c)) for c, v in sorted(fd.cells.items()) if v == code]

    out = {
        "cell": [fd.cw, fd.ch], "grid": [fd.W, fd.H], "start": centres(1000),
        "npcs": {str(code): centres(code) for code in (P.floor_codes(fd.mission, fd.name) if fd.name in P.FLOORS else [])},
        "exits": [{"id": i, "rect": list(r), "direction": d, "to": P.EXIT_TABLE.get(i)} for i, r, d in fd.exits],
        "walls": [list(cell) for cell in sorted(fd.walls)],
        "entries": [{"id": i, "point": list(p)} for i, p in fd.entries],
        "doors": [{"picture": pic, "rect": list(r)} for pic, r in door_rects(ch, fd)],
        "items": [{"no": int(pr.get("ItemNo", 0) or 0), "name": pr.get("ItemName", ""), "rect": list(r)}
                  for _n, pr, r in fd.objects("Itemtile")],
    }
    if fd.name == "1Fα.tmx":
        for key, obj in (("monitor", "Monitor"), ("room", "Room")):
            r = rect_of(fd, "Monitor", obj)
            if r is not None:
                out[key] = list(r)
    return json.loads(json.dumps(out), parse_int=float)


def check_manifest(ch):
    rel = P.GEOMETRY_FILE
    try:
        with open(ch.path(rel), encoding="utf-8") as f:
            manifest = json.load(f, parse_int=float)
    except (OSError, ValueError) as e:
        ch.fail("manifest", "%s is not readable JSON: %s" % (rel, e))
        return
    for path in sorted(set(manifest) - set(ch.floor_data)):
        ch.fail("manifest", "%s names %s, which is no readable floor" % (rel, path))
    for path, fd in sorted(ch.floor_data.items()):
        got = manifest.get(path)
        if got is None:
            ch.fail("manifest", "%s lacks the floor %s" % (rel, path))
            continue
        want = expected_geometry(ch, fd)
        for key in sorted(set(want) | set(got)):
            if want.get(key) != got.get(key):
                ch.fail("manifest", "%s: %s of %s differs from the floor" % (rel, key, path))


def check(ch):
    check_doors(ch)
    check_items(ch)
    check_monitor(ch)
    check_john(ch)
    check_order_layers(ch)
    check_reach(ch)
    check_facing(ch)
    check_lines(ch)
    check_manifest(ch)
