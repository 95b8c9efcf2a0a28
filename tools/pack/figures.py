"""The characters of the stand-in pack drawn as small figures: a head, a body in the character's
own colour, legs, the face or the back of the head that shows the facing, and the name in small
type over the head. Every frame is a list of shapes for pack-render, relative to the frame.

A frame can be wider than the figure: the figure stays the same size, centred, and the rest of
the frame stays clear. The hero is drawn as two halves, each a whole frame: "HeroUP" holds the
rows above HALF, "HeroDOWN" the rows below, and the field stacks the two at one position.
"""
import re
import zlib

FRAME_H = 64
HALF = FRAME_H // 2
DOWN, LEFT, RIGHT, UP = 0, 1, 2, 3

INK = "202020FF"
SKIN = "F2C9A0FF"
NAME_INK = "101010FF"
CLEAR = "00000000"
GUARD = "2F4A8AFF"       # the hero's uniform
GUARD_CAP = "1B2A50FF"

# Rows of the figure, top down: the name, the head, the body, the legs.
NAME_TOP, NAME_H = 0, 13
NAME_PLATE = "FAF6ECD8"  # a light plate under the name, so it reads on any floor
HEAD_TOP, HEAD_W, HEAD_H = 13, 16, 15
BODY_TOP, BODY_W, BODY_H = 28, 20, 18
LEG_TOP, LEG_H = 46, 16


def _rgb(hex8):
    return int(hex8[0:2], 16), int(hex8[2:4], 16), int(hex8[4:6], 16)


def _hex(r, g, b):
    return "%02X%02X%02XFF" % (r, g, b)


def shade(hex8, f):
    r, g, b = _rgb(hex8)
    return _hex(*(max(0, min(255, int(c * f))) for c in (r, g, b)))


def own_colour(name):
    """A stable, fairly strong colour per character, away from the floor's beige."""
    h = zlib.crc32(("figure " + name).encode("utf-8"))
    hue = (h % 360) / 60.0
    sat, val = 0.55 + ((h >> 9) % 30) / 100.0, 0.55 + ((h >> 17) % 30) / 100.0
    i, f = int(hue), hue - int(hue)
    p, q, t = val * (1 - sat), val * (1 - sat * f), val * (1 - sat * (1 - f))
    r, g, b = [(val, t, p), (q, val, p), (p, val, t), (p, q, val), (t, p, val), (val, p, q)][i % 6]
    return _hex(int(r * 255), int(g * 255), int(b * 255))


def base_name(who):
    """The character a variant stands for: "Lee2" is Lee, "Kyle3" Kyle."""
    return re.sub(r"\d+$", "", who)


# Which way a pose frame looks, by the index in its name, where it is not the index itself.
POSE_FACING = {
    ("S", "Danny"): {0: LEFT, 1: UP, 2: DOWN, 3: RIGHT},
    ("S", "Clark"): {0: LEFT, 1: UP, 2: DOWN},
    ("S", "Robin"): {0: UP, 1: LEFT, 2: RIGHT, 3: DOWN},
    ("W", "MobR"): {0: UP, 1: LEFT, 2: RIGHT, 3: DOWN},
    ("W", "Sammy"): {0: UP, 1: LEFT, 2: RIGHT, 3: DOWN},
    ("E", "Adam"): {0: UP, 1: LEFT, 2: RIGHT, 3: DOWN},
    ("E", "Jack"): {0: UP, 1: LEFT, 2: RIGHT, 3: DOWN},
    ("E", "Edgar"): {0: UP, 1: LEFT, 2: RIGHT, 3: DOWN},
}


