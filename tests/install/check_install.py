#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks an install of Kalvora as a desktop and a user meet it.

  check_install.py tree CMAKE BUILD WORK VERSION GUI
      the installed files and how they refer to each other, the copyright file
  check_install.py commands CMAKE BUILD WORK VERSION GUI
      --help, --version and bad options of each program; the launcher
  check_install.py man PAGE...
      the manual pages format without warnings

GUI is 1 when the build has the graphing program. Exit status 0 when all is
well, 1 with the faults on standard error, 77 when a needed tool is missing.
"""
import configparser
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

APP_ID = "org.kalvora.Kalvora"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
HOMEPAGE = "https://kalvora.example/"
LICENCE = "GPL-3.0-or-later"
LICENCE_LINE = "Licence: GNU GPL version 3 or later"
COPYRIGHT = "usr/share/doc/kalvora/copyright"
COPYRIGHT_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
faults = []


def fault(text):
    faults.append(text)


def expected_files(gui):
    files = [
        "usr/bin/kalvora-calc",
        "usr/bin/kalvora-setup",
        "usr/share/man/man1/kalvora-calc.1",
        "usr/share/man/man1/kalvora-setup.1",
        COPYRIGHT,
    ]
    if gui:
        files += [
            "usr/bin/kalvora",
            "usr/bin/kalvora-launch",
            "usr/share/man/man1/kalvora.1",
            f"usr/share/applications/{APP_ID}.desktop",
            f"usr/share/metainfo/{APP_ID}.metainfo.xml",
            f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
        ]
        files += [f"usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES]
    return sorted(files)


def install(cmake, build, work):
    root = os.path.join(work, "root")
    shutil.rmtree(root, ignore_errors=True)
    env = dict(os.environ, DESTDIR=root)
    r = subprocess.run([cmake, "--install", build, "--prefix", "/usr"], env=env,
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"cmake --install failed:\n{r.stdout}{r.stderr}")
    return root


def installed_files(root):
    found = []
    for dirpath, _, names in os.walk(root):
        for n in names:
            found.append(os.path.relpath(os.path.join(dirpath, n), root))
    return sorted(found)


def png_size(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_tree(root, version, gui):
    want, have = expected_files(gui), installed_files(root)
    for f in sorted(set(want) - set(have)):
        fault(f"not installed: {f}")
    for f in sorted(set(have) - set(want)):
        fault(f"installed but not expected: {f}")
    for f in have:
        if f.startswith("usr/bin/") and not os.access(os.path.join(root, f), os.X_OK):
            fault(f"not executable: {f}")
    for page in [f for f in have if f.startswith("usr/share/man/man1/")]:
        with open(os.path.join(root, page), encoding="utf-8") as fh:
            th = fh.readline()
        if f'"Kalvora {version}"' not in th:
            fault(f"{page}: title line does not name version {version}: {th.strip()}")
    check_copyright(root)
    if gui:
        check_icons(root)
        check_desktop_entry(root)
        check_metainfo(root, version)


def deb822_paragraphs(text):
    """The paragraphs of a Debian control-style file as lists of (field, value)."""
    paragraphs, current = [], []
    for n, line in enumerate(text.split("\n"), 1):
        if not line.strip():
            if current:
                paragraphs.append(current)
            current = []
        elif line[0] in " \t":
            if not current:
                fault(f"copyright line {n}: continuation without a field")
                continue
            field, value = current[-1]
            current[-1] = (field, value + "\n" + line[1:])
        elif ":" in line:
            field, value = line.split(":", 1)
            current.append((field, value.strip()))
        else:
            fault(f"copyright line {n}: neither a field nor a continuation: {line!r}")
    if current:
        paragraphs.append(current)
    return [dict(p) for p in paragraphs]


def check_copyright(root):
    """The machine-readable copyright file: the header, the project's own files
    under the project licence, and a text for every licence a Files paragraph names."""
    path = os.path.join(root, COPYRIGHT)
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        paragraphs = deb822_paragraphs(f.read())
    if not paragraphs or paragraphs[0].get("Format") != COPYRIGHT_FORMAT:
        fault(f"{COPYRIGHT}: the first paragraph is not a header of format {COPYRIGHT_FORMAT}")
        return
    files = [p for p in paragraphs[1:] if "Files" in p]
    texts = {p["License"].split("\n")[0].strip(): p["License"]
             for p in paragraphs[1:] if "Files" not in p and "License" in p}
    for p in files:
        if "Copyright" not in p or "License" not in p:
            fault(f"{COPYRIGHT}: Files: {p['Files']} lacks Copyright or License")
    everything = [p for p in files if p["Files"].split() == ["*"]]
    if not everything or everything[0].get("License", "").split("\n")[0] != LICENCE:
        fault(f"{COPYRIGHT}: no Files: * paragraph under {LICENCE}")
    for p in files:
        lines = p.get("License", "").split("\n")
        if len(lines) == 1 and lines[0] not in texts:
            fault(f"{COPYRIGHT}: licence {lines[0]!r} has no paragraph with its text")
    for name, text in texts.items():
        if len(text.split("\n")) < 2:
            fault(f"{COPYRIGHT}: the paragraph of licence {name} has no text")
    if "/usr/share/common-licenses/GPL-3" not in texts.get(LICENCE, ""):
        fault(f"{COPYRIGHT}: the {LICENCE} text does not point to /usr/share/common-licenses/GPL-3")


def check_icons(root):
    for s in ICON_SIZES:
        path = os.path.join(root, f"usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png")
        if os.path.exists(path) and png_size(path) != (s, s):
            fault(f"icon in {s}x{s} is {png_size(path)}")


def check_desktop_entry(root):
    path = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
    if not os.path.exists(path):
        return
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    d = entry["Desktop Entry"]
    for key in ("Exec", "TryExec"):
        prog = d.get(key, "").split(" ")[0]
        if not os.path.exists(os.path.join(root, "usr/bin", prog)):
            fault(f"desktop entry {key}={prog} is not an installed program")
    if d.get("Icon") != APP_ID:
        fault(f"desktop entry Icon={d.get('Icon')}, the icons are named {APP_ID}")


def check_metainfo(root, version):
    path = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
    if not os.path.exists(path):
        return
    doc = ET.parse(path).getroot()
    if doc.findtext("id") != APP_ID:
        fault(f"metainfo id is {doc.findtext('id')}")
    launchable = doc.findtext("launchable")
    if not os.path.exists(os.path.join(root, "usr/share/applications", launchable or "")):
        fault(f"metainfo launchable {launchable} is not an installed desktop entry")
    releases = doc.findall("releases/release")
    if not releases or releases[0].get("version") != version:
        fault(f"the newest release in the metainfo is not {version}")
    if doc.findtext("project_license") != LICENCE:
        fault(f"metainfo project_license is {doc.findtext('project_license')}, not {LICENCE}")
    # Screenshots are published from packaging/ under the same path as on the homepage.
    for image in doc.findall("screenshots/screenshot/image"):
        rel = image.text.strip().removeprefix(HOMEPAGE)
        size = png_size(os.path.join(PACKAGING, rel))
        if size != (int(image.get("width", 0)), int(image.get("height", 0))):
            fault(f"screenshot packaging/{rel} is {size}, the metainfo says "
                  f"{image.get('width')}x{image.get('height')}")


def run(args, env):
    return subprocess.run(args, env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL)


def check_options(bindir, prog, version, env):
    exe = os.path.join(bindir, prog)
    r = run([exe, "--help"], env)
    if r.returncode != 0 or not r.stdout.startswith("Usage: " + prog) or r.stderr:
        fault(f"{prog} --help: status {r.returncode}, stdout {r.stdout[:40]!r}, stderr {r.stderr[:80]!r}")
    r = run([exe, "--version"], env)
    shown = "Kalvora" if prog == "kalvora" else prog
    if r.returncode != 0 or r.stdout != f"{shown} {version}\n{LICENCE_LINE}\n" or r.stderr:
        fault(f"{prog} --version: status {r.returncode}, stdout {r.stdout!r}, stderr {r.stderr[:80]!r}")
    r = run([exe, "--no-such-option"], env)
    if r.returncode != 2 or r.stdout or "Usage: " + prog not in r.stderr:
        fault(f"{prog} --no-such-option: status {r.returncode}, stdout {r.stdout[:40]!r}, "
              f"stderr {r.stderr[:80]!r}")


def check_launcher(bindir, work, version, env):
    launch = os.path.join(bindir, "kalvora-launch")
    store = os.path.join(env["XDG_CONFIG_HOME"], "kalvora", "settings.json")
    r = run([launch, "--version"], env)
    if r.returncode != 0 or r.stdout != f"Kalvora {version}\n{LICENCE_LINE}\n":
        fault(f"kalvora-launch --version: status {r.returncode}, stdout {r.stdout!r}, stderr {r.stderr!r}")
    if not os.path.exists(store):
        fault("kalvora-launch made no settings store")
        return
    # A store the user already has is never replaced.
    with open(store, "a", encoding="utf-8") as f:
        f.write("\n")
    with open(store, encoding="utf-8") as f:
        mine = f.read()
    run([launch, "--version"], env)
    with open(store, encoding="utf-8") as f:
        if f.read() != mine:
            fault("kalvora-launch replaced an existing settings store")
    other = os.path.join(work, "other.json")
    r = run([launch, "--settings", other, "--version"], env)
    if r.returncode != 0 or not os.path.exists(other):
        fault(f"kalvora-launch --settings made no store there: status {r.returncode}, {r.stderr!r}")


def check_commands(root, work, version, gui):
    bindir = os.path.join(root, "usr/bin")
    home = os.path.join(work, "home")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALVORA_")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    for prog in ("kalvora-calc", "kalvora-setup") + (("kalvora",) if gui else ()):
        check_options(bindir, prog, version, env)
    if gui:
        check_launcher(bindir, work, version, env)


def check_man(pages):
    if not shutil.which("man"):
        print("man is not installed; manual pages not checked", file=sys.stderr)
        sys.exit(77)
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    for page in pages:
        r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                           env=env, capture_output=True, text=True)
        if r.returncode != 0 or r.stderr or not r.stdout:
            fault(f"{page}: status {r.returncode}: {r.stderr.strip()}")


def main(argv):
    mode = argv[1]
    if mode == "man":
        check_man(argv[2:])
    else:
        cmake, build, work, version, gui = argv[2:7]
        gui = gui not in ("0", "", "OFF")
        os.makedirs(work, exist_ok=True)
        root = install(cmake, build, work)
        if mode == "tree":
            check_tree(root, version, gui)
        else:
            check_commands(root, work, version, gui)
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
