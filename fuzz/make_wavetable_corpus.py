#!/usr/bin/env python3
"""Writes the seed corpus of small WAV files into fuzz/corpus/wavetable."""
import math
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "wavetable")


def riff(chunks):
    body = b"WAVE" + b"".join(tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
                              for tag, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(format_tag, channels, rate, bits, align=None):
    align = channels * bits // 8 if align is None else align
    return (b"fmt ", struct.pack("<HHIIHH", format_tag, channels, rate, rate * align % (1 << 32), align, bits))


def extensible(sub_format, channels, rate, bits):
    align = channels * bits // 8
    guid = struct.pack("<I", sub_format) + bytes([0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71])
    return (b"fmt ", struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * align, align, bits, 22, bits, 0) + guid)


def sized(data):
    """The same bytes with the RIFF size field telling the file's true size."""
    return data[:4] + struct.pack("<I", len(data) - 8) + data[8:]


def pcm16(samples):
    return b"".join(struct.pack("<h", int(s * 32767)) for s in samples)


def wave(samples, channels=1, bits=16, floating=False, extra=()):
    if floating:
        data = b"".join(struct.pack("<f", s) for s in samples for _ in range(channels))
    elif bits == 8:
        data = bytes(int(128 + 127 * s) for s in samples for _ in range(channels))
    elif bits == 24:
        data = b"".join(struct.pack("<i", int(s * 8388607))[:3] for s in samples for _ in range(channels))
    else:
        data = b"".join(struct.pack("<h", int(s * 32767)) for s in samples for _ in range(channels))
    return riff([fmt(3 if floating else 1, channels, 48000, bits), *extra, (b"data", data)])


def cycle(n, shape):
    return [shape(i / n) for i in range(n)]


sine = lambda x: math.sin(2 * math.pi * x)
saw = lambda x: 2 * x - 1
files = {
    "sine16.wav": wave(cycle(1024, sine)),
    "saw-float.wav": wave(cycle(1024, saw), bits=32, floating=True),
    "stereo24-short.wav": wave(cycle(600, sine), channels=2, bits=24),
    "unsigned8.wav": wave(cycle(256, saw), bits=8),
    "long16.wav": wave(cycle(3000, sine)),
    "no-samples.wav": wave([]),
    "with-list-chunk.wav": wave(cycle(128, sine), extra=[(b"LIST", b"INFOINAM\x05\x00\x00\x00name\x00")]),
    "nan-float.wav": wave([float("nan")] + cycle(63, sine), bits=32, floating=True),
    # Bit depths the framework's reader cannot copy, in the frame sizes such files use.
    "bits12.wav": riff([fmt(1, 1, 48000, 12, align=2), (b"data", pcm16(cycle(256, sine)))]),
    "bits20.wav": riff([fmt(1, 1, 48000, 20, align=3), (b"data", bytes(3 * 256))]),
    "pcm64.wav": riff([fmt(1, 1, 48000, 64), (b"data", bytes(8 * 256))]),
    "float64.wav": riff([fmt(3, 1, 48000, 64), (b"data", b"".join(struct.pack("<d", s) for s in cycle(256, sine)))]),
    "extensible-pcm24.wav": riff([extensible(1, 2, 48000, 24),
                                  (b"data", b"".join(struct.pack("<i", int(s * 8388607))[:3] * 2 for s in cycle(256, sine)))]),
    "extensible-float.wav": riff([extensible(3, 1, 48000, 32), (b"data", b"".join(struct.pack("<f", s) for s in cycle(256, saw)))]),
    # A sampler chunk claiming 64 MiB and 2^31 loops, before and after the samples.
    "huge-smpl.wav": sized((lambda f: f + bytes(2048 - len(f)))(
        riff([fmt(1, 1, 48000, 16)]) + b"smpl" + struct.pack("<I", 64 << 20) + struct.pack("<9I", 0, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF, 0))),
    "smpl-after-data.wav": sized(riff([fmt(1, 1, 48000, 16), (b"data", pcm16(cycle(256, sine)))])
                                 + b"smpl" + struct.pack("<I", 64 << 20) + struct.pack("<9I", 0, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF, 0)),
    "rf64.wav": b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + b"ds64" + struct.pack("<IQQQI", 28, 0, 512, 256, 0)
                + b"fmt " + struct.pack("<I", 16) + struct.pack("<HHIIHH", 1, 1, 48000, 96000, 2, 16) + b"data" + struct.pack("<I", 0xFFFFFFFF)
                + pcm16(cycle(256, sine)),
    "huge-rate.wav": riff([fmt(3, 2, 2_000_000_000, 32), (b"data", b"".join(struct.pack("<ff", s, -s) for s in cycle(64, sine)))]),
    "many-empty-chunks.wav": riff([fmt(1, 1, 48000, 16)] + [(b"JUNK", b"")] * 5000 + [(b"data", pcm16(cycle(64, sine)))]),
}
os.makedirs(here, exist_ok=True)
for name, data in files.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
