"""The main story played as a player would: both tutorials, both missions, the monitor, the
report, the result and the records, by taps and drags read from the running tree and from the
pack's own tables ("manifest.json": floors, walls, exits, items, the monitor room; "route.json":
whom to talk to, what to pick, whom to name)."""
import csv
import json
import os
from collections import deque

from driverlib import Finding
from playlib import Story

HERO_TAG, MAP_TAG = 1995, 100
BLACK_LAYER, CHOICE_BOX = 150, 101
MEMO_PANEL, PANEL_ICON, MEMO_DETAIL, MEMO_BACK = 601, 12, 1000, 50
STEP = 5            # map points a frame at full speed (a drag longer than 78 points)
DRAG_FROM = (187.0, 330.0)
PAGE_TAP = (187.0, 450.0)
KEEP_OFF = 6.5     # how far beyond his bump box the walker keeps off an inmate it is not going to


def bump_box(name, nw):
    """The box around an inmate, nw wide, in which he pushes the hero back: (dx, dy) from his
    position to the box's centre and its half sides, by the field's rule for his name."""
    b, ox, oy = (nw + 70) / 2, 0, 0
    if name == "Kenny":
        b = nw / 2 + 70
    elif name == "Bart":
        b = (nw + 70) / 1.2
    elif name == "Mick":
        ox = 15
    elif name == "MobD":
        ox = 10
    elif name == "Robin":
        oy = 10
    elif name in ("Clock", "Tony"):
        b = nw + 70
        oy = 32 if name == "Tony" else 0
    a = b / 2
    if name == "Roman":
        return ox, oy, a - 10, a + 3
    return ox, oy, a, a / 8 if name == "Clock" else a


