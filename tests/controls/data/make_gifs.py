#!/usr/bin/python3
"""Makes the GIF fixtures of the picture tests with an outside encoder (Pillow),
so the splitter is checked against files it did not write itself.

Run from this folder: /usr/bin/python3 make_gifs.py
Besides the GIFs it writes anim4_frame<n>.png: each frame as Pillow's own
decoder composes it (disposal methods applied), the reference the picture
control is compared with. The encoder does not always keep the pictures drawn
below (with disposal 2 it may cut a later frame short), so the references
come from reading the file back, not from the drawing code.
"""
from PIL import Image, ImageDraw

WHITE, RED, GREEN, BLUE, YELLOW = 0, 1, 2, 3, 4
PALETTE = [255, 255, 255, 255, 0, 0, 0, 160, 0, 0, 0, 255, 255, 255, 0] + [0] * (256 * 3 - 15)


def canvas(fill):
    im = Image.new("P", (20, 20), fill)
    im.putpalette(PALETTE)
    return im


def square(im, box, colour):
    ImageDraw.Draw(im).rectangle(box, fill=colour)  # box corners inclusive
    return im


def animation():
    f0 = canvas(GREEN)
    f1 = square(canvas(GREEN), (0, 0, 9, 9), RED)
    f2 = square(square(canvas(GREEN), (0, 0, 9, 9), BLUE), (12, 12, 15, 15), YELLOW)
    f3 = square(square(canvas(GREEN), (0, 0, 9, 9), BLUE), (5, 14, 7, 17), WHITE)
    f0.save("anim4.gif", save_all=True, append_images=[f1, f2, f3],
            duration=[30, 200, 50, 100], disposal=[1, 2, 3, 1], loop=0,
            background=BLUE, optimize=False)


def still():
    square(canvas(WHITE), (2, 2, 5, 5), RED).save("still.gif", background=WHITE, optimize=False)


def references():
    im = Image.open("anim4.gif")
    for n in range(im.n_frames):
        im.seek(n)
        im.convert("RGB").save("anim4_frame%d.png" % n)


if __name__ == "__main__":
    animation()
    still()
    references()
