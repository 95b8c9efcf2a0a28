#!/usr/bin/env python3
"""The soak tool's own checks: what it calls a broken save file, store or scene stack."""
import importlib.machinery
import importlib.util
import os
import plistlib
import sqlite3
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
loader = importlib.machinery.SourceFileLoader("soak", os.path.join(HERE, "..", "..", "tools", "soak"))
spec = importlib.util.spec_from_loader("soak", loader)
soak = importlib.util.module_from_spec(spec)
loader.exec_module(soak)


def member(name, window="false", talk="false"):
    return {"Name": name, "Window": window, "Talk_END": talk}


class SideShape(unittest.TestCase):
    def test_cases(self):
        members = [member("Mike", "true"), member("Roman"), member("Jude")]
        slot = lambda v: {"Item": v}
        memo = lambda v: {"Memo": v}
        cases = [
            ("charctor.plist", members, None),
            ("charctor.plist", [], "entries"),  # exists but holds no one
            ("charctor.plist", {"Member": []}, "not an array"),
            ("charctor.plist", members[:2] + [member("Roman")], "twice"),
            ("charctor.plist", members[:2] + [{"Name": "Jude", "Window": "true"}], "Talk_END"),
            ("charctor.plist", members[:2] + [member("Jude", "yes")], "true or false"),
            ("itemlist.plist", [slot("NULL"), slot("Key"), slot("NULL")], None),
            ("itemlist.plist", [slot("NULL")] * 4, "4 item slots"),
            ("itemlist.plist", [slot("NULL"), "Key", slot("NULL")], "not a dictionary"),
            ("itemlist.plist", [slot("NULL"), slot(3), slot("NULL")], "'Item'"),
            ("memolist.plist", [memo("kara"), memo("memoes"), memo("NULL")], None),
            ("memolist.plist", [memo("NULL")] * 2, "2 entries for 3 members"),
            ("memolist.plist", [{"Item": "x"}] * 3, "'Memo'"),
        ]
        for name, rows, wanted in cases:
            with self.subTest(name=name, rows=rows):
                problem = soak.side_shape(name, rows, 3)
                if wanted is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIsNotNone(problem)
                    self.assertIn(wanted, problem)


class FolderChecks(unittest.TestCase):
    """The checks on the writable folder, as after a kill, on damaged files."""

    def soak_over(self, folder):
        s = soak.Soak.__new__(soak.Soak)
        s.data = folder
        s.members = 3
        s.saves_checked = 0
        return s

    def test_damaged_files_are_findings(self):
        with tempfile.TemporaryDirectory() as d:
            s = self.soak_over(d)
            s.check_side_files()  # no file yet: nothing to check
            s.check_store_file()
            with open(os.path.join(d, "itemlist.plist"), "wb") as f:
                f.write(b"<?xml version=\"1.0\"?><plist><array><dict><key>Item</key>")
            with self.assertRaisesRegex(soak.Finding, "itemlist.plist does not parse"):
                s.check_side_files()
            with open(os.path.join(d, "itemlist.plist"), "wb") as f:
                plistlib.dump([{"Item": "NULL"}] * 3, f)
            s.check_side_files()
            with open(os.path.join(d, "store.sqlite"), "wb") as f:
                f.write(b"SQLite format 3\0" + b"\xff" * 200)
            with self.assertRaisesRegex(soak.Finding, "store"):
                s.check_store_file()
            os.remove(os.path.join(d, "store.sqlite"))
            db = sqlite3.connect(os.path.join(d, "store.sqlite"))
            db.execute("create table kv (k text, v text)")
            db.commit()
            db.close()
            s.check_store_file()

    def test_negative_money_and_an_empty_stack_are_findings(self):
        with tempfile.TemporaryDirectory() as d:
            s = self.soak_over(d)
            s.screens = {}
            s.design = (640, 1136)
            running = {"depth": 1, "scene": {"tag": 0}, "stack": [{"tag": 0, "rootClass": "Title"}],
                       "nodes": {"box": [0, 0, 640, 1136]}}
            s.tree = running
            s.check([{"key": soak.MONEY, "type": "int", "value": 0}])
            for store in ([{"key": soak.MONEY, "type": "int", "value": -1}],
                          [{"key": soak.MONEY, "type": "string", "value": "10"}]):
                with self.assertRaisesRegex(soak.Finding, "money"):
                    s.check(store)
            s.tree = {"depth": 0, "scene": None, "stack": [], "nodes": None}
            with self.assertRaisesRegex(soak.Finding, "scene stack"):
                s.check([])


if __name__ == "__main__":
    unittest.main()
