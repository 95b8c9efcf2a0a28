#!/usr/bin/env python3
"""The legibility measure on small made-up frames: what it calls readable and what not."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True

import legibility as L  # noqa: E402

WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def frame(back, marks=(), w=40, h=12):
    """Rows of pixels: the back colour with (x, y, colour) marks."""
    rows = [[back] * w for _ in range(h)]
    for x, y, c in marks:
        rows[y][x] = c
    return rows


def letters(ink, w=40, h=12, edge=None):
    """A few strokes of a glyph, with blended edge pixels when edge is given."""
    marks = [(x, 5, ink) for x in range(4, 30)] + [(10, y, ink) for y in range(2, 10)]
    if edge:
        marks += [(x, 6, edge) for x in range(4, 30)]
    return marks


class Measure(unittest.TestCase):
    def test_cases(self):
        rect = (0, 0, 40, 12)
        navy, green = (30, 38, 51), (200, 235, 157)
        grey = tuple((a + b) // 2 for a, b in zip(WHITE, navy))
        cases = [
            # (what, back, marks, text, glow, readable)
            ("white on navy", navy, letters(WHITE), WHITE, None, True),
            ("white on navy with smoothed edges", navy, letters(WHITE, edge=grey), WHITE, None, True),
            ("white on pale green", green, letters(WHITE), WHITE, None, False),
            ("black on paper", (244, 240, 228), letters(BLACK), BLACK, None, True),
            # a large dark word of the picture under the text
            ("a word under the text", navy, letters(WHITE) + [(x, y, (200, 120, 40)) for x in range(30, 40)
                                                             for y in range(0, 12)], WHITE, None, False),
            ("white with a black glow on navy", navy, letters(WHITE) + [(x, 4, BLACK) for x in range(4, 30)],
             WHITE, BLACK, True),
        ]
        for what, back, marks, text, glow, readable in cases:
            ratio, share, found = L.measure(frame(back, marks), rect, text, glow)
            with self.subTest(what):
                self.assertEqual(found, back)
                self.assertEqual(ratio >= L.MIN_CONTRAST and share >= L.MIN_PLAIN, readable, (ratio, share))

    def test_the_contrast_of_the_usual_pairs(self):
        self.assertAlmostEqual(L.contrast(WHITE, BLACK), 21.0, places=2)
        self.assertAlmostEqual(L.contrast(WHITE, (200, 235, 157)), 1.33, places=2)


class Labels(unittest.TestCase):
    def node(self, cls, box, children=(), **extra):
        n = {"class": cls, "tag": -1, "box": box, "visible": True, "opacity": 255, "globalZ": 0,
             "color": [255, 255, 255], "children": list(children)}
        n.update(extra)
        return n

    def test_hidden_covered_and_clipped_labels(self):
        shown = self.node("Label", [10, 600, 50, 20], text="shown", textColor=[0, 0, 0, 255])
        hidden = self.node("Label", [10, 500, 50, 20], text="hidden", visible=False)
        under = self.node("Label", [10, 400, 50, 20], text="under")
        shadow = self.node("Sprite", [0, 300, 375, 200], globalZ=5)
        scrolled = self.node("Label", [10, 80, 50, 40], text="scrolled")
        view = self.node("ScrollView", [0, 100, 375, 200], [scrolled])
        root = self.node("Scene", [0, 0, 375, 667], [shown, hidden, under, shadow, view])
        found = {t: (c, r) for t, c, g, r, tag in L.labels({"nodes": root})}
        self.assertEqual(sorted(found), ["scrolled", "shown"])
        self.assertEqual(found["shown"][0], (0, 0, 0))
        # only the part inside the scroll view counts: design y 100 to 120 is rows 547 to 567
        self.assertEqual(found["scrolled"][1], (10, 547, 60, 567))

    def test_a_button_title(self):
        b = self.node("Button", [0, 0, 100, 40], title="OK", titleColor=[1, 2, 3], titleBox=[30, 10, 40, 20])
        [(text, colour, glow, rect, tag)] = list(L.labels({"nodes": self.node("Scene", [0, 0, 375, 667], [b])}))
        self.assertEqual((text, colour, rect), ("OK", (1, 2, 3), (30, 637, 70, 657)))


if __name__ == "__main__":
    unittest.main()
