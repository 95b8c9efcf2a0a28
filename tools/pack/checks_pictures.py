"""Rules for the pictures the game writes text on: where the text goes they are one plain colour
that the text's colour reads on."""
import collections
import struct

import pixels as px

WHITE, BLACK = (255, 255, 255), (0, 0, 0)

# picture, the colour the game writes on it, the text area (x, y, w, h in picture pixels; a
# negative w or h reaches that far in from the right or bottom edge)
TEXT_AREAS = [
    ("images/MessageBox.png", WHITE, (4, 4, -4, -4)),
    ("images/ChoiceBox.png", WHITE, (4, 4, -4, -4)),
    ("images/black.png", WHITE, (4, 4, -4, -4)),
    ("images/Frame_header.png", WHITE, (2, 2, -2, -2)),
    ("Monitor1/PrisonerName_Frame_gray.png", WHITE, (3, 3, -3, -3)),
    ("Monitor1/PrisonerName_Frame_blue.png", WHITE, (3, 3, -3, -3)),
    ("Monitor1/Monitor_BackGround.png", WHITE, (4, 4, -4, 100)),
    ("images/memo_background.png", WHITE, (0, 0, -0, 76)),
    ("report/Reporter.png", WHITE, (4, 4, -4, -4)),
    ("report/report_bg.png", BLACK, (0, 130, -0, -4)),
    ("FirstStory/map/side_tiles.png", WHITE, (1, 1, 30, 30)),
]
MIN_CONTRAST = 4.5
MIN_PLAIN = 0.98
# The joystick's knob moves over the floor and must let the inmates behind it show, as its ring does.
KNOB, RING = "images/Pad_Stick.png", "images/Pad_frame.png"
# Pictures that stand for nothing (an empty memo slot): a word on them would read as something.
EMPTY = ["FirstStory/memo/memo.png"]

# The choice box's options: a button at half scale, its centre 30 left of the box's middle, its
# title 575 wide starting 143.75 left of that centre. Its frame must hold the title (a tap on the
# text is a tap on the button) and lie on the box.
OPTION_SCALE, OPTION_SHIFT, OPTION_TITLE_W = 0.5, 30.0, 575.0
OPTION_FRAME_MARGIN = 4.0  # design points from the frame's outer edge to the title's first pixel


def area_fill(ch, rel, area):
    """(commonest colour, its share) of a picture's area, or None when unreadable."""
    x, y, w, h = area
    size = ch.png_size(rel)
    if size is None:
        return None
    pw, ph = size
    x1 = pw + w if w <= 0 else min(pw, x + w)
    y1 = ph + h if h <= 0 else min(ph, y + h)
    img = px.rgba_rows(ch.path(rel))
    if img is None or x1 <= x or y1 <= y:
        return None
    counts = collections.Counter()
    for row in img[2][y:y1]:
        counts.update(memoryview(row).cast("I")[x:x1].tolist())
    word = max(sorted(counts), key=lambda c: counts[c])
    fill = tuple(struct.pack("=I", word)[:3])
    return fill, counts[word] / float(sum(counts.values()))


def check(ch):
    fills = {}
    for rel, ink, area in TEXT_AREAS:
        got = area_fill(ch, rel, area)
        if got is None:
            ch.fail("text-areas", "%s is not a readable RGBA PNG" % rel)
            continue
        fill, share = got
        fills[rel] = fill
        if share < MIN_PLAIN:
            ch.fail("text-areas", "%s: only %d %% of its text area is one colour (%d %% needed): "
                    "something is drawn where the game writes" % (rel, 100 * share, 100 * MIN_PLAIN))
        ratio = px.contrast(ink, fill)
        if ratio < MIN_CONTRAST:
            ch.fail("text-areas", "%s: text of #%02X%02X%02X on #%02X%02X%02X has a contrast of %.2f (%.1f needed)"
                    % ((rel,) + ink + fill + (ratio, MIN_CONTRAST)))
    # The option buttons lie on the box: both must be the one fill.
    box, button = fills.get("images/ChoiceBox.png"), fills.get("images/black.png")
    if box and button and box != button:
        ch.fail("text-areas", "images/black.png must have the fill of images/ChoiceBox.png, as the options' "
                "buttons lie on the box")
    check_option_buttons(ch)
    check_knob(ch)
    for rel in EMPTY:
        got = area_fill(ch, rel, (1, 1, -1, -1))
        if got is None or got[1] < 1.0:
            ch.fail("empty-pictures", "%s stands for an empty slot but shows something inside its border" % rel)


def most_opaque(ch, rel):
    img = px.rgba_rows(ch.path(rel))
    return None if img is None else max(max(row[3::4]) for row in img[2])


def check_knob(ch):
    knob, ring = most_opaque(ch, KNOB), most_opaque(ch, RING)
    if knob is None or ring is None:
        ch.fail("translucent-pad", "%s and %s must be readable RGBA PNGs" % (KNOB, RING))
    elif knob > ring:
        ch.fail("translucent-pad", "%s reaches an alpha of %d, more than %s's %d: it hides what lies behind it"
                % (KNOB, knob, RING, ring))


def width(ch, rel):
    size = ch.png_size(rel)
    return size[0] if size else None


def check_option_buttons(ch):
    box_w = width(ch, "images/ChoiceBox.png")
    title_half = OPTION_TITLE_W * OPTION_SCALE / 2
    for rel in ("images/black.png", "images/blue.png"):
        w = width(ch, rel)
        if w is None or box_w is None:
            ch.fail("choice-buttons", "%s or images/ChoiceBox.png is not a readable PNG" % rel)
            continue
        half = w * OPTION_SCALE / 2
        if half < title_half + OPTION_FRAME_MARGIN:
            ch.fail("choice-buttons", "%s is %d wide: an option's title starts %.2f left of its button's centre, "
                    "outside a frame %.2f wide, where a tap misses the button (at least %d wide needed)"
                    % (rel, w, title_half, 2 * half,
                       int(-(-2 * (title_half + OPTION_FRAME_MARGIN) // OPTION_SCALE))))
        if OPTION_SHIFT + half > box_w / 2.0:
            ch.fail("choice-buttons", "%s (%d wide) reaches past the left edge of images/ChoiceBox.png (%d wide)"
                    % (rel, w, box_w))
