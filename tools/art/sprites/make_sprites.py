#!/usr/bin/env python3
"""Writes the segment sprites as XPM files next to this script.

The XPM files are the committed art; this script is how most of them were
drawn, so a change to a pose can be made once and re-run for every cell.
Every picture's bottom-left pixel is the background colour (magenta), which
the face keys out as transparent.

Re-running this overwrites the XPM files, so make lasting changes here
rather than in the XPMs; check the result with check_sprites.py.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

BG = '.'
PALETTE = {
    '.': '#FF00FF',  # background, keyed out
    'Y': '#FFD820',  # yellow: skin, digits, labels
    'O': '#FF8C00',  # orange: hair, rubber, flame
    'o': '#FFB850',  # light orange: rubber rim
    'B': '#3870FF',  # blue: shorts
    'R': '#E82828',  # red: skirt, items, marks
    'M': '#E06A10',  # monkey fur
    'F': '#FFC890',  # monkey face, hands and belly
    'W': '#FFFFFF',  # white: candle, eye whites
    'k': '#181818',  # dark: eyes, mouths
}

# Man cells: (column, row) -> (width, height), as laid out on the face.
MAN_CELLS = {
    (1, 5): (14, 18), (5, 5): (13, 20), (6, 5): (15, 18), (7, 5): (15, 20),
    (8, 5): (14, 16), (9, 5): (13, 17), (10, 5): (16, 13), (11, 5): (12, 19),
    (1, 4): (15, 17), (2, 4): (15, 16), (3, 4): (13, 21), (4, 4): (15, 19),
    (5, 4): (13, 21), (6, 4): (13, 15), (7, 4): (13, 19), (8, 4): (14, 16),
    (9, 4): (13, 20), (10, 4): (13, 16), (11, 4): (15, 20),
    (1, 3): (14, 20), (2, 3): (13, 16), (3, 3): (13, 18), (4, 3): (13, 15),
    (5, 3): (15, 21), (6, 3): (14, 16), (7, 3): (13, 21), (8, 3): (15, 18),
    (9, 3): (15, 19), (10, 3): (13, 16), (11, 3): (13, 21),
    (1, 2): (13, 22), (2, 2): (14, 15), (3, 2): (14, 18), (4, 2): (15, 18),
    (5, 2): (12, 22), (6, 2): (13, 15), (7, 2): (13, 20), (8, 2): (13, 15),
    (9, 2): (14, 21), (10, 2): (13, 16), (11, 2): (15, 21),
    (1, 1): (13, 18), (2, 1): (14, 16), (3, 1): (13, 18), (4, 1): (13, 14),
    (5, 1): (16, 19), (6, 1): (14, 16), (7, 1): (12, 19), (8, 1): (15, 17),
    (9, 1): (13, 21), (10, 1): (13, 15), (11, 1): (15, 22),
}
LADDER_FEET = {(2, 1), (2, 3), (10, 2), (10, 4)}
STUBS = {(8, 1), (8, 3), (8, 5), (4, 2), (4, 4)}

# Man poses, all drawn facing left; rightward rows use the mirror image.
MAN_RUN = """
....OOOO...
...OOOOOOO.
..OYYYOOOO.
..YkYYYOOO.
.YYYYYYYO..
..YYYYYY...
...YYYY....
....YYY....
..YYYYYYY..
.Y.YYYYY.Y.
Y..YYYYY..Y
...YYYYY...
...BBBBBB..
..BBB..BBB.
..YY....YY.
.YY.....YYY
YY.........
"""

# The other half of the stride, so neighbouring standing places differ.
MAN_RUN2 = """
....OOOO...
...OOOOOOO.
..OYYYOOOO.
..YkYYYOOO.
.YYYYYYYO..
..YYYYYY...
...YYYY....
....YYY....
...YYYYYY..
..YYYYYYYY.
.Y.YYYYY.Y.
.Y.YYYYY.Y.
...BBBBBB..
...BBB.BB..
...YY..YY..
..YY...YY..
.YYY...YYY.
"""

MAN_JUMP = """
.Y...OOOO...
.Y..OOOOOOO.
..Y.OYYYOOO.
..Y.YkYYYOO.
..YYYYYYYO..
...YYYYYY...
...YYYYYYYYY
....YYYYY..Y
....BBBBB...
..YYBBBBBB..
.YY.....YY..
.Y.....YY...
.......Y....
"""

MAN_CLIMB = """
Y.........Y
YY.......YY
.Y..OOO..Y.
.YYOOOOOYY.
..YOOOOOY..
..YOOOOOY..
...YYYYY...
..YYYYYYY..
..YYYYYYY..
...BBBBB...
..BBBBBBB..
..YY...YY..
..YY...YY..
..YY...YY..
.YYY...YYY.
"""

MAN_STAND = """
....OOOO...
...OOOOOOO.
..OYYYOOOO.
..YkYYYOOO.
.YYYYYYYO..
..YYYYYY...
...YYYY....
....YYY....
..YYYYYYY..
.Y.YYYYY.Y.
.Y.YYYYY.Y.
...BBBBB...
...BBBBB...
...YY.YY...
...YY.YY...
..YYY.YYY..
"""

# Beside the woman: reaching out to her with both hands.
MAN_BESIDE = """
.....OOOO....
....OOOOOOO..
...OYYYOOOO..
...YkYYYOOO..
..YYYYYYYO...
...YYYYYY....
....YYYY.....
.....YYY.....
...YYYYYYY...
YYYYYYYYYY...
.....YYYYY...
.....YYYYY...
....BBBBBB...
....BBBBBB...
....YY..YY...
....YY..YY...
....YY..YY...
...YYY..YYY..
"""


def rows_of(art):
    rows = [r for r in art.strip('\n').split('\n')]
    width = max(len(r) for r in rows)
    return [r.ljust(width, BG) for r in rows]


def mirror(rows):
    return [r[::-1] for r in rows]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[BG] * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def blit(self, rows, x0, y0):
        for y, r in enumerate(rows):
            for x, c in enumerate(r):
                if c != BG:
                    self.set(x0 + x, y0 + y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(self.h):
            for x in range(self.w):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, th=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            for dy in range(th):
                for dx in range(th):
                    self.set(math.floor(x - (th - 1) / 2) + dx,
                             math.floor(y - (th - 1) / 2) + dy, c)

    def path(self, pts, c, th=2):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c, th)

    def rows(self):
        return [''.join(r) for r in self.px]


def place(rows, w, h, valign):
    """Centre a pose in a cell; 'bottom' stands it on the cell's floor,
    'top' lifts it to the cell's ceiling (in the air)."""
    pw, ph = len(rows[0]), len(rows)
    assert pw < w and ph <= h, (pw, ph, w, h)
    cv = Canvas(w, h)
    x0 = (w - pw + 1) // 2  # at least one free column on the left
    y0 = h - ph if valign == 'bottom' else 0
    cv.blit(rows, x0, y0)
    return cv.rows()


