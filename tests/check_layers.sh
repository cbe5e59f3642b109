#!/bin/bash
# The host's folders include one way: shell -> show -> desktop -> engine,
# adapters -> desktop -> engine (shell may use adapters). Fails, naming each
# line, on an include that points up: engine into anything above it; desktop
# into shell, show or adapters; show into shell or adapters; adapters into shell
# or show.
#   check_layers.sh HOST_SOURCE_DIR
set -u
host=${1:?usage: check_layers.sh HOST_SOURCE_DIR}
status=0
check() { # folder, forbidden folders...
    local folder=$1
    shift
    for above in "$@"; do
        if hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+[\"<]$above/" "$host/$folder" \
                  --include='*.h' --include='*.cpp'); then
            echo "$hits" | sed "s|^$host/||; s|\$|   <- $folder may not include $above|"
            status=1
        fi
    done
}
check engine desktop shell show adapters
check desktop shell show adapters
check show shell adapters
check adapters shell show
[ "$status" = 0 ] && echo "host layers: every include points down"
exit $status
