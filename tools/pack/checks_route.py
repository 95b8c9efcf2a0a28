"""Rules that hold the pack to the route a new player takes through both missions (route.json):
whom to talk to where, the lines and choices those talks give, the items they release, whom to
name at the monitor and the floors to walk."""
import json
import re

import packdata as P
import pack_ending as E
import pack_panels as PP
import checks_field as F

MISSIONS = {"mission1": 1, "mission2": 2}
START_FLOOR = "1Fα.tmx"  # where the field opens a new mission
# Whom the monitor takes as the culprits, and how many names each mission asks for.
CULPRITS = {1: ["Jonas"], 2: ["Kyle", "Lee", "Leroy"]}

# Mission 2 places these NPCs only while their story keys read so: (kind, key, value) tests, all
# of which must hold. A new mission holds no key, so an int reads 0 and a flag false.
CONDITIONS = {
    4: [("not", "19_EventNo2_3", 3)], 36: [("not", "19_EventNo2_3", 3)],
    5: [("is", "19_EventNo2_3", 3)], 15: [("is", "19_EventNo2_3", 3)], 24: [("is", "19_EventNo2_3", 3)],
    14: [("not", "19_EventNo2_2", 2)],
    22: [("flag", "Sid_Medical", 0)],
    23: [("is", "19_EventNo2_2", 2), ("not", "39_EventNo2_120", 120)],
    25: [("is", "39_EventNo2_120", 120)],
    27: [("flag", "61_EventNo2_1", 1)],
    57: [("is", "19_EventNo2_2", 2), ("flag", "Kyle_1F", 0), ("not", "19_EventNo2_3", 3)],
    67: [("is", "29_EventNo2_128", 128)],
}


def present_at_start(mission, npc):
    if mission != 2:
        return True
    for kind, _key, value in CONDITIONS.get(npc, []):
        if (kind == "is" and value != 0) or (kind == "not" and value == 0) or (kind == "flag" and value != 0):
            return False
    return True


def list_name(npc_name):
    """The memo list's name for an NPC: a story variant ("Sid2") is listed as its character."""
    return re.sub(r"\d+$", "", npc_name)


def read_route(ch):
    rel = P.ROUTE_FILE
    try:
        with open(ch.path(rel), encoding="utf-8") as f:
            route = json.load(f)
    except (OSError, ValueError) as e:
        ch.fail("route-file", "%s is not readable JSON: %s" % (rel, e))
        return None
    if not isinstance(route, dict) or sorted(route) != sorted(MISSIONS):
        ch.fail("route-file", "%s must hold exactly %s" % (rel, ", ".join(sorted(MISSIONS))))
        return None
    ok = True

    def is_int(v):
        return isinstance(v, int) and not isinstance(v, bool)

    for key, m in sorted(MISSIONS.items()):
        r = route[key]
        if not isinstance(r, dict):
            ch.fail("route-file", "%s: %s is not an object" % (rel, key))
            ok = False
            continue
        for field in ("steps", "floors", "right", "wrong"):
            if not isinstance(r.get(field), list):
                ch.fail("route-file", "%s: %s lacks the list %s" % (rel, key, field))
                ok = False
        if not ok:
            continue
        for field in ("floors", "right", "wrong"):
            if not all(isinstance(v, str) and v for v in r[field]):
                ch.fail("route-file", "%s: %s %s must be names" % (rel, key, field))
                ok = False
        for i, s in enumerate(r["steps"]):
            where = "%s: %s step %d" % (rel, key, i + 1)
            if not isinstance(s, dict) or not isinstance(s.get("floor"), str):
                ch.fail("route-file", "%s has no floor" % where)
                ok = False
            elif "talk" in s:
                good = isinstance(s["talk"], str) and is_int(s.get("char")) and is_int(s.get("line"))
                if ("choice" in s) != ("then" in s) or ("choice" in s and not (
                        isinstance(s["choice"], str) and s["choice"] and is_int(s["then"]))):
                    good = False
                if not good:
                    ch.fail("route-file", "%s: a talk needs a name, char and line, and a choice its text and then" % where)
                    ok = False
            elif "item" in s:
                if not (is_int(s["item"]) and isinstance(s.get("name"), str) and s["name"]):
                    ch.fail("route-file", "%s: an item needs a number and a name" % where)
                    ok = False
            else:
                ch.fail("route-file", "%s is neither a talk nor an item" % where)
                ok = False
    return route if ok else None


