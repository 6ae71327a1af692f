// Our reader of state text against the framework's XML parser: where both take the
// same bytes they build the same tree, and the tree written by the framework's writer,
// as a save writes it, reads back as the same tree.
#include "engine/parameters/StateBlock.h"
#include "engine/parameters/StateXmlReader.h"
#include "fuzz/FuzzSupport.h"

#include <juce_events/juce_events.h>

namespace
{
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
};

bool sameTree (const StateXmlReader::Element& ours, const juce::XmlElement& theirs)
{
    if (theirs.isTextElement() || ours.name != theirs.getTagName() || (int) ours.attributes.size() != theirs.getNumAttributes()
        || (int) ours.children.size() != theirs.getNumChildElements())
        return false;

    for (int i = 0; i < theirs.getNumAttributes(); ++i)
        if (ours.attributes[(size_t) i].name != theirs.getAttributeName (i)
            || ours.attributes[(size_t) i].value != theirs.getAttributeValue (i))
            return false;

    size_t i = 0;
    for (const auto* child : theirs.getChildIterator())
        if (! sameTree (ours.children[i++], *child))
            return false;
    return true;
}

std::unique_ptr<juce::XmlElement> toXml (const StateXmlReader::Element& element)
{
    auto xml = std::make_unique<juce::XmlElement> (element.name);
    for (const auto& attribute : element.attributes)
        xml->setAttribute (attribute.name, attribute.value);
    for (auto child = element.children.rbegin(); child != element.children.rend(); ++child)
        xml->prependChildElement (toXml (*child).release());
    return xml;
}

void test (Harness&, const uint8_t* data, int size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto ours = StateXmlReader::read (text, (size_t) size, StateBlock::maxNestingDepth);
    if (! ours)
        return;

    // Only text that ours took goes to the framework's parser: on other text it may
    // recurse without limit or assert, which is why states never reach it.
    if (const auto theirs = juce::parseXML (juce::String::fromUTF8 (text, size)))
        if (! sameTree (*ours, *theirs))
            FuzzSupport::fail ("the framework's parser builds another tree from text our reader takes");

    const auto xml = toXml (*ours);
    const auto written = xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    const auto again = StateXmlReader::read (written.data(), written.size(), StateBlock::maxNestingDepth);
    if (! again)
        FuzzSupport::fail (("our reader refuses what the framework's writer wrote:\n" + written).c_str());
    if (! sameTree (*again, *xml))
        FuzzSupport::fail (("our reader reads another tree from what the framework's writer wrote:\n" + written).c_str());
}
} // namespace

TAVREL_FUZZ_TARGET (Harness, test)
