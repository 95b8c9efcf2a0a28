#!/usr/bin/python3
"""Every text the game draws can be read: plays each screen with text through the headless driver,
takes the running tree and the frame at chosen moments, and for every visible label measures the
picture behind it.

    legibility.py --headless BIN [--resources DIR] [--out DIR] [--only NAME]

For a label (or a button's title) it finds its rectangle in the frame, tells its letters (pixels of
the text's colour, its glow, or blends of them with what lies behind) from the rest, and takes the
commonest colour of the rest as the label's background. The label reads when the WCAG 2 contrast
ratio between the text's colour and that background is at least 4.5 and at least 90 % of the
non-letter pixels are that one colour. Exits 1 naming every label below the bar.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pack"))
import pixels as px  # noqa: E402
from pixels import contrast  # noqa: E402

W, H = 375, 667
MIN_CONTRAST, MIN_PLAIN = 4.5, 0.90
NEAR_TEXT = 24  # channel distance within which a pixel is one of the letters
NEAR_BACK = 12  # ... within which it is the background

START = "frames 2\n"
FIELD = "set-bool newgame true\nframes 2\ntap-tag 11\nframes 40\n"
SIDE = "frames 2\ntap-tag 15\ntap-tag 20 24\nframes 40\ntap-tag 999 1\nframes 70\nframes 110\n"

# (name, script): "look NAME" takes the tree and the frame there.
SCENES = [
    ("title", START + "look title\n"
     "tap-tag 15\ntap-tag 20 24\nframes 40\nlook side-select\ntap-tag 4\nframes 2\n"
     "tap-tag 15\nframes 2\nlook side-question\n"),
    ("caution", "set-bool GAMESTART true\nset-bool newgame true\n" + START + "tap-tag 10\nframes 2\nlook caution\n"),
    ("options", START + "tap-tag 11\ntap-tag 13\nframes 40\nlook options\n"
     "tap-tag 4\nframes 2\nlook recommended\n"),
    ("tutorial", START + "tap-tag 10\nvideo complete\nframes 42\ntap 300 100\ntap 300 100\nframes 2\n"
     "look tutorial-dialogue\ntap 300 100\ntap 300 100\ntap 300 100\ntap 300 100\ntap 187 473\nframes 2\n"
     "tap 20 20\nframes 2\nlook tutorial-grid\ntap 20 20\ntap 187 267\nframes 2\nlook tutorial-card\n"),
    ("tutorial2", "set-bool newgame true\nset-bool GAMESTART true\nset-bool NextMission true\n"
     "set-bool Tutorial2_Button false\n" + START + "tap-tag 11\nframes 40\ntap 20 20\nframes 2\n"
     "tap 300 300\nlook tutorial2-dialogue\ntap 300 300\ntap 187 333\nframes 10\nlook tutorial2-mission\n"),
    ("field", "set-bool newgame true\nset-string TmxFileName M1/map/Juiler_room_C.tmx\n"
     "set-string minimap Juiler_room_C.tmx\n" + START + "tap-tag 11\nframes 40\nlook field\n"
     "down 1 180 300\nframes 1\nmove 1 230 300\nframes 1\nmove 1 280 300\nframes 10\nup 1 280 300\nframes 4\n"
     "tap 187.5 203.5\nframes 2\ntap 187 450\nframes 2\nlook field-talk\ntap 187 450\nframes 2\n"
     "tap 187 450\nframes 2\ntap 187 450\nframes 2\ntap 187.5 203.5\nframes 2\ntap 187 450\nframes 2\n"
     "tap 187 450\nframes 2\nlook choice\n"),
    ("panels", "set-bool newgame true\nset-string TmxFileName M1/map/Medical_office.tmx\n"
     "set-string minimap Medical_office.tmx\nset-string ItemName_1 ピザ\nset-int 1_itemNo 119\n" + START +
     "tap-tag 11\nframes 40\ntap-tag 150 602 12\nframes 2\nlook item-panel\ntap-tag 150 602 150\nframes 2\n"
     "tap-tag 150 603 12\nframes 2\nlook mission-panel\ntap-tag 150 603 150\nframes 2\n"
     "tap-tag 150 3 12\nframes 2\nlook map-panel\ntap 337.5 633.5\nframes 2\n"
     "tap-tag 150 601 12\nframes 2\nlook memo-panel\n"),
    ("monitor", "set-bool newgame true\nset-bool GAMESTART true\nset-int Memo_charNo_29.png 29\n"
     "set-string Memo_listNo_29.png Jonas\nset-string 29 脱獄の計画を話していた\n" + START +
     "push-scene MonitorScene\nframes 2\nlook monitor\ntap-name Jonas\nframes 2\nlook monitor-card\n"),
    ("ending", START + "set-bool newgame true\nset-bool GAMESTART true\nset-int Memo_charNo_9.png 9\n"
     "set-string Memo_listNo_9.png Bart\nset-int Memo_charNo_29.png 29\n"
     "set-string Memo_listNo_29.png Jonas\nset-string 29 脱獄の計画を話していた\nset-int Memo_InfoNo_29 3\n"
     "set-string 29_MemoInfo 1\nset-int Pazuru 3\nset-bool M1_2pice true\nset-bool M1_5pice true\n"
     "set-bool Bart_Mission true\nset-string TmxFileName 2F.tmx\nset-bool Failed true\nset-int 所持金 120\n"
     "push-scene MonitorScene\nframes 2\ntap-name Jonas\nframes 2\ntap-tag 1000 1\nframes 3\nvideo complete\n"
     "frames 42\nlook report\ndown 0 187 100\nframes 1\nmove 0 187 300\nframes 1\nmove 0 187 500\nframes 1\n"
     "up 0 187 500\nframes 60\ntap-name next\nframes 40\nlook result\n"),
    ("records", "set-bool Record_update true\nset-bool Mission1_Clear_Record true\nset-string Guard_Rank1 A\n"
     "set-bool NextMission true\nset-bool M1_1pice true\nset-bool M1_2pice true\n" + START +
     "tap-tag 12\nframes 40\nlook records\ntap-tag 150\nframes 40\nlook record-text\ntap-tag 200\nframes 2\n"
     "look record-puzzle\n"),
    ("side", SIDE + "look side-opening\ntap 187 300\nframes 3\ntap 187 300\nframes 100\nlook side-map\n"
     "tap-tag 0 500 1101\nframes 120\nlook side-talk\n" + "tap 187 300\nframes 3\n" * 4 +
     "frames 90\nlook side-got-item\n"),
    ("side-menus", SIDE + "tap 187 300\nframes 3\ntap 187 300\nframes 100\n"
     "tap-tag 13\nframes 20\nlook side-item\ntap 337.5 633.5\nframes 20\n"
     "tap-tag 14\nframes 20\nlook side-memo\ntap 337.5 633.5\nframes 20\n"
     "tap-tag 15\nframes 20\nlook side-floors\ntap 337.5 633.5\nframes 20\n"
     "tap-tag 20\nframes 20\nlook side-rules\n"),
]


# ---------------------------------------------------------------- pictures
def read_png(path):
    """(width, height, rows of RGB tuples) of the driver's 8-bit RGBA frame."""
    img = px.rgba_rows(path)
    if img is None:
        raise SystemExit("%s: not an 8-bit RGBA PNG" % path)
    w, h, rows = img
    return w, h, [list(zip(r[0::4], r[1::4], r[2::4])) for r in rows]


