"""Xvfb's frame buffer file (Xvfb_screen0, an XWD image of 32 bits a pixel), read as pixels: what the
X tests look for on the screen and what the screenshot script turns into a PNG."""
import struct


class Frame:
    def __init__(self, path):
        data = open(path, "rb").read()
        header = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height, bits_per_pixel, self.bytes_per_line, ncolors = (
            header[0], header[4], header[5], header[11], header[12], header[19])
        assert bits_per_pixel == 32, bits_per_pixel
        self.data = data
        self.pixels = header_size + 12 * ncolors  # the first pixel's offset, past the colour map

    def rgb(self, x, y):
        """The pixel at (x, y) as (red, green, blue): stored blue, green, red and a pad byte."""
        at = self.pixels + y * self.bytes_per_line + 4 * x
        b, g, r = self.data[at:at + 3]
        return r, g, b

    def row_rgb(self, y):
        """Row y as bytes of red, green, blue, three a pixel."""
        line = self.data[self.pixels + y * self.bytes_per_line: self.pixels + y * self.bytes_per_line + 4 * self.width]
        rgb = bytearray(3 * self.width)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        return bytes(rgb)


def sign_tint(r, g, b):
    """Whether a pixel has the Inspector's sign-bit tint: red over grey."""
    return r - g > 40 and r - b > 40 and abs(g - b) < 30
