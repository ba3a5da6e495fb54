"""Writes a Windows icon file from RGBA images of several sizes.

Sizes below 256 are stored as 32-bit DIBs with an AND mask, which every icon loader
reads; 256 x 256 is stored as PNG, as Windows has stored large icons since Vista.
"""
import io
import struct


def dib_entry(image):
    width, height = image.size
    # The height in the header counts the colour rows and the mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = image.load()
    colour = bytearray()
    for y in reversed(range(height)):  # bottom-up
        for x in range(width):
            r, g, b, a = pixels[x, y]
            colour += bytes((b, g, r, a))
    mask_row = ((width + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(height)):
        row = bytearray(mask_row)
        for x in range(width):
            if pixels[x, y][3] == 0:  # transparent where the alpha says so
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(colour) + bytes(mask)


def png_entry(image):
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=False, compress_level=9)
    return out.getvalue()


def write_icon(path, images):
    entries = [png_entry(im) if im.size[0] >= 256 else dib_entry(im) for im in images]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for image, data in zip(images, entries):
        width, height = image.size
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory)
        for data in entries:
            out.write(data)
