#!/usr/bin/env python3
"""Condenses a machine-readable Debian copyright file for the program's licence text.

Some packages (Boost) list every source file in their copyright file, which makes it megabytes
long while its notices are a few hundred distinct copyright lines and a handful of licence
texts. This keeps all of those and leaves out only the lists of files:

  - the header paragraph's fields, except Files-Excluded (how the source was repacked);
  - for every licence expression of the file paragraphs, once, the distinct copyright lines
    and comments of the paragraphs under it, in the order they first appear;
  - every licence text (stand-alone License paragraphs and texts given inline in a file
    paragraph), once each.

usage: condense_copyright.py IN OUT
"""

import sys


def paragraphs(text):
    """The paragraphs of a control file as lists of (field, [value lines])."""
    out, cur, field = [], [], None
    for line in text.splitlines():
        if not line.strip():
            if cur:
                out.append(cur)
            cur, field = [], None
        elif line[0] in " \t" and field is not None:
            field[1].append(line)
        elif ":" in line:
            name, value = line.split(":", 1)
            field = (name.strip(), [value.strip()] if value.strip() else [])
            cur.append(field)
        else:  # not a control line; keep it as a continuation
            if field is None:
                field = ("", [])
                cur.append(field)
            field[1].append(" " + line)
    if cur:
        out.append(cur)
    return out


def continuation(lines):
    """Value lines as continuation lines (first line already inline)."""
    return [l if l[:1] in (" ", "\t") else " " + l for l in lines]


def condense(text):
    paras = paragraphs(text)
    if not paras or not any(n == "Format" for n, _ in paras[0]):
        return None
    header, rest = paras[0], paras[1:]
    out = []
    for name, value in header:
        if name == "Files-Excluded":
            continue
        head = value[0] if value and value[0][:1] not in (" ", "\t") else ""
        more = value[1:] if head else value
        out.append(f"{name}: {head}".rstrip())
        out.extend(continuation(more))
    out.append("")
    out.append("(The lists of files of this package's copyright file are left out here; every")
    out.append(" copyright line and licence text of it follows, grouped by licence.)")

    groups = {}  # licence expression -> distinct copyright and comment lines
    texts = {}  # (licence name, text) -> None, in order
    for para in rest:
        fields = dict((n, v) for n, v in para)
        lic = fields.get("License")
        if lic is None:
            continue
        lic_name = lic[0] if lic and lic[0][:1] not in (" ", "\t") else ""
        lic_text = lic[1:] if lic_name else lic
        if "Files" not in fields:  # a stand-alone licence text
            texts.setdefault((lic_name, tuple(lic_text)), None)
            continue
        lines = groups.setdefault(lic_name, {})
        for name in ("Copyright", "Comment"):
            for l in fields.get(name, []):
                l = l.strip()
                if l:
                    lines.setdefault((name, l), None)
        if lic_text:
            texts.setdefault((lic_name, tuple(lic_text)), None)

    for lic_name, lines in groups.items():
        out.append("")
        out.append(f"License: {lic_name}")
        for kind in ("Copyright", "Comment"):
            chosen = [l for (n, l) in lines if n == kind]
            if chosen:
                out.append(f"{kind}:")
                out.extend(" " + l for l in chosen)
    for lic_name, lic_text in texts:
        out.append("")
        out.append(f"License: {lic_name}")
        out.extend(continuation(list(lic_text)))
    return "\n".join(out) + "\n"


def main():
    # Bytes that are not UTF-8 (older files) go through unchanged.
    with open(sys.argv[1], encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    condensed = condense(text)
    with open(sys.argv[2], "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(condensed if condensed is not None else text)


if __name__ == "__main__":
    main()
