#!/usr/bin/env python3
"""Draws the program's skin: every image of skins/theme1/ and the tray icon.

usage: draw_skin.py OUTPUT_FOLDER

The main window is 400 x 250 and dark. Its two switch pictures cover the areas the
window hit-tests (30,109-177,220 and 222,109-369,220); their upper part stays clear,
because the window paints the readings there in 50-pixel white digits. Buttons are
strips of four frames side by side: normal, hover, pressed, disabled.
"""
import os
import sys

from PIL import Image

import icon_file
from skin_canvas import (arc_points, blank, cut, disc, font, mask, paint, polar, rgba, ring, rounded, stroke,
                         sweep_gradient, text, union, vertical_gradient)

WINDOW = (400, 250)
UNIT_AREA = (30, 109, 177, 220)
MODE_AREA = (222, 109, 369, 220)
# Where the window centres each reading (the readings overlay's boxes).
TEMPERATURE_CENTRE_X = 105
POWER_CENTRE_X = 310

BUTTON_FRAME = (26, 25)  # the close rectangle's size; the settings button shares it
PUSH_FRAME = (32, 30)    # message-box buttons, drawn nine-grid with 8-pixel corners
TOGGLE_SIZE = (132, 32)  # light switch and help link of the settings page

INK = 0x0B0E14
TEXT = 0xE9EDF4
MUTED = 0x7F8A9E
DIM = 0x485165
COLD = 0x36C5F4
WARM = 0xFFA043
GREEN = 0x3DDC84
RED = 0xE5484D


def gauge(size, origin=(0, 0), target=None):
    """The product's mark: a three-quarter ring running from cold to warm around a
    thermometer. Drawn into `target` at `origin`, or into a new image of its own."""
    image = target if target is not None else blank(size, size)
    ox, oy = origin
    centre = (ox + size / 2, oy + size / 2)
    radius = size * 0.36
    width = max(1.6, size * 0.11)
    arc = mask(image.size, stroke(arc_points(centre, radius, 135, 405, 48), width))
    paint(image, arc, sweep_gradient(image.size, centre, 135, 270, rgba(COLD), rgba(WARM)))
    # The thermometer: a stem and its bulb, in white.
    stem = max(1.2, size * 0.09)
    cx, cy = centre
    paint(image, mask(image.size, union(stroke([(cx, cy - size * 0.17), (cx, cy + size * 0.08)], stem),
                                        disc((cx, cy + size * 0.12), size * 0.085))), rgba(TEXT))
    return image


def background(titles):
    """The window's frame and its two cards, titled for the main page or the settings page."""
    image = blank(*WINDOW)
    outline = (0, 0, *WINDOW)
    paint(image, mask(WINDOW, rounded(outline, 14)), rgba(0x2B3446))
    paint(image, mask(WINDOW, rounded((1, 1, WINDOW[0] - 1, WINDOW[1] - 1), 13)),
          vertical_gradient(WINDOW, rgba(0x181D29), rgba(0x0C0F15)))

    gauge(22, (14, 11), image)
    text(image, (44, 28), "CALORYN", font("Bold", 14), rgba(TEXT), tracking=2.2)
    text(image, (148, 27), "CPU MONITOR", font("Semibold", 9), rgba(MUTED), tracking=1.4)
    paint(image, mask(WINDOW, rounded((16, 45, 384, 46), 0)), rgba(0x222A38))

    for area, title, accent in ((UNIT_AREA, titles[0], COLD), (MODE_AREA, titles[1], WARM)):
        card = (area[0] - 8, 56, area[2] + 8, area[3] + 9)
        paint(image, mask(WINDOW, rounded(card, 10)), rgba(0x283143))
        inner = (card[0] + 1, card[1] + 1, card[2] - 1, card[3] - 1)
        paint(image, mask(WINDOW, rounded(inner, 9)), vertical_gradient(WINDOW, rgba(0x1E2536), rgba(0x10141D)))
        paint(image, mask(WINDOW, rounded((card[0] + 12, 66, card[0] + 15, 78), 1.5)), rgba(accent))
        text(image, (card[0] + 21, 76), title, font("Semibold", 9), rgba(MUTED), tracking=1.3)
    return image


