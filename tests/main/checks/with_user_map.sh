#!/bin/sh
# with_user_map.sh MAP_FOLDER PROGRAM [ARGS...]
# Puts a copy of a map folder into the game's user Maps folder of this
# session (below XDG_DATA_HOME, which scripts/private-session makes private),
# then runs the program. The copy goes with the session.
folder="$1"
shift
maps="${XDG_DATA_HOME:?}/Varnix/GeneralsZH/Maps"
mkdir -p "$maps"
cp -R "$folder" "$maps/" || exit 1
exec "$@"