def write_xpm(name, rows):
    w, h = len(rows[0]), len(rows)
    assert all(len(r) == w for r in rows), name
    assert rows[-1][0] == BG, name + ': bottom-left pixel must be background'
    used = [c for c in PALETTE if any(c in r for r in rows)]
    if BG not in used:
        used.insert(0, BG)
    ident = name.lower()
    out = ['/* XPM */', 'static const char *%s[] = {' % ident,
           '"%d %d %d 1",' % (w, h, len(used))]
    out += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    out += ['"%s",' % r for r in rows[:-1]] + ['"%s"' % rows[-1], '};']
    with open(os.path.join(HERE, name + '.xpm'), 'w') as f:
        f.write('\n'.join(out) + '\n')


def man_cells():
    for (col, row), (w, h) in sorted(MAN_CELLS.items()):
        rightwards = row % 2 == 0
        if (col, row) == (1, 5):
            pose, valign = rows_of(MAN_BESIDE), 'bottom'
        elif (col, row) in LADDER_FEET:
            pose, valign = rows_of(MAN_CLIMB), 'bottom'
        elif (col, row) in STUBS:
            pose, valign = rows_of(MAN_STAND), 'bottom'
        elif col % 4 == 1:
            pose, valign = rows_of(MAN_RUN), 'bottom'
        elif col % 2 == 1:
            pose, valign = rows_of(MAN_RUN2), 'bottom'
        else:
            pose, valign = rows_of(MAN_JUMP), 'top'
        if rightwards and (col, row) not in LADDER_FEET:
            pose = mirror(pose)
        write_xpm('Im_Man%02d%02d' % (col, row), place(pose, w, h, valign))


# --- small hand-drawn pictures ------------------------------------------

RUBBER = """
..oooo..
.oOOOOo.
oOO.OOOo
oO.OO.Oo
oOOO.OOo
oO.OOOOo
.oOO.Oo.
..oooo..
"""

WOMAN_CAPTIVE = """
YY........YY
.Y..OOOO..Y.
.Y.OOOOOO.Y.
.Y.OYYYYO.Y.
.Y.OkYYkO.Y.
.Y.OYYYYO.Y.
.Y.OYRRYO.Y.
.YY.OYYO.YY.
..YYYYYYYY..
....YYYY....
....YYYY....
...RRRRRR...
...RRRRRR...
..RRRRRRRR..
..RRRRRRRR..
.RRRRRRRRRR.
....Y..Y....
....Y..Y....
...YY..YY...
"""

