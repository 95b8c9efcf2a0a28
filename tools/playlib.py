"""Playing the game through the headless driver as a player would: taps and drags only.

A story (`Story`) looks at the running screen and the store and does the next thing a player
would; `play` runs it to its end, and with a kill frame SIGKILLs the driver there, starts a new
one over the same writable folder and checks that nothing saved was lost before playing on.
Every command sent is kept, so a run can be written out as a driver script and replayed.
"""
import json
import os
import plistlib
import random
import shutil

from driverlib import Finding, Session, side_files, seed_members, store_file_rows


CHARACTER_SHEETS = ("Walk.plist", "Hero.plist", "Seat.plist", "Other.plist", "Clock.plist")


def frame_sizes(resources):
    """Frame name -> (width, height) in points over the character sheets of the pack."""
    sizes = {}
    for sheet in CHARACTER_SHEETS:
        with open(os.path.join(resources, "charcter", sheet), "rb") as f:
            frames = plistlib.load(f)["frames"]
        for name, entry in frames.items():
            w, h = entry["sourceSize"].strip("{}").split(",")
            sizes.setdefault(name, (float(w), float(h)))  # the first sheet holding a name wins
    return sizes


class Killed(Exception):
    """Raised inside a story when the run reaches its kill frame."""


class Player:
    """The driver as the stories see it. Frames are counted here, so a kill lands on a frame."""

    def __init__(self, headless, resources, work, timeout=120):
        self.headless, self.resources, self.work, self.timeout = headless, resources, work, timeout
        self.data = os.path.join(work, "data")
        os.makedirs(self.data, exist_ok=True)
        self.session = None
        self.sessions = 0
        self.frame = 0          # frames played over the whole run, across sessions
        self.kill_at = None     # the frame to be killed at, once
        self.script = []        # every command, kills as comments + restarts
        self.syncs = 0
        self.tree = None
        self.store = {}
        self.members = seed_members(resources)
        self.sizes = frame_sizes(resources)

    def width(self, n):
        """The width of a character node's shown frame, as the pack's sheets give it."""
        size = self.sizes.get(n.get("frame"))
        if size is None:
            raise Finding("%s shows %r, which no character sheet holds" % (n.get("name"), n.get("frame")))
        return size[0]

    # ---- the process ---------------------------------------------------------------------------

    def start(self):
        self.sessions += 1
        self.session = Session(self.headless, self.resources, self.data, self.work, self.sessions)

    def send(self, *lines):
        self.script.extend(lines)
        self.session.send(list(lines))

    def frames(self, n):
        """Plays n frames; at the kill frame plays up to it and raises Killed."""
        self.command(None, int(n))

    def command(self, line, n):
        """Sends a command that plays n frames (None: just frames); a kill frame inside it
        plays up to that frame instead and raises Killed."""
        if n <= 0 and line is None:
            return
        if self.kill_at is not None and self.frame + n >= self.kill_at and (line is None or self.frame + n > self.kill_at):
            part = self.kill_at - self.frame
            if part > 0:
                self.send("frames %d" % part)
            self.frame = self.kill_at
            self.kill_at = None
            self.look()  # the driver has drawn the frame before the kill lands
            raise Killed()
        self.send(line if line is not None else "frames %d" % n)
        self.frame += n

    def kill(self):
        self.script.append("# SIGKILL at frame %d; a new driver over the same folder" % self.frame)
        self.script.append("restart")
        self.session.kill()

    def quit(self):
        self.session.quit(self.timeout)

    # ---- looking -------------------------------------------------------------------------------

    def look(self):
        """The running scene's tree and the store, as the driver sees them now."""
        self.syncs += 1
        name = "look%d" % self.syncs
        tree_path = os.path.join(self.work, "tree.json")
        store_path = os.path.join(self.work, "store.json")
        for p in (tree_path, store_path):
            if os.path.exists(p):
                os.remove(p)
        self.session.send(["tree " + tree_path, "store " + store_path, "mark-counts " + name])
        self.session.wait_for(name, self.timeout)
        with open(tree_path, encoding="utf-8") as f:
            self.tree = json.load(f)
        with open(store_path, encoding="utf-8") as f:
            self.store = {e["key"]: e["value"] for e in json.load(f)}
        if not self.tree.get("depth") or self.tree.get("scene") is None:
            raise Finding("the scene stack is empty while running")
        return self.tree

    def scene(self):
        return (self.tree or {}).get("scene", {}).get("rootClass")

    def key(self, k, default=None):
        return self.store.get(k, default)

    def nodes(self, cls=None, tag=None, name=None, visible=True, root=None):
        """Nodes of the running scene's tree matching all the given fields, depth first."""
        out = []

        def walk(n, shown):
            shown = shown and n.get("visible", True)
            if (not visible or shown) and (cls is None or n.get("class") == cls) and \
                    (tag is None or n.get("tag") == tag) and (name is None or n.get("name") == name):
                out.append(n)
            for c in n.get("children", []):
                walk(c, shown)

        walk(root or self.tree["nodes"], True)
        return out

    def node(self, **kw):
        found = self.nodes(**kw)
        return found[0] if found else None

    @staticmethod
    def centre(n):
        b = n["box"]
        return (b[0] + b[2] / 2.0, b[1] + b[3] / 2.0)

    # ---- touching ------------------------------------------------------------------------------

    def tap(self, x, y, after=2):
        """The driver's tap: down, a frame, up, a frame."""
        self.command("tap %.1f %.1f" % (x, y), 2)
        self.frames(after)

    def tap_node(self, n, after=2):
        self.tap(*self.centre(n), after=after)

    def tap_tag(self, *tags, after=2):
        """A tap on the centre of the node at the tag path, as the driver's tap-tag finds it."""
        self.command("tap-tag " + " ".join(str(t) for t in tags), 2)
        self.frames(after)

    def tap_name(self, name, after=2):
        self.command("tap-name " + name, 2)
        self.frames(after)

    def drag(self, points, frames_each=1, hold=0, finger=1):
        """A finger down on the first point, moved through the rest, held, lifted."""
        (x, y) = points[0]
        self.send("down %d %.1f %.1f" % (finger, x, y))
        self.frames(1)
        for (x, y) in points[1:]:
            self.send("move %d %.1f %.1f" % (finger, x, y))
            self.frames(frames_each)
        self.frames(hold)
        self.send("up %d %.1f %.1f" % (finger, x, y))
        self.frames(1)

    def wait_for_scene(self, cls, most=240, step=10):
        """Plays frames until the running scene's class is cls; a Finding after `most` frames."""
        waited = 0
        while True:
            self.look()
            if self.scene() == cls:
                return
            if waited >= most:
                raise Finding("waited %d frames for %s, still on %s" % (waited, cls, self.scene()))
            self.frames(step)
            waited += step

    def check_saves(self):
        side_files(self.data, self.members)


