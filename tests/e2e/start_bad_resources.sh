#!/usr/bin/env bash
# Both binaries refuse a resource folder without a pack before anything opens: exit code 2 and
# one line on stderr naming the folder. A whole pack starts as before.
#   start_bad_resources.sh <osterlake-headless> <osterlake or ""> <resources>
set -uo pipefail
headless=$1; window=$2; pack=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Folders without a pack: none at all, a file, an empty folder, the pack's folders with an empty
# fonts folder.
mkdir -p "$work/empty" "$work/nofont/fonts"
touch "$work/plainfile"
for entry in "$pack"/*/; do
  name=$(basename "$entry")
  [ "$name" = fonts ] || ln -s "$entry" "$work/nofont/$name"
done
declare -A why=(
  ["$work/no/such/folder"]="does not exist"
  ["$work/plainfile"]="is not a folder"
  ["$work/empty"]="missing the folders fonts, images"
  ["$work/nofont"]="missing the font"
)

# Runs one binary without a display (the window's binary must stop before it looks for one), the
# driver with a one-frame script; prints the exit code, leaves stderr in $work/err.
run() {
  local bin=$1 folder=$2
  echo "frames 1" | env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --resources "$folder" \
    --data "$work/data" $([ "$bin" = "$window" ] && echo --frames 1) >/dev/null 2>"$work/err"
  echo $?
}

fail() { echo "FAIL: $*"; sed 's/^/  stderr: /' "$work/err"; failures=$((failures + 1)); }

bins=("$headless")
[ -n "$window" ] && bins+=("$window")
for bin in "${bins[@]}"; do
  for folder in "${!why[@]}"; do
    rc=$(run "$bin" "$folder")
    lines=$(wc -l <"$work/err")
    [ "$rc" = 2 ] || fail "$(basename "$bin") $folder: exit code $rc, not 2"
    [ "$lines" = 1 ] || fail "$(basename "$bin") $folder: $lines lines on stderr, not one"
    grep -qF -- "\"$folder\" " "$work/err" || fail "$(basename "$bin") $folder: the line does not name the folder"
    grep -qF -- "${why[$folder]}" "$work/err" || fail "$(basename "$bin") $folder: the line does not say \"${why[$folder]}\""
  done
done

# The pack itself: the driver plays its script, the window goes on to look for a display.
rc=$(run "$headless" "$pack")
[ "$rc" = 0 ] || fail "osterlake-headless with the pack: exit code $rc"
if [ -n "$window" ]; then
  rc=$(run "$window" "$pack")
  [ "$rc" = 1 ] && grep -q "no display" "$work/err" || fail "osterlake with the pack: exit code $rc, not the missing display"
fi

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "both binaries refuse every folder without a pack"