def switch_picture(size, symbol, symbol_x, accent, labels, active):
    """One of the two switch areas: the unit of the reading above it, and a two-way
    switch whose lit half is the current choice."""
    width, height = size
    image = blank(width, height)
    text(image, (symbol_x, 62), symbol, font("Bold", 22), rgba(accent), anchor="ms")

    pill = (width // 2 - 56, 78, width // 2 + 56, 102)
    paint(image, mask(size, rounded(pill, 12)), rgba(0x2A3345))
    paint(image, mask(size, rounded((pill[0] + 1, pill[1] + 1, pill[2] - 1, pill[3] - 1), 11)), rgba(0x0D1118))
    half = (pill[2] - pill[0]) // 2
    for i, label in enumerate(labels):
        left = pill[0] + i * half
        centre = left + half / 2
        if i == active:
            paint(image, mask(size, rounded((left + 3, pill[1] + 3, left + half - 3, pill[3] - 3), 9)), rgba(accent))
            colour = rgba(INK)
        else:
            colour = rgba(MUTED)
        face = font("Bold", 12 if len(label) < 3 else 10)
        text(image, (centre, 95 if len(label) < 3 else 94), label, face, colour, anchor="ms", tracking=0.8)
    return image


def unit_picture(fahrenheit):
    size = (UNIT_AREA[2] - UNIT_AREA[0], UNIT_AREA[3] - UNIT_AREA[1])
    return switch_picture(size, "°F" if fahrenheit else "°C", TEMPERATURE_CENTRE_X - UNIT_AREA[0], COLD,
                          ("°C", "°F"), 1 if fahrenheit else 0)


def mode_picture(usage):
    size = (MODE_AREA[2] - MODE_AREA[0], MODE_AREA[3] - MODE_AREA[1])
    return switch_picture(size, "%" if usage else "W", POWER_CENTRE_X - MODE_AREA[0], WARM,
                          ("POWER", "USAGE"), 1 if usage else 0)


# The four states of a window button: plate colour (None: no plate), glyph colour and
# how far the glyph moves down and right.
def window_button_states(hover_plate, pressed_plate):
    return ((None, rgba(0x9AA4B5), 0), (hover_plate, rgba(0xFFFFFF), 0), (pressed_plate, rgba(0xD5DBE6), 1),
            (None, rgba(DIM), 0))


def button_strip(glyph, states):
    width, height = BUTTON_FRAME
    strip = blank(width * 4, height)
    for i, (plate, colour, shift) in enumerate(states):
        frame = blank(width, height)
        if plate is not None:
            paint(frame, mask(BUTTON_FRAME, rounded((1, 1, width - 1, height - 1), 6)), plate)
        paint(frame, mask(BUTTON_FRAME, glyph(width / 2 + shift, height / 2 + shift)), colour)
        strip.paste(frame, (i * width, 0))
    return strip


def cross(cx, cy):
    r = 4.6
    return union(stroke([(cx - r, cy - r), (cx + r, cy + r)], 1.9), stroke([(cx - r, cy + r), (cx + r, cy - r)], 1.9))


def gear(cx, cy):
    # Eight teeth as short thick spokes; the body covers their inner ends.
    teeth = [stroke([polar((cx, cy), 5.0, a), polar((cx, cy), 7.4, a)], 2.6) for a in range(0, 360, 45)]
    return cut(union(disc((cx, cy), 5.6), *teeth), disc((cx, cy), 2.3))


def back_arrow(cx, cy):
    return union(stroke([(cx + 5.5, cy), (cx - 5.0, cy)], 1.9),
                 stroke([(cx - 1.0, cy - 4.2), (cx - 5.2, cy), (cx - 1.0, cy + 4.2)], 1.9))


def push_button_strip():
    width, height = PUSH_FRAME
    # Light plates: the message box is light grey and its button titles near black.
    states = ((0xFCFCFD, 0xE2E5EA, 0x8A909B), (0xFFFFFF, 0xD9E8FA, 0x2F7FD8), (0xCDD2D9, 0xE1E4E9, 0x5F6672),
              (0xE9EAEC, 0xE3E4E6, 0xB3B6BB))
    strip = blank(width * 4, height)
    for i, (top, bottom, edge) in enumerate(states):
        frame = blank(width, height)
        paint(frame, mask(PUSH_FRAME, rounded((0, 0, width, height), 6)), rgba(edge))
        paint(frame, mask(PUSH_FRAME, rounded((1, 1, width - 1, height - 1), 5)),
              vertical_gradient(PUSH_FRAME, rgba(top), rgba(bottom)))
        strip.paste(frame, (i * width, 0))
    return strip


def plate(size, lit):
    image = blank(*size)
    width, height = size
    paint(image, mask(size, rounded((0, 0, width, height), height / 2)), rgba(0x2E3749 if not lit else 0x2B4A3C))
    paint(image, mask(size, rounded((1, 1, width - 1, height - 1), height / 2 - 1)),
          vertical_gradient(size, rgba(0x1C2231), rgba(0x121620)))
    return image


def light_picture(on):
    size = TOGGLE_SIZE
    width, height = size
    image = plate(size, on)
    cy = height / 2
    if on:
        paint(image, mask(size, disc((18, cy), 8)), rgba(GREEN, 60))
    paint(image, mask(size, disc((18, cy), 5)), rgba(GREEN if on else DIM))
    text(image, (31, cy + 4), "LIGHT", font("Bold", 10), rgba(TEXT if on else MUTED), tracking=1.2)
    track = (width - 46, 8, width - 10, height - 8)
    paint(image, mask(size, rounded(track, 8)), rgba(GREEN if on else 0x3A4356))
    knob_x = track[2] - 8 if on else track[0] + 8
    paint(image, mask(size, disc((knob_x, cy), 6)), rgba(0xFFFFFF if on else 0xAEB6C4))
    return image


def help_picture():
    size = TOGGLE_SIZE
    height = size[1]
    image = plate(size, False)
    cy = height / 2
    paint(image, mask(size, ring((18, cy), 7, 1.6)), rgba(COLD))
    text(image, (18, cy), "?", font("Bold", 11), rgba(COLD), anchor="mm")
    text(image, (33, cy + 4), "HELP & FAQ", font("Bold", 10), rgba(TEXT), tracking=1.2)
    return image


def app_icon(size):
    image = blank(size, size)
    corner = size * 0.22
    paint(image, mask((size, size), rounded((0, 0, size, size), corner)), rgba(0x2E384B))
    inset = max(1, size // 32)
    paint(image, mask((size, size), rounded((inset, inset, size - inset, size - inset), corner - inset)),
          vertical_gradient((size, size), rgba(0x1F2636), rgba(0x0C0F15)))
    return gauge(size, (0, 0), image)


def save_png(image, folder, name):
    # No text chunks and no time: the same script gives the same bytes.
    image.save(os.path.join(folder, name), format="PNG", optimize=False, compress_level=9)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    images = {
        "img_bkg.png": background(("TEMPERATURE", "PROCESSOR")),
        # The settings page: the version, the display count and the light on the left,
        # help on the right.
        "img_bkg_set.png": background(("DEVICE", "SUPPORT")),
        "img_temp_type1.png": unit_picture(fahrenheit=False),
        "img_temp_type2.png": unit_picture(fahrenheit=True),
        "img_dev_cpu.png": mode_picture(usage=False),
        "img_dev_gpu.png": mode_picture(usage=True),
        "img_close.png": button_strip(cross, window_button_states(rgba(RED), rgba(0xB2363B))),
        "img_set.png": button_strip(gear, window_button_states(rgba(0x2A3346), rgba(0x1B2130))),
        "img_return.png": button_strip(back_arrow, window_button_states(rgba(0x2A3346), rgba(0x1B2130))),
        "img_button.png": push_button_strip(),
        "img_led_on.png": light_picture(on=True),
        "img_led_off.png": light_picture(on=False),
        "img_FAQ.png": help_picture(),
    }
    for name, image in images.items():
        save_png(image, folder, name)
    icon_file.write_icon(os.path.join(folder, "Thermolyx.ico"),
                         [app_icon(size) for size in (16, 20, 24, 32, 40, 48, 64, 256)])


if __name__ == "__main__":
    main()
