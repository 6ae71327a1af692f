#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Reading and writing the processor state: the parameter tree as XML inside the
// framework's "VC2!" binary block.
class StateBlock
{
public:
    static void write (const juce::ValueTree& state, juce::MemoryBlock& dest);

    // The tree held by a block, or an invalid tree when any check fails: too short,
    // wrong magic, a length of zero or below, text that StateXmlReader refuses (the
    // text ends at the length or at a zero byte), or a root other than rootType
    // (letter case aside). The tree keeps the root's name and, for each id, the first
    // "PARAM" child with that id, with its id and value as text; nothing else.
    static juce::ValueTree read (const void* data, int sizeInBytes, const juce::Identifier& rootType);

    // A stored number as a double. Text is read without the framework's number reader,
    // which overflows on long exponents: leading blanks and "+" are skipped, text with
    // no number reads as 0 and a number out of double's range as infinity.
    static double readNumber (const juce::var& value);

    // The shortest text that readNumber reads back as the same double. The framework
    // writes a double with 16 significant digits, which can read back as another
    // number: the largest double then overflows to infinity.
    static juce::String numberText (double value);

    // The framework's names in a parameter tree.
    static inline const juce::Identifier parameterType { "PARAM" }, idProperty { "id" }, valueProperty { "value" };

    // A saved state is two levels deep; anything far deeper is refused.
    static constexpr int maxNestingDepth = 32;
};
