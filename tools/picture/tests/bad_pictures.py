#!/usr/bin/env python3
"""Writes hand-crafted bad JPEG and PNG files into OUTDIR, each a small good
file with one field changed, for the scanner's command-line test:
  bad_pictures.py GOOD.jpg GOOD.png OUTDIR
"""
import struct
import sys
import zlib


def jpeg_segments(data):
    """(offset, marker, length) of each marker segment before the first scan."""
    i = 2
    while i + 4 <= len(data):
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        yield i, marker, length
        if marker == 0xDA:
            return
        i += 2 + length


def patch_jpeg(data, marker, offset, new_bytes):
    """Overwrites bytes at `offset` within the payload of the first `marker` segment."""
    for start, m, _ in jpeg_segments(data):
        if m == marker:
            at = start + 4 + offset
            return data[:at] + new_bytes + data[at + len(new_bytes):]
    raise SystemExit("no segment %02x" % marker)


def patch_png_ihdr(data, width, height):
    body = b"IHDR" + struct.pack(">II", width, height) + data[24:29]
    return data[:12] + body + struct.pack(">I", zlib.crc32(body)) + data[33:]


def main():
    jpeg = open(sys.argv[1], "rb").read()
    png = open(sys.argv[2], "rb").read()
    out = sys.argv[3]
    sof = next(m for _, m, _ in jpeg_segments(jpeg) if m in (0xC0, 0xC1, 0xC2))
    files = {
        # A Huffman table whose 16 code-length counts add up to more than 256.
        "huffman-over-256.jpg": patch_jpeg(jpeg, 0xC4, 1, bytes([0] * 14 + [200, 200])),
        # The scan's component takes DC and AC tables 3, which no segment defines.
        "undefined-huffman.jpg": patch_jpeg(jpeg, 0xDA, 2, bytes([0x33])),
        # The only quantization table becomes table 3; the frame asks for table 0.
        "undefined-quantization.jpg": patch_jpeg(jpeg, 0xDB, 0, bytes([0x03])),
        "huge.jpg": patch_jpeg(jpeg, sof, 1, struct.pack(">HH", 46336, 46336)),
        "truncated.jpg": jpeg[: len(jpeg) * 6 // 10],
        "huge.png": patch_png_ihdr(png, 30000, 30000),
        "truncated.png": png[: len(png) * 6 // 10],
    }
    for name, data in files.items():
        with open("%s/%s" % (out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