class Story:
    """A route through the game. Subclasses give `handlers` {screen class: method(player)} and
    set `finished`; `resumed(player, saved, files)` runs after a kill, with the store file's rows
    and the side story's save files as the kill left them."""

    name = "story"
    handlers = {}
    rewritten_at_start = ()  # keys the first screen writes whenever it opens

    def __init__(self):
        self.finished = False
        self.log = []

    def note(self, text):
        self.log.append(text)

    def begin(self, p):
        """Called once on the first driver, before the loop (set-up of a starting point)."""
        p.frames(2)

    def resumed(self, p, saved, files):
        """After a kill: the new driver's store must hold every row the file held."""
        p.look()
        lost = [k for k in saved if k not in p.store]
        changed = [k for k in saved if k in p.store and not same_value(saved[k], p.store[k])
                   and k not in self.rewritten_at_start]
        if lost or changed:
            raise Finding("saved values lost across the kill: lost %s, changed %s" % (sorted(lost), sorted(changed)))

    def step(self, p):
        p.look()
        handler = self.handlers.get(p.scene())
        if handler is None:
            raise Finding("%s: no way on from the screen %s" % (self.name, p.scene()))
        handler(self, p)


def same_value(a, b):
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(float(a) - float(b)) < 1e-6 or (a != a and b != b)
    if isinstance(b, bool):
        return str(a).lower() in (("true", "1") if b else ("false", "0", ""))
    return str(a) == str(b)


def play(story, headless, resources, work, kill_frame=None, max_steps=4000, timeout=120):
    """Runs `story` to its end; returns the Player (its script and frame count)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    p = Player(headless, resources, work, timeout)
    p.kill_at = kill_frame
    p.start()
    try:
        story.begin(p)
        steps = 0
        while not story.finished:
            steps += 1
            if steps > max_steps:
                raise Finding("%s: no end after %d steps (on %s)" % (story.name, max_steps, p.scene()))
            try:
                story.step(p)
            except Killed:
                p.kill()
                saved = store_file_rows(p.data)
                files = side_files(p.data, p.members)
                story.note("killed at frame %d on %s" % (p.frame, p.scene()))
                p.start()
                p.send("frames 2")
                story.resumed(p, saved, files)
        p.check_saves()
        p.quit()
    except BaseException as e:
        e.player = p  # so a failed run can still be written out
        if p.session:
            p.session.kill()
        raise
    return p


def kill_frame_for(seed, frames):
    """A frame inside a run of `frames` frames, fixed by the seed (not the first few)."""
    return random.Random(seed).randint(min(30, frames - 1), max(1, frames - 1))


def write_script(p, path, title):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# %s\n" % title)
        f.write("\n".join(p.script) + "\n")
