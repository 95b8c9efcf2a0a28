"""Pictures of the monitor screen, the case report and the result screen."""
import os

# The 35 prisoners whose memos the monitor screen shows.
MEMO_NAMES = ["Jack", "Edy", "Bart", "Kenny", "George", "Ray", "Gary", "Kyle", "Leroy", "Liam",
              "John", "Adam", "Sid", "Michael", "Peter", "Roman", "Simon", "Clark", "Danny", "Edgar",
              "Gordon", "Lee", "Jonas", "Tony", "Max", "Chan", "Jude", "Sammy", "Sandy", "Raphael",
              "Samuel", "Mick", "Robin", "Spencer", "Jesse"]
LETTERS = ["D", "C", "B", "A", "S"]
FRAME = 300  # puzzle frames and badges are square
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
    ph("Monitor1/Monitor_BackGround.png", 375, 667, "MONITOR", "203040FF")
    ph("Monitor1/PrisonerName_Frame_gray.png", 220, 50, "", "A0A0A0FF")
    ph("Monitor1/PrisonerName_Frame_blue.png", 220, 50, "", "4060C0FF")
    for n in MEMO_NAMES:
        ph("images/Monitor1/%s.png" % n, 100, 110, n)
        ph("Monitor1/MONITOR_BlueFrame/%s.png" % n, 100, 110, n, "5070E0FF")
    # case report
    ph("report/Reporter.png", 375, 667, "Reporter", "302820FF")
    m.image("Pazuru/waku.png", FRAME, FRAME, bg="00000000",
            boxes=[(0, 0, FRAME, FRAME, "E0D0B0FF", "waku")])
    m.image("Pazuru/background.png", FRAME, FRAME, bg="00000000",
            boxes=[(0, 0, FRAME, FRAME, "B0C0E0FF", "background")])
    for mission, (cols, rows) in sorted(PIECES.items()):
        for i in range(1, cols * rows + 1):
            m.image("Pazuru/M%d_puz_%d.png" % (mission, i), FRAME, FRAME, bg="00000000",
                    boxes=piece_boxes(mission, i, g))
    # result
    for n, fill in (("next_Frame_gray", "A0A0A0FF"), ("next_Frame_blue", "4060C0FF"),
                    ("title_Frame_gray", "B0B0B0FF"), ("title_Frame_blue", "5070D0FF")):
        ph("Result/%s.png" % n, 150, 50, n.split("_")[0], fill)
    ph("Result/Failed.png", FRAME, FRAME, "Failed", "802020FF")
    ph("Result/twitter_icon_64.png", 64, 64, "share", "60A0E0FF")
    for mission in (1, 2):
        for letter in LETTERS:
            name = "Mission%d_Rank_%s" % (mission, letter)
            ph("Result/%s.png" % name, FRAME, FRAME, "M%d %s" % (mission, letter))
            # the share picture: another size and colour, so a shared file shows which it is
            ph("images/SHR/%s.png" % name, 375, 667, "share M%d %s" % (mission, letter),
               g.colour("share " + name))
