#!/usr/bin/env bash
# Runs one driver script in a fresh data folder; the script's expectations decide the result.
set -euo pipefail
bin=$1; resources=$2; script=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --resources "$resources" --data "$data" --clock 1000 --script "$script"
