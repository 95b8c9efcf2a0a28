"""Rules for the records, record-and-puzzle and tutorial content."""
import os

import pixels as px

W, H = 375, 667
LETTERS = "DCBAS"


def alpha(img, x, y):
    return img[2][y][x * 4 + 3]


def resolve(checker, name):
    """The file a bare or folder-qualified name opens: the root first, then each search path."""
    import packdata as P
    for base in [""] + [sp + "/" for sp in P.SEARCH_PATHS]:
        if os.path.isfile(checker.path(base + name)):
            return base + name
    return None


def check_records(ch):
    frame = ch.png_size("Record/NoData_Frame.png")
    img = px.rgba_rows(ch.path("Record/NoData_Frame.png"))
    if frame is None or img is None:
        ch.fail("records", "Record/NoData_Frame.png is not a readable RGBA PNG")
        return
    if alpha(img, frame[0] // 2, frame[1] // 2) != 0:
        ch.fail("records", "NoData_Frame.png must be transparent inside: the lower copy lies over an animation")
    for mission in (1, 2):
        rel = "Record/NoData_m%d.plist" % mission
        frames = ch.read_plist(rel)
        if not isinstance(frames, dict) or not isinstance(frames.get("frames"), dict):
            ch.fail("records", "%s has no frames" % rel)
            continue
        rects = set()
        for k in range(10):
            name = "nodata_M%d_%d.png" % (mission, k)
            if name not in frames["frames"]:
                ch.fail("records", "%s lacks %s" % (rel, name))
            else:
                rects.add(frames["frames"][name]["frame"])
        if len(rects) != 10:
            ch.fail("records", "%s: the ten frames must be ten different pictures" % rel)
        for letter in LETTERS:
            badge = "Record/Record_M%d_Rank_%s.png" % (mission, letter)
            size = ch.png_size(badge)
            if size is None:
                ch.fail("records", "%s is missing" % badge)
            elif size[0] > frame[0] or size[1] > frame[1]:
                ch.fail("records", "%s is larger than the frame it sits in" % badge)


def check_record_screen(ch):
    for rel in ("report/report_bg.png", "report/pazuru_bg.png"):
        img = px.rgba_rows(ch.path(rel))
        if img is None or img[:2] != (W, H):
            ch.fail("record-screen", "%s must be a %dx%d RGBA PNG" % (rel, W, H))
            continue
        # The tabs are invisible tap areas: the backgrounds show them, so their centres are drawn.
        for cx, cy in ((48.5, 568.5), (118.5, 568.5)):
            x, y = int(cx), int(H - cy)
            beside = img[2][y][(W - 5) * 4:(W - 5) * 4 + 3]  # the background on the tabs' row
            if alpha(img, x, y) != 255 or img[2][y][x * 4:x * 4 + 3] == beside:
                ch.fail("record-screen", "%s shows no tab at (%s, %s)" % (rel, cx, cy))
    found = [sp for sp in __import__("packdata").SEARCH_PATHS if os.path.isfile(ch.path(sp + "/background.png"))]
    if found != ["Pazuru"]:
        ch.fail("puzzle", "background.png must be in Pazuru only (found in %s)" % (found or "none"))
    for mission, frame, count, complete in ((1, "waku.png", 6, "tegami.png"), (2, "background.png", 10, "完成.png")):
        size = ch.png_size("Pazuru/" + frame)
        if size is None:
            ch.fail("puzzle", "Pazuru/%s is missing" % frame)
            continue
        for name in ["M%d_puz_%d.png" % (mission, i) for i in range(1, count + 1)] + [complete]:
            if ch.png_size("Pazuru/" + name) != size:
                ch.fail("puzzle", "Pazuru/%s must be the size of its frame %s" % (name, frame))


def check_tutorials(ch):
    if ch.png_size("images/tutorial_3.png") != (W, H):
        ch.fail("tutorial", "images/tutorial_3.png must be %dx%d" % (W, H))
    back = resolve(ch, "Monitor_BackGround.png")
    if back is None or ch.png_size(back) != (W, H):
        ch.fail("tutorial", "Monitor_BackGround.png must be exactly %dx%d: the grid is placed in it" % (W, H))
    secret = resolve(ch, "_Secret.png")
    cell = ch.png_size(secret) if secret else None
    for name in ("Monitor1/Tutorial_Mob.png", "Monitor1/MONITOR_BlueFrame/Tutorial_Mob.png"):
        if ch.png_size(name) is None or ch.png_size(name) != cell:
            ch.fail("tutorial", "%s must be the size of _Secret.png" % name)
    memo = resolve(ch, "Monitor2/Tutorial_Mob.png")
    if memo is None or ch.png_size(memo) != (W, H):
        ch.fail("tutorial", "Monitor2/Tutorial_Mob.png must resolve to a %dx%d memo card" % (W, H))
    for name in ("PrisonerName_Frame_gray.png", "PrisonerName_Frame_blue.png", "Item/BlackShadow.png",
                 "MessageBox.png"):
        if resolve(ch, name) is None:
            ch.fail("tutorial", "%s does not resolve" % name)
    serif = ch.read_plist("images/Serif.plist")
    if not isinstance(serif, dict):
        return

    def line(mission, s):
        for e in serif.get("Mission%d" % mission, []):
            if isinstance(e, dict) and e.get("CharID") == 1 and e.get("SerifNo") == s:
                return e.get("Serif", "")
        return None

    first = line(1, 1)
    if first is None or first.count("\\n") + 1 < 5:
        ch.fail("tutorial", "Serif.plist Mission1 (1, 1) needs five lines or more (two pages)")
    for s in (2, 3):
        if not line(1, s):
            ch.fail("tutorial", "Serif.plist lacks Mission1 (1, %d)" % s)
    second = line(2, 1)
    if not second or second == first:
        ch.fail("tutorial", "Serif.plist Mission2 (1, 1) must exist and differ from Mission1 (1, 1)")


def check(ch):
    check_records(ch)
    check_record_screen(ch)
    check_tutorials(ch)
