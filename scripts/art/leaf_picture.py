# Draws the leaf picture the screenshot script loads into the leaf editor: a pointed green
# leaf with a paler midrib on black, which the preview cuts away around the leaf.
#   python3 scripts/art/leaf_picture.py OUT.png
import math, struct, sys, zlib
w, h = 128, 128
rows = []
for y in range(h):
    z = 1 - (y + 0.5) / h  # 0 at the base (bottom), 1 at the tip
    half = 0.42 * math.sin(math.pi * z) ** 0.8
    row = bytearray([0])
    for x in range(w):
        u = (x + 0.5) / w - 0.5
        if abs(u) < half:
            shade = 0.75 + 0.25 * math.cos(12 * (z + abs(u)))
            r, g, b = int(40 * shade), int(170 * shade), int(30 * shade)
            if abs(u) < 0.012:
                r, g, b = 150, 210, 90
        else:
            r = g = b = 0
        row += bytes((r, g, b))
    rows.append(bytes(row))
def chunk(kind, data):
    c = kind + data
    return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
