#!/usr/bin/env bash
# Every option a program's --help names is described in its man page, and the
# pages pass mandoc's lint: the two are written apart, so they drift unless
# something compares them.
#   check_man_pages.sh BIN_DIR MAN_DIR
set -u
bin=$1 man=$2
status=0
for program in glimmerax beatscan dmxbridge portdrv glimmerax-mailbox; do
  page=$man/$program.1
  if [ ! -f "$page" ]; then
    echo "$program: no man page $page"; status=1; continue
  fi
  lint=$(mandoc -T lint -W warning "$page" 2>&1)
  if [ -n "$lint" ]; then
    echo "$program: mandoc: $lint"; status=1
  fi
  help=$(QT_QPA_PLATFORM=offscreen timeout 10 "$bin/$program" --help 2>&1)
  if [ -z "$help" ]; then
    echo "$program: --help printed nothing"; status=1; continue
  fi
  text=$(mandoc -T ascii "$page" | col -b)
  for option in $(grep -oE -- '(^|[ ,\[])--?[a-zA-Z][a-zA-Z-]*' <<<"$help" | grep -oE -- '--?[a-zA-Z][a-zA-Z-]*' | sort -u); do
    if ! grep -qF -- "$option" <<<"$text"; then
      echo "$program: option $option of --help is missing from $page"; status=1
    fi
  done
done
[ $status -eq 0 ] && echo "man pages agree with --help"
exit $status
