#!/usr/bin/env python3
"""Checks that each sentence people read stands once in the program's
sources: in words/words.json, which every front end reads, or in the one
file that alone says it. A Russian text of three words or more, or an
English one of five or more, that stands in two files (or in a file and the
table) is named, and the run fails."""
import collections
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
# The program's sources: the tests, which quote what the program says, are
# not among them.
SOURCES = ["*.cpp", "*.hpp", "*.js", "*.html", "*.webmanifest", "*.py", "*.in"]
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"|`((?:[^`\\]|\\.)*)`')
# In a page, the text between tags too.
MARKUP = re.compile(r'"((?:[^"\\\n]|\\.)*)"|>([^<>]+)<')
CYRILLIC = re.compile(r"[\u0400-\u04FF]")
LATIN = re.compile(r"[a-z]")


def counts(piece):
    """Whether a piece of text is a sentence worth saying once."""
    words = len(piece.split())
    return (CYRILLIC.search(piece) and words >= 3) or (LATIN.search(piece) and words >= 5 and " " in piece)


def sentences(text, markup):
    """The texts of a file's literals (and of a page's text between tags),
    cut at template substitutions, that count as sentences."""
    for match in (MARKUP if markup else LITERAL).finditer(text):
        literal = next(group for group in match.groups() if group is not None)
        for piece in re.split(r"\$\{[^}]*\}|\{[A-Za-z]+\}", literal):
            piece = piece.strip(" ,.:;—«»")
            if counts(piece):
                yield piece


def main():
    files = subprocess.run(
        ["git", "ls-files", "--", *SOURCES], cwd=ROOT, capture_output=True, text=True, check=True
    ).stdout.split()
    where = collections.defaultdict(set)
    for name in files:
        if name.startswith(("tests/", "bench/", "fuzz/")):
            continue
        markup = name.endswith((".html", ".webmanifest"))
        for sentence in sentences((ROOT / name).read_text(encoding="utf-8"), markup):
            where[sentence].add(name)
    table = json.loads((ROOT / "words" / "words.json").read_text(encoding="utf-8"))
    for key, languages in table.items():
        if key == "_":
            continue
        for text in languages.values():
            for piece in re.split(r"\{[A-Za-z]+\}", text):
                piece = piece.strip(" ,.:;—«»")
                if counts(piece):
                    where[piece].add("words/words.json")
    twice = {sentence: names for sentence, names in where.items() if len(names) > 1}
    for sentence, names in sorted(twice.items()):
        print(f"«{sentence}» stands in {', '.join(sorted(names))}: say it once, in words/words.json")
    if twice:
        return 1
    print("words: each sentence once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
