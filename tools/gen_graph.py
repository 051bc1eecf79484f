#!/usr/bin/env python3
"""Draws every picture of data/graph/ from the pixel art in tools/art/ and
the scenes below (night sky, castle, panels), with Japanese text in IPAGothic.
Every picture uses the one palette and two screen pixels a dot."""

import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

import pixelart as P

FONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
GREEN = P.TRANSPARENT
C = P.colour


def font(size):
    return ImageFont.truetype(FONT_PATH, size)


# ---------------------------------------------------------------- sprites --

def castle_sheets():
    """The map's tiles and figures: name -> image."""
    four_ways = lambda base: [P.sprite(base + "_down"), P.sprite(base + "_left"),
                              P.sprite(base + "_left", mirror=True), P.sprite(base + "_up")]
    pictures = {
        "wall.png": P.sprite("wall"), "floor.png": P.sprite("floor"),
        "ttm.png": P.sprite("ttm"), "ttmr.png": P.sprite("ttmr"), "ttml.png": P.sprite("ttml"),
        "出口.png": P.sprite("exit"), "stair.png": P.sprite("stair"), "staird.png": P.sprite("staird"),
        "king.png": P.sprite("king"), "!.png": P.sprite("mark"),
        "ninja.png": P.strip(four_ways("ninja")),
        # Rows by kind: still, turning, arrow follower, wanderer; columns by facing.
        "enemy.png": P.stack([P.strip(four_ways(f"guard{row}")) for row in range(4)]),
        "ninja_pyonpyon.png": P.strip([P.sprite("ninja_jump_left"),
                                       P.sprite("ninja_jump_left", mirror=True)]),
        "スリケン.png": P.sprite("shuriken"), "クナイダート.png": P.sprite("kunai"),
        "ボム.png": P.sprite("bomb"), "タイマー.png": P.sprite("timer"), "寿司.png": P.sprite("sushi"),
    }
    return pictures


# ----------------------------------------------------------------- scenes --
# Scenes are drawn at half size, one art dot a pixel, then doubled.

def gradient(draw, width, top, bottom, colour_top, colour_bottom):
    for y in range(top, bottom):
        t = (y - top) / max(1, bottom - top - 1)
        draw.line([(0, y), (width, y)],
                  fill=tuple(round(a + (b - a) * t) for a, b in zip(colour_top, colour_bottom)))


def stars(draw, rng, width, height, count, colours):
    for _ in range(count):
        x, y = rng.randrange(width), rng.randrange(height)
        draw.point((x, y), fill=rng.choice(colours))


def moon(draw, cx, cy, r):
    draw.ellipse([cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3], fill=(70, 74, 120))
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=C("F"))
    for dx, dy, cr in ((-8, -5, 5), (6, 7, 4), (9, -9, 3), (-4, 10, 2)):
        draw.ellipse([cx + dx - cr, cy + dy - cr, cx + dx + cr, cy + dy + cr], fill=(236, 214, 130))


def roof(draw, cx, y, half, height, colour, eave):
    """One tier of a castle roof with upturned eaves, its base on line y."""
    draw.polygon([(cx - half - eave, y), (cx - half, y - 2), (cx - half + height, y - height),
                  (cx + half - height, y - height), (cx + half, y - 2), (cx + half + eave, y),
                  (cx + half, y + 1), (cx - half, y + 1)], fill=colour)


