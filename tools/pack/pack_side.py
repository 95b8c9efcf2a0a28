"""The side story's content: the entry screen, its two floors with the cast's objects, the hero's
talk figure, the seed member list, the talks, the items and memos, and the backgrounds.

The cast reuses the main story's walk frames ("<Name>_<pose>_<i>.png": pose 0 on the map, 2 as
the talk partner); only the hero's talk figure (pose 1) is drawn here, in "Heros.plist"."""
import os

W, H = 375, 667
TILE = 32
FLOORS = {"1Fα.tmx": (63, 63), "2F.tmx": (63, 50)}  # tiles: 2016 x 2016 and 2016 x 1600 points

MEMBERS = [["Mike"], ["Roman", "Jude", "Chan"], ["Gary", "Jonas"]]
# name -> floor, map point, draw order, event, item, memo, background
CAST = {
    "Mike": ("1Fα.tmx", (760, 900), 10, 1002, "kara", "NULL", "null"),
    "Roman": ("1Fα.tmx", (900, 1150), 10, 1101, "Key", "memo_roman.png", "BG_yard.png"),
    "Jude": ("1Fα.tmx", (1100, 760), 8, 1102, "kara", "memo_jude.png", "kara"),
    "Chan": ("2F.tmx", (800, 900), 10, 1103, "book", "NULL", "BG_cell.png"),
    "Gary": ("2F.tmx", (1050, 1100), 10, 1104, "memoes", "memo_gary.png", "null"),
    "Jonas": ("2F.tmx", (1200, 800), 10, 1105, "kara", "memo_jonas.png", "null"),
}
OPENING, CLOSING, FINAL = 1001, 1200, 1300
# Who each talk opens: the same on every entry of a character.
OPENS = {"Mike": ["Roman", "Jude"], "Roman": ["Chan"], "Jude": ["Gary"], "Chan": ["Jonas"], "Gary": [], "Jonas": []}
ITEMS = ["Key", "book", "memoes"]
CULPRIT = "Roman"
BACKGROUNDS = ["BG_yard.png", "BG_cell.png"]


