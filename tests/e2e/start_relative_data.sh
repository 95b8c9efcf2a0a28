#!/usr/bin/env bash
# The side story's hub with the writable folder named relative to the working folder, by --data
# and by OSTERLAKE_DATA: the save files it writes there are the ones it reads back.
#   start_relative_data.sh <osterlake-headless> <resources> <side_hub.script>
set -euo pipefail
bin=$1; resources=$2; script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin" --resources "$resources" --data d --clock 1000 --script "$script"
[ -f d/store.sqlite ] && [ -f d/charctor.plist ] || { echo "nothing written under ./d"; exit 1; }

OSTERLAKE_DATA=e/ "$bin" --resources "$resources" --clock 1000 --script "$script"
[ -f e/store.sqlite ] && [ -f e/charctor.plist ] || { echo "nothing written under ./e"; exit 1; }