def parse(frame):
    """(who, pose, facing, step) of a frame name: pose "" for a plain frame, else its family
    letter; step the walk or loop frame."""
    parts = frame[:-4].split("_")
    who, rest = parts[0], parts[1:]
    if rest and not rest[0].isdigit():
        pose, nums = rest[0], [int(x) for x in rest[1:]]
    else:
        pose, nums = "", [int(x) for x in rest]
    if pose in ("W", "T", "B") and len(nums) == 2:      # B_d_i, W_d_i, T_d_i: a facing and a step
        facing, step = nums
    elif pose in ("T",) and len(nums) == 1:              # the bars and the bench: a loop
        facing, step = DOWN, nums[0]
    elif pose == "M":
        facing, step = DOWN, 0
    elif pose == "" and len(nums) == 2:
        facing, step = nums
    else:                                                 # one index: a facing of its own
        i = nums[0] if nums else 0
        facing, step = POSE_FACING.get((pose, who), {}).get(i, i % 4), 0
    if pose == "B":
        facing = UP if facing == 3 else DOWN
    return who, pose, facing % 4, step


def box(x, y, w, h, fill, border=INK):
    return ("box", x, y, w, h, fill, border, NAME_INK, "", 0)


def oval(x, y, w, h, fill, border=INK):
    return ("oval", x, y, w, h, fill, border)