def dist(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2]))


def on_blend(p, a, b, tol=24):
    """Whether p lies on the straight blend between colours a and b."""
    span = [b[i] - a[i] for i in range(3)]
    n = sum(s * s for s in span)
    if n == 0:
        return dist(p, a) <= tol
    t = sum((p[i] - a[i]) * span[i] for i in range(3)) / n
    t = min(1.0, max(0.0, t))
    return dist(p, [a[i] + t * span[i] for i in range(3)]) <= tol


def measure(rows, rect, text, glow):
    """(contrast, share of the background colour among the non-letter pixels, background)."""
    x0, y0, x1, y1 = rect
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    inks = [text] + ([glow] if glow else [])
    rest = [p for p in pixels
            if all(dist(p, k) > NEAR_TEXT for k in inks) and not (glow and on_blend(p, glow, text, NEAR_BACK // 2))]
    counts = {}
    for p in rest or pixels:
        counts[p] = counts.get(p, 0) + 1
    back = max(sorted(counts), key=lambda c: counts[c])
    letters = [(back, k) for k in inks]
    other = [p for p in rest if dist(p, back) > NEAR_BACK and not any(on_blend(p, a, b) for a, b in letters)]
    plain = [p for p in rest if dist(p, back) <= NEAR_BACK]
    share = len(plain) / float(len(plain) + len(other)) if plain or other else 0.0
    return contrast(text, back), share, back


# ---------------------------------------------------------------- labels in the tree
def draw_keys(node, inherited=0.0, parents=(), out=None, order=None):
    """Every node with its draw key (pass z, tree order), its visibility in the tree and the scroll
    views above it."""
    if out is None:
        out, order = [], [0]
    z = node.get("globalZ", 0) or inherited
    visible = node.get("visible", True) and node.get("opacity", 255) > 0
    order[0] += 1
    clips = parents
    out.append((node, (z, order[0]), visible, clips))
    if not visible:
        return out
    if node["class"] in ("ScrollView", "ListView", "PageView"):
        clips = parents + (node["box"],)
    for c in node.get("children", []):
        draw_keys(c, z, clips, out, order)
    return out


def to_pixels(box):
    x, y, w, h = box
    return (max(0, int(-(-x // 1))), max(0, int(-(-(H - y - h) // 1))), min(W, int(x + w)), min(H, int(H - y)))


def clip(rect, box):
    c = to_pixels(box)
    return (max(rect[0], c[0]), max(rect[1], c[1]), min(rect[2], c[2]), min(rect[3], c[3]))


def labels(tree):
    nodes = draw_keys(tree["nodes"]) if tree.get("nodes") else []
    covers = [(key, to_pixels(n["box"]), n) for n, key, vis, _ in nodes
              if vis and n["class"] in ("Sprite", "ImageView", "ColorLayer") and n["box"][2] * n["box"][3] > 0]
    for n, key, vis, clips in nodes:
        if not vis:
            continue
        if n["class"] in ("Label", "Talk") and n.get("text", "").strip():
            colour = [n.get("textColor", [255] * 4)[i] * n["color"][i] // 255 for i in range(3)]
            box, glow, what = n["box"], n.get("glow"), n["text"]
        elif n.get("titleBox") and n.get("title", "").strip():
            colour = [n["titleColor"][i] * n["color"][i] // 255 for i in range(3)]
            box, glow, what = n["titleBox"], None, n["title"]
        else:
            continue
        rect = to_pixels(box)
        for c in clips:
            rect = clip(rect, c)
        if rect[2] - rect[0] < 2 or rect[3] - rect[1] < 2:
            continue
        # A picture drawn later that covers the whole label (a shadow, a panel) hides it.
        covered = any(k > key and r[0] <= rect[0] and r[1] <= rect[1] and r[2] >= rect[2] and r[3] >= rect[3]
                      for k, r, _ in covers)
        if covered:
            continue
        yield what, tuple(colour), tuple(glow[:3]) if glow else None, rect, n.get("tag", -1)


# ---------------------------------------------------------------- running
def run_scene(headless, resources, work, name, script):
    data = os.path.join(work, name + "-data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    looks, lines = [], []
    for line in script.splitlines():
        if line.startswith("look "):
            look = line.split(None, 1)[1]
            looks.append(look)
            lines += ["tree " + os.path.join(work, look + ".json"), "shot " + os.path.join(work, look + ".png")]
        else:
            lines.append(line)
    path = os.path.join(work, name + ".script")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    cmd = [headless, "--data", data, "--clock", "1000", "--script", path]
    if resources:
        cmd += ["--resources", resources]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    if r.returncode != 0:
        tail = [l for l in r.stdout.decode("utf-8", "replace").splitlines() if '"error"' in l or "expect-failed" in l]
        print("legibility: the %s script failed (%d): %s" % (name, r.returncode, " ".join(tail[-2:])))
        return None
    return looks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--headless", required=True)
    ap.add_argument("--resources")
    ap.add_argument("--out")
    ap.add_argument("--only")
    a = ap.parse_args()
    work = a.out or tempfile.mkdtemp(prefix="osterlake-legibility-")
    os.makedirs(work, exist_ok=True)
    failures, measured = [], 0
    for name, script in SCENES:
        if a.only and a.only != name:
            continue
        looks = run_scene(a.headless, a.resources, work, name, script)
        if looks is None:
            failures.append("the %s screens could not be reached" % name)
            continue
        for look in looks:
            with open(os.path.join(work, look + ".json"), encoding="utf-8") as f:
                tree = json.load(f)
            rows = read_png(os.path.join(work, look + ".png"))[2]
            for text, colour, glow, rect, tag in labels(tree):
                ratio, share, back = measure(rows, rect, colour, glow)
                measured += 1
                ok = ratio >= MIN_CONTRAST and share >= MIN_PLAIN
                line = ("%-20s tag %-5d %-28s text #%02X%02X%02X on #%02X%02X%02X  contrast %5.2f  plain %3.0f%%"
                        % (look, tag, json.dumps(text[:12], ensure_ascii=False), colour[0], colour[1], colour[2],
                           back[0], back[1], back[2], ratio, 100 * share))
                print(("ok    " if ok else "BELOW ") + line)
                if not ok:
                    failures.append(line)
    if not a.out:
        shutil.rmtree(work, ignore_errors=True)
    if measured == 0:
        print("legibility: no label was measured")
        return 1
    for f in failures:
        print("legibility: below the bar: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
