#!/usr/bin/env bash
# In a real window under Xvfb: a tap on "new game" starts the opening movie, and two screenshots
# taken while it plays differ (the pictures move).
#   movie_in_window.sh <osterlake> <osterlake-headless>
set -euo pipefail
game=$1
headless=$2
for tool in xvfb-run xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 0; }
done
[ -x "$game" ] || { echo "skipped: the window build is off"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP_SHOTS:-}" ] && trap "cp $work/*.xwd $KEEP_SHOTS/ 2>/dev/null; rm -rf $work" EXIT

# Where the title's new-game button is, from the game's own tree (tag 10), in design points.
printf 'frames 5\ntree %s/tree.json\n' "$work" | "$headless" --data "$work/probe" >/dev/null 2>&1
read -r bx by < <(python3 - "$work/tree.json" <<'PY'
import json, sys
def find(n):
    if n.get("tag") == 10:
        return n
    for c in n.get("children", []):
        f = find(c)
        if f:
            return f
n = find(json.load(open(sys.argv[1]))["nodes"])
x, y, w, h = n["box"]
print(x + w / 2, y + h / 2)
PY
)

cat > "$work/play.sh" <<'SH'
#!/usr/bin/env bash
set -u
game=$1; work=$2; bx=$3; by=$4
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy "$game" --data "$work/data" --frames 900 &
pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name . 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { kill $pid; echo "no window"; exit 1; }
sleep 1
# The window shows the design area at scale 1: y down from the top.
wy=$(python3 -c "print(round(667 - $by))")
wx=$(python3 -c "print(round($bx))")
xdotool mousemove --window "$win" "$wx" "$wy" mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 1.2
xwd -silent -id "$win" > "$work/a.xwd"
sleep 0.4
xwd -silent -id "$win" > "$work/b.xwd"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
SH
chmod +x "$work/play.sh"
xvfb-run -a -s "-screen 0 800x800x24" "$work/play.sh" "$game" "$work" "$bx" "$by"
[ -s "$work/a.xwd" ] && [ -s "$work/b.xwd" ] || { echo "no screenshots"; exit 1; }
if cmp -s "$work/a.xwd" "$work/b.xwd"; then
  echo "the two screenshots of the playing movie are the same"
  exit 1
fi
echo "movie pictures move"
