#!/usr/bin/env python3
"""Generates the 8x16 glyph tables of the text adapter and of the built-in picture font.

Reads a PSF1 or PSF2 console font that has a Unicode table, looks up the glyph of
every code of a code page through that table and writes one C++ initializer
fragment per table: 256 glyphs x 16 bytes, byte k = scan line k, bit 7 = the
leftmost pixel.

    python3 tools/make_font_tables.py [--font PATH]
"""

import argparse
import gzip
import os
import struct
import sys

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FONT = "/usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz"
ADAPTER_OUT = os.path.join("platform", "adapter_font.inc")
PICTURE_OUT = os.path.join("picture", "builtin_font_glyphs.inc")

GLYPH_HEIGHT = 16
BLANK = bytes(GLYPH_HEIGHT)

# Some fonts only carry the other of two Unicode points that the PC symbols are
# commonly mapped to; the shapes are the same pointers.
ALTERNATES = {
    "\u25ba": "\u25b6",  # ► -> ▶
    "\u25c4": "\u25c0",  # ◄ -> ◀
}


def _range(first, last):
    return "".join(chr(c) for c in range(ord(first), ord(last) + 1))


# Index = code; None = always blank, not looked up in the font.
CP866 = (
    [None]
    + list("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")
    + list(_range(" ", "~"))
    + ["⌂"]
    + list(_range("А", "Я") + _range("а", "п"))
    + list("░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀")
    + list(_range("р", "я"))
    + list("ЁёЄєЇїЎў°∙·√№¤■")
    + [None]  # no-break space
)

CP1125 = CP866[:0xF2] + list("ҐґЄєІіЇї·√№¤■") + [None]


def _rows(*lines):
    assert len(lines) == GLYPH_HEIGHT
    return bytes(lines)


# The picture font draws its frames and shades with fixed patterns so that
# adjacent cells join exactly, whatever the console font makes of them.
PICTURE_PATTERNS = {
    0xB0: _rows(*[0x44, 0x11] * 8),
    0xB1: _rows(*[0xAA, 0x55] * 8),
    0xB2: _rows(*[0x77, 0xDD] * 8),
    0xB3: _rows(*[0x18] * 16),
    0xBA: _rows(*[0x36] * 16),
    0xC4: _rows(*[0] * 8, 0xFF, *[0] * 7),
    0xCD: _rows(*[0] * 6, 0xFF, 0, 0xFF, *[0] * 7),
    0xDA: _rows(*[0] * 8, 0x1F, *[0x18] * 7),
    0xBF: _rows(*[0] * 8, 0xF8, *[0x18] * 7),
    0xC0: _rows(*[0x18] * 8, 0x1F, *[0] * 7),
    0xD9: _rows(*[0x18] * 8, 0xF8, *[0] * 7),
    0xC9: _rows(*[0] * 6, 0x3F, 0x30, 0x37, *[0x36] * 7),
    0xBB: _rows(*[0] * 6, 0xFE, 0x06, 0xF6, *[0x36] * 7),
    0xC8: _rows(*[0x36] * 6, 0x37, 0x30, 0x3F, *[0] * 7),
    0xBC: _rows(*[0x36] * 6, 0xF6, 0x06, 0xFE, *[0] * 7),
    0xDB: _rows(*[0xFF] * 16),
    0xDC: _rows(*[0] * 8, *[0xFF] * 8),
    0xDD: _rows(*[0xF0] * 16),
    0xDE: _rows(*[0x0F] * 16),
    0xDF: _rows(*[0xFF] * 8, *[0] * 8),
}

# Where the strokes of the line-drawing pieces lie. Every piece draws its single
# horizontal on the line of C4h and its double one on the lines of CDh, and its
# verticals in the columns of B3h and BAh, so that any two pieces that face each
# other with the same kind of stroke join at the cell edge.
SINGLE_ROW = 8
DOUBLE_ROWS = (6, 8)
SINGLE_COLUMNS = (3, 4)
DOUBLE_COLUMNS = ((2, 3), (5, 6))

# The arms of each line-drawing piece: the kind of stroke (0 none, 1 single,
# 2 double) going up, down, left and right from the centre.
BOX_ARMS = {
    0xB3: "1100", 0xB4: "1110", 0xB5: "1120", 0xB6: "2210", 0xB7: "0210", 0xB8: "0120",
    0xB9: "2220", 0xBA: "2200", 0xBB: "0220", 0xBC: "2020", 0xBD: "2010", 0xBE: "1020",
    0xBF: "0110", 0xC0: "1001", 0xC1: "1011", 0xC2: "0111", 0xC3: "1101", 0xC4: "0011",
    0xC5: "1111", 0xC6: "1102", 0xC7: "2201", 0xC8: "2002", 0xC9: "0202", 0xCA: "2022",
    0xCB: "0222", 0xCC: "2202", 0xCD: "0022", 0xCE: "2222", 0xCF: "1022", 0xD0: "2011",
    0xD1: "0122", 0xD2: "0211", 0xD3: "2001", 0xD4: "1002", 0xD5: "0102", 0xD6: "0201",
    0xD7: "2211", 0xD8: "1122", 0xD9: "1010", 0xDA: "0101",
}

