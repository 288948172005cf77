#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs kalvora as the e2e harness asks (--script S --settings P --documents D ...)
# over a settings store made by kalvora-setup, after copying the data files of
# a folder into the documents folder. Every @DATA@ in the script becomes the
# documents folder's path, and that path in the output becomes @DATA@ again,
# so that scripts and expected lines name the copies whole wherever the build is:
#   --kalvora PATH, --setup PATH  the two programs
#   --data DIR                    the folder of data files to copy
#   --count TEXT                  finally print "count: N TEXT", N the output lines
#                                 starting with TEXT
kalvora="" setup="" data="" settings="" documents="" script="" counts=""
set -- "$@" --end
while [ "$1" != "--end" ]; do
    case "$1" in
        --kalvora) kalvora="$2"; shift 2 ;;
        --setup) setup="$2"; shift 2 ;;
        --data) data="$2"; shift 2 ;;
        --count) counts="$counts$2
"; shift 2 ;;
        --script) script="$2"; shift 2 ;;
        --settings) settings="$2"; set -- "$@" "$1" "$2"; shift 2 ;;
        --documents) documents="$2"; set -- "$@" "$1" "$2"; shift 2 ;;
        *) set -- "$@" "$1"; shift ;;
    esac
done
shift

"$setup" --settings "$settings" >/dev/null || exit 3
cp "$data"/* "$documents"/ || exit 3
# The path goes into sed expressions: escape what a replacement and a pattern
# would read as special.
replacement=$(printf '%s' "$documents" | sed 's/[\\|&]/\\&/g')
pattern=$(printf '%s' "$documents" | sed 's/[][\\|.*^$]/\\&/g')
sed "s|@DATA@|$replacement|g" "$script" >script.txt || exit 3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$kalvora" --script script.txt "$@" >"$log"
status=$?
sed "s|$pattern|@DATA@|g" "$log"
printf '%s' "$counts" | while IFS= read -r text; do
    [ -n "$text" ] || continue
    n=$(awk -v t="$text" 'index($0, t) == 1 { n++ } END { print n + 0 }' "$log")
    echo "count: $n $text"
done
exit "$status"
