#!/usr/bin/env python3
"""Writes the seed corpus of malformed and odd state blocks into fuzz/corpus/state,
and texts of states for the reader's own fuzzer into fuzz/corpus/statexml.

The stress suite loads every block: "refused-*" must leave every parameter as it was,
"valid-*" must be taken, and all of them must leave every parameter legal.
Usage: make_state_corpus.py default-state.bin   (a block saved by a fresh processor)
"""
import os
import re
import struct
import sys

corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


extreme_numbers = [
    "1.7976931348623157e308", "-1.7976931348623157e308", "2.2250738585072014e-308", "-2.2250738585072014e-308",
    "2.225073858507201e-308", "4.9406564584124654e-324", "-5e-324", "1e-310", "-0", "0", "0.30000000000000004",
    "1.0000000000000002", "9007199254740993", "3.4028236e38", "1.401298464324817e-45",
    "123456789012345678901234567890123456789.123456789", "0." + "0" * 40 + "12345678901234567890123456789",
    "1" * 308, "9" * 400,
]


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
        # Numbers at the ends of double's range and past its precision, on parameters
        # and on ids the program does not know: each must save as it reads back.
        "values-extreme-numbers.bin": block(document(
            param(p, v) for p, v in zip(params[:len(extreme_numbers)] + ["NOSUCH%d" % i for i in range(len(extreme_numbers))],
                                        extreme_numbers * 2))),
        "values-huge-attribute.bin": block(document([param("ENV1DECAY", "0." + "1" * 6000)])),
        # A reader that skips the quote after an unfinished "&#x" reads markup in
        # attribute text: an attribute named "1x", or one level deeper per unit.
        "refused-skipped-quote-name.bin": block(document(
            ['<PARAM id="ENV1ATTACK" value="1.5" b="&#x" c=" 1x=" d=">"></PARAM>'])),
        "refused-skipped-quote-nesting.bin": block(document(['<a b="&#x" c=">"/>'] * 200)),
        "valid-escapes-and-stray-content.bin": block(document(
            ['<PARAM id="ENV1ATTACK" value="1.5" x="&lt;&amp;&#233;&#x1F600;" y=\'"\'/>',
             '<junk z="1"><PARAM id="OSC1GAIN" value="-6"/></junk>', "\r\n\t",
             '<PARAM value="0.25" id="ENV1SUSTAIN"></PARAM >'])),
    }
    write(os.path.join(corpus, "state"), files)

    texts = {
        "default.xml": text.encode("utf-8"),
        "no-declaration.xml": body.strip().encode("utf-8"),
        "declaration-variants.xml": b"<?xml version='1.0' standalone=\"no\"?>\n<Parameters>\n  <PARAM id='A' value='1'/>\n</Parameters>\n",
        "references.xml": '<a n="&amp;&lt;&gt;&quot;&apos;&#9;&#10;&#13;&#x41;&#233;&#x10FFFF;\u00e9\U0001F600"/>'.encode("utf-8"),
        "names.xml": '<\u00e9l\u00e8ve x:y="1" _a-b.c="2"><b\u00b7c/></\u00e9l\u00e8ve>'.encode("utf-8"),
        "nested.xml": ("<a>" * 32 + "</a>" * 32).encode("utf-8"),
        "skipped-quote.xml": b'<a b="&#x" c=" 1x=" d=">"></a>',
    }
    write(os.path.join(corpus, "statexml"), texts)


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
