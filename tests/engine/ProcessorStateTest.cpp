/*
 * Tests the processor's saved state, a block made of four marker bytes, a little-endian 32-bit
 * text length, UTF-8 XML text and a closing zero byte. The fixture saves, loads and compares every
 * parameter's normalised value, so a load that refuses its block must leave every value as it was.
 * Hand-built blocks from blockWithText cover malformed, partial, non-finite, odd, huge and
 * unknown-id content. Several tests also check that a save made after a load gives back the same
 * bytes when a fresh processor loads and saves it.
 */
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/parameters/StateBlock.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{
struct ProcessorState : public ::testing::Test
{
    // Declared before the processor, so it is constructed first and destroyed last.
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;

    // Normalised values in the processor's parameter order, so comparing two vectors compares each
    // parameter.
    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : processor.getParameters())
            v.push_back (p->getValue());
        return v;
    }

    // Moves every value away from where it stands: 0.0 becomes 0.87 and 1.0 becomes 0.13. Every
    // value then differs from before, so a load that restores values can be told from one that
    // changes nothing.
    void changeEveryParameter()
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.13f : 0.87f);
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // The block size is passed as an int.
    void load (const juce::MemoryBlock& block) { processor.setStateInformation (block.getData(), (int) block.getSize()); }

    // What a fresh processor saves once it has loaded the block.
    static juce::MemoryBlock savedByAFreshProcessor (const juce::MemoryBlock& block)
    {
        // A separate processor, so nothing left in the fixture's processor can make two saves look
        // alike.
        TavrelSynthAudioProcessor other;
        other.setStateInformation (block.getData(), (int) block.getSize());
        juce::MemoryBlock saved;
        other.getStateInformation (saved);
        return saved;
    }

    static juce::String textOf (const juce::MemoryBlock& block)
    {
        // Skips the 8 header bytes and reads up to the first zero byte, which ends every saved
        // block.
        return juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8));
    }

    // With declaredLength at -1 the header holds the real byte length. Any other value is written
    // as given, so a test can make the header disagree with the text.
    static juce::MemoryBlock blockWithText (const juce::String& text, juce::int64 declaredLength = -1)
    {
        juce::MemoryBlock block;
        const auto utf8 = text.toStdString();
        block.append ("VC2!", 4);
        // Written little-endian on any host. Cast to uint32, 0x80000010 keeps its top bit set,
        // which reads as negative as a signed 32-bit number.
        const auto length =
            juce::ByteOrder::swapIfBigEndian ((juce::uint32) (declaredLength >= 0 ? declaredLength : (juce::int64) utf8.size()));
        block.append (&length, 4);
        block.append (utf8.data(), utf8.size());
        // The closing zero byte, which the length does not count.
        block.append ("", 1);
        return block;
    }
};
} // namespace

TEST_F (ProcessorState, BlockLayoutHoldsEveryParameterOnOneLine)
{
    const auto block = save();
    const auto* bytes = static_cast<const char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length counts only the text: the whole size minus 4 marker bytes, 4 length bytes and the
    // closing zero, hence 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"));
    EXPECT_FALSE (text.containsChar ('\n'));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // One PARAM child per parameter; the first is ENV1ATTACK.
    EXPECT_EQ (xml->getNumChildElements(), 81);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "ENV1ATTACK");
    // The two oscillators differ in their saved bypass value: 1 for OSC1BYPASS, 0 for OSC2BYPASS.
    EXPECT_EQ (xml->getChildByAttribute ("id", "OSC1BYPASS")->getDoubleAttribute ("value"), 1.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "OSC2BYPASS")->getDoubleAttribute ("value"), 0.0);
}

TEST_F (ProcessorState, RoundTripRestoresDefaults)
{
    const auto defaults = values();
    const auto block = save();
    changeEveryParameter();
    // Guards the test: had changeEveryParameter moved nothing, the restore would prove nothing.
    ASSERT_NE (values(), defaults);
    load (block);
    EXPECT_EQ (values(), defaults);
}