def choice_blocks(ch, mission):
    """{(char, line): [(text, result line, price)]} as the choice box reads the mission's table: a head
    row (no slot, no result text), then the character's rows of the head's category until another
    character's row or the same line again."""
    rel = "images/M%d_選択肢.csv" % mission
    try:
        with open(ch.path(rel), "rb") as f:
            lines = f.read().decode("utf-8").split("\n")
    except (OSError, UnicodeDecodeError):
        return {}  # the folder and CSV rules report it
    header = lines[0].split(",")
    rows = [dict(zip(header, l.split(","))) for l in lines[1:] if l]

    def n(v):
        v = (v or "").strip()
        return int(v) if v.lstrip("-").isdigit() else 0

    blocks = {}
    for i, head in enumerate(rows):
        c, s = n(head.get("charID")), n(head.get("SerifNo"))
        if c == 9999:
            break
        if head.get("ChoiceNo", "") != "" or head.get("Serif", "") != "" or not 0 <= n(head.get("CategoryNo")) <= 4:
            continue
        if (c, s) in blocks:
            continue  # the box reads the first block of a line
        options, category = [], None
        for o in rows[i + 1:]:
            to = n(o.get("SerifNo"))
            if n(o.get("charID")) != c or to == s:
                break
            cat = n(o.get("CategoryNo"))
            if 0 <= cat <= 4 and (category is None or cat == category):
                options.append((o.get("ChoiceMsg", ""), to, n(o.get("Money"))))
                category = cat
        blocks[(c, s)] = options
    return blocks


def memo_lines(ch, mission):
    """{char: lines a single memo row is kept for} of the mission's prisoner memo table."""
    rel = "Memo%d/M%d_囚人メモ.csv" % (mission, mission)
    try:
        with open(ch.path(rel), "rb") as f:
            lines = f.read().decode("utf-8").split("\n")
    except (OSError, UnicodeDecodeError):
        return {}
    header = lines[0].split(",")
    out = {}
    for l in lines[1:]:
        row = dict(zip(header, l.split(",")))
        try:
            c, s = int(row.get("charID", "")), [int(row.get(k, "")) for k in ("SerifNo", "SerifNo2", "SerifNo3",
                                                                               "SerifNo4", "SerifNo5")]
        except ValueError:
            continue
        if s[1:] == [0, 0, 0, 0] and s[0] and row.get("MEMO", "").replace("/", ""):
            out.setdefault(c, set()).add(s[0])
    return out