def keep(draw, cx, base, scale, plaster, roof_colour, window):
    """The castle keep: stone base, three storeys of plaster, three roofs."""
    s = scale
    draw.polygon([(cx - 40 * s, base), (cx + 40 * s, base), (cx + 34 * s, base - 16 * s),
                  (cx - 34 * s, base - 16 * s)], fill=C("D"))
    for i in range(4):
        y = base - 4 * s * (i + 1)
        draw.line([(cx - 40 * s + i * 1.5 * s, y), (cx + 40 * s - i * 1.5 * s, y)], fill=C("C"))
    y = base - 16 * s
    for tier, (half, tall) in enumerate(((30, 14), (22, 12), (14, 11))):
        draw.rectangle([cx - half * s, y - tall * s, cx + half * s, y], fill=plaster)
        for k in range(-half + 6, half - 3, 8):
            draw.rectangle([cx + k * s, y - tall * s + 4 * s, cx + k * s + 2 * s, y - tall * s + 7 * s],
                           fill=window)
        y -= tall * s
        roof(draw, cx, y + 2 * s, (half + 5) * s, 6 * s, roof_colour, 4 * s)
        y -= 4 * s
    draw.rectangle([cx - 2 * s, y - 3 * s, cx - s, y], fill=C("y"))
    draw.rectangle([cx + s, y - 3 * s, cx + 2 * s, y], fill=C("y"))


def double(img):
    return img.resize((img.width * P.DOT, img.height * P.DOT), Image.NEAREST)


def outlined_text(draw, xy, text, size, fill, outline, width):
    draw.text(xy, text, font=font(size), fill=fill, stroke_width=width, stroke_fill=outline)


def title():
    small = Image.new("RGB", (320, 240))
    d = ImageDraw.Draw(small)
    gradient(d, 320, 0, 240, (8, 10, 34), (52, 36, 92))
    stars(d, random.Random(7), 320, 150, 90, [C("w"), C("F"), (150, 160, 210)])
    moon(d, 258, 118, 26)
    keep(d, 96, 214, 2, (150, 150, 170), C("D"), C("f"))
    # The castle's outer roofs in front, and the ninja on the nearest ridge.
    d.rectangle([0, 214, 320, 240], fill=(24, 22, 44))
    for x0 in range(-20, 340, 70):
        roof(d, x0 + 35, 222, 30, 8, (34, 36, 62), 6)
    ninja = P.sprite("ninja_jump_left", dot=1, mirror=True)
    key = ninja.convert("RGB")
    for yy in range(key.height):
        for xx in range(key.width):
            px = key.getpixel((xx, yy))
            if px != GREEN:
                small.putpixel((236 + xx, 196 + yy), px)
    img = double(small)
    d = ImageDraw.Draw(img)
    outlined_text(d, (40, 40), "ゾルメキア", 104, C("F"), C("k"), 6)
    outlined_text(d, (330, 170), "― 月下の暗殺 ―", 30, C("w"), C("k"), 3)
    return img


def panel(size, fill, border, inner):
    """A flat panel with stepped corners; green outside the corners."""
    w, h = size
    img = Image.new("RGB", size, GREEN)
    d = ImageDraw.Draw(img)
    d.rectangle([4, 0, w - 5, h - 1], fill=border)
    d.rectangle([0, 4, w - 1, h - 5], fill=border)
    d.rectangle([2, 2, w - 3, h - 3], fill=border)
    d.rectangle([4, 4, w - 5, h - 5], fill=inner)
    d.rectangle([6, 6, w - 7, h - 7], fill=fill)
    return img


def game_start():
    img = panel((180, 40), C("n"), C("Y"), C("y"))
    d = ImageDraw.Draw(img)
    f = font(22)
    text = "Zキーでスタート"
    w = d.textlength(text, font=f)
    d.text(((180 - w) / 2, 8), text, font=f, fill=C("w"))
    return img


def wallpaper_small(width, height, top, bottom, wave):
    """A dark indigo ground with a faint wave pattern."""
    small = Image.new("RGB", (width, height))
    d = ImageDraw.Draw(small)
    gradient(d, width, 0, height, top, bottom)
    for row, y in enumerate(range(0, height + 8, 8)):
        offset = 8 if row % 2 else 0
        for x in range(-16 + offset, width + 16, 16):
            for r in (7, 5, 3):
                d.arc([x - r, y - r, x + r, y + r], 180, 360, fill=wave)
    return small


def wallpaper():
    return double(wallpaper_small(320, 240, (12, 14, 36), (26, 20, 52), (30, 32, 66)))


