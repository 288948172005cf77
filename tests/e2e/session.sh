#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs kalvora as the e2e harness asks (--script S --settings P --documents D ...)
# over a settings store made by kalvora-setup, with options of its own:
#   --kalvora PATH, --setup PATH  the two programs
#   --no-store                    leave the store missing (no kalvora-setup)
#   --store FILE                  start from a copy of the store FILE instead
#   --then SCRIPT                 run the program again with SCRIPT afterwards (repeatable)
#   --second SCRIPT               start a second instance with SCRIPT while the first runs
#   --second-plain                start the second instance without a script, as a person does
#   --second-store                give the second instance a store of its own (made by kalvora-setup)
#   --second-session              give the second instance a runtime folder of its own, as another
#                                 login of the same user has
#   --read-only-store             the store (made by kalvora-setup) lies in a folder the program
#                                 cannot write (run as nobody when the harness runs as root)
#   --file-limit BLOCKS           run the program with a file size limit of BLOCKS (ulimit -f), so
#                                 that its saves of the store fail as on a full disk
#   --term TEXT                   send SIGTERM to the program once it has logged a line starting with TEXT
#   --term-delay SECONDS          ... and SECONDS after that line
#   --plain                       start the program first without its script, as a person does, and
#                                 run the script afterwards (as with --then)
#   --term-started SECONDS        send SIGTERM SECONDS after the program holds its store (its raise
#                                 socket exists); with --plain, where nothing is logged
#   --count TEXT                  finally print "count: N TEXT", N the output lines starting with TEXT
#   --fifo NAME                   put a FIFO named NAME in the documents folder first
#   --keep NAME                   put a file NAME holding "kept" in the documents folder first
#   --copy FILE                   put a copy of FILE in the documents folder first
#   --fifo-store                  the settings store is a FIFO (no kalvora-setup)
#   --files                       finally print "file: NAME SIZE" for the documents folder
#   --bmp NAME                    finally print "bmp: NAME width height bits offset" of a picture
#   --text NAME                   finally print "text: NAME" and each line of that documents file
#   --same-pixels A B             finally print "same pixels: A B" when the pictures at paths A
#                                 and B (from the work folder) hold the same pixels
#   --pixel FILE X Y              finally print "pixel: FILE X Y RRGGBB" of a 24-bit BMP (from
#                                 the work folder), row 0 at the top
texts="" fifos="" keeps="" copies="" kalvora="" setup="" store=1 storefile="" thens="" second="" plain=0 ownstore=0 term="" counts="" files=0
session=0 filelimit="" readonly=0 asnobody=""
termdelay=0 person=0 started=""
bmps="" pairs="" pixels=""
settings="" documents="" script=""
set -- "$@" --end
while [ "$1" != "--end" ]; do
    case "$1" in
        --kalvora) kalvora="$2"; shift 2 ;;
        --setup) setup="$2"; shift 2 ;;
        --no-store) store=0; shift ;;
        --store) storefile="$2"; shift 2 ;;
        --then) thens="$thens $2"; shift 2 ;;
        --second) second="$2"; shift 2 ;;
        --second-plain) plain=1; shift ;;
        --second-store) ownstore=1; shift ;;
        --second-session) session=1; shift ;;
        --file-limit) filelimit="$2"; shift 2 ;;
        --read-only-store) readonly=1; shift ;;
        --term) term="$2"; shift 2 ;;
        --term-delay) termdelay="$2"; shift 2 ;;
        --plain) person=1; shift ;;
        --term-started) started="$2"; shift 2 ;;
        --count) counts="$counts$2
"; shift 2 ;;
        --files) files=1; shift ;;
        --fifo) fifos="$fifos $2"; shift 2 ;;
        --keep) keeps="$keeps $2"; shift 2 ;;
        --copy) copies="$copies $2"; shift 2 ;;
        --fifo-store) store=fifo; shift ;;
        --bmp) bmps="$bmps $2"; shift 2 ;;
        --text) texts="$texts $2"; shift 2 ;;
        --same-pixels) pairs="$pairs $2:$3"; shift 3 ;;
        --pixel) pixels="$pixels $2:$3:$4"; shift 4 ;;
        --settings) settings="$2"; set -- "$@" "$1" "$2"; shift 2 ;;
        --documents) documents="$2"; set -- "$@" "$1" "$2"; shift 2 ;;
        --script) script="$2"; shift 2 ;;
        *) set -- "$@" "$1"; shift ;;
    esac
done
shift  # --end; "$@" now holds the options for the program

if [ -n "$storefile" ]; then
    cp "$storefile" "$settings" || exit 1
elif [ "$store" = 1 ]; then
    "$setup" --settings "$settings" >/dev/null || exit 1
elif [ "$store" = fifo ]; then
    mkfifo "$settings" || exit 1
fi

staged=""
if [ "$readonly" = 1 ]; then
    folder="${settings%/*}/read-only"
    if [ "$(id -u)" = 0 ]; then
        # root writes every folder: the program runs as a user who cannot. The
        # build tree may lie where that user cannot reach (a private temporary
        # folder), so the program, its script, the store and the folders it
        # uses are staged where it can.
        staged=$(mktemp -d /tmp/kalvora-read-only-XXXXXX) || exit 1
        chmod 755 "$staged" || exit 1
        cp "$kalvora" "$staged/kalvora" && cp "$script" "$staged/script.txt" || exit 1
        kalvora="$staged/kalvora" script="$staged/script.txt"
        folder="$staged/read-only"
        mkdir -p "$staged/run" "$staged/documents" || exit 1
        chown 65534:65534 "$staged/run" "$staged/documents" && chmod 700 "$staged/run" || exit 1
        export XDG_RUNTIME_DIR="$staged/run"
        set -- "$@" --documents "$staged/documents"
    fi
    mkdir -p "$folder" && "$setup" --settings "$folder/settings.json" >/dev/null || exit 1
    if [ -n "$staged" ]; then
        chown -R 65534:65534 "$folder" || exit 1
        asnobody="setpriv --reuid=65534 --regid=65534 --clear-groups"
    fi
    chmod 555 "$folder" || exit 1
    set -- "$@" --settings "$folder/settings.json"
