#!/usr/bin/env python3
"""The game over a store it cannot save to, played through the headless driver.

    tests/e2e/store_faults.py --headless BIN --resources DIR --out DIR

A full disk (a file-size limit on the running driver, as a full disk refuses every byte more):
values just stored read back, the title's continue reaches the field and a floor change is
kept; once the limit is lifted the store file holds the whole state; a kill while saves fail
leaves the file sound with what was saved. Then a store the player may only read (a read-only
mount as root, a folder without write permission otherwise): the game shows the stored progress
and the file is still there, unchanged. Exit 0 passed, 1 failed.
"""
import argparse
import json
import os
import resource
import shutil
import stat
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "..", "tools")]
sys.dont_write_bytecode = True
from driverlib import Finding, Session, store_file_rows  # noqa: E402

TIMEOUT = 120
FAILING = "cannot save progress"
SAVED_AGAIN = "progress is saved again"
READ_ONLY = "can only be read: progress will not be saved"
# From the first floor down into the yard (the continue starts a new game's field on 1Fα).
TO_THE_YARD = ["down 1 180 300", "frames 1", "move 1 180 250", "frames 1", "move 1 180 200", "frames 70",
               "up 1 180 200", "frames 70"]


class Run:
    def __init__(self, a):
        self.a = a
        self.work = os.path.abspath(a.out)
        shutil.rmtree(self.work, ignore_errors=True)
        self.data = os.path.join(self.work, "data")
        os.makedirs(self.data)
        self.sessions = 0
        self.marks = 0
        self.logs = []
        # The driver with the file-size signal ignored, so a write past the limit fails as on a
        # full disk instead of ending it; with RO_DATA set, in a mount of its own where that
        # folder is read-only.
        self.wrapper = os.path.join(self.work, "driver.sh")
        with open(self.wrapper, "w") as f:
            f.write('#!/bin/sh\ntrap "" XFSZ\n'
                    'if [ -n "$RO_DATA" ]; then\n'
                    '  exec unshare -m sh -c \'mount --make-rprivate / && mount --bind "$RO_DATA" "$RO_DATA" && '
                    'mount -o remount,bind,ro "$RO_DATA" && exec "$0" "$@"\' "%s" "$@"\n'
                    'fi\nexec "%s" "$@"\n' % (a.headless, a.headless))
        os.chmod(self.wrapper, 0o755)

    def start(self):
        self.sessions += 1
        self.session = Session(self.wrapper, self.a.resources, self.data, self.work, self.sessions)

    def play(self, *lines):
        """Sends the lines and waits until the driver has played them; returns their events."""
        self.marks += 1
        name = "m%d" % self.marks
        self.session.send(list(lines) + ["mark-counts " + name])
        seen = self.session.wait_for(name, TIMEOUT)
        self.logs += [e.get("message", "") for e in seen if e.get("event") == "log"]
        if self.session.fatal:
            raise Finding("fatal data error: " + self.session.fatal)
        return seen

    def dump(self):
        path = os.path.join(self.work, "store-%d.json" % self.marks)
        self.play("store " + path)
        with open(path, encoding="utf-8") as f:
            return {e["key"]: e["value"] for e in json.load(f)}

    def told(self, text):
        return sum(text in m for m in self.logs)

    def limit(self, size):
        resource.prlimit(self.session.proc.pid, resource.RLIMIT_FSIZE, (size, resource.RLIM_INFINITY))

    def expect(self, ok, what):
        if not ok:
            raise Finding(what)

    def full_disk(self):
        self.start()
        self.play("frames 2", "set-bool newgame true", "set-bool GAMESTART true", "set-int probe0 1")
        wal = os.path.join(self.data, "store.sqlite-wal")
        self.expect(os.path.getsize(wal) > 0, "no log beside the store")
        self.limit(os.path.getsize(wal))  # not a byte more for any file
        self.play("set-int probe1 5", "expect-key probe1 5", "set-int probe2 6", "expect-key probe2 6",
                  "delete probe0", "expect-missing probe0")
        self.play("tap-tag 11", "frames 40", "expect-class Stage1Scene", "expect-key TitleWindow false",
                  "expect-key minimap 1Fα.tmx")
        self.play(*TO_THE_YARD, "expect-key minimap Ground.tmx", "expect-key TmxFileName M1/map/Ground.tmx")
        held = self.dump()
        on_disk = store_file_rows(self.data)
        self.expect(held.get("probe1") == 5 and "probe0" not in held, "the dump lost a write: %r" % held)
        self.expect("probe1" not in on_disk and on_disk.get("probe0") == 1, "the disk was not full")
        self.expect(self.told(FAILING) == 1, "the failure was told %d times" % self.told(FAILING))

        self.limit(resource.RLIM_INFINITY)
        time.sleep(1.1)  # the store tries again at most once a second
        self.play("set-int probe3 7")
        self.expect(self.told(SAVED_AGAIN) == 1, "saving again was told %d times" % self.told(SAVED_AGAIN))
        held = self.dump()
        on_disk = store_file_rows(self.data)
        self.expect(held == on_disk, "the store file differs from the game's state: %s" %
                    sorted(k for k in set(held) | set(on_disk) if held.get(k) != on_disk.get(k)))

        # Killed while saves fail: the file keeps what was saved.
        self.limit(os.path.getsize(wal))
        self.play("set-int probe4 8", "frames 10", "expect-key probe4 8")
        self.session.kill()
        on_disk = store_file_rows(self.data)
        self.expect(on_disk.get("probe3") == 7 and "probe4" not in on_disk, "the kill changed the file")
        self.start()
        self.play("frames 2", "tap-tag 11", "frames 40", "expect-class Stage1Scene", "expect-key minimap Ground.tmx",
                  "expect-key probe3 7", "expect-missing probe4")
        self.session.quit(TIMEOUT)

    def read_only(self):
        store = os.path.join(self.data, "store.sqlite")
        before = open(store, "rb").read()
        mode = os.stat(self.data).st_mode
        if os.geteuid() == 0:
            # Root writes whatever the modes say: a read-only mount of the folder, if one can be made.
            probe = ('mount --make-rprivate / && mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && '
                     '! touch "$0/probe" 2>/dev/null')
            if not shutil.which("unshare") or subprocess.run(["unshare", "-m", "sh", "-c", probe, self.data],
                                                             capture_output=True).returncode != 0:
                print("store_faults: skipped the read-only store: no read-only mount can be made here")
                return
            os.environ["RO_DATA"] = self.data
        else:
            os.chmod(self.data, stat.S_IRUSR | stat.S_IXUSR)
        try:
            self.logs = []
            self.start()
            self.play("frames 2", "tap-tag 11", "frames 40", "expect-class Stage1Scene",
                      "expect-key minimap Ground.tmx", "expect-key probe3 7", "set-int probe5 9",
                      "expect-key probe5 9")
            self.session.quit(TIMEOUT)
        finally:
            os.environ.pop("RO_DATA", None)
            os.chmod(self.data, mode)
        self.expect(self.told(READ_ONLY) == 1, "the read-only store was told %d times" % self.told(READ_ONLY))
        self.expect(open(store, "rb").read() == before, "the read-only store changed")
        self.expect(not os.path.exists(store + ".corrupt-1"), "the read-only store was moved aside")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--headless", required=True)
    ap.add_argument("--resources", required=True)
    ap.add_argument("--out", default="store-faults-run")
    a = ap.parse_args()
    a.headless = os.path.abspath(a.headless)
    run = Run(a)
    try:
        run.full_disk()
        run.read_only()
    except Finding as e:
        print("store_faults: FAILED: %s (work folder %s)" % (e, run.work))
        try:
            run.session.kill()
        except Exception:
            pass
        return 1
    print("store_faults: passed")
    shutil.rmtree(run.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
