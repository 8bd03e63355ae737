#!/usr/bin/env python3
"""Draws the table-of-contents tree's two pictures beside this script:
folder_closed.xpm (an entry) and folder_open.xpm (an entry with
sub-entries, shown expanded).

    python3 make_folder_icons.py

16 by 16 pixel art in the program's house palette (the deep slate blue
of the logo for outlines, soft blues for the paper, the amber accent on
the open folder's tab), with a transparent background so the tree's own
background shows through.
"""

import os

SIZE = 16
PALETTE = {
    ".": None,  # transparent
    "o": "#2E4A7D",  # outline: the logo's deep blue
    "b": "#8FADD6",  # folder body
    "l": "#C7D7EE",  # lit face
    "t": "#6F8FC0",  # back of the folder, tab
    "a": "#E8A33D",  # accent: the logo's amber
}


def blank():
    return [["."] * SIZE for _ in range(SIZE)]


def box(grid, x0, y0, x1, y1, fill, outline="o"):
    """A filled rectangle with a one-pixel outline, corners inclusive."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            grid[y][x] = outline if edge else fill


def closed_folder():
    g = blank()
    box(g, 1, 2, 6, 4, "t")  # tab
    box(g, 1, 4, 14, 13, "b")  # body
    for x in range(2, 14):  # a lit line under the rim
        g[5][x] = "l"
    return g


def open_folder():
    g = blank()
    box(g, 1, 2, 6, 4, "a")  # tab, in the accent colour
    box(g, 1, 4, 13, 13, "t")  # back
    # The front flap, slanted open: each row shifts left towards the bottom.
    rows = range(7, 14)
    for i, y in enumerate(rows):
        left = 4 - (i * 3) // (len(rows) - 1)
        right = 15 - (i * 2) // (len(rows) - 1)
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (rows[0], rows[-1])
            g[y][x] = "o" if edge else "l"
    return g


def write_xpm(path, name, grid):
    used = sorted({c for row in grid for c in row})
    lines = ["/* XPM */", "static const char *%s[] = {" % name,
             '"%d %d %d 1",' % (SIZE, SIZE, len(used))]
    for c in used:
        lines.append('"%s c %s",' % (c, PALETTE[c] or "None"))
    for i, row in enumerate(grid):
        lines.append('"%s"%s' % ("".join(row), "," if i < SIZE - 1 else ""))
    lines.append("};")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_xpm(os.path.join(here, "folder_closed.xpm"), "folder_closed", closed_folder())
    write_xpm(os.path.join(here, "folder_open.xpm"), "folder_open", open_folder())


if __name__ == "__main__":
    main()