WOMAN_FREE = """
....OOOO....
...OOOOOO...
..OOOOYYYY..
..OOOYYYkY..
..OOOYYYYYY.
..OOOYYYYY..
..OOO.YYR...
..OO..YY....
.....YYYY...
....YYYYYYYY
....YYYY...Y
...RRRRRR...
...RRRRRR...
..RRRRRRRR..
..RRRRRRRR..
.RRRRRRRRRR.
....Y..Y....
....Y..Y....
....YY.YY...
"""

HELP_SIGN = """
......R......
.R...RRR...R.
..RRRRRRRRR..
..RRRR.RRRR..
.RRRRR.RRRRR.
RRRRRR.RRRRRR
.RRRRR.RRRRR.
..RRRR.RRRR..
..RRRRRRRRR..
.RRRRR.RRRRR.
..RRRRRRRRR..
.R...RRR...R.
......R......
"""

BROKEN_HEART = """
.RR..RR.
RRR.RRRR
RRRR.RRR
RRR.RRRR
.RRR.RR.
..R.RR..
...R....
........
"""

BONUS_BAG = """
Y.YYY.YYY
Y.Y.Y.Y.Y
Y.YYY.YYY
.........
...RRR...
..R...R..
.RRRRRRR.
.RRRYRRR.
.RRRRRRR.
..RRRRR..
"""

BONUS_CAKE = """
.....O....
....OO....
....RR....
....RR....
.YYYYYYYY.
.RYYRYYRY.
.YYYYYYYY.
.YRRRRRRY.
.YYYYYYYY.
.YYYYYYYY.
"""

BONUS_SHOE = """
.Y.YYY.YYY
.Y.Y.Y.Y.Y
.Y.YYY.YYY
..........
.R........
.RR.......
.RRRR...R.
.R.RRRRRRR
.R....RRRR
"""

LIFE = """
...YYYY...
.YYYYYYYY.
.YYkYYkYY.
YYYkYYkYYY
YYYYYYYYYY
YYkYYYYkYY
.YYkkkkYY.
.YYYYYYYY.
...YYYY...
"""

MISS = """
..............................
R...R.........................
.R.R....YY.....YY.............
..R....YYYY.....Y.............
.R.R..OYkYYY...Y............YY
R...R.OYYYYY...Y............YY
......OOYYYY.YYYYYYYBBBB....YY
.......OOYYYYYYYYYYYBBBBYYYYYY
........OO..YYYYYYYYBBBBYYYYY.
"""

# Tiny 3x5 digits and capitals for the labels.
FONT = {
    '0': ['YYY', 'Y.Y', 'Y.Y', 'Y.Y', 'YYY'],
    '3': ['YYY', '..Y', '.YY', '..Y', 'YYY'],
    '4': ['Y.Y', 'Y.Y', 'YYY', '..Y', '..Y'],
    '5': ['YYY', 'Y..', 'YYY', '..Y', 'YYY'],
    'I': ['YYY', '.Y.', '.Y.', '.Y.', 'YYY'],
    'L': ['Y..', 'Y..', 'Y..', 'Y..', 'YYY'],
    'O': ['.Y.', 'Y.Y', 'Y.Y', 'Y.Y', '.Y.'],
    'V': ['Y.Y', 'Y.Y', 'Y.Y', 'Y.Y', '.Y.'],
    'E': ['YYY', 'Y..', 'YY.', 'Y..', 'YYY'],
    'Y': ['Y.Y', 'Y.Y', '.Y.', '.Y.', '.Y.'],
    'U': ['Y.Y', 'Y.Y', 'Y.Y', 'Y.Y', 'YYY'],
}


def glyph(ch, colour='Y'):
    return [r.replace('Y', colour) for r in FONT[ch]]


def bonus_bar(number, h):
    cv = Canvas(13, h)
    for i, ch in enumerate(number):
        cv.blit(glyph(ch), 1 + 4 * i, 0)
    return cv.rows()


def love_words():
    # "I LOVE" arched over the top, "YOU" centred under it.
    cv = Canvas(25, 15)
    for ch, x, y in [('I', 2, 3), ('L', 7, 1), ('O', 11, 0), ('V', 15, 0),
                     ('E', 19, 1), ('Y', 7, 9), ('O', 11, 9), ('U', 15, 9)]:
        cv.blit(glyph(ch, 'R'), x, y)
    return cv.rows()


