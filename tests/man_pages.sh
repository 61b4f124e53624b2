#!/usr/bin/env bash
# Renders each manual page as a reader's man does, in an ASCII and in a UTF-8
# locale, and fails on any warning from man or groff: a bad macro, a line that
# cannot be set, a character the terminal has no glyph for.
set -u
status=0
for page in "$@"; do
    for locale in C C.UTF-8; do
        warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            echo "$page in $locale:"; printf '%s\n' "$warnings"; status=1
        fi
    done
done
exit $status