TEST_F (ProcessorState, MalformedBlocksChangeNothing)
{
    const auto good = save();
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters><PARAM id=\"ENV1ATTACK\" value=\"1.5\"/></Parameters>";

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "eight bytes", juce::MemoryBlock (good.getData(), 8) });
    auto badMagic = good;
    // Spoils only the fourth marker byte.
    static_cast<char*> (badMagic.getData())[3] = '?';
    cases.push_back ({ "bad magic", badMagic });
    cases.push_back ({ "zero length", blockWithText (xml, 0) });
    // Fits in 32 bits with the top bit set.
    cases.push_back ({ "negative length", blockWithText (xml, 0x80000010LL) });
    cases.push_back ({ "not xml", blockWithText ("this is not xml at all") });
    cases.push_back ({ "other root", blockWithText ("<Settings><PARAM id=\"ENV1ATTACK\" value=\"1.5\"/></Settings>") });
    // The header claims the full text's length while only its first 60 characters follow.
    cases.push_back ({ "cut short", blockWithText (xml.substring (0, 60), xml.length()) });

    // Text on which the framework's parser once looped for ever.
    cases.push_back (
        { "declaration inside a tag", blockWithText ("<?xRAM id=\"ENV1A.0\" encoding=\"UTF-8\"?> <Parameters><PARAM id=\"OSC1GAIN\" "
                                                     "value=\"-6.0\"/<?xml version=\"1.0\" encoding=\"UTF-8\"?>>") });
    cases.push_back ({ "text content", blockWithText ("<Parameters>loose text<PARAM id=\"ENV1ATTACK\" value=\"1.5\"/></Parameters>") });
    cases.push_back ({ "comment", blockWithText ("<Parameters><!-- x --><PARAM id=\"ENV1ATTACK\" value=\"1.5\"/></Parameters>") });
    cases.push_back ({ "two roots", blockWithText ("<Parameters/><Parameters><PARAM id=\"ENV1ATTACK\" value=\"1.5\"/></Parameters>") });

    // 100000 opening tags that are never closed.
    const auto deep = juce::String::repeatedString ("<a>", 100000);
    cases.push_back ({ "deeply nested", blockWithText ("<Parameters>" + deep + "</Parameters>") });

    for (auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        // Every case starts from freshly changed values, so any value a load touched shows up in
        // the comparison.
        changeEveryParameter();
        const auto before = values();
        load (block);
        EXPECT_EQ (values(), before);
    }
}

TEST_F (ProcessorState, PartialAndOddBlocks)
{
    auto* decay = processor.apvts.getParameter ("ENV1DECAY");
    const auto raw = [&] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };

    changeEveryParameter();
    const float decayBefore = decay->getValue();

    // Lower-case root, one stored value, one PARAM without value, one unknown id; length past the end.
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <parameters><PARAM id=\"ENV1ATTACK\" value=\"1.5\"/>"
                             "<PARAM id=\"FILTER1CUTOFF\"/><PARAM id=\"NOSUCHPARAM\" value=\"3\"/></parameters>";
    // The header claims 500 bytes more than the text holds.
    load (blockWithText (xml, xml.length() + 500));

    EXPECT_FLOAT_EQ (raw ("ENV1ATTACK"), 1.5f);
    // A PARAM without a value still sets its parameter, to 500. ENV1DECAY, absent from the text,
    // keeps its changed value.
    EXPECT_FLOAT_EQ (raw ("FILTER1CUTOFF"), 500.0f);
    EXPECT_FLOAT_EQ (decay->getValue(), decayBefore);
    // The state's root takes the lower-case name read from the text.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "parameters");
}

