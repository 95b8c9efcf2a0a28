"""Rules for the side story's content: the floors' characters, who opens whom, items and memos."""
import os
import xml.etree.ElementTree as ET

FLOORS = ["FirstStory/map/1Fα.tmx", "FirstStory/map/2F.tmx"]
LINES = "FirstStory/Story_Lines.plist"
MEMBERS = "FirstStory/Story_MemberList.plist"
SUSPECTS = "FirstStory/StoryFull_MemberList.plist"
SHEETS = ["SideStory/Heros.plist"] + ["charcter/%s.plist" % s for s in ("Walk", "Hero", "Seat", "Other", "Clock")]


def characters(checker, rel):
    """Property dictionaries of the floor's "Window_Charctor" objects, or None when unreadable."""
    try:
        root = ET.parse(checker.path(rel)).getroot()
    except (OSError, ET.ParseError) as e:
        checker.fail("side-floors", "%s does not parse: %s" % (rel, e))
        return None
    out = []
    for g in root.iter("objectgroup"):
        if g.get("name") != "Window_Charctor":
            continue
        for o in g.findall("object"):
            out.append({p.get("name"): p.get("value", p.text or "") for p in o.iter("property")})
    return out


def check(ch):
    objects = []
    for rel in FLOORS:
        found = characters(ch, rel)
        if found is None:
            continue
        seen = {}
        for props in found:
            name = props.get("Name", "?")
            try:
                event = int(props.get("EventNo", ""))
            except ValueError:
                ch.fail("side-events", "%s: %s has no whole \"EventNo\"" % (rel, name))
                continue
            # A tap takes only numbers above 1000; two characters of a floor must not share one.
            if event <= 1000:
                ch.fail("side-events", "%s: %s has \"EventNo\" %d, not above 1000" % (rel, name, event))
            if event in seen:
                ch.fail("side-events", "%s: %s and %s share \"EventNo\" %d" % (rel, seen[event], name, event))
            seen[event] = name
            objects.append(props)

    lines = ch.read_plist(LINES)
    members = ch.read_plist(MEMBERS)
    if isinstance(lines, dict) and isinstance(members, dict):
        names = [n for group in members.get("Member", []) for n in group]
        # Every entry of one character opens the same characters, whichever entry answers.
        opens = {}
        for who, entries in sorted(lines.items()):
            lists = [tuple(e.get("Next_Chrctors", [])) for e in entries if isinstance(e, dict)]
            if len(set(lists)) > 1:
                ch.fail("side-next", "%s's entries open different characters: %s" % (who, sorted(set(lists))))
            opens[who] = {n for lst in lists for n in lst}
        # Mike is open from the start; everyone else must be opened by a talk of someone open before.
        reached, todo = {"Mike"}, ["Mike"]
        while todo:
            for n in sorted(opens.get(todo.pop(), ())):
                if n not in reached:
                    reached.add(n)
                    todo.append(n)
        on_floor = {o.get("Name") for o in objects}
        for n in names:
            if n not in reached:
                ch.fail("side-reach", "%s is opened by no talk of a character open before" % n)
            if n not in on_floor:
                ch.fail("side-reach", "%s stands on no floor" % n)

    items = sorted({o.get("Item", "") for o in objects} - {"kara"})
    if len(items) > 3:
        ch.fail("side-items", "%d item ids for three item slots: %s" % (len(items), items))
    for item in items:
        # "Held" is an exact match, but the ids are kept apart from each other and the free marks too.
        for other in items + ["NULL", "kara"]:
            if other != item and item in other:
                ch.fail("side-items", "item id %r lies inside %r" % (item, other))
        if not item:
            ch.fail("side-items", "an empty item id")
    memos = [o.get("Memo", "") for o in objects if o.get("Memo", "") != "NULL"]
    for memo in sorted(set(memos)):
        if memos.count(memo) > 1:
            ch.fail("side-memos", "memo %r is given by %d characters" % (memo, memos.count(memo)))
        if not os.path.isfile(ch.path("FirstStory/memo/" + memo)):
            ch.fail("side-memos", "memo %r has no picture" % memo)

    suspects = ch.read_plist(SUSPECTS)
    first = suspects.get("Member", [[]])[0] if isinstance(suspects, dict) and suspects.get("Member") else []
    if len(first) < 35 or "Roman" not in first:
        ch.fail("side-suspects", "%s needs 35 names with Roman (has %d)" % (SUSPECTS, len(first)))

    # Figures are made of four frames each: pose 0 on the map and the suspects' cards, 2 for a
    # talk partner, 1 for the hero.
    frames = set()
    for rel in SHEETS:
        pl = ch.read_plist(rel)
        if isinstance(pl, dict) and isinstance(pl.get("frames"), dict):
            frames |= set(pl["frames"])
    needed = [(n, 0) for n in sorted(set(first) | {o.get("Name", "") for o in objects})]
    needed += [(o.get("Name", ""), 2) for o in objects] + [("Hero", 1)]
    for name, pose in sorted(set(needed)):
        missing = [i for i in range(4) if "%s_%d_%d.png" % (name, pose, i) not in frames]
        if missing:
            ch.fail("side-frames", "%s has no pose %d frames %s" % (name, pose, missing))
