#include "engine/StateBlock.h"

#include <charconv>
#include <cstring>
#include <limits>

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

bool isNameByte (char c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.' || (c & 0x80) != 0;
}

// The framework's parser takes tag and attribute names that start with a digit, '-'
// or '.', then asserts that they are no XML names. Such text was never a saved state.
bool namesAreValid (const char* text, size_t length)
{
    bool inTag = false;
    char quote = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            quote = (c == quote) ? 0 : quote;
        }
        else if (! inTag)
        {
            inTag = c == '<' && i + 1 < length && text[i + 1] != '/' && text[i + 1] != '?' && text[i + 1] != '!';
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            inTag = false;
        }
        else if (isNameByte (c))
        {
            auto end = i;
            while (end < length && isNameByte (text[end]))
                ++end;
            if (! juce::XmlElement::isValidXmlName (juce::String::fromUTF8 (text + i, (int) (end - i))))
                return false;
            i = end - 1;
        }
    }
    return true;
}

// What a value tree cannot hold is dropped before the conversion, which would assert on
// text content and keep the first of repeated attributes where a later save writes
// the last: text elements go, and of repeated attributes the first stays.
void tidy (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    juce::StringArray names, values;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! names.contains (element.getAttributeName (i)))
        {
            names.add (element.getAttributeName (i));
            values.add (element.getAttributeValue (i));
        }

    if (names.size() != element.getNumAttributes())
    {
        element.removeAllAttributes();
        for (int i = 0; i < names.size(); ++i)
            element.setAttribute (names[i], values[i]);
    }

    for (auto* child : element.getChildIterator())
        tidy (*child);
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
    // The framework reads the text up to its first zero byte.
    const auto available = strnlen (text, (size_t) juce::jmin (sizeInBytes - 8, textLength));
    // Malformed UTF-8 is refused before the framework decodes it: its decoder asserts
    // on it and can read past the end of a truncated sequence.
    if (! juce::CharPointer_UTF8::isValidString (text, (int) available) || nestingDepth (text, available) > maxNestingDepth
        || ! namesAreValid (text, available))
        return {};

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootType.toString()))
        return {};

    tidy (*xml);
    return juce::ValueTree::fromXml (*xml);
}

double StateBlock::readNumber (const juce::var& value)
{
    if (! value.isString())
        return (double) value;

    const auto text = value.toString().trimStart().toStdString();
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;

    double number = 0.0;
    const auto [end, error] = std::from_chars (first, last, number);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return end == first ? 0.0 : number;
}