# The console font draws these letters in seven columns; here they reach the
# eighth, as Щ and щ do, so that all the wide letters keep one width.
WIDE_LETTERS = {
    0x84: _rows(0, 0, 0x3E, *[0x66] * 8, 0xFF, 0xC3, 0x81, 0, 0),  # Д
    0x94: _rows(0, 0, 0x18, 0x7E, *[0xDB] * 5, 0x7E, 0x18, 0x18, 0, 0, 0, 0),  # Ф
    0xA4: _rows(*[0] * 5, 0x3E, *[0x66] * 5, 0xFF, 0xC3, 0x81, 0, 0),  # д
    0xE4: _rows(0, 0, 0, 0, 0x18, 0x7E, *[0xDB] * 5, 0x7E, 0x18, 0x18, 0x18, 0),  # ф
}

BLANK_CODES = {0x00, 0x20, 0xFF}


class _Cell:
    def __init__(self):
        self.rows = [0] * GLYPH_HEIGHT

    def horizontal(self, row, first, last):
        for column in range(first, last + 1):
            self.rows[row] |= 0x80 >> column

    def vertical(self, columns, first, last):
        for row in range(first, last + 1):
            for column in columns:
                self.rows[row] |= 0x80 >> column


def box_piece(arms):
    """Draws a line-drawing piece from its arms (see BOX_ARMS)."""
    up, down, left, right = (int(a) for a in arms)
    vertical, horizontal = max(up, down), max(left, right)
    cell = _Cell()
    last = GLYPH_HEIGHT - 1
    if vertical < 2 and horizontal < 2:
        if up:
            cell.vertical(SINGLE_COLUMNS, 0, SINGLE_ROW)
        if down:
            cell.vertical(SINGLE_COLUMNS, SINGLE_ROW, last)
        if left:
            cell.horizontal(SINGLE_ROW, 0, SINGLE_COLUMNS[1])
        if right:
            cell.horizontal(SINGLE_ROW, SINGLE_COLUMNS[0], 7)
    elif vertical == 2 and horizontal < 2:
        (left_line, right_line) = DOUBLE_COLUMNS
        for columns in DOUBLE_COLUMNS:
            cell.vertical(columns, 0 if up else SINGLE_ROW, last if down else SINGLE_ROW)
        if left and right:
            cell.horizontal(SINGLE_ROW, 0, 7)
        else:
            if left:
                cell.horizontal(SINGLE_ROW, 0, left_line[1])
            if right:
                cell.horizontal(SINGLE_ROW, right_line[0], 7)
            if horizontal and not (up and down):
                # The two lines end in the stroke: close them off.
                cell.horizontal(SINGLE_ROW, left_line[0], right_line[1])
    elif vertical < 2 and horizontal == 2:
        top, bottom = DOUBLE_ROWS
        for row in DOUBLE_ROWS:
            if left:
                cell.horizontal(row, 0, SINGLE_COLUMNS[1])
            if right:
                cell.horizontal(row, SINGLE_COLUMNS[0], 7)
        through = left and right
        if up and down:
            cell.vertical(SINGLE_COLUMNS, 0, last)
        elif up:
            cell.vertical(SINGLE_COLUMNS, 0, top if through else bottom)
        elif down:
            cell.vertical(SINGLE_COLUMNS, bottom if through else top, last)
    else:
        top, bottom = DOUBLE_ROWS
        (left_line, right_line) = DOUBLE_COLUMNS
        # A side without an arm keeps its line straight across the piece...
        if not up:
            cell.horizontal(top, 0 if left else left_line[0], 7 if right else right_line[1])
        if not down:
            cell.horizontal(bottom, 0 if left else left_line[0], 7 if right else right_line[1])
        if not left:
            cell.vertical(left_line, 0 if up else top, last if down else bottom)
        if not right:
            cell.vertical(right_line, 0 if up else top, last if down else bottom)
        # ...and every two neighbouring arms meet in an inner corner.
        if up and left:
            cell.vertical(left_line, 0, top)
            cell.horizontal(top, 0, left_line[1])
        if up and right:
            cell.vertical(right_line, 0, top)
            cell.horizontal(top, right_line[0], 7)
        if down and left:
            cell.vertical(left_line, bottom, last)
            cell.horizontal(bottom, 0, left_line[1])
        if down and right:
            cell.vertical(right_line, bottom, last)
            cell.horizontal(bottom, right_line[0], 7)
    return bytes(cell.rows)


class FontError(Exception):
    pass