def label(x, y, w, h, text, size=9):
    """The name on a plate about as wide as the text (pack-render centres it in the box)."""
    pw = min(w, 6 * len(text) + 8)
    return ("box", x + (w - pw) // 2, y, pw, h, NAME_PLATE, NAME_PLATE, NAME_INK, text, size)


def person(cx, facing, step, body, legs, hair, cap=None, pose=""):
    """The figure's shapes around the centre column cx."""
    out = []
    side = facing in (LEFT, RIGHT)
    ahead = -1 if facing == LEFT else 1
    seated = pose == "S"
    lift = {0: (0, 0), 1: (4, 0), 2: (0, 2), 3: (0, 4)}[step % 4]   # how far each leg is lifted
    bob = {0: 0, 1: 1, 2: -1, 3: 1}[step % 4]   # down on the steps, up as the legs pass
    top = BODY_TOP + bob
    # Legs first, the body over their tops.
    if seated:
        out.append(box(cx - 13, LEG_TOP + 2, 26, 6, "8A6A40FF"))                # the seat
        out.append(box(cx - 8, LEG_TOP - 2, 7, 8, legs))
        out.append(box(cx + 1, LEG_TOP - 2, 7, 8, legs))
    elif side:
        stride = {0: 0, 1: 5, 2: 0, 3: -5}[step % 4]
        if stride:
            out.append(box(cx - 4 - stride * ahead, LEG_TOP, 7, LEG_H - 1, shade(legs, 0.75)))
            out.append(box(cx - 3 + stride * ahead, LEG_TOP, 7, LEG_H - 1, legs))
        else:
            out.append(box(cx - 4, LEG_TOP, 8, LEG_H - lift[1], legs))
        out.append(box(cx - 4 + 3 * ahead, LEG_TOP + LEG_H - 4, 8, 3, INK, INK))  # the shoes point ahead
    else:
        out.append(box(cx - 8, LEG_TOP, 7, LEG_H - lift[0], legs))
        out.append(box(cx + 1, LEG_TOP, 7, LEG_H - lift[1], legs))
    # Arms behind the body in a side view, beside it from the front or back.
    swing = {0: 0, 1: 3, 2: 0, 3: -3}[step % 4]
    if side:
        out.append(box(cx - 3 + swing * ahead, top + 1, 6, 15, shade(body, 0.8)))
    else:  # the arm that swings forward rises at the shoulder
        out.append(box(cx - BODY_W // 2 - 4, top + 2 - swing, 5, 14 + swing, shade(body, 0.85)))
        out.append(box(cx + BODY_W // 2 - 1, top + 2 + swing, 5, 14 - swing, shade(body, 0.85)))
    out.append(box(cx - BODY_W // 2 + (2 if side else 0), top, BODY_W - (4 if side else 0), BODY_H, body))
    if facing == DOWN:  # the belt's buckle shows only from the front
        out.append(box(cx - 2, top + BODY_H - 5, 4, 3, "D8B840FF"))
    if side:  # the near arm over the body
        out.append(box(cx - 2 + swing * ahead, top + 1, 5, 15, shade(body, 0.8)))
    # The head: a face from the front, the back of the head from behind, a profile from the side.
    hx, hy = cx - HEAD_W // 2, HEAD_TOP + bob
    if facing == UP:
        out.append(oval(hx, hy, HEAD_W, HEAD_H, hair))
    else:
        out.append(oval(hx, hy, HEAD_W, HEAD_H, SKIN))
        if facing == DOWN:
            out.append(box(hx + 1, hy, HEAD_W - 2, 4, hair, hair))               # fringe
            out.append(box(cx - 4, hy + 7, 2, 3, INK, INK))                     # eyes
            out.append(box(cx + 2, hy + 7, 2, 3, INK, INK))
            out.append(box(cx - 2, hy + 12, 4, 1, "A04040FF", "A04040FF"))      # mouth
        else:
            back = cx - ahead * 4
            out.append(box(back - 4, hy, 8, 9, hair, hair))                    # hair at the back
            out.append(box(cx + ahead * 4 - 1, hy + 7, 2, 3, INK, INK))         # one eye, ahead
            nose_x = cx + ahead * (HEAD_W // 2) - (0 if ahead > 0 else 2)
            out.append(box(nose_x, hy + 9, 2, 3, SKIN, INK))                    # the nose points ahead
    if cap:
        out.append(box(hx - 1, hy - 2, HEAD_W + 2, 5, cap, INK))
        if facing != UP:
            peak_x = cx - 6 if facing == DOWN else (cx + ahead * 4 - 4)
            out.append(box(peak_x, hy + 3, 12 if facing == DOWN else 8, 2, INK, INK))
    return out


def extras(who, pose, facing, step, cx, fw):
    """What a pose holds or stands in: bars, a bench, water, a tool, a bed."""
    if pose == "T" and who == "Bart":      # pull-ups: hands on the bar over his head, body up and down
        arm = shade(own_colour("Bart"), 0.85)
        return [box(cx - 20, 12, 40, 3, "909090FF"),
                box(cx - 11, 13, 4, BODY_TOP - 10, arm), box(cx + 7, 13, 4, BODY_TOP - 10, arm)]
    if pose == "T" and who == "Kenny":     # the bench and the bar he pushes up and lets down
        y = 16 if step % 2 else 24
        arm = shade(own_colour("Kenny"), 0.85)
        return [box(cx - 22, LEG_TOP + 4, 44, 6, "6A5030FF"),
                box(cx - 14, y + 1, 4, BODY_TOP + 6 - y, arm), box(cx + 10, y + 1, 4, BODY_TOP + 6 - y, arm),
                box(cx - 34, y, 68, 3, "909090FF"),
                box(cx - 38, y - 5, 6, 13, "404040FF"), box(cx + 32, y - 5, 6, 13, "404040FF")]
    if pose == "B":                        # the shower's drops fall in two steps
        off = 4 * (step % 2)
        return [box(cx - 12 + k * 8, 4 + off + (k % 2) * 3, 2, 4, "4A90E0FF", "4A90E0FF") for k in range(4)]
    if pose == "W":                        # a broom in the hand ahead
        ahead = -1 if facing == LEFT else 1
        x = cx + ahead * 14 - 1
        return [box(x, BODY_TOP - 2, 2, 30, "8A6A40FF", "8A6A40FF"), box(x - 3, BODY_TOP + 27, 8, 4, "C0A040FF")]
    if pose == "M":                        # sitting up in a sick-bay bed, the blanket up to his waist
        return [box(cx - 21, BODY_TOP + 10, 42, FRAME_H - BODY_TOP - 12, "8FB4DCFF", "4A6A90FF"),
                box(cx - 21, BODY_TOP + 10, 42, 4, "F4F4F0FF", "4A6A90FF"),        # the sheet's turned-down edge
                box(cx - 23, FRAME_H - 4, 46, 4, "7A5A3AFF", "4A3420FF")]          # the bed's foot
    return []


def behind(pose, cx):
    """What stands behind a pose's figure: the sick bay's headboard and pillow."""
    if pose == "M":
        return [box(cx - 22, HEAD_TOP + 2, 44, BODY_TOP - HEAD_TOP + 12, "7A5A3AFF", "4A3420FF"),
                box(cx - 17, HEAD_TOP + 6, 34, 12, "F4F4F0FF", "B0B0A8FF")]
    return []


def clock(name, fw, step):
    """The clock: a face with its hand going round."""
    cx, cy, r = fw // 2, 36, 16
    out = [label(0, NAME_TOP, fw, NAME_H, "Clock"), oval(cx - r, cy - r, 2 * r, 2 * r, "F8F0D8FF"),
           box(cx - 1, cy - 1, 3, 3, INK, INK)]
    import math
    a = 2 * math.pi * (step % 11) / 11
    for k in range(2, r - 3, 2):
        x, y = cx + round(k * math.sin(a)), cy - round(k * math.cos(a))
        out.append(box(x - 1, y - 1, 2, 2, INK, INK))
    return out


def frame_shapes(frame, fw):
    """The shapes of one character frame, fw wide and FRAME_H high."""
    who, pose, facing, step = parse(frame)
    if who == "Clock":
        loop = frame[:-4].split("_")[1:]
        return clock(who, fw, int(loop[0]) if len(loop) == 1 else 0)
    cx = fw // 2
    hero = who.startswith("Hero")
    if hero:
        body, legs, hair, cap, name = GUARD, shade(GUARD, 0.7), "5A3A20FF", GUARD_CAP, "Hero"
    else:
        name = base_name(who)
        body = own_colour(name)
        legs, hair, cap = shade(body, 0.55), shade(own_colour(name + " hair"), 0.6), None
    shapes = [label(0, NAME_TOP, fw, NAME_H, name)]
    if pose == "T" and who == "Bart":
        facing = UP  # facing the wall he hangs on
    front = extras(who, pose, facing, step, cx, fw)
    lifted = person(cx, facing, step, body, legs, hair, cap, pose)
    if pose == "T" and who == "Bart":
        up = -3 if step % 2 else 0
        lifted = [s[:2] + (s[2] + up,) + s[3:] for s in lifted]
    # Bart hangs in front of his bar; Kenny's bar and arms are in front of him.
    shapes += behind(pose, cx)
    shapes += (front + lifted) if who == "Bart" and pose == "T" else (lifted + front)
    if who == "HeroUP":
        return clip(shapes, 0, HALF)
    if who == "HeroDOWN":
        return clip(shapes, HALF, FRAME_H)
    return shapes


def clip(shapes, y0, y1):
    """The shapes' rows y0 <= y < y1. A box cut by the edge keeps its border only where it was,
    so the two halves of the hero meet without a seam."""
    out = []
    for s in shapes:
        kind, x, y, w, h = s[:5]
        if y >= y1 or y + h <= y0:
            continue
        if y >= y0 and y + h <= y1:
            out.append(s)
            continue
        if kind != "box":
            continue  # ovals never straddle the cut
        fill, border = s[5], s[6]
        top, bottom = max(y, y0), min(y + h, y1)
        out.append(box(x, top, w, bottom - top, fill, fill))
        out.append(box(x, top, 1, bottom - top, border, border))
        out.append(box(x + w - 1, top, 1, bottom - top, border, border))
        if y >= y0:
            out.append(box(x, y, w, 1, border, border))
        if y + h <= y1:
            out.append(box(x, y + h - 1, w, 1, border, border))
    return out
