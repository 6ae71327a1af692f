#include "engine/parameters/StateBlock.h"
#include "engine/parameters/StateXmlReader.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace
{
constexpr juce::uint32 magic = 0x21324356; // "VC2!"

const StateXmlReader::Attribute* findAttribute (const StateXmlReader::Element& element, const juce::Identifier& name)
{
    for (const auto& attribute : element.attributes)
        if (attribute.name == name.toString())
            return &attribute;
    return nullptr;
}

// Only what the parameters read is kept: anything else in a state has no effect,
// and kept it would go into every later save. Of PARAM children with the same id the
// first counts (the framework alone would bind the last but save both).
juce::ValueTree parameterTree (const StateXmlReader::Element& root)
{
    juce::ValueTree tree { juce::Identifier (root.name) };
    std::unordered_set<juce::String> ids;
    for (const auto& child : root.children)
    {
        if (child.name != StateBlock::parameterType.toString())
            continue;
        const auto* id = findAttribute (child, StateBlock::idProperty);
        if (id == nullptr || ! ids.insert (id->value).second)
            continue;

        juce::ValueTree parameter { StateBlock::parameterType, { { StateBlock::idProperty, id->value } } };
        if (const auto* value = findAttribute (child, StateBlock::valueProperty))
            parameter.setProperty (StateBlock::valueProperty, value->value, nullptr);
        tree.appendChild (parameter, nullptr);
    }
    return tree;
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

    // The text is zero-terminated; a length past the block's end is cut to it.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto root = StateXmlReader::read (text, strnlen (text, (size_t) juce::jmin (sizeInBytes - 8, textLength)), maxNestingDepth);
    if (! root || ! root->name.equalsIgnoreCase (rootType.toString()))
        return {};

    return parameterTree (*root);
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

juce::String StateBlock::numberText (double value)
{
    char text[32]; // the longest is 24: "-2.2250738585072014e-308"
    const auto [end, error] = std::to_chars (std::begin (text), std::end (text), value);
    jassert (error == std::errc());
    return juce::String (text, (size_t) (end - text));
}
