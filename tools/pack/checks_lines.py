"""Every line the game shows from the pack's tables fits the box it is shown in, measured with the
advances of the font the pack ships: talks page by page as the game cuts them, the choice box's
question and options, the memo texts and the side story's talks."""
import csv
import io
import os

import textfit

SERIF = "images/Serif.plist"
CHOICES = ["images/M1_選択肢.csv", "images/M2_選択肢.csv"]
MEMOS = ["Memo1/M1_囚人メモ.csv", "Memo2/M2_囚人メモ.csv"]
SIDE_LINES = "FirstStory/Story_Lines.plist"
FONT = "fonts/PixelMplus10-Regular.ttf"


def serif_lines(text):
    """The lines a talk shows, as the field cuts its text into pages: four lines a page, a "$" on
    a page's first three lines ending the page there (the rest of that line is never shown)."""
    shown, k = [], 0
    for line in (text + textfit.BREAK).split(textfit.BREAK)[:-1]:
        if k < textfit.PAGE_LINES - 1 and "$" in line:
            shown.append(line[:line.index("$")])
            k = 0
            continue
        shown.append(line)
        k = (k + 1) % textfit.PAGE_LINES
    return shown


def side_lines(text):
    """The side story cuts its pages at every fourth break and shows each line whole."""
    return text.split(textfit.BREAK)


class Measure:
    def __init__(self, ch, font, boxes):
        self.ch, self.font, self.boxes = ch, font, boxes

    def line(self, box_name, line, where):
        box = self.boxes[box_name]
        w = self.font.width(line, box.size)
        if w > box.width:
            self.ch.fail("line-width", "%s: \"%s\" is %d px at size %d, wider than the %s box (%d px)"
                         % (where, line, w, box.size, box_name, box.width))


def rows(ch, rel):
    try:
        text = ch.read_text(rel)
    except (OSError, UnicodeDecodeError):
        return []  # the csv rules name it
    return list(csv.DictReader(io.StringIO(text), quoting=csv.QUOTE_NONE))


def check(ch):
    try:
        font = textfit.Font(ch.path(FONT))
    except Exception as e:  # noqa: BLE001
        ch.fail("line-width", "%s cannot be read for its advances: %s" % (FONT, e))
        return
    box_w = (ch.png_size("images/MessageBox.png") or (0, 0))[0]
    cards = sorted(os.listdir(ch.path("images/Memo2"))) if os.path.isdir(ch.path("images/Memo2")) else []
    widths = [s[0] for s in (ch.png_size("images/Memo2/" + c) for c in cards if c.endswith(".png")) if s]
    card_w = min(widths) if widths else textfit.SCREEN_W
    if not box_w:
        ch.fail("line-width", "images/MessageBox.png is not a readable PNG: no box to measure talks in")
        return
    m = Measure(ch, font, textfit.boxes(box_w, card_w))

    serif = ch.read_plist(SERIF)
    for mission in ("Mission1", "Mission2"):
        for e in (serif or {}).get(mission, []) if isinstance(serif, dict) else []:
            if isinstance(e, dict) and isinstance(e.get("Serif"), str):
                where = "%s %s %s-%s" % (SERIF, mission, e.get("CharID"), e.get("SerifNo"))
                for line in serif_lines(e["Serif"]):
                    m.line("talk", line, where)

    for rel in CHOICES:
        for i, r in enumerate(rows(ch, rel), 2):
            msg = r.get("ChoiceMsg") or ""
            if not msg or r.get("charID") in ("0", "9999"):
                continue
            question = not r.get("ChoiceNo") and not r.get("Serif")
            m.line("choice-question" if question else "choice-option", msg, "%s line %d" % (rel, i))

    for rel in MEMOS:
        for i, r in enumerate(rows(ch, rel), 2):
            for line in (r.get("MEMO") or "").split("/"):
                m.line("memo", line, "%s line %d" % (rel, i))

    side = ch.read_plist(SIDE_LINES)
    for name, entries in sorted(side.items()) if isinstance(side, dict) else []:
        for e in entries if isinstance(entries, list) else []:
            for key in ("Text", "Text2", "Text3"):
                if isinstance(e, dict) and isinstance(e.get(key), str):
                    for line in side_lines(e[key]):
                        m.line("side-talk", line, "%s %s %s" % (SIDE_LINES, name, key))
