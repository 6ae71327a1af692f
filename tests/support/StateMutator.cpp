/*
 * Damages saved state blocks for the fuzzing tests, applying one to four randomly chosen damages
 * to a copy and returning it. Some damages work on raw bytes (bits, overwrites, cuts, duplicated
 * or deleted spans, the four bytes at offset 4); others treat the block as text, inserting
 * elements before a '<' or rewriting the text of a value attribute. The generated elements and
 * values come from makeElement, makeValueText and makeParameterId. All choices come from the one
 * seeded generator, so the same seed and input give the same damaged block.
 */
#include "tests/support/StateMutator.h"

#include <string>

namespace
{
// Texts that number parsing tends to treat unevenly: non-numbers, float and integer overflow,
// malformed numbers, empty and blank text, non-ASCII and entity text, and doubles at the limits of
// their range and precision.
const char* const specialValues[] = { "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e39", "-1e39", "1e309", "-1e309", "3.4028236e38",
                                      "1e-45", "-0", "", " ", "abc", "0x7fffffff", "99999999999999999999", "-2147483649", "0.5.5", "1,5",
                                      "\xc3\xa9", "&amp;",
                                      // The ends of double's range, subnormals, and more digits than a double holds.
                                      "1.7976931348623157e308", "-1.7976931348623157e308", "2.2250738585072014e-308",
                                      "2.225073858507201e-308", "4.9406564584124654e-324", "-5e-324", "1e-310", "0.30000000000000004",
                                      "1.0000000000000002", "9007199254740993", "123456789012345678901234567890123456789.123456789",
                                      "0.000000000000000000000000000000000000000012345678901234567890123456789" };

// Parameter ids used exactly, or lowercased by makeParameterId so that a case mismatch is tried as
// well.
const char* const knownIds[] = { "ENV1ATTACK", "ENV4RELEASE", "OSC1TYPE",     "OSC2DETUNE",    "OSC3UNISONVOICES", "OSC4GAIN",
                                 "LFO1WAVE",   "LFO2FREQ",    "LFO3POLARITY", "FILTER1CUTOFF", "FILTER2DRIVE",     "MPEON" };
} // namespace

juce::MemoryBlock StateMutator::mutate (const juce::MemoryBlock& block)
{
    auto copy = block;
    // below (4) is 0 to 3, so the loop runs one to four times, each time on the already damaged
    // copy.
    for (int count = 1 + below (4); --count >= 0;)
    {
        switch (below (7))
        {
            case 0: flipBits (copy); break;
            case 1: overwriteBytes (copy); break;
            case 2: truncate (copy); break;
            case 3: setLengthField (copy); break;
            case 4: insertElement (copy); break;
            case 5: replaceValue (copy); break;
            default: duplicateOrDelete (copy); break;
        }
    }
    return copy;
}

void StateMutator::flipBits (juce::MemoryBlock& b)
{
    if (b.isEmpty())
        return;
    // One to eight flips, each of a single random bit in a random byte; the same bit may flip
    // back.
    for (int n = 1 + below (8); --n >= 0;)
        b[positionIn (b)] ^= (char) (1 << below (8));
}

void StateMutator::overwriteBytes (juce::MemoryBlock& b)
{
    if (b.isEmpty())
        return;
    const auto start = positionIn (b);
    // One to sixteen bytes, cut short at the block's end.
    const auto length = juce::jmin ((size_t) 1 + (size_t) below (16), b.getSize() - start);
    for (size_t i = 0; i < length; ++i)
        b[start + i] = (char) below (256);
}

// positionIn is below the size, so at least the last byte always goes; an empty block stays empty.
void StateMutator::truncate (juce::MemoryBlock& b) { b.setSize (positionIn (b)); }

void StateMutator::setLengthField (juce::MemoryBlock& b)
{
    if (b.getSize() < 8)
        return;
    // The block's size less nine, the value the lengths below are placed around.
    const auto present = (juce::uint32) b.getSize() - 9;
    const juce::uint32 lengths[] = { 0,           1,           present - 1,
                                     present + 1, present * 2, 0x7fffffff,
                                     0x80000000,  0xffffffff,  (juce::uint32) below (1 << 30) };
    // Lengths near the present one, zero, the uint32 extremes or a random value, written
    // little-endian over bytes 4 to 7.
    const auto length = juce::ByteOrder::swapIfBigEndian (lengths[below ((int) std::size (lengths))]);
    b.copyFrom (&length, 4, 4);
}

