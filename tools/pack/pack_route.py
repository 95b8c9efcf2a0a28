"""The route a new player can take through both missions with this pack, as "route.json" at the
pack's root: the talks (character, floor, the line the talk gives, a choice to pick and the line
it leads to), the items those lines release, the floors to walk and whom to name at the monitor,
rightly and wrongly. The playthrough tests read it; check-pack holds the pack to it."""
import json
import os

import packdata as P

M1, M2 = "M1/map/", "M2/map/"


def talk(name, char, floor, line, choice=None, then=None):
    step = {"talk": name, "char": char, "floor": floor, "line": line}
    if choice:
        step.update(choice=choice, then=then)
    return step


def item(no, floor):
    return {"item": no, "floor": floor}


ROUTE = {
    "mission1": {
        # Sid asks for Kyle's note (a choice); the note shows Kyle what to say about the pills,
        # which then lie in the corridor; Sid takes them; Jonas is the one to watch.
        "steps": [
            talk("Sid", 19, M1 + "2F.tmx", 1),
            talk("Sid", 19, M1 + "2F.tmx", 2, "メモを探す", 19),
            item(19, M1 + "1Fα.tmx"),
            talk("Kyle", 14, M1 + "1Fα.tmx", 1),
            talk("Kyle", 14, M1 + "1Fα.tmx", 20),
            item(20, M1 + "1Fα.tmx"),
            talk("Sid", 19, M1 + "2F.tmx", 5),
            talk("Jonas", 29, M1 + "Ground.tmx", 1),
        ],
        "right": ["Jonas"],
        "wrong": ["Kyle"],
    },
    "mission2": {
        "steps": [
            talk("Jack", 7, M2 + "1Fα.tmx", 1),
            talk("Jack", 7, M2 + "1Fα.tmx", 107),
            item(107, M2 + "1Fα.tmx"),
            talk("Leroy", 15, M2 + "2F.tmx", 1),
            talk("Lee", 28, M2 + "1Fα.tmx", 1),
            talk("Kyle", 14, M2 + "1Fα.tmx", 1),
        ],
        "right": ["Lee", "Leroy", "Kyle"],
        "wrong": ["Lee", "Leroy", "Jack"],
    },
}


def build(m, out, g):
    route = {}
    for n, key in ((1, "mission1"), (2, "mission2")):
        steps = [dict(s, name=g.ITEM_NAMES[s["item"]]) if "item" in s else s for s in ROUTE[key]["steps"]]
        route[key] = dict(ROUTE[key], steps=steps, floors=["M%d/map/%s" % (n, f) for f in P.FLOORS])
    g.write(os.path.join(out, P.ROUTE_FILE), json.dumps(route, ensure_ascii=False, indent=1, sort_keys=True) + "\n")