def _char_name(ch):
    return "U+%04X %s" % (ord(ch), ch)


def read_psf(path):
    """Returns (glyphs, unicode) where unicode maps a code point to a glyph index."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()

    if data[:2] == b"\x36\x04":
        mode, charsize = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x06:
            raise FontError("%s: PSF1 font has no Unicode table" % path)
        height, width = charsize, 8
        glyph_start = 4
        table = data[glyph_start + count * charsize:]
        entries = _psf1_entries(table, count)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        (_version, header_size, flags, count, charsize, height, width) = struct.unpack_from(
            "<7I", data, 4)
        if not flags & 0x01:
            raise FontError("%s: PSF2 font has no Unicode table" % path)
        glyph_start = header_size
        table = data[glyph_start + count * charsize:]
        entries = _psf2_entries(table, count)
    else:
        raise FontError("%s: not a PSF1 or PSF2 font" % path)

    if width != 8 or height != GLYPH_HEIGHT or charsize != GLYPH_HEIGHT:
        raise FontError("%s: glyphs are %dx%d, need 8x%d" % (path, width, height, GLYPH_HEIGHT))

    glyphs = [data[glyph_start + i * charsize:glyph_start + (i + 1) * charsize]
              for i in range(count)]
    unicode = {}
    for index, points in enumerate(entries):
        for point in points:
            # The first glyph listing a point is the one the console would use.
            unicode.setdefault(point, index)
    return glyphs, unicode


def _psf1_entries(table, count):
    values = struct.unpack("<%dH" % (len(table) // 2), table[:len(table) // 2 * 2])
    entries, current, in_sequence = [], [], False
    for value in values:
        if value == 0xFFFF:
            entries.append(current)
            current, in_sequence = [], False
            if len(entries) == count:
                break
        elif value == 0xFFFE:
            # Combining sequences follow; only single points describe a glyph alone.
            in_sequence = True
        elif not in_sequence:
            current.append(value)
    if len(entries) != count:
        raise FontError("Unicode table is truncated")
    return entries


def _psf2_entries(table, count):
    entries, pos = [], 0
    for _ in range(count):
        end = table.find(b"\xff", pos)
        if end < 0:
            raise FontError("Unicode table is truncated")
        singles = table[pos:end].split(b"\xfe", 1)[0]
        entries.append([ord(ch) for ch in singles.decode("utf-8")])
        pos = end + 1
    return entries


def build_table(code_page, glyphs, unicode):
    assert len(code_page) == 256
    result = []
    for code, ch in enumerate(code_page):
        if ch is None:
            result.append(BLANK)
            continue
        index = unicode.get(ord(ch))
        if index is None and ch in ALTERNATES:
            index = unicode.get(ord(ALTERNATES[ch]))
        if index is None:
            raise FontError("font has no glyph for code 0x%02X (%s)" % (code, _char_name(ch)))
        result.append(bytes(glyphs[index]))
    return result


def check_blanks(name, table):
    blank = {code for code, glyph in enumerate(table) if glyph == BLANK}
    if blank != BLANK_CODES:
        raise FontError("%s: blank glyphs are %s, expected exactly %s" % (
            name, _codes(blank), _codes(BLANK_CODES)))


def _codes(codes):
    return "{" + ", ".join("0x%02X" % c for c in sorted(codes)) + "}"


def render(table, font_name):
    lines = ["// Generated by tools/make_font_tables.py from %s; do not edit." % font_name]
    for code, glyph in enumerate(table):
        lines.append("%s,  // 0x%02X" % (", ".join("0x%02x" % b for b in glyph), code))
    return "\n".join(lines) + "\n"


def write(relative_path, text):
    path = os.path.join(REPO_ROOT, relative_path)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    print("wrote %s" % relative_path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", default=DEFAULT_FONT, help="PSF1/PSF2 font (optionally .gz)")
    args = parser.parse_args(argv)

    try:
        glyphs, unicode = read_psf(args.font)

        adapter = build_table(CP866, glyphs, unicode)
        check_blanks("code page 866 table", adapter)

        picture = build_table(CP1125, glyphs, unicode)
        for code, arms in BOX_ARMS.items():
            picture[code] = box_piece(arms)
        for code, pattern in PICTURE_PATTERNS.items():
            if code in BOX_ARMS and picture[code] != pattern:
                raise FontError("piece 0x%02X drawn from its arms is not its fixed pattern" % code)
            picture[code] = pattern
        for code, glyph in WIDE_LETTERS.items():
            picture[code] = glyph
        check_blanks("code page 1125 table", picture)
    except (FontError, OSError) as error:
        print("make_font_tables: error: %s" % error, file=sys.stderr)
        return 1

    font_name = os.path.basename(args.font)
    write(ADAPTER_OUT, render(adapter, font_name))
    write(PICTURE_OUT, render(picture, font_name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
