#include "engine/StateBlock.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace
{
constexpr juce::uint32 magic = 0x21324356; // "VC2!"

// The framework's XML parser trusts its input: it recurses once per level, asserts on
// names it has accepted, and can loop for ever on some malformed text. So the text is
// held to the shape a saved state has before it is parsed: an optional declaration,
// then one element tree of tags with quoted attributes and blanks between them, no
// text, comments, CDATA or further declarations, at most maxDepth levels deep.
class PlainXmlShape
{
public:
    PlainXmlShape (const char* textToCheck, size_t textLength) : text (textToCheck), length (textLength) {}

    bool check (int maxDepth)
    {
        skipBlanks();
        if (startsWith ("<?"))
        {
            pos += 2;
            while (pos < length && ! startsWith ("?>"))
                if (text[pos++] == '<')
                    return false;
            if (pos >= length)
                return false;
            pos += 2;
        }

        int depth = 0;
        bool rootDone = false;
        while (skipBlanks(), pos < length)
        {
            if (rootDone || text[pos] != '<')
                return false;

            ++pos;
            if (pos < length && text[pos] == '/')
            {
                ++pos;
                if (! readName() || (skipBlanks(), ! take ('>')) || --depth < 0)
                    return false;
            }
            else
            {
                bool selfClosing = false;
                if (! readStartTag (selfClosing))
                    return false;
                if (! selfClosing && ++depth > maxDepth)
                    return false;
            }
            rootDone = depth == 0;
        }
        return rootDone;
    }

private:
    bool readStartTag (bool& selfClosing)
    {
        if (! readName())
            return false;

        for (;;)
        {
            const bool blank = skipBlanks();
            if (take ('>'))
                return true;
            if (startsWith ("/>"))
            {
                pos += 2;
                selfClosing = true;
                return true;
            }
            if (! blank || ! readName() || (skipBlanks(), ! take ('=')) || (skipBlanks(), ! readQuoted()))
                return false;
        }
    }

    bool readQuoted()
    {
        if (pos >= length || (text[pos] != '"' && text[pos] != '\''))
            return false;
        const char quote = text[pos++];
        for (; pos < length; ++pos)
        {
            if (text[pos] == quote)
                return ++pos, true;
            if (text[pos] == '<')
                return false;
        }
        return false;
    }

    bool readName()
    {
        const auto start = pos;
        while (pos < length && isNameByte (text[pos]))
            ++pos;
        return pos > start && juce::XmlElement::isValidXmlName (juce::String::fromUTF8 (text + start, (int) (pos - start)));
    }

    static bool isNameByte (char c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.' || (c & 0x80) != 0;
    }

    bool skipBlanks()
    {
        const auto start = pos;
        while (pos < length && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        return pos > start;
    }

    bool startsWith (const char* prefix) const
    {
        const auto n = std::strlen (prefix);
        return pos + n <= length && std::memcmp (text + pos, prefix, n) == 0;
    }

    bool take (char c) { return pos < length && text[pos] == c ? (++pos, true) : false; }

    const char* text;
    size_t length;
    size_t pos = 0;
};

// Of repeated attributes the first stays: the conversion would keep the first where a
// later save writes the last.
void tidy (juce::XmlElement& element)
{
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
    if (! juce::CharPointer_UTF8::isValidString (text, (int) available) || ! PlainXmlShape (text, available).check (maxNestingDepth))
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
