/*
 * Checks and parses a saved state's XML in two stages. decode turns the bytes into a vector of
 * code points and refuses anything but strict UTF-8 of XML characters. Parser then walks that
 * vector once with a single cursor, pos, and builds an Element tree by recursive descent. Each
 * reading method either consumes what it matched and returns true, or returns false, and any false
 * propagates up to an empty result, so no partial tree is returned. readValue and readReference
 * share the member buffer, which collects one attribute value at a time.
 */
#include "engine/parameters/StateXmlReader.h"

#include <cstring>
#include <unordered_set>

namespace
{
using Text = std::vector<juce::juce_wchar>;

// The ranges of characters XML 1.0 allows: surrogates, 0xfffe, 0xffff and the C0 controls other
// than tab, line feed and carriage return fall outside.
bool isXmlChar (juce::uint32 c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
           || (c >= 0x10000 && c <= 0x10ffff);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, and only
// characters that XML allows anywhere in a document.
bool decode (const char* bytes, size_t length, Text& out)
{
    // Each byte yields at most one character, so length bounds the decoded size.
    out.reserve (length);
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    for (size_t i = 0; i < length;)
    {
        const juce::uint32 lead = p[i];
        // Bytes that follow the lead: 0xc3 gives 1, while a continuation byte (0x80 to 0xbf) or a
        // byte of 0xf8 and above gives 4, which is refused below.
        const size_t extra = lead < 0x80 ? 0 : (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : 4;
        // Refuses a sequence cut off by the end: with two bytes left and extra 2, length - i is 2
        // and the third byte is missing.
        if (extra > 3 || length - i <= extra)
            return false;

        // Keeps the lead's payload bits: 0x1f, 0x0f or 0x07 for 1, 2 or 3 extra bytes. For
        // example, 0xc3 0xa9 gives 0x03, then (0x03 << 6) | 0x29 = 0xe9.
        juce::uint32 c = extra == 0 ? lead : lead & (0x3fu >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3fu);
        }

        // The smallest value each length may encode; a smaller one is an overlong form, such as
        // 0xc0 0x80 for 0. Surrogates and values past 0x10ffff fail isXmlChar.
        constexpr juce::uint32 smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (c < smallest[extra] || ! isXmlChar (c))
            return false;
        out.push_back ((juce::juce_wchar) c);
        i += extra + 1;
    }
    return true;
}

class Parser
{
public:
    explicit Parser (const Text& textToRead) : text (textToRead) {}

    // The text must be exactly an optional declaration and one root element, with blanks around
    // it; any trailing content empties the result.
    std::optional<StateXmlReader::Element> readDocument (int maxDepth)
    {
        if (startsWith ("<?xml") && ! readDeclaration())
            return {};

        skipBlanks();
        StateXmlReader::Element root;
        if (! readElement (root, maxDepth))
            return {};
        skipBlanks();
        if (pos != text.size())
            return {};
        return root;
    }

private:
    // version="1.0", then optionally encoding="UTF-8" and standalone="yes" or "no".
    bool readDeclaration()
    {
        // Skips "<?xml". Each pseudo-attribute after it must follow at least one blank, and next
        // records how far along the fixed order the reading has got.
        pos += 5;
        int next = 0;
        for (;;)
        {
            const bool blank = skipBlanks();
            // Version is required: "<?xml?>" ends with next at 0 and is refused.
            if (take ("?>"))
                return next > 0;

            juce::String name, value;
            if (! blank || ! readName (name) || ! readEquals() || ! readValue (value))
                return false;

            // The order is version, then encoding, then standalone, and the last two are optional.
            // An encoding after standalone finds next at 3 and is refused.
            if (next == 0 && name == "version" && value == "1.0")
                next = 1;
            else if (next == 1 && name == "encoding" && value.equalsIgnoreCase ("UTF-8"))
                next = 2;
            else if (next >= 1 && next <= 2 && name == "standalone" && (value == "yes" || value == "no"))
                next = 3;
            else
                return false;
        }
    }

    bool readElement (StateXmlReader::Element& element, int levelsLeft)
    {
        // levelsLeft counts the levels still allowed. With maxDepth 2, a root may hold children,
        // but a grandchild arrives with 0 and is refused.
        if (levelsLeft <= 0 || ! take ("<") || ! readName (element.name))
            return false;

        // The attribute names seen in this tag. insert returns false on a repeat, which refuses
        // the element.
        std::unordered_set<juce::String> names;
        for (;;)
        {
            const bool blank = skipBlanks();
            if (take ("/>"))
                return true;
            if (take (">"))
                break;

            StateXmlReader::Attribute attribute;
            // The blank test demands whitespace before each attribute, so <a b="1"c="2"> is
            // refused.
            if (! blank || ! readName (attribute.name) || ! readEquals() || ! readValue (attribute.value)
                || ! names.insert (attribute.name).second)
                return false;
            element.attributes.push_back (std::move (attribute));
        }

        // Content may only be child elements with blanks between them; any text fails at
        // readElement's take ("<").
        for (;;)
        {
            skipBlanks();
            // This is checked before a child, since both start with '<'. The end tag must repeat
            // the start name, and blanks are allowed only before its '>'.
            if (take ("</"))
            {
                juce::String endName;
                return readName (endName) && endName == element.name && (skipBlanks(), take (">"));
            }

            StateXmlReader::Element child;
            if (! readElement (child, levelsLeft - 1))
                return false;
            element.children.push_back (std::move (child));
        }
    }

    // The longest run of characters that can belong to a name, which must then be a
    // valid XML name: the same test the framework's writer asserts on.
    bool readName (juce::String& name)
    {
        const auto start = pos;
        // Any code point at or above 0x80 may join the run; isValidXmlName decides whether it may
        // stand in a name.
        while (pos < text.size() && isNameCandidate (text[pos]))
            ++pos;
        name = toString (text.data() + start, text.data() + pos);
        return juce::XmlElement::isValidXmlName (name);
    }

    static bool isNameCandidate (juce::juce_wchar c)
    {
        return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'
               || c == ':';
    }

    bool readEquals()
    {
        skipBlanks();
        if (! take ("="))
            return false;
        skipBlanks();
        return true;
    }

    // Raw tabs and line breaks are refused: XML would turn them into spaces where
    // the framework keeps them, and the writer never leaves them raw.
    bool readValue (juce::String& value)
    {
        if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
            return false;

        const auto quote = text[pos++];
        // buffer is shared with readReference, which appends the character that a reference stands
        // for.
        buffer.clear();
        for (;;)
        {
            if (pos >= text.size())
                return false;
            const auto c = text[pos++];
            if (c == quote)
                break;
            // A raw '<' or any code point below 0x20 fails; a raw '>' is accepted.
            if (c == '<' || c < 0x20 || (c == '&' && ! readReference()))
                return false;
            // The '&' itself is not stored, because readReference has already pushed its
            // replacement.
            if (c != '&')
                buffer.push_back (c);
        }
        value = toString (buffer.data(), buffer.data() + buffer.size());
        return true;
    }

    // After the '&': a named entity, or "#" and up to 7 decimal or "#x" and up to 7
    // hexadecimal digits, then ';', naming a character that XML allows.
    bool readReference()
    {
        // Each entry includes the ';', so take consumes the whole reference.
        static constexpr std::pair<const char*, char> named[] = {
            { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
        };
        for (const auto& [name, character] : named)
        {
            if (take (name))
            {
                buffer.push_back (character);
                return true;
            }
        }

        if (! take ("#"))
            return false;

        // Only a lower-case x selects hexadecimal. In "&#X41;" the 'X' reaches the digit loop, has
        // no digit value and is refused.
        const juce::uint32 base = take ("x") ? 16 : 10;
        juce::uint32 code = 0;
        int digits = 0;
        for (; pos < text.size() && text[pos] != ';'; ++pos)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (text[pos]);
            // Digits at or above the base are refused, so "&#1a;" fails. The cap of 7 digits keeps
            // code at or below 0xfffffff or 9999999, well inside 32 bits.
            if (digit < 0 || (juce::uint32) digit >= base || ++digits > 7)
                return false;
            code = code * base + (juce::uint32) digit;
        }

        // For example, "&#x41;" gives 0x41, 'A'. "&#;" has no digits and fails, and a run with no
        // ';' reaches the end and fails at take.
        if (digits == 0 || ! take (";") || ! isXmlChar (code))
            return false;
        buffer.push_back ((juce::juce_wchar) code);
        return true;
    }

    bool skipBlanks()
    {
        const auto start = pos;
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        // Reports whether any blank was consumed; callers use this to demand a separator.
        return pos > start;
    }

    bool startsWith (const char* ascii) const
    {
        const auto n = std::strlen (ascii);
        // pos never passes text.size(), because each advance follows a bounds check or a match, so
        // this subtraction cannot wrap.
        if (text.size() - pos < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (text[pos + i] != (juce::juce_wchar) ascii[i])
                return false;
        return true;
    }

    bool take (const char* ascii)
    {
        if (! startsWith (ascii))
            return false;
        pos += std::strlen (ascii);
        return true;
    }

    // The framework's conversion reads the first character even of an empty range.
    static juce::String toString (const juce::juce_wchar* start, const juce::juce_wchar* end)
    {
        if (start == end)
            return {};
        return { juce::CharPointer_UTF32 (start), juce::CharPointer_UTF32 (end) };
    }

    // Held by reference: the decoded text must outlive the parser, as it does in read.
    const Text& text;
    size_t pos = 0;
    Text buffer;
};
} // namespace

// A null pointer, or bytes that fail decode, give no element before any parsing starts.
std::optional<StateXmlReader::Element> StateXmlReader::read (const char* text, size_t lengthInBytes, int maxDepth)
{
    Text decoded;
    if (text == nullptr || ! decode (text, lengthInBytes, decoded))
        return {};
    return Parser (decoded).readDocument (maxDepth);
}
