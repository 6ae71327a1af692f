#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The one reader of a saved state's text. It takes the plain XML that the framework's
// writer gives a parameter tree and refuses everything else, in one pass over the text:
// an optional declaration (version 1.0, UTF-8) at the very start, then one element
// with blanks between tags. Elements have valid XML names, matching end tags and
// attributes of distinct names with quoted values; a value holds the five named
// entities and numeric references to characters XML allows, and no raw control
// characters. No text, comments, CDATA, processing instructions or DOCTYPE. The text
// must be strict UTF-8 of characters XML allows.
class StateXmlReader
{
public:
    struct Attribute
    {
        juce::String name, value;
    };

    struct Element
    {
        juce::String name;
        std::vector<Attribute> attributes; // in the order of the text
        std::vector<Element> children;
    };

    // The root element, or nothing when the text is not of that shape or nests
    // elements deeper than maxDepth levels (the root is level 1).
    static std::optional<Element> read (const char* text, size_t lengthInBytes, int maxDepth);
};