def result_picture():
    """The banner over the result: a hanging scroll reading 任務完了."""
    w, h = 400, 140
    img = Image.new("RGB", (w, h), GREEN)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 14, w - 1, h - 15], fill=C("U"))          # rollers
    d.rectangle([10, 6, w - 11, h - 7], fill=C("Y"))
    d.rectangle([14, 10, w - 15, h - 11], fill=C("x"))         # paper
    d.rectangle([20, 16, w - 21, h - 17], outline=C("O"), width=2)
    f = font(76)
    text = "任務完了"
    tw = d.textlength(text, font=f)
    d.text(((w - tw) / 2, 26), text, font=f, fill=C("k"))
    d.rectangle([w - 70, h - 44, w - 38, h - 22], fill=C("o"))  # the seal
    d.text((w - 66, h - 43), "忍", font=font(20), fill=C("x"))
    return img


def paste(img, picture, x0, y0, under=None):
    """Pastes a sprite, its green left out; `under` fills its square first, as the
    castle fills a tile's square before drawing the tile over it."""
    if under is not None:
        ImageDraw.Draw(img).rectangle([x0, y0, x0 + picture.width - 1, y0 + picture.height - 1],
                                      fill=under)
    for yy in range(picture.height):
        for xx in range(picture.width):
            px = picture.getpixel((xx, yy))
            if px != GREEN:
                img.putpixel((x0 + xx, y0 + yy), px)


TILE_GROUND = (255, 0, 255)  # what the castle draws under the stairs and the exit


def how_to_play():
    """One page: the keys, what the castle's figures and squares look like, the rules
    and what an encounter costs."""
    img = Image.new("RGB", (640, 480), C("U"))
    d = ImageDraw.Draw(img)
    d.rectangle([8, 8, 631, 471], fill=C("Y"))
    d.rectangle([12, 12, 627, 467], fill=C("x"))
    head, body, small = font(32), font(18), font(16)
    ink, red = C("k"), C("O")
    d.text((24, 18), "操作説明", font=head, fill=ink)
    d.text((176, 28), "目的：2階の王を討ち、出口から脱出せよ", font=body, fill=red)
    d.line([(24, 60), (616, 60)], fill=C("T"), width=2)
    controls = [("矢印キー", "1マス進む（ミニゲームでは走る）"), ("Xキー", "その場で1ターン待つ"),
                ("A / Sキー", "拡大 / 縮小"), ("Zキー", "スタート・ジャンプ・警報を短く"),
                ("下キー", "ミニゲームで足場から降りる"), ("Escキー", "ゲームをやめる")]
    y = 68
    for key, what in controls:
        d.rectangle([24, y + 1, 120, y + 23], fill=C("n"))
        kw = d.textlength(key, font=small)
        d.text((72 - kw / 2, y + 4), key, font=small, fill=C("w"))
        d.text((130, y + 3), what, font=body, fill=ink)
        y += 27
    # The little pictures: a guard and the squares he sees, the ninja, the king,
    # sushi, the stairs and the exit.
    d.rectangle([446, 68, 616, 226], fill=(222, 212, 188), outline=C("T"), width=2)
    lit = (250, 246, 232)
    for sx in range(3):
        d.rectangle([454 + sx * 32, 110, 485 + sx * 32, 141], fill=lit, outline=C("T"))
    paste(img, P.sprite("guard1_down"), 486, 78)
    d.text((454, 144), "見張りの目", font=small, fill=ink)
    paste(img, P.sprite("ninja_down"), 568, 78)
    d.text((566, 112), "忍者", font=small, fill=ink)
    figures = [("king", "王", None), ("sushi", "寿司", None), ("stair", "階段", TILE_GROUND),
               ("exit", "出口", TILE_GROUND)]
    for i, (sprite, label, under) in enumerate(figures):
        x = 455 + i * 40
        paste(img, P.sprite(sprite), x, 168, under)
        lw = d.textlength(label, font=small)
        d.text((x + 16 - lw / 2, 203), label, font=small, fill=ink)
    rules = [
        "・階段で2階へ。2階の奥、畳の上に王がいる。",
        "・王を倒すと入口が閉じ、隠し通路が開く。",
        "・脱出までのターン数がスコア。少ないほど良い。",
        "・1ターン動くたびに、敵は向きを変えたり歩いたりする。",
        "・敵は自分のマスと前の3マス（明るいマス）を見ている。",
        "・見つかると警報のあとミニゲーム（Zキーで警報を早く終える）。",
        "  30秒で寿司を5個集めよ！時計で時間が増え、",
        "  手裏剣・クナイ・爆弾に当たると減る。",
        "・遭遇の加算：5個集めたら 20 から3秒かかるごとに1を引いたターン、",
        "  集めきれなければ 35 から寿司1個ごとに3を引いたターン。",
    ]
    y = 232
    for line in rules:
        d.text((24, y), line, font=body, fill=ink)
        y += 21
    d.rectangle([446, 440, 616, 462], fill=C("n"))
    d.text((474, 442), "Zキーで閉じる", font=body, fill=C("w"))
    return img


