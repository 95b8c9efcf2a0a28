"""Rules for the character frames: the field measures bump and talk ranges by the width of the
frames the hero and an inmate show, so those widths decide whether a hero who walks into an
inmate comes to rest where a tap on the knob can start the talk."""
import math
import os

import packdata as P

SPEEDS = (3, 4, 5)          # the knob's zones, with the speed a fresh start has
OFF_CENTRE = range(0, 29)   # how far off an inmate's centre line a player may walk into him
# Names whose square or range the field shifts or shapes by their own rule; plain names only here.
OWN_RULES = {"Roman", "Clock", "Mick", "MobD", "Robin", "Tony", "MobK", "Sid2", "John"}
SECOND_RANGE = {"MobM", "MobL", "Bart"}


def bump_half(name, nw):
    if name == "Kenny":
        return (nw / 2 + 70) / 2
    if name == "Bart":
        return (nw + 70) / 1.2 / 2
    return (nw + 70) / 4


def rest_distance(a, speed, off):
    """Where a hero walking straight at an inmate, `off` beside his centre line, stands once the
    push-back has stopped him: the last whole step outside the bump square."""
    if off > a:
        return None  # he walks by
    along = a + speed  # the step that would enter the square is undone from just outside it
    return math.hypot(along, off)


def talks_at_rest(name, hw, nw, speed, off):
    d = rest_distance(bump_half(name, nw), speed, off)
    if d is None:
        return True
    reach = (hw / 2 + nw + 1) / 2
    if name in SECOND_RANGE:
        reach = max(reach, hw / 2 + nw / 2)
    return d < reach


def check(ch):
    widths = {}
    for sheet in P.sheet_frames():
        rel = "charcter/" + sheet
        if not os.path.isfile(ch.path(rel)):
            return
        pl = ch.read_plist(rel)
        for name, entry in (pl.get("frames", {}) if isinstance(pl, dict) else {}).items():
            size = entry.get("sourceSize", "") if isinstance(entry, dict) else ""
            try:
                widths.setdefault(name, float(size.strip("{}").split(",")[0]))
            except ValueError:
                ch.fail("figure-sizes", "%s: %s has no readable size" % (rel, name))
    hero = {w for f, w in widths.items() if f.startswith("HeroUP_")}
    if not hero:
        ch.fail("figure-sizes", "no HeroUP frame in the character sheets")
        return
    base = {"Lee2": "Lee", "Kyle2": "Kyle", "Kyle3": "Kyle", "Leroy2": "Leroy"}
    names = sorted({base.get(n, n) for m in (1, 2) for n, _ in P.NPCS[m][1:]} - OWN_RULES)
    for name in names:
        shown = {w for f, w in widths.items() if f.split("_")[0] == name}
        for hw in sorted(hero):
            for nw in sorted(shown):
                bad = [(s, o) for s in SPEEDS for o in OFF_CENTRE if not talks_at_rest(name, hw, nw, s, o)]
                if bad:
                    s, o = bad[0]
                    ch.fail("figure-sizes", "%s (frames %g wide) stops a hero %g wide out of talk range "
                            "(speed %d, %d off centre)" % (name, nw, hw, s, o))
