#!/usr/bin/env python3
"""Writes the seed corpus of malformed and odd state blocks into fuzz/corpus/state.

The stress suite loads every file: "refused-*" must leave every parameter as it was,
"valid-*" must be taken, and all of them must leave every parameter legal.
Usage: make_state_corpus.py default-state.bin   (a block saved by a fresh processor)
"""
import os
import re
import struct
import sys

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "state")


def block(text, length=None, magic=b"VC2!"):
    data = text.encode("utf-8") if isinstance(text, str) else text
    if length is None:
        length = len(data)
    return magic + struct.pack("<I", length & 0xFFFFFFFF) + data + b"\0"


def main():
    default = open(sys.argv[1], "rb").read()
    text = default[8:-1].decode("utf-8")
    header, body = text.split("?>", 1)
    header += "?>"
    params = re.findall(r'<PARAM id="([A-Z0-9]+)" value="[^"]*"/>', body)

    def document(children, root="Parameters"):
        return header + " <%s>%s</%s>" % (root, "".join(children), root)

    def param(pid, value):
        return '<PARAM id="%s" value="%s"/>' % (pid, value)

    full = document(param(p, "0.5") for p in params)
    files = {
        "valid-default.bin": default,
        "valid-lowercase-root.bin": block(document([param("ENV1ATTACK", "0.5")], "parameters")),
        "valid-partial-and-no-value.bin": block(document([param("OSC1GAIN", "-6.0"), '<PARAM id="ENV1SUSTAIN"/>'])),
        "valid-length-past-end.bin": block(full, length=len(full) + 100000)[:-1],
        "refused-empty.bin": b"",
        "refused-eight-bytes.bin": block(full)[:8],
        "refused-wrong-magic.bin": block(full, magic=b"VC3!"),
        "refused-zero-length.bin": block(full, length=0),
        "refused-top-bit-length.bin": block(full, length=0x80000000 | len(full)),
        "refused-not-xml.bin": block("this is not XML at all " * 20),
        "refused-other-root.bin": block(document([param("ENV1ATTACK", "0.5")], "Parameter")),
        "refused-truncated.bin": block(full, length=len(full) + 10)[: 8 + len(full) // 2],
        "refused-deep.bin": block(header + " " + "<Parameters>" * 200 + "</Parameters>" * 200),
        "values-not-finite.bin": block(document(
            param(p, v) for p, v in zip(params, ["nan", "inf", "-inf", "1e39", "-1e39", "1e309", "-1e309",
                                                 "NaN", "abc", "", "0x10", "1e-45", "-0", "3.4028236e38"] * 6))),
        "values-out-of-range.bin": block(document(
            param(p, v) for p, v in zip(params, ["-1000000", "1000000", "-1", "2", "99999999999", "-2147483649"] * 14))),
        "values-unknown-ids.bin": block(document(
            [param("NOSUCHPARAM", "1.0"), param("", "1.0"), param("osc1gain", "3.0"), '<PARAM value="1.0"/>',
             '<OTHER id="ENV1ATTACK" value="1.5"/>', param("ENV1ATTACK", "0.2") + param("ENV1ATTACK", "1.9"),
             '<PARAM id="OSC1SEMI" value="2" id2="x"><PARAM id="OSC1PAN" value="1"/></PARAM>'])),
        "values-huge-attribute.bin": block(document([param("ENV1DECAY", "0." + "1" * 6000)])),
    }
    os.makedirs(here, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
