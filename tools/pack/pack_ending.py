"""Pictures of the monitor screen, the case report and the result screen."""
import os

# The 35 prisoners whose memos the monitor screen shows.
MEMO_NAMES = ["Jack", "Edy", "Bart", "Kenny", "George", "Ray", "Gary", "Kyle", "Leroy", "Liam",
              "John", "Adam", "Sid", "Michael", "Peter", "Roman", "Simon", "Clark", "Danny", "Edgar",
              "Gordon", "Lee", "Jonas", "Tony", "Max", "Chan", "Jude", "Sammy", "Sandy", "Raphael",
              "Samuel", "Mick", "Robin", "Spencer", "Jesse"]
LETTERS = ["D", "C", "B", "A", "S"]
FRAME = 300  # puzzle frames are square
# Rank badges and the failure picture: square, and low enough that the share button and the
# title button under the screen's middle stand clear of them.
BADGE = 256
PIECES = {1: (3, 2), 2: (5, 2)}  # mission -> columns, rows of the frame's pieces


def piece_boxes(mission, i, g):
    """The one opaque rectangle of piece i (1-based) on a frame-sized canvas."""
    cols, rows = PIECES[mission]
    pw, ph = FRAME // cols, FRAME // rows
    k = i - 1
    name = "M%d_puz_%d" % (mission, i)
    return [((k % cols) * pw, (k // cols) * ph, pw, ph, g.colour(name), str(i))]


def build(m, out, g):
    ph = m.placeholder
    # monitor screen: portraits resolve through "images" so that "Monitor1/<N>.png" stays a
    # different name from the memo panel's "<N>.png" pictures
    g.panel(m, "Monitor1/Monitor_BackGround.png", 375, 667, fill="203040FF")
    # name buttons: the game writes white names on them
    g.panel(m, "Monitor1/PrisonerName_Frame_gray.png", 220, 50, fill="4A505CFF", edge="C0C8D8FF")
    g.panel(m, "Monitor1/PrisonerName_Frame_blue.png", 220, 50, fill="3050B0FF", edge="E0E8F8FF")
    for n in MEMO_NAMES:
        ph("images/Monitor1/%s.png" % n, 100, 110, n)
        ph("Monitor1/MONITOR_BlueFrame/%s.png" % n, 100, 110, n, "5070E0FF")
    # case report
    g.panel(m, "report/Reporter.png", 375, 667, fill="302820FF", edge="A09070FF")
    ph("Pazuru/waku.png", FRAME, FRAME, None, "E0D0B0FF")
    ph("Pazuru/background.png", FRAME, FRAME, None, "B0C0E0FF")
    for mission, (cols, rows) in sorted(PIECES.items()):
        for i in range(1, cols * rows + 1):
            m.image("Pazuru/M%d_puz_%d.png" % (mission, i), FRAME, FRAME, bg="00000000",
                    boxes=piece_boxes(mission, i, g))
    # result
    for n, words, fill in (("next_Frame_gray", "Next", "A0A0A0FF"), ("next_Frame_blue", "Next", "4060C0FF"),
                           ("title_Frame_gray", "Title", "B0B0B0FF"), ("title_Frame_blue", "Title", "5070D0FF")):
        g.button(m, "Result/%s.png" % n, 150, 50, words, fill, 22)
    ph("Result/Failed.png", BADGE, BADGE, "Failed", "802020FF")
    g.icon(m, "Result/twitter_icon_64.png", 64, "60A0E0FF", words="Share")
    for mission in (1, 2):
        for letter in LETTERS:
            name = "Mission%d_Rank_%s" % (mission, letter)
            ph("Result/%s.png" % name, BADGE, BADGE, "M%d %s" % (mission, letter))
            # the share picture: another size and colour, so a shared file shows which it is
            ph("images/SHR/%s.png" % name, 375, 667, "share M%d %s" % (mission, letter),
               g.colour("share " + name))
