#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the e2e session script under a locale whose decimal point is ",".
# Without that locale (Debian: locales, locale-gen de_DE.UTF-8) the run falls
# back to C.UTF-8 and says so.
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\{0,1\}8$'; then
    LC_ALL=de_DE.UTF-8
else
    echo "comma_locale: de_DE.UTF-8 is not installed; running under C.UTF-8" >&2
    LC_ALL=C.UTF-8
fi
export LC_ALL
exec sh "$(dirname "$0")/../e2e/session.sh" "$@"
