# Draws the bark and leaf pictures of the ready trees in presets/, from each tree file's own
# leaf outline and plain colours, with python3's standard library only:
#   NAME_bark.jpg                     procedural bark in the style of the kind of tree
#   NAME_VARIATION_leaf.jpg / .PNG    the leaf outline filled with the variation's leaf colour
#                                     (JPEG on black; PNG with alpha, transparent around it)
# The plain colours in the tree files stay the fallback wherever a picture is missing, and the
# pictures are drawn around those colours so that both agree.
#   python3 scripts/art/tree_textures.py [PRESETS_FOLDER]
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_files import write_jpeg, write_png  # noqa: E402

BARK_SIZE = 256
LEAF_SIZE = 128

# Bark styles: vertical fissures (depth, count around the trunk), horizontal marks
# (lenticels), scaly plates, how much the colour wanders, and the colour of the cracks as a
# share of the base colour.
BARK_STYLES = {
    "English_Oak": dict(fissures=0.8, count=14, plates=0.3, marks=0, wander=0.25, crack=0.35),
    "Silver_Birch": dict(fissures=0.0, count=0, plates=0.0, marks=40, wander=0.06, crack=0.25,
                         patches=True),
    "Weeping_Willow": dict(fissures=0.75, count=18, plates=0.2, marks=0, wander=0.2, crack=0.4),
    "Lombardy_Poplar": dict(fissures=0.7, count=16, plates=0.1, marks=0, wander=0.2, crack=0.4),
    "Sugar_Maple": dict(fissures=0.5, count=10, plates=0.6, marks=0, wander=0.25, crack=0.45),
    "European_Beech": dict(fissures=0.0, count=0, plates=0.0, marks=6, wander=0.12, crack=0.7),
    "Scots_Pine": dict(fissures=0.6, count=9, plates=0.8, marks=0, wander=0.3, crack=0.4),
    "Norway_Spruce": dict(fissures=0.2, count=12, plates=0.8, marks=0, wander=0.25, crack=0.5),
    "Italian_Cypress": dict(fissures=0.6, count=24, plates=0.0, marks=0, wander=0.2, crack=0.5),
    "Apple_Tree": dict(fissures=0.3, count=10, plates=0.7, marks=0, wander=0.3, crack=0.45),
    "Young_Sapling": dict(fissures=0.0, count=0, plates=0.0, marks=14, wander=0.1, crack=0.7),
    "Winter_Tree": dict(fissures=0.6, count=14, plates=0.4, marks=0, wander=0.2, crack=0.4),
    "Hazel_Shrub": dict(fissures=0.0, count=0, plates=0.0, marks=30, wander=0.12, crack=0.6),
}
DEFAULT_STYLE = dict(fissures=0.5, count=12, plates=0.3, marks=0, wander=0.2, crack=0.4)


def read_tree_file(path):
    """The tree name, the leaf outline and per variation its name, bark and leaf colours."""
    name, outline, variations, slot = "", [], [], 0
    with open(path, encoding="latin-1") as f:
        for line in f:
            if "=" not in line or line.lstrip().startswith("#"):
                continue
            key, value = (part.strip() for part in line.split("=", 1))
            key = key.upper()
            if key == "TREENAME":
                name = value
            elif key == "LEAFNODE" and not variations:
                outline.append([0.0, 0.0])
            elif key == "LEAFNODEX" and outline and not variations:
                outline[-1][0] = float(value)
            elif key == "LEAFNODEZ" and outline and not variations:
                outline[-1][1] = float(value)
            elif key == "VARIATIONNAME":
                variations.append(dict(name=value, colours={}))
            elif key == "VARIATIONTYPE":
                slot = int(float(value))
            elif key == "VARIATIONPLAINCOLOUR" and variations:
                packed = int(float(value))
                variations[-1]["colours"][slot] = (packed & 255, (packed >> 8) & 255,
                                                   (packed >> 16) & 255)
    return name, outline, variations