def seven_segment(digit):
    """11x19 digit; segments are two pixels thick with bevelled ends so
    neighbouring segments keep a one-pixel gap."""
    on = {
        0: 'abcdef', 1: 'bc', 2: 'abged', 3: 'abgcd', 4: 'fgbc',
        5: 'afgcd', 6: 'afgedc', 7: 'abc', 8: 'abcdefg', 9: 'abcdfg',
    }[digit]
    cv = Canvas(11, 19)

    def hseg(y_outer, y_inner):
        for x in range(2, 9):
            cv.set(x, y_outer, 'Y')
        for x in range(3, 8):
            cv.set(x, y_inner, 'Y')

    def vseg(x_outer, x_inner, y0):
        for y in range(y0, y0 + 7):
            cv.set(x_outer, y, 'Y')
        for y in range(y0 + 1, y0 + 6):
            cv.set(x_inner, y, 'Y')

    if 'a' in on:
        hseg(0, 1)
    if 'd' in on:
        hseg(18, 17)
    if 'g' in on:
        for x in range(2, 9):
            cv.set(x, 9, 'Y')
        for x in range(3, 8):
            cv.set(x, 8, 'Y')
            cv.set(x, 10, 'Y')
    if 'f' in on:
        vseg(0, 1, 2)
    if 'b' in on:
        vseg(10, 9, 2)
    if 'e' in on:
        vseg(0, 1, 10)
    if 'c' in on:
        vseg(10, 9, 10)
    return cv.rows()


# --- the monkey, drawn from shapes ----------------------------------------

def monkey_head(cv, cx, cy, facing=0, upside_down=False):
    """Round furry head with a lighter face; facing -1 left, 0 front, 1 right."""
    cv.ellipse(cx - 4.2, cy, 1.6, 1.6, 'F')  # ears
    cv.ellipse(cx + 4.2, cy, 1.6, 1.6, 'F')
    cv.ellipse(cx, cy, 4.3, 4.3, 'M')
    fx = cx + facing * 1.2
    d = -1 if upside_down else 1
    cv.ellipse(fx, cy + 0.8 * d, 3.0, 2.8, 'F')
    cv.set(fx - 1.2, cy - 0.3 * d, 'k')
    cv.set(fx + 1.2, cy - 0.3 * d, 'k')
    cv.set(fx, cy + 2.0 * d, 'k')


def monkey_body(cv, cx, cy, rx=4.2, ry=5.5):
    cv.ellipse(cx, cy, rx, ry, 'M')
    cv.ellipse(cx, cy + 0.5, rx - 1.8, ry - 2.0, 'F')


def hand(cv, x, y):
    cv.ellipse(x, y, 1.3, 1.3, 'F')


