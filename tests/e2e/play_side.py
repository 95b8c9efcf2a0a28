"""The side story played as a player would: from the title's dialog into the side story, every
member's talk on both floors, the closing talk, Mike's final talk, the accusation, the clear movie
and the report, back to the title. Taps and drags only.

Each step decides from what is on screen and from the save files what to do next, so that after
a kill at any frame the route goes on from whatever comes up: the title first, then the side
story resumed from its save files. Who stands where, what each talk hands over and who the
suspects are come from the pack (its floors and member lists); positions from the running tree.
"""
import os
import plistlib
import xml.etree.ElementTree as ET

from driverlib import Finding, side_files
from playlib import Story, same_value

FLOORS = ("FirstStory/map/1Fα.tmx", "FirstStory/map/2F.tmx")
CULPRIT = "Roman"          # the game's right answer
FREE = ("NULL", "kara")    # free item and memo slots
MIKE = "Mike"
OPENING, CLOSING = 1001, 1200  # Mike's opening and closing talks

# Tags of the side story's hub layer the route reads.
T_HUB, T_MAP, T_BOX, T_CURTAIN = 0, 500, 50, 9999
T_HEADER, T_FOOTER, T_ITEM_ICON, T_MEMO_ICON, T_MAP_ICON = 11, 12, 13, 14, 15
T_ITEM_BAR, T_MEMO_BAR, T_HOWTO, T_GOT_ITEM, T_SHADOW = 2999, 999, 4500, 2100, 18
T_ACCUSE, T_CARD, T_PAGES, T_CARD_BACK = 25, 6600, 6500, 999999
T_MOVIE, T_REPORT, T_REPORT_TEXT, T_REPORT_BUTTON = 7000, 7001, 7002, 7003
T_FLOOR_Q, T_LABELS = 4000, 5000
# The title's side-story button and dialog, the selection screen's story button.
T_TITLE_SIDE, T_TITLE_DIALOG, T_DIALOG_YES = 15, 20, 24
T_SELECT_BG, T_SELECT_STORY = 999, 1

W, H = 375.0, 667.0


def find_file(root, rel):
    path = os.path.join(root, rel)
    if os.path.exists(path):
        return path
    base = os.path.basename(rel)
    for d, _, files in os.walk(root):
        if base in files:
            return os.path.join(d, base)
    raise Finding("the pack has no %s" % rel)


class Cast:
    """The pack's side-story cast: {name: {floor, event, event2, item, memo}}, the seed order and
    the suspects."""

    def __init__(self, pack):
        self.members = {}
        for floor in FLOORS:
            root = ET.parse(find_file(pack, floor)).getroot()
            for g in root.iter("objectgroup"):
                if g.get("name") != "Window_Charctor":
                    continue
                for o in g.findall("object"):
                    pr = {p.get("name"): p.get("value", p.text or "") for p in o.iter("property")}
                    self.members[pr["Name"]] = {
                        "floor": floor, "event": int(pr["EventNo"]), "event2": int(pr.get("EventNo2", 0) or 0),
                        "item": pr.get("Item", "kara"), "memo": pr.get("Memo", "NULL")}
        with open(find_file(pack, "FirstStory/Story_MemberList.plist"), "rb") as f:
            self.order = [n for group in plistlib.load(f)["Member"] for n in group]
        with open(find_file(pack, "FirstStory/StoryFull_MemberList.plist"), "rb") as f:
            self.suspects = plistlib.load(f)["Member"][0]
        # The first line of every talk the route has: each member's own, Mike's opening, closing
        # and final talk.
        with open(find_file(pack, "FirstStory/Story_Lines.plist"), "rb") as f:
            lines = plistlib.load(f)
        self.openers = {}
        for name, m in self.members.items():
            # Mike's own talk is done by his opening talk; the route has his three others.
            wanted = {("EventNo", "Text"): m["event"]} if name != MIKE else {
                ("EventNo", "Text"): OPENING, ("EventNo3", "Text3"): CLOSING, ("EventNo2", "Text2"): m["event2"]}
            for (ev, text), number in wanted.items():
                entry = next((e for e in lines.get(name, []) if e.get(ev) == number and text in e), None)
                if entry is None:
                    raise Finding("the pack has no talk of %s for %d" % (name, number))
                self.openers["%s %d" % (name, number)] = entry[text].split("\\n")[0]
        if CULPRIT not in self.suspects or CULPRIT not in self.members:
            raise Finding("the pack's side story has no %s to name" % CULPRIT)

    def items(self):
        return sorted({m["item"] for m in self.members.values()} - set(FREE))

    def memos(self):
        return sorted({m["memo"] for m in self.members.values()} - set(FREE))


