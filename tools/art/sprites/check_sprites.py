#!/usr/bin/env python3
"""Checks every sprite against its place on the face: exact size, a
parseable one-character XPM, and a background bottom-left pixel.
With an output path, also writes a contact sheet PNG (x6, keyed out)."""
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_sprites import MAN_CELLS  # noqa: E402

EXPECTED = {'Im_Man%02d%02d' % k: v for k, v in MAN_CELLS.items()}
EXPECTED.update({
    'Im_Rubber1201': (8, 8),
    'Im_Monkey1': (28, 30), 'Im_Monkey2': (28, 32), 'Im_Monkey3': (25, 34),
    'Im_Monkey4': (25, 34), 'Im_Monkey5': (21, 34), 'Im_Monkey6': (28, 29),
    'Im_Monkey7': (31, 32),
    'Im_Woman1': (12, 19), 'Im_Woman2': (13, 13), 'Im_Woman3': (12, 19),
    'Im_Woman4': (25, 15), 'Im_Woman5': (8, 8),
    'Im_Bonus1': (9, 10), 'Im_Bonus2': (10, 10), 'Im_Bonus3': (10, 9),
    'Im_BonusN5': (13, 5), 'Im_BonusN4': (13, 6), 'Im_BonusN3': (13, 5),
    'Im_Life1': (10, 9), 'Im_Miss': (30, 9),
})
EXPECTED.update({'Im_Num%d' % d: (11, 19) for d in range(10)})


def parse_xpm(path):
    text = open(path).read()
    assert text.startswith('/* XPM */'), 'missing XPM header'
    strings = re.findall(r'"([^"]*)"', text)
    w, h, n, cpp = map(int, strings[0].split()[:4])
    assert cpp == 1, 'one character per pixel expected'
    colours = {}
    for line in strings[1:1 + n]:
        ch, key, val = line[0], *line[1:].split()
        assert key == 'c' and re.fullmatch(r'#[0-9A-Fa-f]{6}', val), line
        colours[ch] = tuple(int(val[i:i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + n:]
    assert len(rows) == h, 'height %d != %d rows' % (h, len(rows))
    for r in rows:
        assert len(r) == w and all(c in colours for c in r), r
    return w, h, colours, rows


def png(path, w, h, pixels):
    raw = b''.join(b'\0' + bytes(sum(pixels[y * w:(y + 1) * w], ()))
                   for y in range(h))

    def chunk(t, d):
        return (struct.pack('>I', len(d)) + t + d
                + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n'
                + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    errors = 0
    found = sorted(f[:-4] for f in os.listdir(HERE) if f.endswith('.xpm'))
    for name in sorted(set(EXPECTED) - set(found)):
        print('missing', name)
        errors += 1
    for name in sorted(set(found) - set(EXPECTED)):
        print('unexpected', name)
        errors += 1
    sprites = {}
    for name in sorted(set(found) & set(EXPECTED)):
        try:
            w, h, colours, rows = parse_xpm(os.path.join(HERE, name + '.xpm'))
        except (AssertionError, ValueError) as e:
            print(name, 'bad XPM:', e)
            errors += 1
            continue
        if (w, h) != EXPECTED[name]:
            print(name, 'size %dx%d, expected %dx%d' % ((w, h) + EXPECTED[name]))
            errors += 1
        bg = colours[rows[-1][0]]
        if bg != (255, 0, 255):
            print(name, 'bottom-left pixel is not the magenta background')
            errors += 1
        sprites[name] = (w, h, colours, rows, bg)
    print('%d sprites checked, %d problems' % (len(sprites), errors))
    if len(sys.argv) > 1 and sprites:
        only = sys.argv[2:]  # optional name prefixes
        picked = {n: s for n, s in sprites.items()
                  if not only or any(n.startswith(p) for p in only)}
        sheet(sys.argv[1], picked, per_row=min(11, len(picked)))
    return 1 if errors else 0


def sheet(path, sprites, scale=6, pad=4, per_row=11):
    if not sprites:
        return
    names = list(sprites)
    cols = [names[i:i + per_row] for i in range(0, len(names), per_row)]
    cell_w = max(s[0] for s in sprites.values()) + pad
    W = per_row * cell_w * scale
    heights = [max(sprites[n][1] for n in row) + pad for row in cols]
    H = sum(heights) * scale
    screen = (16, 44, 40)
    px = [screen] * (W * H)
    oy = 0
    for row, rh in zip(cols, heights):
        for i, n in enumerate(row):
            w, h, colours, rows, bg = sprites[n]
            ox = i * cell_w
            for y, r in enumerate(rows):
                for x, c in enumerate(r):
                    col = colours[c]
                    if col == bg:
                        continue
                    for dy in range(scale):
                        base = ((oy + 2 + y) * scale + dy) * W
                        for dx in range(scale):
                            px[base + (ox + 2 + x) * scale + dx] = col
            # faint frame around the cell to show its exact size
            for x in range(w * scale):
                for yy in ((oy + 2) * scale - 1, (oy + 2 + h) * scale):
                    px[yy * W + (ox + 2) * scale + x] = (60, 90, 80)
            for y in range(h * scale):
                for xx in ((ox + 2) * scale - 1, (ox + 2 + w) * scale):
                    px[((oy + 2) * scale + y) * W + xx] = (60, 90, 80)
        oy += rh
    png(path, W, H, px)
    print('wrote', path)


if __name__ == '__main__':
    sys.exit(main())
