"""Reading the virtual printer's listing: one command a line, "OFFSET  BYTES  NAME  DESCRIPTION",
text shown as the printer reads it (in its code table) between double quotes."""

from __future__ import annotations

import re
from dataclasses import dataclass

_COMMAND = re.compile(r"^(\d{6,})  (.*?)  (\S+(?: \S+)*?)(?:  (.*))?$")
_LINE_ENDS = {"LF", "ESC d", "ESC J", "FF"}


@dataclass(frozen=True)
class Entry:
    """One command of the listing."""

    offset: int
    name: str
    description: str


def entries(listing: str) -> list[Entry]:
    """The commands of a listing (connection headers and problems left out)."""
    found = []
    for line in listing.splitlines():
        match = _COMMAND.match(line)
        if match:
            found.append(Entry(int(match.group(1)), match.group(3), match.group(4) or ""))
    return found


def quoted(description: str) -> str:
    """The text between the quotes of a text entry, its escapes undone."""
    if not description.startswith('"'):
        return ""
    out = []
    i = 1
    while i < len(description) and description[i] != '"':
        c = description[i]
        if c == "\\" and description[i + 1 : i + 2] == "x":
            out.append(chr(int(description[i + 2 : i + 4], 16)))
            i += 4
            continue
        if c == "\\":
            i += 1
            c = description[i]
        out.append(c)
        i += 1
    return "".join(out)


def text_lines(listing: str) -> list[str]:
    """The texts of the listing, line by line as printed: the pieces of text between line ends."""
    lines: list[str] = []
    current: list[str] = []
    for entry in entries(listing):
        if entry.name == "text":
            current.append(quoted(entry.description))
        elif entry.name in _LINE_ENDS and current:
            lines.append("".join(current))
            current = []
    if current:
        lines.append("".join(current))
    return lines
