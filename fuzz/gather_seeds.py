#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gathers the seeds of the fuzz targets from the inputs the tests use.

Usage: fuzz/gather_seeds.py [BUILD]

Copies into fuzz/corpus/TARGET/ the real inputs of each target: the automation
scripts of tests/e2e/scripts and tests/reliability/scripts (script), the data
files of tests/e2e/data and the test's CSV export (datafile), the stores the
e2e scripts start from and, from BUILD (default build/) after a ctest run, the
stores the tests wrote (store), and the typed texts of the scripts' `text`
lines (expr, as UTF-8 in explicit mode at x = 1). A file larger than the
target's max_len (the one scripts/fuzz passes) or with the content of a seed
already there is left out; seeds already in the corpus stay.
"""
import hashlib
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
MAX_LEN = {"expr": 4096, "datafile": 4096, "script": 4096, "store": 16384}
# Of the stores the tests write, at most this many: they differ mostly in a few values.
MAX_WRITTEN_STORES = 24
# The expr target reads its first byte as the mode and the abscissa; 0x82: the
# rest as UTF-8, explicit, x = 1.
EXPR_UTF8_EXPLICIT = b"\x82"


def existing(target):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    return {hashlib.sha1(p.read_bytes()).hexdigest() for p in folder.iterdir() if p.is_file()}


def add(target, seen, name, data):
    if not data or len(data) > MAX_LEN[target]:
        return False
    digest = hashlib.sha1(data).hexdigest()
    if digest in seen:
        return False
    seen.add(digest)
    (CORPUS / target / name).write_bytes(data)
    return True


def scripts():
    for folder in ("tests/e2e/scripts", "tests/reliability/scripts"):
        for p in sorted((ROOT / folder).glob("*.txt")):
            if not p.name.endswith(".function.txt"):  # a function file, not a script
                yield p


def gather(build):
    added = {}
    seen = existing("script")
    added["script"] = sum(
        add("script", seen, f"{p.parent.parent.name}_{p.name}", p.read_bytes()) for p in scripts())

    seen = existing("datafile")
    files = sorted((ROOT / "tests/e2e/data").glob("*")) + sorted(
        (ROOT / "tests/e2e/scripts").glob("*.csv"))
    added["datafile"] = sum(add("datafile", seen, f"e2e_{p.name}", p.read_bytes()) for p in files)

    seen = existing("store")
    n = sum(add("store", seen, f"e2e_{p.name}", p.read_bytes())
            for p in sorted((ROOT / "tests/e2e/scripts").glob("*.store.json")))
    written = 0
    for p in sorted(build.glob("tests/**/work/**/*.json")) if build.is_dir() else []:
        if written >= MAX_WRITTEN_STORES:
            break
        # Named after the test's work folder: e2e/work/NAME/...
        name = p.relative_to(build).parts[3] if len(p.relative_to(build).parts) > 4 else p.stem
        if add("store", seen, f"written_{name}_{p.name}", p.read_bytes()):
            written += 1
    added["store"] = n + written

    seen = existing("expr")
    n = 0
    for p in scripts():
        for line in p.read_text(encoding="utf-8", errors="replace").splitlines():
            words = line.strip().split(" ", 1)
            if len(words) == 2 and words[0] == "text":
                data = EXPR_UTF8_EXPLICIT + words[1].encode("utf-8")
                n += add("expr", seen, hashlib.sha1(data).hexdigest()[:12], data)
    added["expr"] = n
    return added


def main():
    build = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build"
    for target, n in gather(build.resolve()).items():
        total = sum(1 for p in (CORPUS / target).iterdir() if p.is_file())
        print(f"seeds: {target} {n} added, {total} in all")


if __name__ == "__main__":
    main()
