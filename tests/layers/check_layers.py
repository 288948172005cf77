#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a source file includes a header of a layer above its own.

Usage: check_layers.py ROOT          check the tree under ROOT
       check_layers.py --self-test   check the fixtures beside this script

Each library folder may include its own headers and those of the folders listed
for it below; the programs (programs/, cli/, tests/, bench/, fuzz/) may include
any. Qt headers belong to platform/qt/ and the desktop shell (desktop/) alone.
"""
import pathlib
import re
import sys

# Folder -> the folders it may include besides itself, lowest layers first.
ALLOWED = {
    "resources": set(),
    "specfun": set(),
    "platform": {"resources"},
    "expr": {"specfun", "resources"},
    "model": {"expr", "specfun", "resources"},
    "state": {"model", "expr", "resources", "platform"},
    "approx": {"state", "model", "expr", "resources", "platform"},
    "analysis": {"state", "model", "expr", "resources", "platform"},
    "graph": {"approx", "state", "model", "expr", "resources", "platform"},
    "control": {
        "graph",
        "approx",
        "analysis",
        "state",
        "model",
        "expr",
        "specfun",
        "resources",
        "platform",
    },
    "app": {
        "control",
        "graph",
        "approx",
        "analysis",
        "state",
        "model",
        "expr",
        "specfun",
        "resources",
        "platform",
    },
    # The desktop shell: the same controllers and document as the screens of app/,
    # on Qt Widgets; of the platform only the drawing surfaces (DESKTOP_PLATFORM).
    "desktop": {
        "control",
        "graph",
        "approx",
        "analysis",
        "state",
        "model",
        "expr",
        "resources",
        "platform",
    },
}
# Folders that may include Qt headers besides platform/qt/.
QT_SHELLS = {"desktop"}
# What the desktop shell reads of the platform: the surfaces it draws on and shows.
DESKTOP_PLATFORM = {"platform/handles.h", "platform/surface.h", "platform/qt/surface_image.h"}
# Headers of an allowed layer that a folder still may not read, with the reason:
# the numerics of approx/ and analysis/, the records and store access of state/ and
# the sampling and painting of graph/ return what they found instead of asking or
# polling windows (painting draws on the platform's surfaces and writes its files);
# the controllers leave the windows to the screens that implement their interface.
ASKS = "shows or asks in a window; it returns what it found"
POLLS = "polls the window system; it takes a Progress"
WINDOWS = {
    "platform/msgbox.h": ASKS,
    "platform/dialog.h": ASKS,
    "platform/window.h": ASKS,
    "platform/controls.h": ASKS,
    "platform/menu.h": ASKS,
    "platform/shell.h": ASKS,
    "platform/work.h": POLLS,
}
FORBIDDEN = {
    "state": WINDOWS,
    "approx": WINDOWS,
    "analysis": WINDOWS,
    "graph": WINDOWS,
    "control": WINDOWS,
}
# The document's declarations hold plain values: window handles and the other
# platform types are the screens' (app/screens.h).
PLAIN_HEADERS = {"state"}
# The sampling (kalvora_sampling) and the pool of threads (kalvora_parallel) link
# no platform library: of the platform they read only the plain types and the
# pool's interface, and the sampling reads no other source of graph/.
SAMPLING = {
    "graph/sampling.h",
    "graph/sampling.cpp",
    "graph/sample_file.cpp",
    "graph/view_state.h",
    "graph/viewport.h",
    "graph/viewport.cpp",
    "graph/implicit_zero.h",
    "graph/implicit_zero.cpp",
    "graph/pole_break.h",
    "graph/pole_break.cpp",
}
POOL = {"platform/parallel.h", "platform/parallel.cpp"}
PLATFORM_FREE = {"platform/handles.h", "platform/parallel.h"}
PROGRAMS = {"programs", "cli", "tests", "bench", "fuzz"}
# Below the screens nothing is one per process: a header declares no variable
# that code could change (a document, a view, a result, a box's flag).
NO_GLOBALS = {"model", "state", "graph", "analysis", "approx", "control"}
MUTABLE_GLOBAL = re.compile(
    r'^\s*(extern\s+(?!"C")(?!const\b)(?!constexpr\b)|inline\s+(?!const\b)(?!constexpr\b))[^(]*[=;{]\s*$'
)
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".inc"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z]+|Qt[A-Za-z]*/.*|q[a-z]+\.h)$")


def problems(root):
    found = []
    paths = []
    for folder in sorted(set(ALLOWED) | PROGRAMS):
        if (root / folder).is_dir():
            paths += sorted((root / folder).rglob("*"))
    for path in paths:
        if path.suffix not in SOURCES or not path.is_file():
            continue
        rel = path.relative_to(root)
        layer = rel.parts[0]
        in_qt = rel.parts[:2] == ("platform", "qt")
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            if layer in NO_GLOBALS and path.suffix == ".h" and MUTABLE_GLOBAL.match(line):
                found.append(f"{rel}:{number}: {layer}/ headers declare no mutable global")
                continue
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"{rel}:{number}"
            if kind == "<":
                if (
                    QT_HEADER.match(name)
                    and not in_qt
                    and layer not in PROGRAMS
                    and layer not in QT_SHELLS
                ):
                    found.append(f"{where}: Qt header <{name}> outside platform/qt/")
                continue
            if layer in PROGRAMS or "/" not in name:
                continue
            target = name.split("/")[0]
            own = rel.as_posix()
            if own in SAMPLING | POOL and target == "platform" and name not in PLATFORM_FREE:
                found.append(f'{where}: {own} links no platform library, not "{name}"')
                continue
            if own in SAMPLING and target == "graph" and name not in SAMPLING:
                found.append(f'{where}: the sampling does not read the painting ("{name}")')
                continue
            if target == layer or target not in ALLOWED:
                continue
            if layer == "desktop" and target == "platform":
                if name not in DESKTOP_PLATFORM:
                    found.append(f'{where}: desktop/ draws on the surfaces only, not "{name}"')
                continue
            if target not in ALLOWED[layer]:
                found.append(f'{where}: {layer}/ includes "{name}" of a layer above it')
            elif target == "platform" and layer in PLAIN_HEADERS and path.suffix == ".h":
                found.append(f'{where}: {layer}/ headers hold plain values, not "{name}"')
            elif name in FORBIDDEN.get(layer, {}):
                found.append(f'{where}: {layer}/ {FORBIDDEN[layer][name]} ("{name}")')
            elif target == "platform" and name.startswith("platform/qt/") and not in_qt:
                found.append(f'{where}: "{name}" is the Qt implementation, not the interface')
    return found


def self_test(here):
    # good/ holds only allowed includes; each file of bad/ breaks one rule.
    good = problems(here / "fixtures" / "good")
    bad_root = here / "fixtures" / "bad"
    bad = problems(bad_root)
    bad_files = {str(p.relative_to(bad_root)) for p in bad_root.rglob("*") if p.is_file()}
    flagged = {p.split(":")[0] for p in bad}
    ok = True
    for p in good:
        print(f"self-test: flagged an allowed include: {p}")
        ok = False
    for f in sorted(bad_files - flagged):
        print(f"self-test: missed the fault of {f}")
        ok = False
    return ok


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return 0 if self_test(pathlib.Path(__file__).resolve().parent) else 1
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = problems(pathlib.Path(sys.argv[1]))
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} include(s) against the layer directions")
        return 1
    print("every include follows the layer directions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
