#!/usr/bin/env bash
# Plays a driver script on a writable folder that takes none of the side story's save files (each
# name is taken by a folder, so every write of them fails): the script's expectations must hold
# all the same, saving must be reported as failing, and the folders must still stand.
set -euo pipefail
bin=$1; resources=$2; script=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
saves=(charctor.plist itemlist.plist memolist.plist)
for f in "${saves[@]}"; do mkdir -p "$data/$f/in-the-way"; done
"$bin" --resources "$resources" --data "$data" --clock 1000 --script "$script" >"$data/events.jsonl"
grep -q 'the side story cannot be saved now' "$data/events.jsonl" || { echo "no line on the failing saves"; exit 1; }
for f in "${saves[@]}"; do [ -d "$data/$f/in-the-way" ] || { echo "$f was replaced"; exit 1; }; done
