/*
 * Feeds byte strings to StateXmlReader::read, which returns an Element tree of names, attributes
 * in document order and children, or nothing when the text falls outside the XML subset it
 * accepts. The tests pin that subset: an optional declaration at the very start with version 1.0
 * and at most UTF-8 as encoding, one root element, whitespace only between elements, the five
 * predefined entities, numeric character references and valid UTF-8. Text content, comments,
 * CDATA, processing instructions, doctypes and nesting past maxDepth are refused. The last test
 * checks that what juce::XmlElement writes reads back unchanged.
 */
#include "engine/parameters/StateXmlReader.h"

#include <gtest/gtest.h>

namespace
{
// Pointer and length are passed, so an embedded zero byte reaches the reader; maxDepth defaults to
// the 32 the nesting test uses.
std::optional<StateXmlReader::Element> read (const std::string& text, int maxDepth = 32)
{
    return StateXmlReader::read (text.data(), text.size(), maxDepth);
}

juce::String valueOf (const std::string& quotedValue)
{
    // Wraps the quoted text, quotes included, as attribute v of an empty element; "(refused)"
    // makes a failed read show as a mismatch.
    const auto root = read ("<a v=" + quotedValue + "/>");
    return root ? root->attributes.at (0).value : "(refused)";
}
} // namespace

TEST (StateXmlReader, ReadsTheTreeOfAState)
{
    const auto root = read ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters a=\"1\">"
                            "<PARAM id=\"ENV1ATTACK\" value=\"0.01\"/>\r\n\t<PARAM id='B' value=''></PARAM ></Parameters>\n");
    ASSERT_TRUE (root);
    EXPECT_EQ (root->name, "Parameters");
    ASSERT_EQ (root->attributes.size(), 1u);
    // Whitespace between elements makes no child, so only the two PARAM elements count.
    ASSERT_EQ (root->children.size(), 2u);
    const auto& first = root->children[0];
    EXPECT_EQ (first.name, "PARAM");
    ASSERT_EQ (first.attributes.size(), 2u);
    EXPECT_EQ (first.attributes[0].name, "id");
    EXPECT_EQ (first.attributes[0].value, "ENV1ATTACK");
    EXPECT_EQ (first.attributes[1].value, "0.01");
    EXPECT_EQ (root->children[1].attributes[0].value, "B");
    EXPECT_EQ (root->children[1].attributes[1].value, "");

    EXPECT_TRUE (read ("<?xml version='1.0' standalone='yes'?><a/>"));
    // Names with a colon, and with underscore, hyphen and dot, are accepted.
    EXPECT_TRUE (read ("<\xc3\xa9l\xc3\xa8ve x:y=\"1\" _a-b.c=\"2\"/>"));
}