class Noise:
    """Smooth value noise that repeats every `period` across (around the trunk)."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [rng.random() for _ in range(period * 4096)]

    def lattice(self, i, j):
        return self.values[(j % 4096) * self.period + i % self.period]

    def at(self, x, y):
        i, j = math.floor(x), math.floor(y)
        fx, fy = x - i, y - j
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = self.lattice(i, j) + (self.lattice(i + 1, j) - self.lattice(i, j)) * sx
        b = self.lattice(i, j + 1) + (self.lattice(i + 1, j + 1) - self.lattice(i, j + 1)) * sx
        return a + (b - a) * sy


def clamp(v):
    return max(0, min(255, int(round(v))))


def bark_picture(style, colour, seed):
    n = BARK_SIZE
    rng = random.Random(seed)
    coarse, fine = Noise(seed, 8), Noise(seed + 1, 32)
    count = max(1, style["count"])
    ridges = Noise(seed + 2, count)
    marks = [(rng.random(), rng.random(), 0.02 + 0.05 * rng.random()) for _ in range(style["marks"])]
    rows = []
    for y in range(n):
        v = y / n
        row = []
        for x in range(n):
            u = x / n
            # the bark is long along the trunk: the picture is stretched along it when mapped,
            # so its features are drawn short in v.
            shade = 1 + style["wander"] * (coarse.at(u * 8, v * 3) - 0.5) * 2
            shade += 0.12 * (fine.at(u * 32, v * 12) - 0.5)
            if style["fissures"] > 0:
                wobble = 0.6 * (coarse.at(u * 8 + 3.1, v * 6) - 0.5)
                ridge = abs(math.sin(math.pi * (u * count + wobble)))
                depth = ridges.at(u * count, v * 10)
                crack = max(0.0, 1 - ridge / (0.3 + 0.4 * depth))
                shade -= style["fissures"] * crack * (1 - style["crack"])
            if style["plates"] > 0:
                p = fine.at(u * 16 + 7.7, v * 5)
                if abs(p - 0.5) < 0.03:
                    shade -= style["plates"] * (1 - style["crack"]) * 0.8
                shade += style["plates"] * 0.15 * (p - 0.5)
            for mx, my, length in marks:
                dx = min(abs(u - mx), 1 - abs(u - mx))
                if abs(v - my) < 0.006 and dx < length:
                    shade *= style["crack"]
            if style.get("patches") and coarse.at(u * 8 + 1.3, v * 2.5) > 0.74:
                shade *= 0.3
            row.append(tuple(clamp(c * shade) for c in colour))
        rows.append(row)
    return rows


def inside(outline, u, v):
    hit = False
    for (x1, z1), (x2, z2) in zip(outline, outline[1:] + outline[:1]):
        if (z1 > v) != (z2 > v) and u < x1 + (v - z1) * (x2 - x1) / (z2 - z1):
            hit = not hit
    return hit


def leaf_picture(outline, colour):
    """Rows top to bottom; the leaf's base (outline Z = 0) at the bottom of the picture."""
    n = LEAF_SIZE
    narrow = max(x for x, _ in outline) - min(x for x, _ in outline) < 0.25
    rows = []
    for y in range(n):
        v = 1 - (y + 0.5) / n
        row = []
        for x in range(n):
            u = (x + 0.5) / n
            if not inside(outline, u, v):
                row.append((0, 0, 0, 0))
                continue
            shade = 0.9 + 0.2 * v
            if not narrow:
                d = abs(u - 0.5)
                if d < 0.012:
                    shade = 1.3  # the midrib
                elif abs((v - 0.1 - 1.3 * d) % 0.16) < 0.012:
                    shade = 1.15  # side veins
            row.append(tuple(clamp(c * shade) for c in colour) + (255,))
        rows.append(row)
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "presets")
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".gtf"):
            continue
        name, outline, variations = read_tree_file(os.path.join(folder, file))
        if not variations:
            continue
        seed = sum(ord(c) for c in name)
        bark = variations[0]["colours"].get(0, (110, 100, 90))
        style = BARK_STYLES.get(name, DEFAULT_STYLE)
        write_jpeg(os.path.join(folder, name + "_bark.jpg"), bark_picture(style, bark, seed))
        for variation in variations:
            leaf = variation["colours"].get(4, (60, 110, 40))
            picture = leaf_picture(outline, leaf)
            base = os.path.join(folder, "%s_%s_leaf" % (name, variation["name"]))
            write_png(base + ".PNG", picture, alpha=True)
            write_jpeg(base + ".jpg", [[px[:3] for px in row] for row in picture])
        print(name)


if __name__ == "__main__":
    main()