fi

for name in $fifos; do
    mkdir -p "$documents" && mkfifo "$documents/$name" || exit 1
done
for name in $keeps; do
    mkdir -p "$documents" && echo kept >"$documents/$name" || exit 1
done
for file in $copies; do
    mkdir -p "$documents" && cp "$file" "$documents/" || exit 1
done

# The program, under the file size limit or as nobody when asked for.
program() {
    if [ -n "$filelimit" ]; then
        (trap '' XFSZ; ulimit -f "$filelimit" && exec "$kalvora" "$@")
    else
        $asnobody "$kalvora" "$@"
    fi
}

firstlog=$(mktemp)
log=$(mktemp)
trap 'rm -f "$firstlog" "$log"; [ -z "$staged" ] || { chmod -R u+w "$staged"; rm -rf "$staged"; }' EXIT

if [ -n "$second" ]; then
    "$kalvora" --script "$script" "$@" >"$firstlog" &
    first=$!
    # The second starts once the first has logged its first state (it holds the lock
    # and has done what its script does before waiting for the raise).
    tries=0
    while ! grep -q '^state: active=' "$firstlog" && [ "$tries" -lt 300 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if [ "$ownstore" = 1 ]; then
        "$setup" --settings "$settings.second" >/dev/null || exit 1
        set -- "$@" --settings "$settings.second"
    fi
    if [ "$session" = 1 ]; then
        XDG_RUNTIME_DIR="${settings%/*}/other-session"
        mkdir -m 700 -p "$XDG_RUNTIME_DIR" || exit 1
        export XDG_RUNTIME_DIR
    fi
    if [ "$plain" = 1 ]; then
        timeout 20 "$kalvora" "$@" >"$log"
    else
        "$kalvora" --script "$second" "$@" >"$log"
    fi
    echo "second instance exit: $?" >>"$log"
    wait "$first"
    status=$?
    cat "$firstlog" >>"$log"
else
    # The first run: with its script, or as a person starts the program.
    if [ "$person" = 1 ]; then
        thens="$script $thens"
    else
        set -- --script "$script" "$@"
    fi
    if [ -n "$term" ] || [ -n "$started" ]; then
        "$kalvora" "$@" >"$log" &
        pid=$!
        tries=0
        if [ -n "$term" ]; then
            while ! grep -q "^$term" "$log" && [ "$tries" -lt 300 ]; do
                sleep 0.1
                tries=$((tries + 1))
            done
            sleep "$termdelay"
        else
            while ! ls "${XDG_RUNTIME_DIR:-/nonexistent}"/kalvora/*.sock >/dev/null 2>&1 &&
                [ "$tries" -lt 300 ]; do
                sleep 0.1
                tries=$((tries + 1))
            done
            sleep "$started"
        fi
        kill -TERM "$pid"
        # The program ends at once; give it 30 s before calling it stuck.
        tries=0
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 300 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "sigterm: still running 30 s after it" >>"$log"
            kill -KILL "$pid"
        else
            echo "sigterm: ended" >>"$log"
        fi
        wait "$pid"
    else
        program "$@" >"$log"
    fi
    status=$?
    [ "$person" = 1 ] || shift 2  # the first run's script
    for next in $thens; do
        [ "$status" = 0 ] || break
        program --script "$next" "$@" >>"$log"
        status=$?
    done
fi
# The next run of the test removes the work folder: the store's folder must let it.
if [ "$readonly" = 1 ]; then chmod 755 "$folder"; fi
cat "$log"

printf '%s' "$counts" | while IFS= read -r text; do
    n=$(awk -v t="$text" 'index($0, t) == 1 { n++ } END { print n + 0 }' "$log")
    echo "count: $n $text"
done
if [ "$files" = 1 ]; then
    for f in "$documents"/*; do
        [ -e "$f" ] && echo "file: $(basename "$f") $(wc -c <"$f" | tr -d ' ')"
    done
fi
for name in $bmps; do
    f="$documents/$name"
    echo "bmp: $name $(od -An -t d4 -j 18 -N 8 "$f" | tr -s ' ' | sed 's/^ //') \
$(od -An -t d2 -j 28 -N 2 "$f" | tr -d ' ') $(od -An -t d4 -j 10 -N 4 "$f" | tr -d ' ')"
done
for name in $texts; do
    echo "text: $name"
    sed 's/^/| /' "$documents/$name"
done
for pair in $pairs; do
    a="${pair%%:*}" b="${pair#*:}"
    if cmp -s -i 54 "$a" "$b"; then echo "same pixels: $a $b"; fi
done
for spot in $pixels; do
    f="${spot%%:*}" xy="${spot#*:}"
    x="${xy%%:*}" y="${xy#*:}"
    set -- $(od -An -t d4 -j 18 -N 8 "$f")
    w=$1 h=$2
    row=$(( (w * 3 + 3) / 4 * 4 ))
    at=$(( 54 + (h - 1 - y) * row + x * 3 ))
    set -- $(od -An -t x1 -j "$at" -N 3 "$f")
    echo "pixel: $f $x $y $3$2$1"
done
exit "$status"