TEST_F (ProcessorState, NonFiniteValuesAreIgnored)
{
    changeEveryParameter();
    const auto before = values();
    const juce::String xml = "<Parameters><PARAM id=\"ENV1ATTACK\" value=\"nan\"/><PARAM id=\"FILTER1CUTOFF\" value=\"inf\"/>"
                             "<PARAM id=\"OSC1SEMI\" value=\"-inf\"/><PARAM id=\"GHOST\" value=\"nan\"/></Parameters>";
    load (blockWithText (xml));
    // Each of nan, inf and -inf is refused, and GHOST, an unknown id, changes nothing either.
    EXPECT_EQ (values(), before);
    for (auto* p : processor.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue()));

    // The next save writes the kept values, not the damaged ones.
    const auto saved = save();
    const auto text = textOf (saved);
    // Catches "nan" and both "inf" and "-inf", since each ends in inf followed by a quote.
    EXPECT_FALSE (text.contains ("\"nan\"") || text.contains ("inf\""));
}

TEST_F (ProcessorState, StoredValuesAreReadAsPlainNumbers)
{
    changeEveryParameter();
    const auto raw = [&] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
    const float semiBefore = raw ("OSC1SEMI");

    // A long exponent overflows the framework's own number reader; ours reads it as out of range.
    const juce::String xml = "<Parameters><PARAM id=\"ENV1ATTACK\" value=\" +1.5\"/><PARAM id=\"ENV1DECAY\" value=\"0.5ms\"/>"
                             "<PARAM id=\"FILTER1CUTOFF\" value=\"no number\"/>"
                             "<PARAM id=\"OSC1SEMI\" value=\"1e99999999999999999999\"/></Parameters>";
    load (blockWithText (xml));

    EXPECT_FLOAT_EQ (raw ("ENV1ATTACK"), 1.5f);
    // "0.5ms" reads as its leading number.
    EXPECT_FLOAT_EQ (raw ("ENV1DECAY"), 0.5f);
    EXPECT_FLOAT_EQ (raw ("FILTER1CUTOFF"), 20.0f) << "text without a number reads as 0, limited to the range";
    // The overflowing exponent leaves OSC1SEMI where it was.
    EXPECT_FLOAT_EQ (raw ("OSC1SEMI"), semiBefore);
}

// Text that a reader which mistakes an unfinished character reference "&#x" for a
// complete one reads as markup where it is attribute text, and the other way round.
TEST_F (ProcessorState, TextReadOtherwiseAfterABadReferenceIsRefused)
{
    // Each unit nests one level deeper for such a reader: about 38000 levels.
    const auto units = juce::String::repeatedString ("<a b=\"&#x\" c=\">\"/>", 650 * 1024 / 18);
    // For such a reader the PARAM carries an attribute named "1x", which no later save could hold.
    const juce::String strayName = "<Parameters><PARAM id=\"ENV1ATTACK\" value=\"1.5\" b=\"&#x\" c=\" 1x=\" d=\">\"></PARAM></Parameters>";

    // Both texts must leave every value unchanged: the deeply nested units and the PARAM that
    // would gain a stray attribute.
    for (const auto& text : { "<Parameters>" + units + "</Parameters>", strayName })
    {
        changeEveryParameter();
        const auto before = values();
        load (blockWithText (text));
        EXPECT_EQ (values(), before);
    }
}

// Whatever a loaded state held, the next save loads again with the same values.
TEST_F (ProcessorState, StrayContentNeverSpoilsLaterSaves)
{
    const juce::String prefix = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>";
    const juce::String states[] = {
        "<Parameters><PARAM id=\"ENV1ATTACK\" value=\"1.5\" b=\"&#x\" c=\" 1x=\" d=\">\"></PARAM></Parameters>",
        prefix + "<PARAM id=\"ENV1ATTACK\" value=\"1.5\" x=\"&lt;&amp;&#233;&#x1F600;\" y='\"'/><junk z=\"1\"/></Parameters>",
        prefix
            + "<PARAM id=\"ENV1ATTACK\" value=\"1.5\"><PARAM id=\"OSC1GAIN\" value=\"-6\"/></PARAM>"
              "<PARAM id=\"NOSUCH&#10;ID\" value=\"3\" w=\"1\"/><PARAM id=\"ENV1ATTACK\" value=\"0.2\"/></Parameters>",
    };

    for (const auto& text : states)
    {
        SCOPED_TRACE (text.toStdString());
        changeEveryParameter();
        load (blockWithText (text));
        const auto first = save();
        // The save is a fixed point: a fresh processor that loads it saves the same bytes.
        EXPECT_EQ (savedByAFreshProcessor (first), first);
        // The unknown element is not carried into the save.
        EXPECT_FALSE (textOf (first).contains ("junk"));
    }
}

