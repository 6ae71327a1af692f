#include "engine/StateBlock.h"

namespace
{
constexpr juce::uint32 magic = 0x21324356; // "VC2!"

// Element nesting, counted without parsing: quoted attribute values are skipped and
// self-closing tags add no level. Comments can only make it overestimate.
int nestingDepth (const char* text, size_t length)
{
    int depth = 0, deepest = 0;
    size_t i = 0;
    while (i < length)
    {
        if (text[i++] != '<' || i >= length)
            continue;

        const char first = text[i];
        if (first == '/')
        {
            --depth;
            continue;
        }

        char quote = 0, previous = 0;
        for (; i < length; ++i)
        {
            const char c = text[i];
            if (quote != 0)
                quote = (c == quote) ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
            previous = c;
        }

        if (first != '?' && first != '!' && previous != '/')
            deepest = juce::jmax (deepest, ++depth);
    }
    return deepest;
}
} // namespace

void StateBlock::write (const juce::ValueTree& state, juce::MemoryBlock& dest)
{
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, dest);
}

juce::ValueTree StateBlock::read (const void* data, int sizeInBytes, const juce::Identifier& rootType)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, textLength);
    if (nestingDepth (text, available) > maxNestingDepth)
        return {};

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootType.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}
