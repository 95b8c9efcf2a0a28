"""Rules for the pictures of the monitor screen, the case report and the result screen."""
import pack_ending as E

# The result screen's controls below its middle, where the picture in the middle ends: the share
# button's lower edge (its picture stands on it) and the title button's centre after a failure.
SHARE_BELOW, TITLE_FAILED_BELOW = 200, 170


def check(c):
    sizes = [("Monitor1/Monitor_BackGround.png", (375, 667)), ("report/Reporter.png", (375, 667)),
             ("Pazuru/waku.png", None), ("Pazuru/background.png", None), ("Result/Failed.png", None),
             ("Result/twitter_icon_64.png", (64, 64)), ("Monitor1/PrisonerName_Frame_gray.png", None),
             ("Monitor1/PrisonerName_Frame_blue.png", None)]
    for n in ("next_Frame_gray", "next_Frame_blue", "title_Frame_gray", "title_Frame_blue"):
        sizes.append(("Result/%s.png" % n, None))
    for n in E.MEMO_NAMES:
        sizes.append(("images/Monitor1/%s.png" % n, None))
        sizes.append(("Monitor1/MONITOR_BlueFrame/%s.png" % n, None))
    for rel, want in sizes:
        got = c.png_size(rel)
        if got is None:
            c.fail("ending-pictures", "%s is not a readable PNG" % rel)
        elif want is not None and tuple(got) != want:
            c.fail("ending-pictures", "%s is %dx%d, must be %dx%d" % ((rel,) + tuple(got) + want))

    # Pieces lie on their frame: each the frame's size.
    for mission, frame in ((1, "Pazuru/waku.png"), (2, "Pazuru/background.png")):
        cols, rows = E.PIECES[mission]
        want = c.png_size(frame)
        for i in range(1, cols * rows + 1):
            rel = "Pazuru/M%d_puz_%d.png" % (mission, i)
            got = c.png_size(rel)
            if got is None or got != want:
                c.fail("puzzle-pieces", "%s must be a PNG the size of %s (is %s)" % (rel, frame, got))

    # Badges are found by their bare names; the share pictures, by "SHR/...", must differ.
    for mission in (1, 2):
        for letter in E.LETTERS:
            name = "Mission%d_Rank_%s.png" % (mission, letter)
            badge, share = "Result/" + name, "images/SHR/" + name
            if c.png_size(badge) is None or c.png_size(share) is None:
                c.fail("rank-pictures", "%s and %s must both be PNGs" % (badge, share))
                continue
            with open(c.path(badge), "rb") as a, open(c.path(share), "rb") as b:
                if a.read() == b.read():
                    c.fail("rank-pictures", "%s is the same picture as %s" % (share, badge))

    check_result_layout(c)


def check_result_layout(c):
    """The picture in the result screen's middle must end above the buttons under it."""
    share, title = c.png_size("Result/twitter_icon_64.png"), c.png_size("Result/title_Frame_gray.png")
    if share is None or title is None:
        return  # the size rules above name them
    share_top = SHARE_BELOW - share[1]
    title_top = TITLE_FAILED_BELOW - title[1] / 2.0
    pictures = [("Result/Mission%d_Rank_%s.png" % (m, l), share_top, "share button")
                for m in (1, 2) for l in E.LETTERS] + [("Result/Failed.png", title_top, "title button")]
    for rel, room, what in pictures:
        got = c.png_size(rel)
        if got is not None and got[1] / 2.0 > room:
            c.fail("result-layout", "%s is %d high and reaches %g below the screen's middle, over the %s "
                   "there (%g free)" % (rel, got[1], got[1] / 2.0, what, room))
