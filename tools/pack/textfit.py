"""Line widths in the pack's font, the text boxes the game shows the pack's lines in, and the line
breaking the generator applies to its own stand-in texts (the game breaks lines only where a text
has a break).

A box is where a label's lines may run, in the label's own pixels (font size units, before the
label's scale): the game places each label at a fixed point and draws it unwrapped, so a line
wider than its box runs past the picture behind it or off the screen.
"""
import os
from collections import namedtuple

# Where the game's labels stand (design points; the screen is 375 wide, pictures centred):
# talks start 170 left of the message box's centre; a memo text 5 left of the screen's centre on
# the monitor's card, and 180 right of the card picture's left edge in the memo panel's detail
# (its scroll view, a screen wide, is laid in the card's own coordinates), both on the card's
# light panel whose right edge lies MEMO_PANEL_INSET inside the card picture.
SCREEN_W = 375
TALK_LEFT_OF_CENTRE = 170
MONITOR_MEMO_LEFT = SCREEN_W / 2 - 5
PANEL_MEMO_LEFT_IN_CARD = 180
MEMO_PANEL_INSET = 20
MARGIN = 5  # clear space kept before a box's right edge, as talks keep on their left

Box = namedtuple("Box", "name size scale width")  # width in label pixels


def talk_box(name, box_picture_w, size, scale):
    right = box_picture_w / 2 - MARGIN
    return Box(name, size, scale, (TALK_LEFT_OF_CENTRE + right) / scale)


def memo_box(card_picture_w):
    """The narrower of the two places a memo text is shown in."""
    card_left = SCREEN_W / 2 - card_picture_w / 2
    right = card_left + card_picture_w - MEMO_PANEL_INSET - MARGIN
    left = max(MONITOR_MEMO_LEFT, card_left + PANEL_MEMO_LEFT_IN_CARD)
    return Box("memo", 30, 0.5, (right - left) / 0.5)


def boxes(message_box_w, memo_card_w):
    """The boxes by name, for the given picture widths (design points)."""
    return {b.name: b for b in (
        talk_box("talk", message_box_w, 30, 0.5),            # field and tutorial talks
        talk_box("side-talk", message_box_w, 40, 0.45),      # the side story's talks
        # the choice box sets its labels' widths: the question 475, each option 575; a longer
        # text would wrap onto the row below
        Box("choice-question", 30, 0.5, 475.0),
        Box("choice-option", 30, 0.5, 575.0),
        memo_box(memo_card_w),
    )}


PAGE_LINES = 4  # lines a talk page shows
BREAK = "\\n"   # a line break in the dialogue tables: backslash and n


class Font:
    """Advances of a TrueType font at a pixel size, as the game's labels lay them out (the
    advance of each glyph at that size, rounded to whole pixels; control characters take none)."""

    def __init__(self, path):
        from fontTools.ttLib import TTFont
        f = TTFont(path, lazy=True)
        self.upem = f["head"].unitsPerEm
        self.cmap = f.getBestCmap()
        self.hmtx = f["hmtx"]
        self.notdef = f.getGlyphOrder()[0]

    def advance(self, ch, size):
        if ord(ch) < 0x20 or ord(ch) == 0x7F:
            return 0
        glyph = self.cmap.get(ord(ch), self.notdef)
        units = self.hmtx[glyph][0]
        return int(units * size / self.upem + 0.5)

    def width(self, line, size):
        line = line.rstrip(" \t\u3000")  # trailing blanks take no room
        return sum(self.advance(ch, size) for ch in line)


def pack_font(root):
    return Font(os.path.join(root, "fonts", "PixelMplus10-Regular.ttf"))


# ---------------------------------------------------------------- breaking
NO_START = set("、。，．,.!?！？」』）》〉】・ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥:：;；")
NO_END = set("「『（《〈【")
GOOD_AFTER = set("、。！？」』）》")


def narrow(ch):
    return ord(ch) < 0x2E80 and ch not in "…‥"


def break_points(line):
    """Positions i (0 < i < len) before which a line may break: not inside a run of Latin letters
    or digits, never before closing or small marks nor after opening ones."""
    out = []
    for i in range(1, len(line)):
        a, b = line[i - 1], line[i]
        if narrow(a) and narrow(b) and not (a == " " or b == " "):
            continue
        if b in NO_START or a in NO_END:
            continue
        out.append(i)
    return out


PARTICLES = set("はがをにでとへやも")


def hiragana(ch):
    return "\u3041" <= ch <= "\u309F"


def wrap(line, font, box):
    """One line broken into lines that each fit the box: greedy, but preferring a break after
    punctuation, then one after a particle before a word in another script, when that keeps at
    least a quarter of the box."""
    out = []
    while font.width(line, box.size) > box.width:
        fitting = [i for i in break_points(line) if font.width(line[:i], box.size) <= box.width]
        if not fitting:
            break  # nothing to break at: left to the checker to name
        cut = fitting[-1]
        for good in ([i for i in fitting if line[i - 1] in GOOD_AFTER or line[i] in NO_END],
                     [i for i in fitting if line[i - 1] in PARTICLES and not hiragana(line[i])]):
            if good and font.width(line[:good[-1]], box.size) * 4 >= box.width:
                cut = good[-1]
                break
        out.append(line[:cut].rstrip(" "))
        line = line[cut:].lstrip(" ")
    out.append(line)
    return out


def fit(text, font, box, sep=BREAK):
    """A text whose lines are separated by `sep`, each line broken to fit the box."""
    return sep.join(piece for line in text.split(sep) for piece in wrap(line, font, box))
