#!/usr/bin/env python3
"""Writes pictures made to cost time or memory into OUTDIR, for the scanner's
command-line test: small files that claim or unpack to far more.
  hostile_pictures.py OUTDIR
"""
import struct
import sys
import zlib


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, chunks, image_data):
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + b"".join(chunks)
            + png_chunk(b"IDAT", image_data) + png_chunk(b"IEND", b""))


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def grey_jpeg_start(frame_marker, side):
    """SOI, a quantization table, and the frame header of one component."""
    return (b"\xFF\xD8" + segment(0xDB, bytes([0]) + bytes([1] * 64))
            + segment(frame_marker, struct.pack(">BHHB", 8, side, side, 1) + bytes([1, 0x11, 0])))


def scan_header(ss, se, ah, al):
    return segment(0xDA, bytes([1, 1, 0x00, ss, se, (ah << 4) | al]))


def progression(count):
    """(Ss, Se, Ah, Al) of `count` valid scans: the DC coefficients, then AC
    coefficients one at a time, each from bit 13 down to bit 0."""
    scans = [(0, 0, 0, 0)]
    k = 1
    while len(scans) < count:
        scans += [(k, k, 0, 13)] + [(k, k, a + 1, a) for a in range(12, -1, -1)]
        k += 1
    return scans[:count]


def end_of_band_runs(count, side):
    """A progressive Huffman JPEG whose AC scans are runs of empty bands over
    every block: valid data, a few bytes a scan, all of it decoded."""
    blocks = ((side + 7) // 8) ** 2
    # DC: one symbol (difference 0), code 0. AC: EOB0 to EOB14 (runs of
    # 2^n to 2^(n+1) - 1 blocks), code n in 4 bits.
    tables = segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0x00])
                     + bytes([0x10, 0, 0, 0, 15] + [0] * 12 + [n << 4 for n in range(15)]))
    out = grey_jpeg_start(0xC2, side) + tables
    for ss, se, ah, al in progression(count):
        out += scan_header(ss, se, ah, al)
        if ss == 0:
            out += bytes(blocks // 8)  # a 0 bit a block
            continue
        bits = ""
        left = blocks
        while left:
            run = min(left, 32767)
            n = run.bit_length() - 1
            bits += format(n, "04b") + (format(run - (1 << n), "0%db" % n) if n else "")
            left -= run
        bits += "1" * (-len(bits) % 8)
        coded = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
        out += coded.replace(b"\xFF", b"\xFF\x00")
    return out + b"\xFF\xD9"


def empty_arithmetic_scans(count, side):
    """A progressive arithmetic-coded JPEG of valid scan headers and no data."""
    scans = [(0, 0, 0, 13)] + [(0, 0, a + 1, a) for a in range(12, -1, -1)]
    scans = (scans + progression(count + 1)[1:])[:count]
    return (grey_jpeg_start(0xCA, side) + b"".join(scan_header(*s) for s in scans)
            + b"\xFF\xD9")


def main():
    out = sys.argv[1]
    text = zlib.compress(b"A" * 7999000, 9)
    files = {
        # 300 compressed text chunks of 8 MB each when inflated, on 64 x 64 pixels.
        "text-chunks.png": png(64, 64, [png_chunk(b"zTXt", b"k%d\0\0" % i + text)
                                        for i in range(300)],
                               zlib.compress(b"\0" * 65 * 64)),
        # 1 x 64Mi pixels in a header of 65 bytes, and no image data.
        "tall.png": png(1, 1 << 26, [], zlib.compress(b"")[:2]),
        "empty-scans.jpg": empty_arithmetic_scans(500, 8192),
        "end-of-band-runs.jpg": end_of_band_runs(500, 8192),
        # As many scans as a file may decode: read.
        "end-of-band-runs-32.jpg": end_of_band_runs(32, 2048),
    }
    for name, data in files.items():
        with open("%s/%s" % (out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