TEST_F (ProcessorState, ManyAttributesLoadInLinearTimeAndAreNotKept)
{
    juce::MemoryOutputStream text;
    text << "<Parameters><PARAM id=\"ENV1ATTACK\" value=\"1.5\"";
    // 40000 extra attributes of at least 7 bytes each push the block past 400000 bytes.
    for (int i = 0; i < 40000; ++i)
        text << " a" << i << "=\"1\"";
    text << "/></Parameters>";
    const auto block = blockWithText (text.toString());
    ASSERT_GT (block.getSize(), 400000u);

    const auto sizeBefore = save().getSize();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    load (block);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("ENV1ATTACK")->load(), 1.5f);
    // Two seconds allows one pass over the text, not work that grows with the square of the
    // attribute count.
    EXPECT_LT (elapsed, 2000.0) << "the text is read in one pass";
    // The extra attributes are dropped: the save grows by less than 100 bytes.
    EXPECT_LT (save().getSize(), sizeBefore + 100);
}

// A value on an id the program does not know is kept as the number it was read as, in
// a text that reads back to the same double, so a load and a save never drift.
TEST_F (ProcessorState, UnknownIdsKeepTheirNumbersThroughSaves)
{
    // Edge cases for doubles: the largest finite values, the smallest normal and subnormal values,
    // negative zero, values that need 17 digits, and texts with more digits than a double holds.
    const char* const numbers[] = {
        "1.7976931348623157e308",
        "-1.7976931348623157e308",
        "2.2250738585072014e-308",
        "-2.2250738585072014e-308",
        "2.225073858507201e-308",
        "4.9406564584124654e-324",
        "5e-324",
        "-5e-324",
        "-0",
        "0.30000000000000004",
        "9007199254740993",
        "1.0000000000000002",
        "3.4028236e38",
        "1e-310",
        "123456789012345678901234567890.123456789",
        "0.000000000000000000000000000000000000000000001234567890123456789",
    };
    // The saved text that follows the GHOST id, quoted in failure messages.
    const auto ghostOf = [&] (const juce::MemoryBlock& block) { return textOf (block).fromFirstOccurrenceOf ("\"GHOST\"", false, false); };
    // Compares bit patterns, so -0 and 0 count as different, where == would call them equal.
    const auto sameBits = [] (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; };
    const auto withGhost = save();

    for (const auto* number : numbers)
    {
        SCOPED_TRACE (number);
        // The GHOST PARAM goes just before the closing root tag of an otherwise ordinary save.
        const auto text =
            textOf (withGhost).replace ("</Parameters>", "<PARAM id=\"GHOST\" value=\"" + juce::String (number) + "\"/></Parameters>");
        load (blockWithText (text));
        const auto first = save();
        const auto second = savedByAFreshProcessor (first);
        EXPECT_TRUE (second == first) << first.getSize() << " bytes, then " << second.getSize() << ": " << ghostOf (first) << " then "
                                      << ghostOf (second);
        const auto kept = ghostOf (first).fromFirstOccurrenceOf ("value=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        // The number as saved must read back, through StateBlock::readNumber, to the same bits as
        // the original text.
        EXPECT_TRUE (sameBits (StateBlock::readNumber (kept), StateBlock::readNumber (juce::String (number)))) << "saved as " << kept;
    }
}
