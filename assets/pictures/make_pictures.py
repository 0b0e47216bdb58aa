#!/usr/bin/python3
"""Draws the eight pictures that a player gets in its DB folder: the demo
pictures DEMO01 ... DEMO07 and the start-up picture MYPIC, simple shapes and
patterns without text, as 8-bit grey BMP files of 256 by 320 pixels (a player
takes a centred part of at most 255 by 255 and makes it black and white).
Needs Debian's python3-pil. The files are committed; run this again only to
change them."""
import math
import os

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 256, 320
CX, CY = WIDTH // 2, HEIGHT // 2


def rings(draw):
    for i, radius in enumerate(range(150, 0, -15)):
        draw.ellipse((CX - radius, CY - radius, CX + radius, CY + radius), fill=0 if i % 2 else 255)


def checkers(draw):
    size = 32
    for y in range(0, HEIGHT, size):
        for x in range(0, WIDTH, size):
            if (x // size + y // size) % 2:
                draw.rectangle((x, y, x + size - 1, y + size - 1), fill=20)


def stripes(draw):
    for offset in range(-HEIGHT, WIDTH + HEIGHT, 24):
        draw.polygon([(offset, 0), (offset + 12, 0), (offset + 12 + HEIGHT, HEIGHT), (offset + HEIGHT, HEIGHT)],
                     fill=40)


def sunburst(draw):
    rays, reach = 16, 400
    for i in range(rays):
        a0 = 2 * math.pi * i / rays
        a1 = a0 + math.pi / rays
        draw.polygon([(CX, CY), (CX + reach * math.cos(a0), CY + reach * math.sin(a0)),
                      (CX + reach * math.cos(a1), CY + reach * math.sin(a1))], fill=0)
    draw.ellipse((CX - 30, CY - 30, CX + 30, CY + 30), fill=255)


def diamond(draw):
    for y in range(HEIGHT):
        draw.line((0, y, WIDTH - 1, y), fill=y * 255 // (HEIGHT - 1))
    draw.polygon([(CX, CY - 110), (CX + 90, CY), (CX, CY + 110), (CX - 90, CY)], fill=0)
    draw.polygon([(CX, CY - 50), (CX + 40, CY), (CX, CY + 50), (CX - 40, CY)], fill=255)


def mountains(draw):
    draw.ellipse((CX + 30, 50, CX + 90, 110), fill=0)
    for left, width, top in ((-40, 200, 130), (70, 220, 90), (0, 180, 190)):
        draw.polygon([(left, HEIGHT - 40), (left + width // 2, top), (left + width, HEIGHT - 40)], fill=60)
    draw.rectangle((0, HEIGHT - 40, WIDTH - 1, HEIGHT - 1), fill=0)


def dots(draw):
    step = 28
    for row, y in enumerate(range(step // 2, HEIGHT, step)):
        for x in range(step // 2 + (row % 2) * step // 2, WIDTH, step):
            radius = 4 + (x + y) % 7
            draw.ellipse((x - radius, y - radius, x + radius, y + radius), fill=0)


def note(draw):
    # A quaver: a slanted head, a stem and a flag, inside a frame.
    draw.rectangle((20, 30, WIDTH - 21, HEIGHT - 31), outline=0, width=6)
    draw.ellipse((CX - 60, CY + 40, CX + 10, CY + 90), fill=0)
    draw.rectangle((CX + 2, CY - 90, CX + 12, CY + 65), fill=0)
    draw.polygon([(CX + 12, CY - 90), (CX + 70, CY - 30), (CX + 60, CY - 10), (CX + 12, CY - 50)], fill=0)


PICTURES = {
    "DEMO01": rings,
    "DEMO02": checkers,
    "DEMO03": stripes,
    "DEMO04": sunburst,
    "DEMO05": diamond,
    "DEMO06": mountains,
    "DEMO07": dots,
    "MYPIC": note,
}


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, draw_on in PICTURES.items():
        image = Image.new("L", (WIDTH, HEIGHT), 255)
        draw_on(ImageDraw.Draw(image))
        image.save(os.path.join(folder, name + ".bmp"))


if __name__ == "__main__":
    main()
