#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs kalvora as the e2e harness asks, over a settings store made by
# kalvora-setup, then shows what the analysis export files hold:
#   --kalvora PATH, --setup PATH   the two programs
#   --report FILE                  prints "report bom: XX XX" and "report file: TEXT",
#                                  TEXT decoded from UTF-16LE with CR as \r and LF as \n
#   --function FILE REF            prints "function file: same" when FILE and REF are
#                                  byte for byte the same, else "function file: differs"
# Paths of FILE are relative to the work folder, where the program runs.
kalvora="" setup="" settings="" report="" function="" reference=""
set -- "$@" --end
while [ "$1" != "--end" ]; do
    case "$1" in
        --kalvora) kalvora="$2"; shift 2 ;;
        --setup) setup="$2"; shift 2 ;;
        --report) report="$2"; shift 2 ;;
        --function) function="$2"; reference="$3"; shift 3 ;;
        --settings) settings="$2"; set -- "$@" "$1" "$2"; shift 2 ;;
        *) set -- "$@" "$1"; shift ;;
    esac
done
shift

"$setup" --settings "$settings" >/dev/null || exit 1
"$kalvora" "$@"
status=$?

if [ -n "$report" ] && [ -f "$report" ]; then
    printf 'report bom: %s\n' "$(head -c 2 "$report" | od -An -tx1 | tr -d '\n' | sed 's/^ //')"
    text=$(tail -c +3 "$report" | iconv -f UTF-16LE -t UTF-8 |
        sed 's/\r$/\\r/' | awk 'BEGIN { ORS = "" } { print $0 "\\n" }')
    printf 'report file: %s\n' "$text"
    printf 'report bytes: %s\n' "$(wc -c <"$report" | tr -d ' ')"
fi
if [ -n "$function" ]; then
    if cmp -s "$function" "$reference"; then
        echo "function file: same"
    else
        echo "function file: differs"
    fi
fi
exit "$status"
