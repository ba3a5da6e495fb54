"""Drawing helpers for the skin: anti-aliased shapes and text on RGBA images.

Shapes are drawn as coverage masks at SCALE times the size and reduced with a box
filter, so every edge pixel carries its exact share of the shape. Text is drawn at
its final size, where FreeType's hinting keeps small letters crisp. Nothing here reads
the clock or the environment, so the same inputs give the same bytes.
"""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFont

SCALE = 4
FONT_FOLDER = "/usr/share/fonts/truetype/open-sans/"


def font(weight, size):
    """Open Sans in `weight` ("Regular", "Semibold", "Bold", "ExtraBold")."""
    # The basic layout needs no shaping library, so every machine lays text out alike.
    return ImageFont.truetype(FONT_FOLDER + "OpenSans-" + weight + ".ttf", size,
                              layout_engine=ImageFont.Layout.BASIC)


def rgba(value, alpha=255):
    """0xRRGGBB as an RGBA tuple."""
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, alpha)


def blank(width, height):
    return Image.new("RGBA", (width, height), (0, 0, 0, 0))


def mask(size, draw):
    """Coverage of whatever `draw(d, s)` paints in white, where d is an ImageDraw on the
    enlarged mask and s the factor that turns our pixel units into its units."""
    big = Image.new("L", (size[0] * SCALE, size[1] * SCALE), 0)
    draw(ImageDraw.Draw(big), SCALE)
    return big.resize(size, Image.Resampling.BOX)


def box(rect, s):
    """Our rectangles are (left, top, right, bottom) with right and bottom exclusive."""
    left, top, right, bottom = rect
    return [left * s, top * s, right * s - 1, bottom * s - 1]


def rounded(rect, radius):
    def draw(d, s):
        d.rounded_rectangle(box(rect, s), radius=radius * s, fill=255)
    return draw


def ring(centre, radius, width):
    """A circle outline whose stroke is centred on `radius`."""
    def draw(d, s):
        cx, cy = centre
        outer = radius + width / 2
        inner = radius - width / 2
        d.ellipse([(cx - outer) * s, (cy - outer) * s, (cx + outer) * s, (cy + outer) * s], fill=255)
        d.ellipse([(cx - inner) * s, (cy - inner) * s, (cx + inner) * s, (cy + inner) * s], fill=0)
    return draw


def disc(centre, radius):
    def draw(d, s):
        cx, cy = centre
        d.ellipse([(cx - radius) * s, (cy - radius) * s, (cx + radius) * s, (cy + radius) * s], fill=255)
    return draw


def stroke(points, width):
    """A polyline with round caps and joins."""
    def draw(d, s):
        scaled = [(x * s, y * s) for x, y in points]
        d.line(scaled, fill=255, width=max(1, round(width * s)), joint="curve")
        r = width * s / 2
        for x, y in (scaled[0], scaled[-1]):
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
    return draw


def union(*shapes):
    def draw(d, s):
        for shape in shapes:
            shape(d, s)
    return draw


def cut(shape, hole):
    """`shape` with `hole` taken out."""
    def draw(d, s):
        shape(d, s)
        inverse = Image.new("L", d.im.size, 0)
        hole(ImageDraw.Draw(inverse), s)
        d.bitmap((0, 0), inverse, fill=0)
    return draw


def vertical_gradient(size, top, bottom):
    """An RGBA image fading from colour `top` to colour `bottom` (RGBA tuples)."""
    width, height = size
    image = Image.new("RGBA", size)
    for y in range(height):
        t = y / (height - 1) if height > 1 else 0.0
        row = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        image.paste(row, (0, y, width, y + 1))
    return image


def sweep_gradient(size, centre, start_degrees, sweep_degrees, first, last):
    """An RGBA image whose colour turns from `first` to `last` clockwise around
    `centre`, over `sweep_degrees` from `start_degrees`."""
    width, height = size
    cx, cy = centre
    image = Image.new("RGBA", size)
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            angle = (math.degrees(math.atan2(y + 0.5 - cy, x + 0.5 - cx)) - start_degrees) % 360.0
            if angle > sweep_degrees:  # outside the sweep: the colour of the nearer end
                angle = sweep_degrees if angle - sweep_degrees < 360.0 - angle else 0.0
            pixels[x, y] = mix(first, last, angle / sweep_degrees)
    return image


def paint(target, coverage, fill):
    """Lays `fill` (an RGBA tuple or an image of the target's size) over `target`
    wherever `coverage` says, in place."""
    layer = Image.new("RGBA", target.size, fill) if isinstance(fill, tuple) else fill.copy()
    layer.putalpha(ImageChops.multiply(layer.getchannel("A"), coverage))
    target.alpha_composite(layer)


def text_width(face, text, tracking=0.0):
    return sum(face.getlength(c) for c in text) + tracking * (len(text) - 1)


def text(target, position, words, face, colour, anchor="ls", tracking=0.0):
    """Draws `words` at `position` (Pillow anchor: "ls" left baseline, "ms" middle
    baseline, "mm" middle). With tracking, letters are set one by one that far apart."""
    layer = blank(*target.size)
    d = ImageDraw.Draw(layer)
    if tracking == 0.0:
        d.text(position, words, font=face, fill=colour, anchor=anchor)
    else:
        width = text_width(face, words, tracking)
        x, y = position
        if anchor[0] == "m":
            x -= width / 2
        for c in words:
            d.text((x, y), c, font=face, fill=colour, anchor="l" + anchor[1])
            x += face.getlength(c) + tracking
    target.alpha_composite(layer)


def polar(centre, radius, degrees):
    """The point at `degrees` clockwise from three o'clock (y grows downwards)."""
    cx, cy = centre
    return (cx + radius * math.cos(math.radians(degrees)), cy + radius * math.sin(math.radians(degrees)))


def arc_points(centre, radius, start_degrees, end_degrees, steps):
    return [polar(centre, radius, start_degrees + (end_degrees - start_degrees) * i / steps) for i in range(steps + 1)]


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))
