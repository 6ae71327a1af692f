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


def fmt(format_tag, channels, rate, bits):
    align = channels * bits // 8
    return (b"fmt ", struct.pack("<HHIIHH", format_tag, channels, rate, rate * align, align, bits))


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
}
os.makedirs(here, exist_ok=True)
for name, data in files.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