# The time text is blue (0, 0, 255), yellow (255, 255, 0) in its last nine seconds and a
# red (255, 0, 0) zero. Black serves the three best: blue 2.44:1, yellow 19.6:1, red 5.25:1
# (pale mist gave blue 5.2:1 but yellow 1.53:1), and it is the black of the platforms that
# may cross the text.
TIME_BAND = (0, 0, 0)


def time_band(draw, width, top, bottom):
    """A dark band across the whole sky where the game writes the time left: the sky there
    is too light for the yellow and red of the last seconds. Its edges fade into the sky."""
    draw.rectangle([0, top, width, bottom], fill=TIME_BAND)
    for step, alpha in enumerate((0.66, 0.33)):
        for y in (top - 1 - step, bottom + 1 + step):
            sky = draw.im.getpixel((0, y))
            draw.line([(0, y), (width, y)],
                      fill=tuple(round(s + (m - s) * alpha) for s, m in zip(sky, TIME_BAND)))


def action_wallpaper():
    """The mini-game's world: moonlit sky, castle roofs far off, the ground at 470."""
    w, h = 660, 240
    small = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(small)
    gradient(d, w, 0, 40, (176, 178, 214), (116, 124, 178))      # pale clouds high up
    gradient(d, w, 40, 235, (96, 108, 170), (62, 70, 128))
    stars(d, random.Random(11), w, 150, 120, [C("w"), C("F")])
    time_band(d, w, 12, 31)  # over the stars: none shines behind the text
    for x in range(0, w, 23):
        d.ellipse([x - 18, 30 + (x * 7) % 11, x + 26, 48 + (x * 5) % 9], fill=(150, 154, 198))
    moon(d, 520, 80, 20)
    for cx in (90, 300, 470, 600):
        keep(d, cx, 235, 1, (120, 126, 168), (46, 52, 96), (200, 150, 60))
    for x0 in range(0, w + 60, 60):
        roof(d, x0, 222, 26, 7, (54, 60, 104), 5)
    d.rectangle([0, 224, w, 234], fill=(54, 60, 104))
    d.rectangle([0, 235, w, 240], fill=C("U"))
    d.line([(0, 235), (w, 235)], fill=C("h"))
    return double(small)


def all_pictures():
    pictures = castle_sheets()
    pictures.update({
        "title.png": title(), "gamestart.png": game_start(), "wallpaper.png": wallpaper(),
        "リザルト.png": result_picture(), "操作説明.png": how_to_play(),
        "ぴょんぴょん壁紙.png": action_wallpaper(),
    })
    return pictures


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "data", "graph")
    for name, img in sorted(all_pictures().items()):
        P.save_png(img, os.path.join(out_dir, name))
    print(f"gen_graph: {len(all_pictures())} pictures in {os.path.normpath(out_dir)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
