#!/usr/bin/env bash
# Makes the user manual's pictures from the program itself, one set per language, so that they never
# fall behind the windows. Each language runs the program offscreen on a fresh program folder and
# settings of its own (nothing of the user's is touched), with the language set in those settings.
#
#   tools/helpshots/helpshots.sh ZAMO_EXECUTABLE [HELP_FOLDER]
#
# HELP_FOLDER is the manual beside the program (default: the "help" folder beside the executable);
# the pictures go to HELP_FOLDER/<language>/images/. Languages without a manual there are skipped.
set -euo pipefail

zamo=${1:?usage: helpshots.sh ZAMO_EXECUTABLE [HELP_FOLDER]}
help=${2:-$(dirname "$zamo")/help}
[ -x "$zamo" ] || { echo "helpshots: $zamo is not a program" >&2; exit 1; }

languages=(en fr it de es)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

made=0
for index in "${!languages[@]}"; do
    lang=${languages[$index]}
    [ -f "$help/$lang/index.html" ] || continue
    home="$work/$lang/home" config="$work/$lang/config" runtime="$work/$lang/runtime"
    mkdir -p "$home" "$config" "$help/$lang/images"
    mkdir -m 700 "$runtime"
    # A runtime folder of its own: a Zamo the user has open is another instance, which these runs
    # would otherwise hand over to and end.
    export ZAMO_HOME="$home" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
    # The first start writes the default settings; the language is then set in them.
    "$zamo" --screenshot "$work/$lang/first.png" >/dev/null 2>&1
    ini=$(find "$config" -name Zamo.ini | head -n 1)
    [ -n "$ini" ] || { echo "helpshots: the program wrote no settings for $lang" >&2; exit 1; }
    sed -i "s/^Language=.*/Language=$index/" "$ini"
    grep -q "^Language=$index\$" "$ini" || { echo "helpshots: no language setting in $ini" >&2; exit 1; }
    "$zamo" --screenshot "$help/$lang/images/main-window.png" >/dev/null 2>&1
    echo "helpshots: $help/$lang/images/main-window.png"
    made=$((made + 1))
done
[ "$made" -gt 0 ] || { echo "helpshots: no manual in $help" >&2; exit 1; }
