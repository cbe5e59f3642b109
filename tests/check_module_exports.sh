#!/usr/bin/env bash
# Compares the functions each module library exports (nm -D --defined-only) with
# the list in module_exports.txt, so that no change adds or drops an export
# unnoticed: the host offers scenes, keys and clean-up by which names a library
# exports. A new library needs its line in the list.
#   check_module_exports.sh <folder of the built libraries> <list>
set -euo pipefail
folder=${1:?folder of the module libraries}
list=${2:?list of exports}

expected=$(mktemp)
actual=$(mktemp)
trap 'rm -f "$expected" "$actual"' EXIT

# Each line "library: name name ...", the names in any order.
grep -v '^[[:space:]]*\(#\|$\)' "$list" | while read -r library names; do
  echo "$library $(printf '%s\n' $names | sort | tr '\n' ' ')" | sed 's/ $//'
done | sort >"$expected"
shopt -s nullglob
libraries=("$folder"/*.so)
if [ ${#libraries[@]} -eq 0 ]; then
  echo "no module libraries in $folder" >&2
  exit 1
fi
for library in "${libraries[@]}"; do
  # Every defined dynamic symbol, with its type: a data symbol would show as D or B.
  symbols=$(nm -D --defined-only "$library" | awk '{ print ($2 == "T" ? $3 : $3 "(" $2 ")") }' | sort | tr '\n' ' ')
  echo "$(basename "$library" .so): ${symbols% }"
done | sort >"$actual"

if ! diff -u --label "expected ($list)" --label "built ($folder)" "$expected" "$actual"; then
  echo "Module exports differ from $list (- expected, + built)." >&2
  exit 1
fi
echo "${#libraries[@]} module libraries export what $list says."