def is_true(v):
    return same_value(v, True)


class SideStory(Story):
    """The side story to its report, the right suspect named at once."""

    name = "side_right"
    wrong_first = False

    def __init__(self):
        super().__init__()
        self.cast = None
        self.reported = False       # the report's title button was tapped
        self.killed_after_report = False
        self.wrong_done = False     # a wrong accusation was seen through to the map again
        self.final_heard = False    # the running game has had Mike's final talk
        self.panned = False
        self.looked_menus = False
        self.last = None            # the mode of the last step, to let a screen settle
        self.files = {}             # the save files as last read
        self.accusations = []
        self.talks = []             # the first page of every talk seen
        self.talked_since = False   # a talk was had since the running game's last accusation

    # ---- the loop ------------------------------------------------------------------------------

    def begin(self, p):
        self.cast = Cast(p.resources)
        p.frames(2)  # the title's first frames

    def resumed(self, p, saved, files):
        super().resumed(p, saved, files)
        now = self.read_files(p)
        for name, rows in files.items():
            if now.get(name) != rows:
                raise Finding("%s changed across the kill: %r, now %r" % (name, rows, now.get(name)))
        # What the game held only in memory is gone; the report too, unless it was left.
        self.final_heard = False
        self.talked_since = False
        self.last = None
        self.killed_after_report = self.reported

    def read_files(self, p):
        files = side_files(p.data, p.members)
        old = self.files
        # Progress is permanent: an opened member, a finished talk, an item or memo held stay.
        for rec in old.get("charctor.plist", []):
            new = next((r for r in files.get("charctor.plist", []) if r["Name"] == rec["Name"]), None)
            for k in ("Window", "Talk_END"):
                if is_true(rec[k]) and not (new and is_true(new[k])):
                    raise Finding("%s's %s went back to false" % (rec["Name"], k))
        for name, key in (("itemlist.plist", "Item"), ("memolist.plist", "Memo")):
            held = {r[key] for r in old.get(name, [])} - set(FREE)
            lost = held - {r[key] for r in files.get(name, [])}
            if lost:
                raise Finding("%s lost %s" % (name, sorted(lost)))
        self.files = files
        return files

    def records(self):
        return {r["Name"]: r for r in self.files.get("charctor.plist", [])}

    def held(self, name, key):
        return {r[key] for r in self.files.get(name, [])} - set(FREE)

    # ---- screens -------------------------------------------------------------------------------

    def on_title(self, p):
        if self.reported:
            if p.tree.get("depth") != 2 and not self.killed_after_report:
                raise Finding("after the report the stack is %s, not the old and a new title" % p.tree.get("stack"))
            self.check_done(p)
            self.finished = True
            return
        dialog = p.node(tag=T_TITLE_DIALOG, visible=False)
        if dialog is None:
            p.frames(5)
        elif dialog.get("visible"):
            p.tap_node(p.node(tag=T_DIALOG_YES, root=dialog), after=10)
        else:
            p.tap_node(p.node(tag=T_TITLE_SIDE), after=2)
        self.last = "title"

    def on_select(self, p):
        bg = p.node(tag=T_SELECT_BG)
        button = bg and p.node(tag=T_SELECT_STORY, root=bg)
        if button is None:
            p.frames(5)
            return
        # A second tap finds the button disabled, so a tap lost to a fade does no harm.
        p.tap_node(button, after=20)
        self.last = "select"

    def on_side(self, p):
        hub = self.hub(p)
        if hub is None:
            return p.frames(5)
        self.read_files(p)
        movie = p.node(tag=T_MOVIE, root=hub)
        if movie is not None and movie.get("visible", True) and self.node(p, T_REPORT) is None:
            return self.watch_movie(p, movie)
        report = self.node(p, T_REPORT)
        if report is not None:
            return self.on_report(p, report)
        accuse = self.node(p, T_ACCUSE)
        if accuse is not None:
            return self.on_accusation(p, accuse)
        box = p.node(tag=T_BOX, root=hub, visible=False)
        if box is not None and box.get("opacity", 0) > 0:
            return self.on_talk(p, box)
        for t in (T_GOT_ITEM, T_SHADOW):
            n = p.node(tag=t, root=hub)
            if n is not None and n.get("opacity", 0) > 0:
                return self.on_popup(p)
        curtain = p.node(tag=T_CURTAIN, root=hub, visible=False)
        if curtain is not None and curtain.get("visible") and curtain.get("opacity", 0) > 0:
            self.last = "curtain"
            return p.frames(10)
        if self.menu_open(p):
            return self.close_menus(p)
        labels = [n for n in p.nodes(cls="Label", root=hub) if T_LABELS <= (n.get("tag") or 0) < T_LABELS + 20]
        if not labels:
            self.last = "waiting"
            return p.frames(5)
        self.explore(p, labels)

    @staticmethod
    def hub(p):
        """The side story's hub layer in the tree last looked at."""
        return p.node(tag=T_HUB)

    def node(self, p, tag):
        """A shown node of the hub layer with the tag."""
        return p.node(tag=tag, root=self.hub(p))

    # ---- talks ---------------------------------------------------------------------------------

    def on_talk(self, p, box):
        talk = p.node(cls="Talk", root=self.hub(p))
        if talk is None or not talk.get("text"):
            return p.frames(5)
        if self.last != "talk":
            p.frames(45)  # the typing starts 0.7 s after the box opens
            p.look()
            talk = p.node(cls="Talk", root=self.hub(p))
            if talk is not None:
                self.talks.append(talk.get("text") or "")
        self.last = "talk"
        self.talked_since = self.final_heard
        p.tap_node(box, after=3)

    def on_popup(self, p):
        if self.last != "popup":
            got = [n for n in p.nodes(cls="Label", root=self.hub(p)) if (n.get("text") or "").endswith("をゲットしました。")]
            if not got:
                raise Finding("an item pop-up without its announcement")
        self.last = "popup"
        p.frames(20)

    # ---- the map -------------------------------------------------------------------------------

    def menu_open(self, p):
        return any(self.node(p, t) is not None for t in (T_ITEM_BAR, T_MEMO_BAR, T_HOWTO, T_FLOOR_Q))

    def close_menus(self, p):
        """A menu left open (by a kill's restart it is not; by a step that opened one it is)."""
        back = p.node(name="back", root=self.hub(p))
        close = p.node(name="close", root=self.hub(p))
        if back is not None:
            p.tap_node(back)
        elif close is not None:
            p.tap_node(close)
        else:
            p.frames(2)
        self.last = "menu"

    def characters(self, p):
        m = self.node(p, T_MAP)
        return {} if m is None else {n["name"]: n for n in p.nodes(cls="Charctor", root=m) if n.get("name")}

    def floor_shown(self, p):
        shown = set(self.characters(p))
        for floor in FLOORS:
            if shown & {n for n, m in self.cast.members.items() if m["floor"] == floor}:
                return floor
        return None

    def check_labels(self, p, labels):
        recs = self.records()
        for lab in labels:
            if not lab.get("visible"):
                continue
            text = lab.get("text") or ""
            name = text.replace("  ☆", "")
            rec = recs.get(name)
            if rec is None or not is_true(rec["Window"]):
                raise Finding("the map lists %r, not an open member" % text)
            if text.endswith("☆") == is_true(rec["Talk_END"]):
                raise Finding("%r on the map, but its talk is %s" % (text, "done" if is_true(rec["Talk_END"]) else "open"))

    def check_handed_over(self):
        """A finished talk has handed its item and memo over (they are saved before the talk)."""
        items, memos = self.held("itemlist.plist", "Item"), self.held("memolist.plist", "Memo")
        for name, rec in self.records().items():
            m = self.cast.members.get(name)
            if m is None or not is_true(rec["Talk_END"]):
                continue
            if m["item"] not in FREE and m["item"] not in items:
                raise Finding("%s's talk is done but %s is not in itemlist.plist" % (name, m["item"]))
            if m["memo"] not in FREE and m["memo"] not in memos:
                raise Finding("%s's talk is done but %s is not in memolist.plist" % (name, m["memo"]))

    def explore(self, p, labels):
        if self.last not in ("explore", "pan"):
            # Back on the map: after a talk the map takes touches again 0.5 s after the curtain
            # has gone and then within 15 frames; after a floor change after 15 frames.
            self.last = "explore"
            return p.frames(50)
        if self.talked_since:
            raise Finding("after a wrong accusation a finished talk led back to the map, not to the accusation")
        self.check_labels(p, labels)
        self.check_handed_over()
        recs = self.records()
        floor = self.floor_shown(p)
        if not self.panned:
            return self.pan(p)
        pending = [n for n in self.cast.order if n in recs and is_true(recs[n]["Window"]) and not is_true(recs[n]["Talk_END"])]
        if pending:
            here = [n for n in pending if self.cast.members[n]["floor"] == floor]
            return self.talk_to(p, (here or pending)[0])
        if not is_true(p.key("All_End", False)):
            return p.frames(10)  # Mike's closing talk opens by itself
        if not self.looked_menus:
            return self.look_at_menus(p)
        if self.final_heard:
            # After a wrong accusation any finished talk leads to the accusation again.
            others = [n for n in self.cast.order if n != MIKE and self.cast.members[n]["floor"] == floor]
            return self.talk_to(p, (others or [MIKE])[0])
        self.talk_to(p, MIKE)

    def pan(self, p):
        """The map follows a drag at 1.25 times the finger's movement (scale 0.4, half the
        movement in map points)."""
        m = self.node(p, T_MAP)
        before = m["box"][:2]
        x0, y0 = W / 2, H / 2
        p.drag([(x0, y0), (x0 + 10, y0), (x0 + 20, y0), (x0 + 30, y0), (x0 + 40, y0)], hold=2)
        p.look()
        after = self.node(p, T_MAP)["box"][:2]
        moved = after[0] - before[0]
        if abs(moved - 50.0) > 1.0 or abs(after[1] - before[1]) > 0.5:
            raise Finding("a drag of 40 points moved the map by (%.1f, %.1f), not (50, 0)" % (moved, after[1] - before[1]))
        self.panned = True
        self.last = "pan"

    def talk_to(self, p, name):
        want = self.cast.members[name]["floor"]
        chars = self.characters(p)
        if name not in chars:
            if self.floor_shown(p) == want:
                raise Finding("%s is open but not on %s" % (name, want))
            return self.choose_floor(p, want)
        c = chars[name]
        (x, y) = p.centre(c)
        header, footer = self.node(p, T_HEADER), self.node(p, T_FOOTER)
        low = footer["box"][1] + footer["box"][3] + 4
        high = header["box"][1] - 4
        if not (4 < x < W - 4 and low < y < high):
            # Off the screen or under a frame: bring it to the middle.
            dx, dy = (W / 2 - x) / 1.25, ((low + high) / 2 - y) / 1.25
            pts = [(W / 2 - dx * i / 4, H / 2 - dy * i / 4) for i in range(5)]
            p.drag(pts, hold=2)
            self.last = "pan"
            return
        p.tap(x, y, after=10)
        self.last = "tapped"

    def choose_floor(self, p, floor):
        p.tap_node(self.node(p, T_MAP_ICON))
        p.look()
        button = p.node(name=floor, root=self.hub(p))
        if button is None:
            raise Finding("the map choice has no button for %s" % floor)
        p.tap_node(button, after=2)
        self.last = "floor"

    def look_at_menus(self, p):
        """Every item and memo the talks handed over shows in its bar; an item's detail opens."""
        p.tap_node(self.node(p, T_ITEM_ICON), after=4)
        p.look()
        bar = self.node(p, T_ITEM_BAR)
        if bar is None:
            raise Finding("the item icon opened no item bar")
        shown = sorted(n["name"] for n in p.nodes(cls="Button", root=bar) if n.get("name") not in FREE)
        if shown != self.cast.items():
            raise Finding("the item bar shows %s, not %s" % (shown, self.cast.items()))
        first = next(n for n in p.nodes(cls="Button", root=bar) if n.get("name") not in FREE)
        p.tap_node(first, after=4)
        p.look()
        if self.node(p, T_ITEM_BAR) is not None or p.node(name="back", root=self.hub(p)) is None:
            raise Finding("an item button opened no detail under the back icon")
        p.tap_node(p.node(name="back", root=self.hub(p)), after=3)
        p.look()
        p.tap_node(p.node(name="close", root=self.hub(p)), after=3)
        p.look()
        p.tap_node(self.node(p, T_MEMO_ICON), after=4)
        p.look()
        bar = self.node(p, T_MEMO_BAR)
        if bar is None:
            raise Finding("the memo icon opened no memo bar")
        frames = {os.path.basename(n.get("frame") or n.get("texture") or "") for n in p.nodes(root=bar)}
        missing = [m for m in self.cast.memos() if m not in frames]
        if missing:
            raise Finding("the memo bar lacks %s" % missing)
        p.tap_node(p.node(name="close", root=self.hub(p)), after=3)
        self.looked_menus = True
        self.last = "menu"

    # ---- accusation, movie, report -------------------------------------------------------------

    def suspect(self):
        if self.wrong_first and not self.wrong_done:
            return next(n for n in self.cast.suspects if n != CULPRIT)
        return CULPRIT

    def on_accusation(self, p, accuse):
        self.final_heard = True
        self.talked_since = False
        want = self.suspect()
        card = self.node(p, T_CARD)
        if card is not None:
            figure = p.node(cls="Charctor", root=card)
            named = ((figure or {}).get("frame") or "").split("_")[0]
            if named != want:
                self.last = "card"
                return p.tap_node(self.node(p, T_CARD_BACK), after=3)
            confirm = p.node(name="confirm", root=card)
            self.accusations.append(want)
            self.last = "confirmed"
            return p.tap_node(confirm, after=3)
        pages = p.node(tag=T_PAGES, root=accuse)
        button = p.node(name=want, root=pages)
        if button is None:
            raise Finding("%s is not among the suspects shown" % want)
        (x, y) = p.centre(button)
        if 20 < x < W - 20:
            self.last = "suspect"
            return p.tap(x, y, after=3)
        # Another page: swipe toward it.
        sign = -1 if x > W else 1
        xs = [W / 2 - sign * 110 + sign * 80 * i for i in range(4)]
        p.drag([(xx, 400) for xx in xs], hold=0)
        p.frames(60)
        self.last = "swipe"

    def watch_movie(self, p, movie):
        name = movie.get("name")
        if name not in ("clear", "failed"):
            raise Finding("the movie player is named %r" % name)
        want = "failed" if self.accusations and self.accusations[-1] != CULPRIT else "clear"
        if self.accusations and name != want:
            raise Finding("accusing %s played the %s movie" % (self.accusations[-1], name))
        if self.last != "movie":
            self.note("%s movie" % name)
        self.last = "movie"
        p.frames(15)
        if name == "failed":
            self.after_failed(p)

    def after_failed(self, p):
        """The failed movie ends on the map again: no report, the accusation hidden, saves kept."""
        for _ in range(40):
            p.look()
            hub = self.hub(p)
            movie = hub and p.node(tag=T_MOVIE, root=hub)
            if movie is None:
                break
            p.frames(10)
        else:
            raise Finding("the failed movie never ended")
        if p.node(tag=T_REPORT, root=hub) is not None:
            raise Finding("a wrong accusation shows the report")
        if p.node(tag=T_ACCUSE, root=hub) is not None:
            raise Finding("after the failed movie the accusation is still shown")
        p.frames(60)
        p.look()
        if not [n for n in p.nodes(cls="Label", root=self.hub(p)) if T_LABELS <= (n.get("tag") or 0) < T_LABELS + 20]:
            raise Finding("after the failed movie the map's names are not back")
        self.wrong_done = True
        self.note("wrong accusation (%s): failed movie, back on the map" % self.accusations[-1])
        self.last = "waiting"

    def on_report(self, p, report):
        text = p.node(tag=T_REPORT_TEXT, root=report)
        first = ((text or {}).get("text") or "").split("\n")[0]
        if first != "幽霊の正体は%sだった。" % CULPRIT:
            raise Finding("the report begins %r" % first)
        if self.wrong_first and not self.wrong_done:
            raise Finding("the report came before the wrong accusation was seen through")
        self.check_done(p)
        p.tap_node(p.node(tag=T_REPORT_BUTTON, root=report), after=10)
        self.reported = True
        self.last = "report"

    def check_done(self, p):
        """Every member talked to, every item and memo held, the closing talk stored."""
        self.read_files(p)
        recs = self.records()
        undone = [n for n in self.cast.order if not (n in recs and is_true(recs[n]["Talk_END"]))]
        if undone:
            raise Finding("at the end these talks are not done: %s" % undone)
        if sorted(self.held("itemlist.plist", "Item")) != self.cast.items():
            raise Finding("items at the end: %s" % sorted(self.held("itemlist.plist", "Item")))
        if sorted(self.held("memolist.plist", "Memo")) != self.cast.memos():
            raise Finding("memos at the end: %s" % sorted(self.held("memolist.plist", "Memo")))
        if not is_true(p.key("All_End", False)):
            raise Finding("the closing talk is not stored (All_End)")
        unseen = sorted(k for k, first in self.cast.openers.items() if not any(t.startswith(first) for t in self.talks))
        if unseen:
            raise Finding("talks never shown: %s" % unseen)

    handlers = {"TitleScene": on_title, "SideMainScene": on_select, "MultiLayerScene": on_side}


class SideStoryWrongFirst(SideStory):
    """The side story with a wrong accusation first, then the right one and the report.

    The wrong one plays the failed movie and returns to the map with nothing lost; a finished
    talk then leads straight back to the accusation."""

    name = "side_wrong"
    wrong_first = True

    def check_done(self, p):
        super().check_done(p)
        if not self.wrong_done:
            raise Finding("the route ended without its wrong accusation")


ROUTES = {"side_right": SideStory, "side_wrong": SideStoryWrongFirst}
