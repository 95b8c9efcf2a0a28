#!/usr/bin/env python3
"""The playthrough's own machinery: where a kill lands, what it calls lost across a kill, and
the walker's route search under the field's wall rule."""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "..", "tools")]
sys.dont_write_bytecode = True

import playlib  # noqa: E402
import play_main  # noqa: E402
from driverlib import Finding  # noqa: E402


class FakeSession:
    def __init__(self):
        self.sent = []

    def send(self, lines):
        self.sent.extend(lines)


class KillFrame(unittest.TestCase):
    def player(self, kill_at):
        p = playlib.Player.__new__(playlib.Player)
        p.session, p.script, p.frame, p.kill_at = FakeSession(), [], 0, kill_at
        p.look = lambda: None
        return p

    def test_kill_lands_on_its_frame(self):
        # (frames already played, command frames, kill frame) -> frames sent before the kill
        cases = [(0, 10, 4, ["frames 4"]), (3, 10, 3, []), (0, 10, 10, ["frames 10"]), (5, 2, 6, ["frames 1"])]
        for played, n, at, sent in cases:
            p = self.player(at)
            p.frame = played
            with self.assertRaises(playlib.Killed):
                p.frames(n)
            self.assertEqual(p.session.sent, sent, (played, n, at))
            self.assertEqual(p.frame, at)
            self.assertIsNone(p.kill_at)  # once only

    def test_a_tap_is_not_cut_in_half(self):
        p = self.player(2)
        p.tap(10, 10, after=0)  # the tap's two frames end on the kill frame: the tap goes first
        with self.assertRaises(playlib.Killed):
            p.frames(1)
        self.assertEqual(p.session.sent[0], "tap 10.0 10.0")

    def test_kill_frame_is_seeded_and_inside_the_run(self):
        for seed in range(50):
            f = playlib.kill_frame_for(seed, 5000)
            self.assertEqual(f, playlib.kill_frame_for(seed, 5000))
            self.assertTrue(30 <= f <= 4999, f)


class Resume(unittest.TestCase):
    def story_after(self, store):
        s = play_main.NewGame()
        p = playlib.Player.__new__(playlib.Player)
        p.look = lambda: None
        p.store = store
        return s, p

    def test_lost_and_changed_values_are_findings(self):
        saved = {"所持金": 500, "TmxFileName": "M1/map/2F.tmx", "Moveas": 1, "GAMESTART": "true"}
        cases = [
            ({"所持金": 500, "TmxFileName": "M1/map/2F.tmx", "Moveas": 0, "GAMESTART": True}, None),
            ({"所持金": 500, "Moveas": 0, "GAMESTART": True}, "TmxFileName"),
            ({"所持金": 400, "TmxFileName": "M1/map/2F.tmx", "Moveas": 1, "GAMESTART": True}, "所持金"),
            ({"所持金": 500, "TmxFileName": "M1/map/2F.tmx", "Moveas": 1, "GAMESTART": False}, "GAMESTART"),
        ]
        for after, named in cases:
            s, p = self.story_after(after)
            if named is None:
                s.resumed(p, saved, {})
                self.assertEqual(s.saved_floor, "M1/map/2F.tmx")
            else:
                with self.assertRaises(Finding) as e:
                    s.resumed(p, saved, {})
                self.assertIn(named, str(e.exception))


class RouteSearch(unittest.TestCase):
    def floor(self, walls):
        return play_main.Floor("M1/map/test.tmx", {"cell": [32, 32], "grid": [12, 10], "walls": walls,
                                                   "exits": [], "items": []})

    @staticmethod
    def end(start, steps):
        x, y = start
        for dx, dy in steps:
            x, y = x + dx * play_main.STEP, y + dy * play_main.STEP
        return x, y

    def test_walks_round_a_wall_and_never_into_one(self):
        border = [[c, r] for c in range(12) for r in range(10) if c in (0, 11) or r in (0, 9)]
        middle = [[5, r] for r in range(0, 7)]
        f = self.floor(border + middle)
        start, goal = (80, 80), (250, 80)
        steps = f.route(start, lambda x, y: abs(x - goal[0]) < 3 and abs(y - goal[1]) < 3, [])
        self.assertIsNotNone(steps)
        x, y = start
        for dx, dy in steps:
            x, y = x + dx * play_main.STEP, y + dy * play_main.STEP
            hit = any(x + 5 <= wx <= x + 63 and y - 5 <= wy <= y + 65 for wx, wy in f.walls)
            self.assertFalse(hit, (x, y))
        self.assertLess(abs(self.end(start, steps)[0] - goal[0]), 3)

    def test_obstacles_and_avoided_rects_are_kept_out_of(self):
        f = self.floor([])
        start = (100, 100)
        straight = f.route(start, lambda x, y: x >= 200, [])
        self.assertEqual(set(straight), {(1, 0)})
        round_it = f.route(start, lambda x, y: x >= 200 and abs(y - 100) < 3, [(150, 100, 30, 30, 0)])
        self.assertGreater(len(round_it), len(straight))
        self.assertIsNone(f.route(start, lambda x, y: x >= 200, [], avoid=[(140, 0, 20, 400)]))

    def test_runs_fold_steps(self):
        self.assertEqual(play_main.runs([(1, 0), (1, 0), (0, 1), (1, 0)]), [[1, 0, 2], [0, 1, 1], [1, 0, 1]])


class FrameSizes(unittest.TestCase):
    """The walker measures inmates by the frames the pack's sheets give them, not by a constant."""

    SHEET = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>frames</key><dict>%s'
             '</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n')
    FRAME = ('<key>%s</key><dict><key>frame</key><string>{{0,0},{%d,64}}</string><key>offset</key>'
             '<string>{0,0}</string><key>rotated</key><false/><key>sourceColorRect</key>'
             '<string>{{0,0},{%d,64}}</string><key>sourceSize</key><string>{%d,64}</string></dict>')

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="frames")
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "charcter"))
        sheets = {"Walk.plist": [("Ray_0_0.png", 48)], "Hero.plist": [("HeroUP_0_0.png", 88)],
                  "Seat.plist": [], "Other.plist": [("Kenny_T_0.png", 96), ("Ray_0_0.png", 60)],
                  "Clock.plist": []}
        for sheet, frames in sheets.items():
            with open(os.path.join(self.root, "charcter", sheet), "w", encoding="utf-8") as f:
                f.write(self.SHEET % "".join(self.FRAME % (n, w, w, w) for n, w in frames))

    def test_widths_come_from_the_shown_frame_and_the_first_sheet_wins(self):
        p = playlib.Player.__new__(playlib.Player)
        p.sizes = playlib.frame_sizes(self.root)
        cases = [("Ray_0_0.png", 48), ("HeroUP_0_0.png", 88), ("Kenny_T_0.png", 96)]
        for frame, width in cases:
            self.assertEqual(p.width({"name": "x", "frame": frame}), width, frame)
        with self.assertRaises(Finding):
            p.width({"name": "Ray", "frame": "Ray_9_9.png"})


if __name__ == "__main__":
    unittest.main()