class Floor:
    def __init__(self, path, m):
        self.path = path
        self.cw, self.ch = m["cell"]
        self.W, self.H = m["grid"]
        self.walls = [(c * self.cw + self.cw / 2 + 32, r * self.ch + self.ch / 2 + 32) for c, r in m["walls"]]
        self.exits = m["exits"]
        self.items = m["items"]
        self.monitor = m.get("monitor")
        self.room = m.get("room")
        self.folder = path.rsplit("/", 1)[0] + "/"
        self._blocked = {}

    def blocked(self, x0, y0):
        """Grid offsets (i, j) from (x0, y0) in steps of STEP whose foot rectangle holds a wall
        point: the field's wall rule (x + 5, y - 5, 58, 70)."""
        key = (x0 % STEP, y0 % STEP)
        if key in self._blocked:
            return self._blocked[key]
        out = set()
        for wx, wy in self.walls:
            i0, i1 = -int(-(wx - 63 - x0) // STEP), int((wx - 5 - x0) // STEP)
            j0, j1 = -int(-(wy - 65 - y0) // STEP), int((wy + 5 - y0) // STEP)
            for i in range(i0, i1 + 1):
                for j in range(j0, j1 + 1):
                    out.add((i, j))
        self._blocked[key] = (x0, y0, out)
        return self._blocked[key]

    def route(self, start, goal, obstacles, avoid=()):
        """The shortest walk in whole steps from start to a position where goal(x, y) holds,
        as a list of (dx, dy) steps; None when there is none. Obstacles are (x, y, r) boxes the
        hero's centre keeps out of, (x, y, half width, half height, margin), `avoid` rectangles it must not stand in (other exits)."""
        x0, y0 = start
        bx, by, walls = self.blocked(x0, y0)
        oi, oj = round((x0 - bx) / STEP), round((y0 - by) / STEP)
        i_lo, i_hi = -int(x0 // STEP), int((self.W * self.cw - x0) // STEP)
        j_lo, j_hi = -int(y0 // STEP), int((self.H * self.ch - y0) // STEP)
        shut = {(i - oi, j - oj) for (i, j) in walls}
        for (nx, ny, ax, ay, m) in obstacles:
            rx, ry = ax + m, ay + m
            for i in range(-int(-(nx - rx - x0) // STEP), int((nx + rx - x0) // STEP) + 1):
                for j in range(-int(-(ny - ry - y0) // STEP), int((ny + ry - y0) // STEP) + 1):
                    shut.add((i, j))
        for (rx, ry, rw, rh) in avoid:
            for i in range(-int(-(rx - x0) // STEP), int((rx + rw - x0) // STEP) + 1):
                for j in range(-int(-(ry - y0) // STEP), int((ry + rh - y0) // STEP) + 1):
                    shut.add((i, j))
        if goal(x0, y0):
            return []
        came = {(0, 0): None}
        todo = deque([(0, 0)])
        while todo:
            i, j = todo.popleft()
            for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (i + di, j + dj)
                if n in came or n in shut or not (i_lo <= n[0] <= i_hi and j_lo <= n[1] <= j_hi):
                    continue
                came[n] = (i, j)
                if goal(x0 + n[0] * STEP, y0 + n[1] * STEP):
                    steps = []
                    while came[n] is not None:
                        prev = came[n]
                        steps.append((n[0] - prev[0], n[1] - prev[1]))
                        n = prev
                    return steps[::-1]
                todo.append(n)
        return None


def inside(rect, x, y):
    return rect[0] <= x <= rect[0] + rect[2] and rect[1] <= y <= rect[1] + rect[3]


def runs(steps):
    """Steps folded into straight runs [(dx, dy, count)]."""
    out = []
    for d in steps:
        if out and tuple(out[-1][:2]) == d:
            out[-1][2] += 1
        else:
            out.append([d[0], d[1], 1])
    return out


class MainStory(Story):
    """Base of the main-story routes: the route's missions are played in order."""

    name = "main"
    # The title resets these whenever it opens, so a new driver after a kill shows them changed.
    rewritten_at_start = ("LoadGame", "Mission1_Record", "Mission2_Record", "HaninChoice_Push2", "HaninChoice_Push",
                          "Choice_Push2", "Choice_Push", "NewGameChoice", "Moveas", "TitleWindow")
    # mission -> "right" | "wrong": whom the route names at that mission's monitor
    accusations = {1: "right", 2: "right"}
    records_at_end = False

    def __init__(self):
        super().__init__()
        self.manifest = self.route = None
        self.floors = {}
        self.visited = set()     # floors walked, by path
        self.started = False     # the new game was begun
        self.outcomes = {}       # mission -> "clear" | "failed"
        self.checked_floor = True
        self.talks = 0
        self.items = set()       # (mission, item) taken
        self.title_after = {}    # mission -> what the title's continue led to after its end
        self.memos_seen = set()  # missions whose memo panel was read before the monitor
        self.picked = {}         # mission -> names already named at its monitor
        self.pending_choice = None  # the talk step whose choice box is to come
        self.saved_floor = None
        self.stuck = 0
        self.last_pos = None

    # ---- tables ----------------------------------------------------------------------------------

    def tables(self, p):
        if self.manifest is None:
            with open(os.path.join(p.resources, "manifest.json"), encoding="utf-8") as f:
                self.manifest = json.load(f)
            with open(os.path.join(p.resources, "route.json"), encoding="utf-8") as f:
                self.route = json.load(f)
            self.floors = {k: Floor(k, v) for k, v in self.manifest.items()}

    def choice_number(self, p, mission, char, line, text):
        """The option number (its button's tag) of a choice text in the mission's choice table."""
        path = os.path.join(p.resources, "images", "M%d_選択肢.csv" % mission)
        with open(path, encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        for r in rows:
            if r["charID"] == str(char) and r["ChoiceMsg"] == text and r["ChoiceNo"]:
                return int(r["ChoiceNo"])
        raise Finding("the choice %r of character %d is not in %s" % (text, char, path))

    # ---- the run ---------------------------------------------------------------------------------

    def resumed(self, p, saved, files):
        super().resumed(p, saved, files)
        self.saved_floor = saved.get("TmxFileName")
        self.checked_floor = False
        self.picked = {}  # a monitor's picks live in memory only
        self.pending_choice = None

    def title(self, p):
        self.tables(p)
        if not self.started or p.key("newgame") is not True:
            # A new game: on a fresh folder (or one a kill left before the tutorial stored
            # anything) straight into the opening, whose movie plays out.
            self.started = True
            p.tap_tag(10, after=2)
            if p.key("GAMESTART") is True:
                p.look()
                p.tap_tag(24, after=2)  # "yes" to starting again
            p.wait_for_scene("Tutorial", most=400)
            return
        ended = [m for m in self.outcomes if m not in self.title_after]
        p.tap_tag(11, after=40)         # continue
        p.look()
        for m in ended:
            self.title_after[m] = p.scene()
            self.after_end(p, m)

    def after_end(self, p, mission):
        """What the title's continue must offer after a mission ended (checked by subclasses)."""
        want = {(1, "clear"): "Tutorial2", (1, "failed"): "Stage1Scene", (2, "clear"): "Stage1Scene",
                (2, "failed"): "Stage1Scene"}[(mission, self.outcomes[mission])]
        if p.scene() != want:
            raise Finding("after mission %d %s the title's continue opened %s, not %s" %
                          (mission, self.outcomes[mission], p.scene(), want))

    def tutorial(self, p):
        """The first tutorial by taps: its lines, the hot spot over the picture, the mob card in
        the grid, the name button on the card, the last lines."""
        named = False  # the step has just looked
        for _ in range(120):
            if p.scene() != "Tutorial":
                return
            talking = p.node(cls="Talk", visible=False) is not None
            name = next((n for n in p.nodes(cls="Button") if str(n.get("texture", "")).startswith("PrisonerName")), None)
            card = next((n for n in p.nodes(cls="Button") if str(n.get("texture", "")).endswith("Tutorial_Mob.png")), None)
            # The hot spot is the picture's one untextured, invisible sprite.
            spot = next((n for n in p.nodes(cls="Sprite") if not n.get("texture") and n.get("opacity") == 0
                         and n["box"][2] > 0), None)
            if p.key("Tutorial_Button") is True and name is not None and not named:
                p.tap_node(name)
                named = True
            elif p.key("touch_cntrl") is True and p.key("Tutorial_Button") is not True and not talking and card:
                p.tap_node(card)
            elif p.key("Tutorial_first") is True and p.key("touch_cntrl") is not True and not talking and spot:
                p.tap_node(spot)
            else:
                p.tap(20, 20)
            p.frames(4)
            p.look()
        raise Finding("the first tutorial did not end")

    def tutorial2(self, p):
        for _ in range(100):
            if p.scene() != "Tutorial2":
                return
            p.tap(20, 20)
            p.frames(6)
            p.look()
        raise Finding("the second tutorial did not end")

    # ---- the field -------------------------------------------------------------------------------

    def field(self, p):
        self.tables(p)
        t = p.tree
        tmap = p.node(cls="TileMap", tag=MAP_TAG, visible=False)
        hero = p.node(cls="Hero", tag=HERO_TAG, visible=False)
        if tmap is None or hero is None:
            p.frames(10)  # under the curtain
            return
        path = tmap["file"]
        mission = 2 if path.startswith("M2/") else 1
        if not self.checked_floor:
            self.checked_floor = True
            if self.saved_floor and path != self.saved_floor:
                raise Finding("continued on %s, but the store held %s" % (path, self.saved_floor))
            self.note("resumed on %s" % path)
        self.visited.add(path)
        if self.busy(p, mission):
            return
        step = self.next_step(p, mission)
        floor = self.floors[path]
        layer = self.map_layer(t, tmap)
        pos = tuple(hero["position"])
        if step is not None:
            if step["floor"] != path:
                self.walk_to_floor(p, floor, pos, step["floor"])
            elif "talk" in step:
                self.talk_to(p, floor, pos, step, mission)
            else:
                self.pick(p, floor, pos, step)
            return
        unseen = [f for f in self.route["mission%d" % mission]["floors"] if f not in self.visited]
        if unseen:
            self.walk_to_floor(p, floor, pos, self.nearest(path, unseen))
            return
        if mission not in self.memos_seen:
            self.read_memos(p, mission)
            return
        if floor.monitor is None:
            self.walk_to_floor(p, floor, pos, floor.folder + "1Fα.tmx")
            return
        self.to_monitor(p, floor, pos, layer)

    def read_memos(self, p, mission):
        """The memo panel, as a player checks whom he knows about before the monitor: each name
        the route will name has a portrait there, whose memo opens and closes again."""
        p.tap_tag(BLACK_LAYER, MEMO_PANEL, PANEL_ICON, after=4)
        p.look()
        panel = p.node(tag=MEMO_PANEL)
        for name in self.route["mission%d" % mission][self.accusations[mission]]:
            portrait = p.node(cls="Button", name=name, root=panel)
            if portrait is None:
                raise Finding("mission %d: no portrait of %s in the memo panel" % (mission, name))
            p.tap_node(portrait, after=2)
            p.look()
            if p.node(tag=MEMO_DETAIL, root=p.node(tag=MEMO_PANEL)) is None:
                raise Finding("mission %d: %s's memo did not open" % (mission, name))
            p.tap_tag(BLACK_LAYER, MEMO_PANEL, MEMO_BACK, after=2)
        p.look()
        close = next((n for n in p.nodes(cls="Sprite", root=p.node(tag=MEMO_PANEL))
                      if n.get("texture") == "closeicon.png"), None)
        if close is None:
            raise Finding("the memo panel has no close icon")
        p.tap_node(close, after=4)
        self.memos_seen.add(mission)

    @staticmethod
    def map_layer(t, tmap):
        def find(n, parent):
            if n is tmap:
                return parent
            for c in n.get("children", []):
                r = find(c, n)
                if r is not None:
                    return r
            return None
        return find(t["nodes"], None)

    def busy(self, p, mission):
        """Pages a talk through and picks the route's choice; True when it did something."""
        box = None
        black = p.node(tag=BLACK_LAYER, cls="Layer")
        if black is not None:
            box = p.node(tag=CHOICE_BOX, root=black)
        if box is not None:
            step = self.pending_choice
            if step is None:
                # A talk said again after a kill can end in its choice: any answer goes on.
                n = 1
                self.note("answered an unasked choice of character %s" % p.key("CharNo"))
            else:
                n = self.choice_number(p, mission, step["char"], step["line"], step["choice"])
            button = p.node(tag=n, root=box)
            if button is None:
                raise Finding("the choice box has no option %d" % n)
            p.tap_node(button, after=2)
            self.pending_choice = None
            return True
        if p.node(cls="Talk", visible=False) is not None:
            p.tap(*PAGE_TAP, after=2)
            return True
        return False

    def next_step(self, p, mission):
        for s in self.route["mission%d" % mission]["steps"]:
            if "talk" in s:
                if not self.talked(p, mission, s):
                    return s
            elif p.key("ItemNo_%d" % s["item"]) != s["item"]:
                return s
            else:
                self.items.add((mission, s["item"]))
        return None

    @staticmethod
    def talked(p, mission, s):
        """Whether the store shows the step's talk: a first line as the memo entry it makes (a
        kill can lose the line's record after the talk counter moved on), a later one as its
        record (mission 2 keeps mission 1's, so there its own mission-2 record)."""
        line = s.get("then", s["line"])
        if line == 1:
            return p.key("Memo_listNo_%d.png" % s["char"]) is not None
        if mission == 1:
            return p.key("%d_EventNo_%d" % (s["char"], line)) == line
        return p.key("%d_EventNo2_%d" % (s["char"], line)) == line

    def nearest(self, here, floors):
        """The floor of `floors` fewest exits away."""
        best = None
        for f in floors:
            hops = len(self.floor_route(here, f))
            if best is None or hops < best[0]:
                best = (hops, f)
        return best[1]

    def floor_route(self, here, there):
        """Exits to take from floor `here` to floor `there`: [(floor path, exit)]."""
        came = {here: None}
        todo = deque([here])
        while todo:
            f = todo.popleft()
            if f == there:
                break
            fl = self.floors[f]
            for e in fl.exits:
                n = fl.folder + e["to"]
                if n not in came and n in self.floors:
                    came[n] = (f, e)
                    todo.append(n)
        if there not in came:
            raise Finding("no way by exits from %s to %s" % (here, there))
        out = []
        f = there
        while came[f] is not None:
            out.append(came[f])
            f = came[f][0]
        return out[::-1]

    def obstacles(self, p, except_name=None, margin=KEEP_OFF):
        """Boxes (x, y, half width, half height, margin) the hero's centre keeps out of: every
        inmate's bump box, with a wider margin round those the walk is not for."""
        out = []
        for n in p.nodes(cls="testNPC", visible=False):
            ox, oy, ax, ay = bump_box(n.get("name"), p.width(n))
            m = 1 if n.get("name") == except_name else margin
            out.append((n["position"][0] + ox, n["position"][1] + oy, ax, ay, m))
        return out

    def walk(self, p, floor, pos, goal, obstacles, most_runs=3, avoid=None):
        """Walks the first runs of the shortest path to goal; False when there is none."""
        if avoid is None:  # never through an exit the walk is not for
            avoid = [e["rect"] for e in floor.exits]
        if pos == self.last_pos:
            self.stuck += 1
            if self.stuck > 40:
                raise Finding("the hero stands still at %s on %s" % (pos, floor.path))
        else:
            self.stuck = 0
        self.last_pos = pos
        steps = floor.route(pos, goal, obstacles, avoid)
        if steps is None:
            # inmates in the way: try again without keeping off them
            steps = floor.route(pos, goal, [(x, y, ax, ay, 1) for x, y, ax, ay, _ in obstacles], avoid)
        if steps is None:
            return False
        if not steps:
            return True
        for dx, dy, n in runs(steps)[:most_runs]:
            self.drag_run(p, dx, dy, n)
        return True

    @staticmethod
    def drag_run(p, dx, dy, n, hold=0):
        x, y = DRAG_FROM
        p.send("down 1 %.1f %.1f" % (x, y))
        p.frames(1)
        p.send("move 1 %.1f %.1f" % (x + dx * 100, y + dy * 100))
        p.frames(n + hold)
        p.send("up 1 %.1f %.1f" % (x + dx * 100, y + dy * 100))
        p.frames(1)

    def walk_to_floor(self, p, floor, pos, target):
        (_, e) = self.floor_route(floor.path, target)[0]
        r = e["rect"]
        before = floor.path
        others = [x["rect"] for x in floor.exits if x is not e]
        if not self.walk(p, floor, pos, lambda x, y: inside(r, x, y), self.obstacles(p), avoid=others):
            raise Finding("on %s no way to the exit %d" % (floor.path, e["id"]))
        p.look()
        tmap = p.node(cls="TileMap", tag=MAP_TAG, visible=False)
        hero = p.node(cls="Hero", tag=HERO_TAG, visible=False)
        if hero and tmap and tmap["file"] == before and inside(r, *hero["position"]):
            for _ in range(30):  # the curtain: the new floor comes within about a second
                p.frames(10)
                p.look()
                tmap = p.node(cls="TileMap", tag=MAP_TAG, visible=False)
                if tmap is not None and tmap["file"] != before:
                    return
            raise Finding("stood in the exit %d of %s, but no floor change came" % (e["id"], before))

    def talk_to(self, p, floor, pos, step, mission):
        npc = p.node(cls="testNPC", name=step["talk"], visible=False)
        if npc is None:
            raise Finding("%s is not on %s" % (step["talk"], floor.path))
        ox, oy, ax, ay = bump_box(npc.get("name"), p.width(npc))
        nx, ny = npc["position"][0] + ox, npc["position"][1] + oy

        def approach(x, y):
            return (abs(x - nx) <= STEP / 2 and ay < abs(y - ny) <= ay + 12) or \
                   (abs(y - ny) <= STEP / 2 and ax < abs(x - nx) <= ax + 12)

        if not approach(*pos):
            if not self.walk(p, floor, pos, approach, self.obstacles(p, step["talk"]), most_runs=2):
                raise Finding("on %s no way to %s" % (floor.path, step["talk"]))
            return
        # Walk into him and stay against him until he stops for the talk, then press the knob.
        dx = 0 if abs(pos[0] - nx) <= STEP / 2 else (1 if nx > pos[0] else -1)
        dy = 0 if dx else (1 if ny > pos[1] else -1)
        count = len(p.nodes(cls="testNPC", visible=False))
        self.drag_run(p, dx, dy, 4, hold=2 * count + 6)
        p.frames(2)
        p.look()
        pad = next((n for n in p.nodes(cls="Sprite") if n.get("texture") == "Pad_frame.png"), None)
        if pad is None:
            raise Finding("no joystick on the field")
        p.tap_node(pad, after=2)
        p.look()
        if p.node(cls="Talk", visible=False) is None:
            return  # not held yet: the next step walks into him again
        self.talks += 1
        if step.get("choice"):
            self.pending_choice = step

    def pick(self, p, floor, pos, step):
        rect = next((i["rect"] for i in floor.items if i["no"] == step["item"]), None)
        if rect is None:
            raise Finding("item %d does not lie on %s" % (step["item"], floor.path))
        sparkles = [n for n in p.nodes(cls="Sprite", visible=False) if str(n.get("frame", "")).startswith("kirakira")]
        if not sparkles:
            raise Finding("item %d on %s does not sparkle though its line was said" % (step["item"], floor.path))
        x0, y0, w, h = rect
        # The field takes an item when a point 30 above the hero's centre is in its sparkle's
        # box (50 taller than the item).
        goal = lambda x, y: x0 <= x <= x0 + w and y0 <= y + 30 <= y0 + h + 50  # noqa: E731
        if not self.walk(p, floor, pos, goal, self.obstacles(p)):
            raise Finding("on %s no way to item %d" % (floor.path, step["item"]))

    def to_monitor(self, p, floor, pos, layer):
        room = floor.room
        m = floor.monitor
        if not inside(room, *pos):
            cx, cy = room[0] + room[2] / 2, room[1] + room[3] / 2
            goal = lambda x, y: inside(room, x, y) and abs(x - cx) < 40 and abs(y - cy) < 60  # noqa: E731
            if not self.walk(p, floor, pos, goal, self.obstacles(p)):
                raise Finding("no way into the monitor room")
            return
        lx, ly = layer["position"]
        p.tap(lx + m[0] + m[2] / 2, ly + m[1] + m[3] / 2, after=40)
        p.look()
        if p.scene() != "MonitorScene":
            raise Finding("the monitor did not open from inside the monitor room")

    # ---- the ending ----------------------------------------------------------------------------

    def monitor(self, p):
        mission = 1 if 1 not in self.outcomes else 2
        names = self.route["mission%d" % mission][self.accusations[mission]]
        picked = self.picked.setdefault(mission, [])
        for name in names:
            if name in picked:
                continue
            p.look()
            if p.scene() != "MonitorScene":
                return
            if p.node(name=name) is None:
                raise Finding("mission %d: %s is not on the monitor (no memo?)" % (mission, name))
            p.tap_name(name, after=2)
            p.look()
            card = p.node(tag=1000)
            buttons = [n for n in p.nodes(cls="Button", root=card)] if card else []
            if not buttons:
                raise Finding("mission %d: %s's card has no name button" % (mission, name))
            p.tap_node(buttons[0], after=2)
            picked.append(name)
        # the movie plays out, then the report comes
        for _ in range(40):
            p.frames(10)
            p.look()
            if p.scene() != "MonitorScene":
                break
        else:
            raise Finding("mission %d: after naming %s the monitor screen stayed" % (mission, names))
        want = "clear" if self.accusations[mission] == "right" else "failed"
        failed = p.key("Failed") is True
        if (want == "failed") != failed:
            raise Finding("mission %d: naming %s gave %s" % (mission, names, "failed" if failed else "clear"))
        self.outcomes[mission] = want

    def reporter(self, p):
        # Read the report through (a drag up the page), then on to the result.
        for _ in range(3):
            p.drag([(187, 100), (187, 250), (187, 400), (187, 550)])
        p.frames(60)
        p.look()
        if p.node(name="next") is None:
            raise Finding("the report has no next button")
        p.tap_name("next", after=40)

    def result(self, p):
        p.tap_name("title", after=40)



def _handlers(cls):
    cls.handlers = {"TitleScene": cls.title, "Tutorial": cls.tutorial, "Tutorial2": cls.tutorial2,
                    "Stage1Scene": cls.field, "MonitorScene": cls.monitor, "Reporter": cls.reporter,
                    "Result": cls.result, "Record": cls.record, "report": cls.record_report}
    return cls


@_handlers
class NewGame(MainStory):
    """A new game: first tutorial, mission 1 cleared, second tutorial, mission 2 cleared, records."""

    name = "new_game"

    def title(self, p):
        if self.outcomes.get(2) == "clear":
            p.tap_tag(12, after=40)   # the records
            return
        super().title(p)

    def record(self, p):
        p.look()
        for tag, mission in ((150, 1), (160, 2)):
            if p.node(tag=tag) is None:
                raise Finding("the records screen has no badge for mission %d" % mission)
        self.note("talks %d, items %d, floors %d" % (self.talks, len(self.items), len(self.visited)))
        self.finished = True

    def record_report(self, p):
        raise Finding("a record opened without being asked for")


@_handlers
class WrongMission1(MainStory):
    """Mission 1 with the wrong name at the monitor, then what the title offers."""

    name = "wrong_mission1"
    accusations = {1: "wrong"}

    def after_end(self, p, mission):
        super().after_end(p, mission)
        self.finished = True

    def record(self, p):
        raise Finding("the records screen came up")

    record_report = record


@_handlers
class WrongMission2(MainStory):
    """Mission 1 cleared, mission 2 with a wrong name among the three, then what the title offers."""

    name = "wrong_mission2"
    accusations = {1: "right", 2: "wrong"}

    def after_end(self, p, mission):
        super().after_end(p, mission)
        if mission == 2:
            self.finished = True

    def record(self, p):
        raise Finding("the records screen came up")

    record_report = record


ROUTES = {c.name: c for c in (NewGame, WrongMission1, WrongMission2)}
