"""Rules for the pictures the game writes text on: where the text goes they are one plain colour
that the text's colour reads on."""
import collections
import struct
import zlib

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


def rgb_rows(checker, rel, rows_needed):
    """(width, height, rows of RGBA pixels as 32-bit words) of an 8-bit RGBA PNG's first rows, or None."""
    try:
        with open(checker.path(rel), "rb") as f:
            data = f.read()
    except OSError:
        return None
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat, w, h = 8, [], None, None
    while pos + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype != 6:
                return None
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + n
    if w is None:
        return None
    try:
        raw = zlib.decompressobj().decompress(b"".join(idat), (w * 4 + 1) * min(h, rows_needed))
    except zlib.error:
        return None
    stride, rows, prev = w * 4, [], bytearray(w * 4)
    for y in range(min(h, rows_needed)):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f:  # rows the stand-in pack never filters; others packs may
            for i in range(stride):
                a, b, c = (line[i - 4] if i >= 4 else 0), prev[i], (prev[i - 4] if i >= 4 else 0)
                if f == 1:
                    line[i] = (line[i] + a) & 0xFF
                elif f == 2:
                    line[i] = (line[i] + b) & 0xFF
                elif f == 3:
                    line[i] = (line[i] + (a + b) // 2) & 0xFF
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(memoryview(bytes(line)).cast("I"))
        prev = line
    return w, h, rows


def luminance(c):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def area_fill(ch, rel, area):
    """(commonest colour, its share) of a picture's area, or None when unreadable."""
    x, y, w, h = area
    size = ch.png_size(rel)
    if size is None:
        return None
    pw, ph = size
    x1 = pw + w if w <= 0 else min(pw, x + w)
    y1 = ph + h if h <= 0 else min(ph, y + h)
    img = rgb_rows(ch, rel, y1)
    if img is None or x1 <= x or y1 <= y:
        return None
    counts = collections.Counter()
    for row in img[2][y:y1]:
        counts.update(row[x:x1].tolist())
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
        ratio = contrast(ink, fill)
        if ratio < MIN_CONTRAST:
            ch.fail("text-areas", "%s: text of #%02X%02X%02X on #%02X%02X%02X has a contrast of %.2f (%.1f needed)"
                    % ((rel,) + ink + fill + (ratio, MIN_CONTRAST)))
    # An option's text starts left of its button, on the box: both must be the one fill.
    box, button = fills.get("images/ChoiceBox.png"), fills.get("images/black.png")
    if box and button and box != button:
        ch.fail("text-areas", "images/black.png must have the fill of images/ChoiceBox.png, as the options' "
                "texts start on the box")