def tmx(cols, rows):
    cells = cols * rows
    ground = ",".join("1" for _ in range(cells))
    # "Order1": a table top here and there, drawn over characters whose order is below 9.
    order = ",".join("2" if (i % cols) % 9 == 4 and (i // cols) % 7 == 3 else "0" for i in range(cells))
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.0" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
           'tilewidth="%d" tileheight="%d">' % (cols, rows, TILE, TILE),
           ' <tileset firstgid="1" name="side" tilewidth="%d" tileheight="%d" tilecount="2" columns="2">' % (TILE, TILE),
           '  <image source="side_tiles.png" width="%d" height="%d"/>' % (2 * TILE, TILE),
           ' </tileset>']
    for name, data in (("background", ground), ("Order1", order)):
        out += [' <layer name="%s" width="%d" height="%d">' % (name, cols, rows),
                '  <data encoding="csv">', data, '  </data>', ' </layer>']
    return out


def floor_text(floor):
    cols, rows = FLOORS[floor]
    out = tmx(cols, rows)
    out.append(' <objectgroup name="Window_Charctor">')
    oid = 1
    for name, (f, (x, y), order, event, item, memo, bg) in CAST.items():
        if f != floor:
            continue
        props = [("Name", "string", name), ("Order", "int", order), ("EventNo", "int", event),
                 ("Item", "string", item), ("Memo", "string", memo), ("Background", "string", bg)]
        if name == "Mike":
            props.append(("EventNo2", "int", FINAL))
        # TMX keeps y down from the top; the engine turns it into the lower-left corner, y up.
        out.append('  <object id="%d" x="%d" y="%d" width="48" height="64">' % (oid, x, rows * TILE - y))
        out.append('   <properties>')
        for k, t, v in props:
            out.append('    <property name="%s" type="%s" value="%s"/>' % (k, t, v))
        out.append('   </properties>')
        out.append('  </object>')
        oid += 1
    out += [' </objectgroup>', '</map>', '']
    return "\n".join(out)


def lines(g):
    """The talks: every member's ordinary talk; Mike's opening, closing and final talks."""
    table = {}
    for name, (_, _, _, event, _, _, _) in CAST.items():
        entry = {"Next_Chrctors": OPENS[name], "EventNo": event,
                 "Text": "%sの話。\\n一行目。\\n二行目。\\n三行目。\\n四行目。\\n五行目。" % name}
        if name == "Mike":
            first = {"Next_Chrctors": OPENS[name], "EventNo": OPENING,
                     "Text": "ようこそ。\\nまずは皆に話を聞いてくれ。",
                     "EventNo2": FINAL, "Text2": "さあ、犯人は誰だと思う？",
                     "EventNo3": CLOSING, "Text3": "全員の話を聞いたな。\\nもう一度私のところへ来てくれ。"}
            entry.update({"EventNo2": -1, "EventNo3": -1})
            table[name] = [first, entry]
        else:
            table[name] = [entry]
    talk = g.BOXES["side-talk"]
    for entries in table.values():
        for e in entries:
            for key in ("Text", "Text2", "Text3"):
                if key in e:
                    e[key] = g.textfit.fit(e[key], g.FONT, talk)
    return table


def suspect_names():
    """The 35 suspects in display order: the main story's memo characters, whose memo portraits
    serve as their buttons."""
    import pack_panels
    return [pack_panels.MEMO_NAMES[c] for c in sorted(pack_panels.MEMO_NAMES)]


def build(m, out, g):
    ph = m.placeholder
    # Entry screen: the button and the locks are placed in the background's coordinates, so the
    # background is exactly the screen.
    # Its title stands above the story buttons, never under them.
    m.drawing("SideStory/SideStory_BackGround_2.png", W, H, [
        ("frame", 0, 0, W, H, "283040FF", g.edge_for("283040FF"), 1),
        ("text", 20, 110, W - 40, 90, g.ink_for("283040FF"), 0, "SIDE STORY")])
    ph("SideStory/SideStory_waku.png", 240, 56, "", "E8E0C8FF")
    ph("SideStory/lock.png", 240, 56, "LOCK", "707070FF")
    for bg in BACKGROUNDS:
        ph("SideStory/" + bg, W, H, None, g.colour(bg))
    # Floors.
    # The header's dark fill, so the names listed over the map's corner read in white.
    m.drawing("FirstStory/map/side_tiles.png", 2 * TILE, TILE, [
        ("frame", 0, 0, TILE, TILE, g.HEADER, g.HEADER_EDGE, 1),
        ("frame", TILE, 0, TILE, TILE, "8A6030FF", "4A3010FF", 2),
        ("line", TILE + 4, 16, 2 * TILE - 4, 16, 1, "6A4520FF")])
    for floor in sorted(FLOORS):
        g.write(os.path.join(out, "FirstStory/map", floor), floor_text(floor))
    # Menus, accusation.
    ph("SideStory/Frame_footer.png", W, 120, "", "384058FF")
    ph("SideStory/Hint3_1_32.png", 32, 32, "?", "F0D060FF")
    ph("SideStory/PlayRule.png", 340, 560, "遊び方\\nキャラクターをタップして話を聞こう\\n地図はドラッグで動かせる")
    suspects = suspect_names()
    g.write(os.path.join(out, "FirstStory/StoryFull_MemberList.plist"), g.plist({"Member": [suspects]}))
    # The hero's talk figure, and the card figure (pose 0) of every suspect the shared sheets lack.
    shared = {f for frames in g.P.sheet_frames().values() for f in frames}
    frames = ["Hero_1_%d.png" % i for i in range(4)]
    for name in suspects:
        pose0 = ["%s_0_%d.png" % (name, i) for i in range(4)]
        if not all(f in shared for f in pose0):
            frames += pose0
    g.write(os.path.join(out, "SideStory/Heros.plist"),
            m.sheet("SideStory/Heros.plist", frames, g.FRAME_W, g.FRAME_H,
                    lambda n: g.figures.frame_shapes(n, g.FRAME_W)))
    # Items and memos the talks hand over.
    for item in ITEMS:
        ph("FirstStory/Item/%s.png" % item, 64, 64, item)
        ph("FirstStory/Item/%s_gray.png" % item, 64, 64, item, "B0B0B0FF")
        ph("FirstStory/Item/%s_blue.png" % item, 64, 64, item, "80A0F0FF")
        ph("FirstStory/Item/%s_info.png" % item, 300, 400, item + "\\ninfo")
    # An empty memo slot shows a plain strip: a word on it would read as one more memo.
    ph("FirstStory/memo/memo.png", 300, 60, "")
    for name, (_, _, _, _, _, memo, _) in CAST.items():
        if memo != "NULL":
            ph("FirstStory/memo/" + memo, 300, 60, "%s's memo" % name)
    g.write(os.path.join(out, "FirstStory/Story_MemberList.plist"), g.plist({"Member": MEMBERS}))
    g.write(os.path.join(out, "FirstStory/Story_Lines.plist"), g.plist(lines(g)))
