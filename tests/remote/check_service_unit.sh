#!/usr/bin/env bash
# systemd-analyze verify on the show's user unit (its program must exist);
# exit 77 (skip) without systemd-analyze.
set -euo pipefail
unit=$1
command -v systemd-analyze >/dev/null || { echo "SKIP: no systemd-analyze"; exit 77; }
grep -q '^ExecStart=.*glimmerax --headless --remote ' "$unit"
grep -q '^Restart=on-failure' "$unit"
grep -q '^StandardError=journal' "$unit"
# A unit's file name is its name: verify a copy under the installed name in a
# folder of our own (verify also reads the folder for drop-ins).
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$unit" "$dir/glimmerax-show.service"
# The man page is installed only with the program: not looked up here.
out=$(systemd-analyze verify --man=no "$dir/glimmerax-show.service" 2>&1) || { echo "$out"; exit 1; }
# verify reports some faults as warnings only: any line about our unit fails.
if grep -q 'glimmerax-show' <<<"$out"; then echo "$out"; exit 1; fi
echo "ok: $unit"
