"""Rules for the side story played to its end by taps: every member the route talks to has the talk
its floor object asks for, the items and memos the talks hand over have their pictures, the right
suspect is a member and a suspect, and the accusation, movies and report have what they show."""
import os
import xml.etree.ElementTree as ET

import packdata as P

FLOORS = ["FirstStory/map/1Fα.tmx", "FirstStory/map/2F.tmx"]
LINES = "FirstStory/Story_Lines.plist"
MEMBERS = "FirstStory/Story_MemberList.plist"
SUSPECTS = "FirstStory/StoryFull_MemberList.plist"
CULPRIT = "Roman"
OPENING, CLOSING = 1001, 1200
# The item ids the got-item pop-up has names for.
NAMED_ITEMS = ("Key", "book", "memoes")
# Found through the search paths, as the game finds them.
SHOWN = ["MessageBox.png", "Blind.png", "memo_background.png", "back_icon.png", "Item/BlackShadow.png",
         "PrisonerName_Frame_gray.png", "PrisonerName_Frame_blue.png", "Reporter.png",
         "title_Frame_gray.png", "title_Frame_blue.png", "Side_clear.mp4", "Side_failed.mp4",
         "memo/memo.png"]


def found(ch, rel):
    return any(os.path.isfile(ch.path(sp + "/" + rel)) for sp in P.SEARCH_PATHS)


def floor_objects(ch, rel):
    try:
        root = ET.parse(ch.path(rel)).getroot()
    except (OSError, ET.ParseError):
        return []  # the side story's own rules name an unreadable floor
    out = []
    for g in root.iter("objectgroup"):
        if g.get("name") == "Window_Charctor":
            for o in g.findall("object"):
                out.append({p.get("name"): p.get("value", p.text or "") for p in o.iter("property")})
    return out


def number(v):
    try:
        return int(v)
    except (TypeError, ValueError):
        return None


def answers(entries, event, key_event, key_text):
    return any(isinstance(e, dict) and number(e.get(key_event)) == event and isinstance(e.get(key_text), str)
               for e in entries)


def check(ch):
    lines = ch.read_plist(LINES)
    members = ch.read_plist(MEMBERS)
    suspects = ch.read_plist(SUSPECTS)
    if not (isinstance(lines, dict) and isinstance(members, dict)):
        return
    names = [n for group in members.get("Member", []) for n in group]
    objects = {}
    for rel in FLOORS:
        for o in floor_objects(ch, rel):
            objects.setdefault(o.get("Name", ""), o)

    # Each member's tap opens the talk of his object's event; Mike also has the opening, the
    # closing and the final talk the route goes through.
    for n in names:
        o = objects.get(n)
        if o is None:
            continue
        entries = lines.get(n)
        if not isinstance(entries, list):
            ch.fail("side-route-talks", "%s has no talks in %s" % (n, LINES))
            continue
        event = number(o.get("EventNo"))
        if event is not None and not answers(entries, event, "EventNo", "Text"):
            ch.fail("side-route-talks", "no talk of %s answers his event %d" % (n, event))
    mike = lines.get("Mike") if isinstance(lines.get("Mike"), list) else []
    final = number(objects.get("Mike", {}).get("EventNo2"))
    if not answers(mike, OPENING, "EventNo", "Text"):
        ch.fail("side-route-talks", "Mike has no opening talk (%d)" % OPENING)
    if not answers(mike, CLOSING, "EventNo3", "Text3"):
        ch.fail("side-route-talks", "Mike has no closing talk (%d)" % CLOSING)
    if final is None or not answers(mike, final, "EventNo2", "Text2"):
        ch.fail("side-route-talks", "Mike has no final talk for his \"EventNo2\" %s" % final)

    # The items and memos the talks hand over, with every picture the bars, the detail and the
    # pop-up show.
    given = {o.get("Item") for n, o in objects.items() if n in names}
    for item in NAMED_ITEMS:
        if item not in given:
            ch.fail("side-route-items", "no member's talk hands over %r" % item)
    for item in sorted(given - {"kara", None}):
        for suffix in (".png", "_gray.png", "_blue.png", "_info.png"):
            if not found(ch, item + suffix):
                ch.fail("side-route-items", "item %r has no picture %s" % (item, item + suffix))
    for n in names:
        memo = objects.get(n, {}).get("Memo", "NULL")
        if memo != "NULL" and not found(ch, "memo/" + memo):
            ch.fail("side-route-memos", "%s's memo %r has no picture" % (n, memo))

    # The right answer is one of the members and one of the suspects, with his buttons and card.
    first = suspects.get("Member", [[]])[0] if isinstance(suspects, dict) and suspects.get("Member") else []
    if CULPRIT not in names:
        ch.fail("side-route-culprit", "%s is not a member of %s" % (CULPRIT, MEMBERS))
    if CULPRIT not in first:
        ch.fail("side-route-culprit", "%s is not a suspect in %s" % (CULPRIT, SUSPECTS))
    if not [s for s in first if s != CULPRIT]:
        ch.fail("side-route-culprit", "no suspect to name wrongly")
    for rel in ("%s.png" % CULPRIT, "MEMO_RedFrame/%s.png" % CULPRIT):
        if not found(ch, rel):
            ch.fail("side-route-culprit", "%s has no suspect button picture %s" % (CULPRIT, rel))

    for rel in SHOWN:
        if not found(ch, rel):
            ch.fail("side-route-pictures", "%s is not in the pack" % rel)
