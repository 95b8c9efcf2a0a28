"""The headless driver as a process the tools talk to: one session, its events, the store file.

Shared by `tools/soak` and `tools/playthrough`.
"""
import json
import os
import plistlib
import queue
import signal
import sqlite3
import subprocess
import threading
import time

CLOCK = "1000000"  # a fixed clock: the game seeds its random numbers from it
MONEY = "所持金"
SIDE_FILES = ("charctor.plist", "itemlist.plist", "memolist.plist")


class Finding(Exception):
    pass


class Session:
    """One driver process; its events are read on a thread so a hang cannot block the tool."""

    def __init__(self, headless, resources, data, work, number, clock=CLOCK):
        self.work = work
        self.number = number
        self.stderr_path = os.path.join(work, "stderr-%d.txt" % number)
        self.stderr = open(self.stderr_path, "wb")
        cmd = [headless, "--data", data, "--clock", clock]
        if resources:
            cmd += ["--resources", resources]
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, env=env)
        self.events = queue.Queue()
        self.fatal = None
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            try:
                ev = json.loads(raw)
            except ValueError:
                continue
            if ev.get("event") == "log" and "fatal data error" in ev.get("message", ""):
                self.fatal = ev["message"]
            self.events.put(ev)
        self.events.put(None)

    def send(self, lines):
        try:
            self.proc.stdin.write(("\n".join(lines) + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass  # found dead at the next wait

    def wait_for(self, name, timeout):
        """Events up to the counts event named `name`; a Finding when the driver dies or hangs."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Finding("hang: no answer within %d s" % timeout)
            try:
                ev = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if ev is None:
                raise Finding(self.death())
            seen.append(ev)
            kind = ev.get("event")
            if kind == "counts" and ev.get("name") == name:
                return seen
            if kind in ("error", "expect-failed"):
                raise Finding("driver refused a step: %s" % json.dumps(ev, ensure_ascii=False))
            if kind == "end":
                raise Finding("the scene stack emptied while running (the last scene was popped)")

    def death(self):
        code = self.proc.wait()
        if self.fatal or code == 70:
            return "fatal data error from the pack: %s" % (self.fatal or "exit 70")
        return "the driver died (exit %s)%s" % (code, self.sanitizer_report())

    def sanitizer_report(self):
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        for mark in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
            i = text.find(mark)
            if i >= 0:
                return ":\n" + text[max(0, text.rfind("\n", 0, i)):][:4000]
        return ""

    def kill(self):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGKILL)
        self.proc.wait()
        self.stderr.close()

    def quit(self, timeout):
        """Ends the script: the driver exits 0, and LeakSanitizer reports what was not freed."""
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            code = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Finding("hang: the driver did not exit at the end of its script")
        self.stderr.close()
        if code != 0:
            raise Finding("the driver exited %d at the end of its script%s" % (code, self.sanitizer_report()))


def store_file_rows(data):
    """The store file's rows {key: value} as it lies on disk; a Finding when it does not open
    or is damaged. No file: empty."""
    path = os.path.join(data, "store.sqlite")
    if not os.path.exists(path):
        return {}
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=5)
        try:
            ok = db.execute("PRAGMA quick_check").fetchone()[0]
            rows = {}
            if ok == "ok" and db.execute("SELECT 1 FROM sqlite_master WHERE name = 'store'").fetchone():
                cols = [r[1] for r in db.execute("PRAGMA table_info(store)")]
                value = "value" if "value" in cols else cols[1]
                rows = {k: v for (k, v) in db.execute("SELECT key, %s FROM store" % value)}
        finally:
            db.close()
    except sqlite3.Error as e:
        raise Finding("the store does not open: %s" % e)
    if ok != "ok":
        raise Finding("the store is damaged: %s" % ok)
    return rows


def side_shape(name, rows, members):
    """What is wrong with a side-story save file's contents, or None."""
    if not isinstance(rows, list):
        return "not an array"
    key = {"charctor.plist": None, "itemlist.plist": "Item", "memolist.plist": "Memo"}[name]
    for i, row in enumerate(rows):
        if not isinstance(row, dict):
            return "entry %d is not a dictionary" % i
        fields = ("Name", "Window", "Talk_END") if key is None else (key,)
        for k in fields:
            if not isinstance(row.get(k), str):
                return "entry %d has no text %r" % (i, k)
        if key is None and (row["Window"] not in ("true", "false") or row["Talk_END"] not in ("true", "false")):
            return "entry %d: Window/Talk_END not true or false" % i
    if name == "itemlist.plist" and len(rows) != 3:
        return "%d item slots, not 3" % len(rows)
    if members is not None and name != "itemlist.plist" and len(rows) < members:
        return "%d entries for %d members" % (len(rows), members)
    if key is None and len({r["Name"] for r in rows}) != len(rows):
        return "a member twice"
    return None


def side_files(data, members):
    """The side story's save files that exist, parsed: {name: rows}; a Finding on a bad one."""
    out = {}
    for name in SIDE_FILES:
        path = os.path.join(data, name)
        if not os.path.exists(path):
            continue
        try:
            with open(path, "rb") as f:
                rows = plistlib.load(f)
        except Exception as e:  # plistlib raises several kinds
            raise Finding("%s does not parse: %s" % (name, e))
        problem = side_shape(name, rows, members)
        if problem:
            raise Finding("%s: %s" % (name, problem))
        out[name] = rows
    return out


def seed_members(pack):
    """How many members the side story's seed list names, or None without a pack."""
    if not pack:
        return None
    for root, _, files in os.walk(pack):
        if "Story_MemberList.plist" in files:
            with open(os.path.join(root, "Story_MemberList.plist"), "rb") as f:
                seed = plistlib.load(f)
            return sum(len(g) for g in seed.get("Member", []))
    return None
