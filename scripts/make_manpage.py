#!/usr/bin/env python3
"""Writes the handhold(6) manual page from README.md, so the page and the README never disagree.

    make_manpage.py README.md VERSION OUTPUT      (OUTPUT ending in .gz is gzip-compressed)

Taken from the README: the game's first paragraph (DESCRIPTION), the "Command line" section
(SYNOPSIS from its code block, OPTIONS from its table and the paragraphs after it), and, when
present, "Controls", "Data folder" (FILES) and "Replay format". A README without a command-line
code block or option table is refused, so a reworded README cannot silently empty the page.
"""

import gzip
import re
import sys


def sections(text):
    """{heading: [lines]} of the README's "## " sections."""
    out, name = {}, None
    for line in text.splitlines():
        m = re.match(r"^## (.+?)\s*$", line)
        if m:
            name = m.group(1)
            out[name] = []
        elif name is not None:
            out[name].append(line)
    return out


def blocks(lines):
    """The section split into ("code", lines), ("table", rows) and ("para", lines)."""
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            j = i + 1
            while j < len(lines) and not lines[j].startswith("```"):
                j += 1
            out.append(("code", lines[i + 1:j]))
            i = j + 1
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                cells = [c.strip().replace("\\|", "|")
                         for c in re.split(r"(?<!\\)\|", lines[i].strip())[1:-1]]
                if not all(re.fullmatch(r":?-+:?", c) for c in cells):
                    rows.append(cells)
                i += 1
            out.append(("table", rows[1:]))  # the first row is the header
        elif line.strip():
            j = i
            while (j < len(lines) and lines[j].strip() and not lines[j].startswith("```")
                   and not lines[j].startswith("|")):
                j += 1
            out.append(("para", lines[i:j]))
            i = j
        else:
            i += 1
    return out


def escape(text):
    """Plain text for roff: backslashes escaped, and no line may begin with a control character."""
    return text.replace("\\", "\\e")


def literal(text):
    """A code span: its hyphens are real minus signs, so that searching and copying work."""
    return escape(text).replace("-", "\\-")


def inline(text):
    """Markdown inline marks (`code`, **bold**, *emphasis*) as roff fonts."""
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) >= 2:
            out.append("\\fB" + literal(part[1:-1]) + "\\fR")
        else:
            part = escape(part)
            part = re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fR", part)
            part = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"\\fI\1\\fR", part)
            out.append(part)
    return "".join(out)


def safe_lines(lines):
    return ["\\&" + l if l.startswith((".", "'")) else l for l in lines]


def para(lines):
    return [".PP"] + safe_lines([inline(l.strip()) for l in lines])


def code(lines):
    return [".PP", ".nf", ".RS 4"] + safe_lines([literal(l) for l in lines]) + [".RE", ".fi"]


def option_tag(cell):
    """`--seed N` as \\fB--seed\\fR \\fIN\\fR: the option bold, its argument italic."""
    m = re.fullmatch(r"`([^`]*)`", cell)
    if not m:
        return inline(cell)
    words = m.group(1).split()
    return " ".join(("\\fB" if w.startswith("-") else "\\fI") + literal(w) + "\\fR" for w in words)


def table(rows, tag):
    out = []
    for row in rows:
        if len(row) < 2:
            continue
        out += [".TP", tag(row[0])] + safe_lines([inline(" | ".join(row[1:]))])
    return out


def render(text, version):
    secs = sections(text)
    cli = secs.get("Command line")
    if cli is None:
        sys.exit("make_manpage: README.md has no \"## Command line\" section")
    cli_blocks = blocks(cli)
    synopsis = next((b for kind, b in cli_blocks if kind == "code"), None)
    options = next((b for kind, b in cli_blocks if kind == "table"), None)
    if not synopsis or not options:
        sys.exit("make_manpage: the command-line section needs its code block and its option table")

    game = [b for kind, b in blocks(secs.get("The game", [])) if kind == "para"]
    # NAME's line from the game's first sentence ("Handhold is a tap-to-climb ragdoll game.").
    first = " ".join(game[0]) if game else ""
    m = re.match(r"Handhold is (.+?)\.(\s|$)", first)
    what = m.group(1) if m else "a climbing game"

    page = [
        '.\\" Made from README.md by scripts/make_manpage.py; edit the README, not this file.',
        f'.TH HANDHOLD 6 "" "handhold {escape(version)}" "Games"',
        ".SH NAME",
        "handhold \\- " + escape(what),
        ".SH SYNOPSIS",
    ]
    page += code(synopsis)[1:]  # no paragraph break straight after the heading

    page.append(".SH DESCRIPTION")
    page += para(game[0]) if game else para(["A tap-to-climb ragdoll game."])

    page.append(".SH OPTIONS")
    after_table = False
    for kind, b in cli_blocks:
        if kind == "table" and b is options:
            page += table(b, option_tag)
            after_table = True
        elif after_table and kind == "para":
            page += para(b)
        elif after_table and kind == "code":
            page += code(b)

    if "Controls" in secs:
        page.append(".SH CONTROLS")
        for kind, b in blocks(secs["Controls"]):
            page += table(b, inline) if kind == "table" else para(b) if kind == "para" else code(b)
    for heading, title in (("Data folder", "FILES"), ("Replay format", "REPLAY FORMAT")):
        if heading in secs:
            page.append(f'.SH "{title}"' if " " in title else f".SH {title}")
            for kind, b in blocks(secs[heading]):
                page += code(b) if kind == "code" else para(b) if kind == "para" else table(b, inline)
    return "\n".join(page) + "\n"


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: make_manpage.py README.md VERSION OUTPUT")
    with open(argv[1], encoding="utf-8") as f:
        page = render(f.read(), argv[2]).encode("utf-8")
    if argv[3].endswith(".gz"):
        # mtime 0 and no file name: the same README gives the same bytes on every build.
        with open(argv[3], "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw,
                                                         compresslevel=9, mtime=0) as out:
            out.write(page)
    else:
        with open(argv[3], "wb") as out:
            out.write(page)


if __name__ == "__main__":
    main(sys.argv)