def check_mission(ch, key, m, r, serif):
    floors = ["M%d/map/%s" % (m, f) for f in P.FLOORS]
    blocks = choice_blocks(ch, m)
    spoken = []        # lines the talks so far have given: (char, line)
    talked = {}        # memo list name -> lines heard
    for i, s in enumerate(r["steps"]):
        where = "%s step %d" % (key, i + 1)
        floor = s["floor"]
        if floor not in floors:
            ch.fail("route-floors", "%s: %s is no floor of mission %d" % (where, floor, m))
            continue
        fname = floor.rsplit("/", 1)[1]
        if "talk" in s:
            name, c, line = s["talk"], s["char"], s["line"]
            here = [n for n in P.POPULATION[m][fname] if P.NPCS[m][n][0] == name]
            if not here:
                ch.fail("route-talks", "%s: nobody named %s stands on %s" % (where, name, floor))
            elif not any(present_at_start(m, n) for n in here):
                ch.fail("route-talks", "%s: %s is not placed on %s when the mission starts" % (where, name, floor))
            if PP.MEMO_NAMES.get(c, list_name(name)) != list_name(name):
                ch.fail("route-talks", "%s: character %d is %s, not %s" % (where, c, PP.MEMO_NAMES[c], name))
            if (c, line) not in serif:
                ch.fail("route-lines", "%s: the line table of mission %d has no line %d of %s (%d)"
                        % (where, m, line, name, c))
            spoken.append(line)
            if "choice" in s:
                then = s["then"]
                options = blocks.get((c, line))
                if options is None:
                    ch.fail("route-choices", "%s: no choice follows line %d of %s (%d)" % (where, line, name, c))
                else:
                    prices = [p for text, to, p in options if (text, to) == (s["choice"], then)]
                    if not prices:
                        ch.fail("route-choices", "%s: the choice after line %d of %s offers %s, not %r to line %d"
                                % (where, line, name, [o[:2] for o in options], s["choice"], then))
                    elif prices[0] > F.START_MONEY:
                        # A pick the purse cannot pay for does not go through.
                        ch.fail("route-choices", "%s: %r costs %d, more than the starting money %d"
                                % (where, s["choice"], prices[0], F.START_MONEY))
                if (c, then) not in serif:
                    ch.fail("route-lines", "%s: the line table of mission %d has no line %d of %s (%d)"
                            % (where, m, then, name, c))
                spoken.append(then)
            if c in PP.MEMO_NAMES:
                talked.setdefault(PP.MEMO_NAMES[c], set()).update({line} | ({s["then"]} if "choice" in s else set()))
        else:
            no, name = s["item"], s["name"]
            fd = ch.floor_data.get(floor)
            found = [pr for _n, pr, _r in (fd.objects("Itemtile") if fd else [])
                     if pr.get("ItemNo", "") == str(no) and pr.get("ItemName", "") == name]
            if not found:
                ch.fail("route-items", "%s: %s has no item %d %s" % (where, floor, no, name))
            if no not in spoken:
                ch.fail("route-items", "%s: no talk before item %d gives line %d, so it never sparkles"
                        % (where, no, no))

    memos = memo_lines(ch, m)
    number = {v: k for k, v in PP.MEMO_NAMES.items()}
    for side in ("right", "wrong"):
        names = r[side]
        if len(names) != len(CULPRITS[m]) or len(set(names)) != len(names):
            ch.fail("route-accuse", "%s: %s names %s, not %d different prisoners" % (key, side, names, len(CULPRITS[m])))
        for name in names:
            if name not in talked:
                ch.fail("route-accuse", "%s: %s is talked to on no step, so the monitor does not list him"
                        % (key, name))
                continue
            # The memo list and the monitor show these names' portraits; their own rules hold the pictures.
            if name not in E.MEMO_NAMES:
                ch.fail("route-accuse", "%s: the monitor has no pictures for %s" % (key, name))
            if not talked[name] & memos.get(number[name], set()):
                ch.fail("route-accuse", "%s: the memo table has no memo for %s at lines %s"
                        % (key, name, sorted(talked[name])))
    if sorted(r["right"]) != CULPRITS[m]:
        ch.fail("route-accuse", "%s: the monitor takes %s as the culprits, not %s" % (key, CULPRITS[m], r["right"]))
    if sorted(r["wrong"]) == CULPRITS[m]:
        ch.fail("route-accuse", "%s: the wrong names %s are the culprits" % (key, r["wrong"]))

    if sorted(r["floors"]) != sorted(floors):
        ch.fail("route-floors", "%s: walks %s, not the mission's floors" % (key, r["floors"]))
    start = "M%d/map/%s" % (m, START_FLOOR)
    reached, todo = {start}, [start]
    while todo:
        fd = ch.floor_data.get(todo.pop())
        for eid, _rect, _d in (fd.exits if fd else []):
            to = "M%d/map/%s" % (m, P.EXIT_TABLE.get(eid, ""))
            if to in floors and to not in reached:
                reached.add(to)
                todo.append(to)
    for floor in r["floors"]:
        if floor in floors and floor not in reached:
            ch.fail("route-floors", "%s: no exits lead from %s to %s" % (key, start, floor))


def check(ch):
    route = read_route(ch)
    if route is None:
        return
    serif = F.serif_lines(ch)
    for key, m in sorted(MISSIONS.items()):
        check_mission(ch, key, m, route[key], serif[m])