TEST (StateXmlReader, DecodesEntitiesAndCharacterReferences)
{
    // Each pair is the quoted value as written and its decoded text: hex references with leading
    // zeros, and tab, line feed and carriage return by reference, are decoded, while a literal '>'
    // and the other quote kind stand as they are.
    const std::pair<std::string, juce::String> cases[] = {
        { "\"&amp;&lt;&gt;&quot;&apos;\"", "&<>\"'" },
        { "\"&#65;&#x42;&#x0000043;&#9;&#10;&#13;\"", "ABC\t\n\r" },
        { "\"&#233;\xc3\xa9&#x1F600;\"", juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xf0\x9f\x98\x80") },
        { "'a\"b'", "a\"b" },
        { "\"x > y\"", "x > y" },
    };
    for (const auto& [quoted, expected] : cases)
        EXPECT_EQ (valueOf (quoted), expected) << quoted;
}

TEST (StateXmlReader, RefusesEverythingElse)
{
    // Each entry must yield no tree; raw tab and line break inside a value are refused, so only
    // character references carry them, and a name must start right after '<'.
    const std::string refused[] = {
        "",
        " <?xml version=\"1.0\"?><a/>",   // blank before the declaration
        "<?xml encoding=\"UTF-8\"?><a/>", // no version
        "<?xml version=\"1.1\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
        "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>",
        "<?xml-stylesheet href=\"x\"?><a/>",
        "\xef\xbb\xbf<a/>", // byte-order mark
        "<!DOCTYPE a><a/>",
        "<a>text</a>",
        "<a><!-- note --></a>",
        "<a><![CDATA[x]]></a>",
        "<a><?pi x?></a>",
        "<a/><b/>",
        "<a/>x",
        "<", // ends where a name should start
        "<a",
        "<a></",
        "<a b=\"\"",
        "<a>",
        "<a></b>",
        "<a></a",
        "< a/>",
        "<a / >",
        "<1x/>",
        "<a 1x=\"1\"/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=\"1\" b=\"2\"/>",
        "<a b=1/>",
        "<a b/>",
        "<a b=\"1/>",
        "<a b=\"<\"/>",
        "<a b=\"tab\there\"/>",
        "<a b=\"line\nbreak\"/>",
        "<a b=\"&\"/>",
        "<a b=\"&#x\"/>",
        "<a b=\"&#x\" c=\" 1x=\" d=\">\"></a>",
        "<a b=\"&#;\"/>",
        "<a b=\"&#x;\"/>",
        "<a b=\"&#0;\"/>",
        "<a b=\"&#1;\"/>",
        "<a b=\"&#xD800;\"/>",
        "<a b=\"&#xFFFE;\"/>",
        "<a b=\"&#x110000;\"/>",
        "<a b=\"&#00000065;\"/>", // more digits than a character needs
        "<a b=\"&#X41;\"/>",
        "<a b=\"&#4a;\"/>",
        "<a b=\"&AMP;\"/>",
        "<a b=\"&nbsp;\"/>",
        "<a b=\"&amp\"/>",
        "<a b=\"\xc0\xaf\"/>",         // overlong
        "<a b=\"\xed\xa0\x80\"/>",     // surrogate
        "<a b=\"\xf4\x90\x80\x80\"/>", // past U+10FFFF
        "<a b=\"\xc3\"/>",             // cut short
        "<a b=\"\xef\xbf\xbe\"/>",     // U+FFFE
        "<a b=\"\x01\"/>",
        std::string ("<a/>\0", 5),
    };
    for (const auto& text : refused)
        EXPECT_FALSE (read (text)) << text;
}

TEST (StateXmlReader, RefusesNestingPastTheLimit)
{
    const auto nested = [] (int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<a>";
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text;
    };
    // Nesting of exactly maxDepth is allowed; one level more is refused, as is a far deeper input.
    EXPECT_TRUE (read (nested (32), 32));
    EXPECT_FALSE (read (nested (33), 32));
    EXPECT_FALSE (read (nested (200000), 32));
}

// Whatever our reader hands on, the framework's writer writes in a form it reads back.
TEST (StateXmlReader, ReadsBackWhatTheFrameworksWriterWrites)
{
    juce::String every;
    // Code points from 1 to 0x7FF, leaving out the control characters other than tab, line feed
    // and carriage return, which the reader refuses even as references.
    for (juce::juce_wchar c = 1; c < 0x800; ++c)
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            every += juce::String::charToString (c);
    every += juce::String::fromUTF8 ("\xef\xbf\xbd\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf");

    juce::XmlElement xml (juce::String::fromUTF8 ("\xc3\xa9l\xc3\xa8ve"));
    xml.setAttribute ("id", every);
    xml.createNewChildElement ("PARAM")->setAttribute ("value", "1e+39");
    // Single line, so no indentation or line breaks sit between the elements.
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine()).toStdString();

    const auto root = read (text);
    ASSERT_TRUE (root) << text;
    EXPECT_EQ (root->name, xml.getTagName());
    // The value must come back unchanged after the writer's escaping and the reader's decoding.
    EXPECT_EQ (root->attributes.at (0).value, every);
    EXPECT_EQ (root->children.at (0).attributes.at (0).value, "1e+39");
}