def monkey(pose):
    if pose == 1:  # fallen, head down, legs kicking up
        cv = Canvas(28, 30)
        cv.path([(17, 20), (21, 24), (25, 22)], 'M')  # tail
        cv.path([(11, 13), (8, 6), (5, 2)], 'M')  # legs in the air
        cv.path([(17, 13), (20, 6), (23, 2)], 'M')
        hand(cv, 4.5, 1.5)
        hand(cv, 23.5, 1.5)
        monkey_body(cv, 14, 16, 4.5, 5.5)
        cv.path([(10, 19), (6, 23), (3, 27)], 'M')  # arms flung out
        cv.path([(18, 19), (22, 24), (24, 27)], 'M')
        hand(cv, 3, 27)
        hand(cv, 24, 27)
        monkey_head(cv, 14, 24.5, 0, upside_down=True)
        return cv.rows()
    if pose in (2, 3, 4):  # climbing, facing left to the trunk
        w, h = {2: (28, 32), 3: (25, 34), 4: (25, 34)}[pose]
        cv = Canvas(w, h)
        bx = w / 2 + 1
        up = 0 if pose == 2 else 2
        cv.path([(bx + 3, 22), (bx + 7, 25), (bx + 8, 20), (bx + 10, 17)],
                'M')  # tail
        # Hands and feet all grip one upright line (the trunk) on the left;
        # which hand and foot are higher alternates from pose to pose.
        tx = bx - 7
        hi, lo = (3, 8) if pose != 3 else (7, 3)
        cv.path([(bx - 2, 13), (tx + 1, hi + 3 + up), (tx, hi + up)], 'M')
        cv.path([(bx + 1, 13), (tx + 3, lo + 4 + up), (tx + 1, lo + up)],
                'M')
        hand(cv, tx, hi + up)
        hand(cv, tx + 1, lo + up)
        kh, kl = (h - 3, h - 7) if pose != 3 else (h - 7, h - 3)
        cv.path([(bx - 1, 24), (tx + 1, kh - 5), (tx, kh)], 'M')
        cv.path([(bx + 2, 25), (tx + 3, kl - 3), (tx + 1, kl)], 'M')
        cv.ellipse(tx - 0.5, kh + 1, 1.6, 1.1, 'F')
        cv.ellipse(tx + 0.5, kl + 1, 1.6, 1.1, 'F')
        monkey_body(cv, bx, 19, 4.0, 5.8)
        monkey_head(cv, bx - 1, 10 + up, -1)
        return cv.rows()
    if pose == 5:  # standing upright
        cv = Canvas(21, 34)
        cv.path([(12, 26), (17, 28), (19, 24), (17, 20)], 'M')  # tail
        cv.path([(8, 25), (7, 29), (6, 32)], 'M')
        cv.path([(12, 25), (13, 29), (14, 32)], 'M')
        cv.ellipse(5.5, 32, 2, 1.1, 'F')
        cv.ellipse(14.5, 32, 2, 1.1, 'F')
        cv.path([(6, 14), (4, 19), (3, 23)], 'M')
        cv.path([(14, 14), (16, 19), (17, 23)], 'M')
        hand(cv, 3, 23.5)
        hand(cv, 17, 23.5)
        monkey_body(cv, 10, 19, 4.6, 6.5)
        monkey_head(cv, 10, 7, 0)
        return cv.rows()
    if pose == 6:  # arm stretched out to the right, throwing
        cv = Canvas(28, 29)
        cv.path([(12, 22), (6, 24), (4, 20), (5, 16)], 'M')  # tail
        cv.path([(10, 21), (8, 25), (7, 27)], 'M')
        cv.path([(14, 21), (16, 25), (17, 27)], 'M')
        cv.ellipse(6.5, 27, 2, 1.1, 'F')
        cv.ellipse(17.5, 27, 2, 1.1, 'F')
        cv.path([(9, 12), (7, 16), (8, 19)], 'M')
        hand(cv, 8.5, 19.5)
        cv.path([(15, 11), (20, 8), (25, 5)], 'M')
        hand(cv, 26, 4.5)
        monkey_body(cv, 12, 16, 4.4, 6.0)
        monkey_head(cv, 12.5, 6, 1)
        return cv.rows()
    if pose == 7:  # on the girder: one fist up, the other arm out
        cv = Canvas(31, 32)
        cv.path([(9, 25), (4, 27), (2, 23), (3, 19)], 'M')  # tail
        cv.path([(10, 24), (8, 28), (7, 31)], 'M')
        cv.path([(15, 24), (17, 28), (18, 31)], 'M')
        cv.ellipse(6.5, 31, 2, 1.1, 'F')
        cv.ellipse(18.5, 31, 2, 1.1, 'F')
        cv.path([(9, 13), (6, 8), (6, 3)], 'M')
        cv.ellipse(6, 2.2, 1.8, 1.8, 'F')  # raised fist
        cv.path([(16, 14), (20, 14), (23, 13)], 'M')
        hand(cv, 24, 12.5)
        monkey_body(cv, 12.5, 19, 4.5, 6.3)
        monkey_head(cv, 13, 8, 1)
        return cv.rows()
    raise ValueError(pose)


def main():
    man_cells()
    write_xpm('Im_Rubber1201', rows_of(RUBBER))
    for i in range(1, 8):
        write_xpm('Im_Monkey%d' % i, monkey(i))
    write_xpm('Im_Woman1', rows_of(WOMAN_CAPTIVE))
    write_xpm('Im_Woman2', rows_of(HELP_SIGN))
    write_xpm('Im_Woman3', rows_of(WOMAN_FREE))
    write_xpm('Im_Woman4', love_words())
    write_xpm('Im_Woman5', rows_of(BROKEN_HEART))
    write_xpm('Im_Bonus1', rows_of(BONUS_BAG))
    write_xpm('Im_Bonus2', rows_of(BONUS_CAKE))
    write_xpm('Im_Bonus3', rows_of(BONUS_SHOE))
    write_xpm('Im_BonusN5', bonus_bar('500', 5))
    write_xpm('Im_BonusN4', bonus_bar('400', 6))
    write_xpm('Im_BonusN3', bonus_bar('300', 5))
    write_xpm('Im_Life1', rows_of(LIFE))
    write_xpm('Im_Miss', rows_of(MISS))
    for d in range(10):
        write_xpm('Im_Num%d' % d, seven_segment(d))


if __name__ == '__main__':
    main()