void StateMutator::insertElement (juce::MemoryBlock& b)
{
    // Inserted just before a '<', so the result is usually still well-formed XML.
    const std::string bytes (b.begin(), b.getSize());
    // The search starts at offset 10 or later, so the opening bytes are never split; with no '<'
    // after that the element is appended.
    auto where = bytes.find ('<', (size_t) juce::jmax (10, below ((int) bytes.size())));
    if (where == std::string::npos)
        where = bytes.size();
    const auto element = makeElement().toStdString();
    b.insert (element.data(), element.size(), where);
}

void StateMutator::replaceValue (juce::MemoryBlock& b)
{
    const std::string bytes (b.begin(), b.getSize());
    const std::string attribute ("value=\"");
    // Only the first value attribute at or after a random position is rewritten; a block with none
    // there is left as it is.
    const auto start = bytes.find (attribute, positionIn (b));
    if (start == std::string::npos)
        return;
    const auto first = start + attribute.size();
    const auto end = bytes.find ('"', first);
    if (end == std::string::npos)
        return;
    const auto replacement = makeValueText().toStdString();
    b.removeSection (first, end - first);
    b.insert (replacement.data(), replacement.size(), first);
}

void StateMutator::duplicateOrDelete (juce::MemoryBlock& b)
{
    if (b.isEmpty())
        return;
    const auto start = positionIn (b);
    const auto length = juce::jmin ((size_t) 1 + (size_t) below (512), b.getSize() - start);
    if (below (2) == 0)
    {
        // The span is copied out first because inserting into b may move its storage, which the
        // pointer into b would still point at.
        juce::MemoryBlock copied (b.begin() + start, length);
        b.insert (copied.getData(), copied.getSize(), start);
    }
    else
    {
        b.removeSection (start, length);
    }
}

juce::String StateMutator::makeElement()
{
    switch (below (5))
    {
        case 0: // deep, sometimes far deeper than any parser stack allows
        {
            // Half the time 1 to 40 levels, otherwise 1000 to 20999.
            const auto depth = below (2) == 0 ? 1 + below (40) : 1000 + below (20000);
            return juce::String::repeatedString ("<PARAM>", depth) + juce::String::repeatedString ("</PARAM>", depth);
        }
        case 1: // huge: thousands of children
        {
            // A stream grows its buffer geometrically; a juce::String reallocates on every
            // append, which made this quadratic (minutes under the address sanitizer).
            juce::MemoryOutputStream many;
            // 200 to 2199 children, each with its own id and value.
            for (int n = 200 + below (2000); --n >= 0;)
                many << "<PARAM id=\"" << makeParameterId() << "\" value=\"" << makeValueText() << "\"/>";
            return many.toUTF8();
        }
        case 2: // a huge attribute
            return "<PARAM id=\"" + makeParameterId() + "\" value=\"" + juce::String::repeatedString ("9", 1000 + below (50000)) + "\"/>";
        case 3: // a parameter element with children and extra attributes
            return "<PARAM id=\"" + makeParameterId() + "\" value=\"" + makeValueText() + "\" x=\"1\"><PARAM id=\"" + makeParameterId()
                   + "\" value=\"" + makeValueText() + "\"/></PARAM>";
        default: return "<PARAM id=\"" + makeParameterId() + "\" value=\"" + makeValueText() + "\"/>";
    }
}

juce::String StateMutator::makeValueText()
{
    // One time in three a random number between -1e6 and 1e6 as text, otherwise one of the special
    // texts, read as UTF-8.
    if (below (3) == 0)
        return juce::String (std::uniform_real_distribution<double> (-1.0e6, 1.0e6) (random));
    return juce::String::fromUTF8 (specialValues[below ((int) std::size (specialValues))]);
}

juce::String StateMutator::makeParameterId()
{
    // One time in four an unknown id, one in four a known id lowercased, half the time a known id
    // exactly.
    switch (below (4))
    {
        case 0: return "NOSUCH" + juce::String (below (1000));
        case 1: return juce::String (knownIds[below ((int) std::size (knownIds))]).toLowerCase();
        default: return knownIds[below ((int) std::size (knownIds))];
    }
}
