"""A picture's pixels and how well one colour reads on another, for the pack's checks and the
legibility measure."""

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def rgba_rows(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG, or None when it is not one or
    cannot be read."""
    # Imported here: the pack generator uses only the colour measures and runs without it.
    from PIL import Image
    try:
        with open(path, "rb") as f:
            head = f.read(26)
            # The header's bit depth and colour type: the library widens other kinds to RGBA.
            if head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR" or head[24:26] != b"\x08\x06":
                return None
            f.seek(0)
            with Image.open(f, formats=["PNG"]) as im:
                w, h = im.size
                data = im.tobytes()
    except (OSError, SyntaxError, ValueError):
        return None
    stride = w * 4
    return w, h, [data[y * stride:(y + 1) * stride] for y in range(h)]


def luminance(c):
    """The relative luminance of an (r, g, b, ...) colour of 0..255 channels."""
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in c[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """The contrast ratio of two colours, 1 to 21."""
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)
