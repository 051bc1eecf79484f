"""Pixel art from text: the palette, the sprite grids and deterministic PNGs."""

import glob
import os

from PIL import Image

ART_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "art")
TRANSPARENT = (0, 255, 0)
DOT = 2  # screen pixels per art dot, the same for every picture


def load_palette():
    palette = {}
    with open(os.path.join(ART_DIR, "palette.txt"), encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            ch, r, g, b = line.split()[:4]
            palette[ch] = (int(r), int(g), int(b))
    if palette.get(".") != TRANSPARENT:
        raise ValueError("palette: '.' must be the transparent green")
    return palette


PALETTE = load_palette()


def colour(ch):
    return PALETTE[ch]


def load_sprites():
    """Every 'sprite NAME' block of art/*.txt: name -> list of rows."""
    sprites = {}
    for path in sorted(glob.glob(os.path.join(ART_DIR, "*.txt"))):
        if os.path.basename(path) == "palette.txt":
            continue
        name, rows = None, []
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n") + [""]
        for line in lines:
            if line.startswith("sprite "):
                name, rows = line.split()[1], []
                if name in sprites:
                    raise ValueError(f"{path}: sprite {name} defined twice")
                sprites[name] = rows
            elif name and line and not line.startswith("#"):
                rows.append(line)
            elif name and not line:
                name = None
        for sprite_name, grid in sprites.items():
            widths = {len(r) for r in grid}
            if len(widths) != 1:
                raise ValueError(f"sprite {sprite_name}: rows of different widths {sorted(widths)}")
            for row in grid:
                for ch in row:
                    if ch not in PALETTE:
                        raise ValueError(f"sprite {sprite_name}: '{ch}' is not in the palette")
    return sprites


SPRITES = load_sprites()


def sprite(name, dot=DOT, mirror=False):
    """The sprite as an RGB image, each dot dot x dot pixels."""
    rows = SPRITES[name]
    img = Image.new("RGB", (len(rows[0]), len(rows)))
    img.putdata([PALETTE[ch] for row in rows for ch in row])
    if mirror:
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    return img.resize((img.width * dot, img.height * dot), Image.NEAREST)


def strip(images):
    """Pictures side by side, left to right."""
    out = Image.new("RGB", (sum(i.width for i in images), max(i.height for i in images)), TRANSPARENT)
    x = 0
    for i in images:
        out.paste(i, (x, 0))
        x += i.width
    return out


def stack(images):
    """Pictures one under the other, top to bottom."""
    out = Image.new("RGB", (max(i.width for i in images), sum(i.height for i in images)), TRANSPARENT)
    y = 0
    for i in images:
        out.paste(i, (0, y))
        y += i.height
    return out


def save_png(img, path):
    """RGB, fixed compression, no metadata: the same bytes on every run."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, "PNG", optimize=False, compress_level=9)
