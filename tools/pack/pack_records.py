"""Records, record-and-puzzle and tutorial pictures: the no-data sheets and frame, record badges,
the two page backgrounds with their tabs, the complete pictures, the tutorial picture with its hot
spot and the mob's cards.

The puzzle frames and pieces, the monitor background, the name frames and the covered portrait
belong to other areas; when no module before this one has drawn them, plain stand-ins are drawn
here so these screens can be played on their own."""
import os

LETTERS = "DCBAS"
W, H = 375, 667
FRAME_W, FRAME_H = 300, 220      # the no-data frame
ANIM_W, ANIM_H = 280, 200        # its animation, inside the frame's border
BADGE_W, BADGE_H = 260, 180
PUZZLE = 300                     # puzzle frames, pieces and complete pictures are square
TAB_W, TAB_H = 55, 45
TAB_CENTRES = ((48.5, 568.5), (118.5, 568.5))  # design points, origin bottom-left
HOT_SPOT = (187.5, 473.5, 170, 75)
CARD_W, CARD_H = 100, 110


def top_left(cx, cy, w, h):
    """Picture box (top row first) of a rectangle centred at a design point."""
    return int(round(cx - w / 2.0)), int(round(H - cy - h / 2.0))


def drawn(m, path):
    """Whether another area already draws a picture of this name, in any folder (a bare name must
    resolve to one file)."""
    base = os.path.basename(path)
    return any(line.startswith("image\t") and os.path.basename(line.split("\t")[1]) == base for line in m.lines)


def piece_boxes(mission):
    """The place of each piece in its frame: mission 1 in 3 x 2, mission 2 in 5 x 2."""
    cols, count = (3, 6) if mission == 1 else (5, 10)
    bw, bh = PUZZLE // cols, PUZZLE // 2
    return [((i % cols) * bw, (i // cols) * bh, bw, bh) for i in range(count)]


def fallbacks(m, g):
    ph = m.placeholder
    if not drawn(m, "Pazuru/waku.png"):
        ph("Pazuru/waku.png", PUZZLE, PUZZLE, "waku", "D8C8A8FF")
    if not drawn(m, "Pazuru/background.png"):
        ph("Pazuru/background.png", PUZZLE, PUZZLE, "background", "A8C8D8FF")
    for mission in (1, 2):
        for i, (x, y, bw, bh) in enumerate(piece_boxes(mission), 1):
            path = "Pazuru/M%d_puz_%d.png" % (mission, i)
            if not drawn(m, path):
                m.image(path, PUZZLE, PUZZLE, boxes=[(x, y, bw, bh, g.colour(path), "%d" % i)])
    if not drawn(m, "Monitor1/Monitor_BackGround.png"):
        g.panel(m, "Monitor1/Monitor_BackGround.png", W, H, fill="303848FF")
    for n, fill in (("gray", "4A505CFF"), ("blue", "3050B0FF")):
        path = "Monitor1/PrisonerName_Frame_%s.png" % n
        if not drawn(m, path):
            g.panel(m, path, 220, 50, fill=fill)
    if not drawn(m, "Memo1/_Secret.png"):
        ph("Memo1/_Secret.png", CARD_W, CARD_H, "?", "606060FF")


def build(m, out, g):
    ph = m.placeholder
    # records screen: frames of a big digit, so the frame sequence shows
    for mission in (1, 2):
        rel = "Record/NoData_m%d.plist" % mission
        frames = ["nodata_M%d_%d.png" % (mission, k) for k in range(10)]

        def draw(name, mission=mission):
            digit = name[-5]
            return [(0, 0, ANIM_W, ANIM_H, g.colour(name, True), ""),
                    (10, 10, ANIM_W - 20, 50, g.colour(name, True), "NO DATA M%d" % mission),
                    (ANIM_W // 2 - 40, 75, 80, 110, g.colour(name), digit)]
        g.write("%s/%s" % (out, rel), m.sheet(rel, frames, ANIM_W, ANIM_H, draw))
    border, b = "404040FF", 10
    m.image("Record/NoData_Frame.png", FRAME_W, FRAME_H, boxes=[
        (0, 0, FRAME_W, b, border, ""), (0, FRAME_H - b, FRAME_W, b, border, ""),
        (0, 0, b, FRAME_H, border, ""), (FRAME_W - b, 0, b, FRAME_H, border, "")])
    for mission in (1, 2):
        for letter in LETTERS:
            ph("Record/Record_M%d_Rank_%s.png" % (mission, letter), BADGE_W, BADGE_H,
               "MISSION %d\\nRANK %s" % (mission, letter))
    # record and puzzle screen: the tabs are only drawn on the backgrounds
    for name, fill, shown in (("report_bg", "F0E8D0FF", 0), ("pazuru_bg", "D8E8F0FF", 1)):
        boxes = [(0, 0, W, H, fill, "")]
        for k, (cx, cy) in enumerate(TAB_CENTRES):
            x, y = top_left(cx, cy, TAB_W, TAB_H)
            boxes.append((x, y, TAB_W, TAB_H, "F8C040FF" if k == shown else "A09070FF",
                          ("文", "パズル")[k]))
        m.image("report/%s.png" % name, W, H, boxes=boxes)
    ph("Pazuru/tegami.png", PUZZLE, PUZZLE, "tegami\\nCOMPLETE", "F0F0C0FF")
    ph("Pazuru/完成.png", PUZZLE, PUZZLE, "完成\\nCOMPLETE", "C0F0C0FF")
    # tutorials
    cx, cy, hw, hh = HOT_SPOT
    x, y = top_left(cx, cy, hw, hh)
    # the hot spot is a monitor: a lit screen on its stand, the word a player looks for
    m.drawing("images/tutorial_3.png", W, H, [
        ("frame", 0, 0, W, H, "D8D8C8FF", "D8D8C8FF", 0), ("corner", "bl", "505048FF", "tutorial_3"),
        ("frame", x, y, hw, hh, "303840FF", "101418FF", 3), ("frame", x + 8, y + 8, hw - 16, hh - 16, "60C0E0FF", "202830FF", 1),
        ("text", x + 10, y + 10, hw - 20, hh - 20, "102030FF", 22, "MONITOR")])
    ph("Monitor1/Tutorial_Mob.png", CARD_W, CARD_H, "Mob", "C0D0C0FF")
    ph("Monitor1/MONITOR_BlueFrame/Tutorial_Mob.png", CARD_W, CARD_H, "Mob", "80A0F0FF")
    # The memo card is asked for as "Monitor2/Tutorial_Mob.png": kept under images so the bare
    # name "Tutorial_Mob.png" stays the mob card's alone.
    # The card leaves the lower part clear: the name button there draws beneath the shadow.
    m.image("images/Monitor2/Tutorial_Mob.png", W, H, boxes=[
        (5, 100, W - 10, 380, "F8F8F0FF", ""), (20, 160, 140, 160, "C0D0C0FF", "Mob")])
    fallbacks(m, g)
