/*
 * Builds the processor with a waveform fixture in place and checks its parameter layout against a
 * hand-written table: count, host order, IDs, names, kinds, ranges, defaults, skews and steps.
 * expandGroups widens that table of first instances to every parameter by the index rule, in the
 * order the host must see them. The text tests drive getText and getValueForText both ways, and
 * require that each shown text reads back to within one printed digit and then shows the same
 * again. The fixture is made before the processor in each test, and the waves added to it by then
 * become the oscillator type choices.
 */
#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/ParameterLayout.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/parameters/ValueTexts.h"
#include "engine/parameters/WaveChoiceParameter.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// How a parameter's class is recognised; kindOf maps each parameter to one of these.
enum class Kind
{
    floating,
    integer,
    choice,
    toggle
};

// One row of the expected layout as written for instance 1; start, end and defaultValue are in the
// parameter's own unit, not normalised.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, defaultValue;
    int instances; // of its group: the rows with the same ID up to the instance number
};

// One envelope, oscillator, LFO and filter written out, in host order; the others follow
// the index rule.
const Expected firstOfEachGroup[] = {
    { "ENV1ATTACK", "Envelope 1 Attack", Kind::floating, 0.001f, 2.0f, 0.01f, 4 },
    { "ENV1DECAY", "Envelope 1 Decay", Kind::floating, 0.001f, 1.0f, 0.15f, 4 },
    { "ENV1SUSTAIN", "Envelope 1 Sustain", Kind::floating, 0.0f, 1.0f, 1.0f, 4 },
    { "ENV1RELEASE", "Envelope 1 Release", Kind::floating, 0.001f, 3.0f, 0.1f, 4 },
    { "OSC1TYPE", "Oscillator 1 Type", Kind::choice, 0.0f, 2.0f, 0.0f, 4 },
    { "OSC1DETUNE", "Oscillator 1 Detune", Kind::integer, -99.0f, 99.0f, 0.0f, 4 },
    { "OSC1SEMI", "Oscillator 1 Semi", Kind::floating, -24.0f, 24.0f, 0.0f, 4 },
    { "OSC1GAIN", "Oscillator 1 Gain", Kind::floating, -42.0f, 12.0f, 0.0f, 4 },
    { "OSC1PAN", "Oscillator 1 Pan", Kind::floating, -1.0f, 1.0f, 0.0f, 4 },
    { "OSC1UNISONVOICES", "Oscillator 1 Unison Voices", Kind::integer, 1.0f, 8.0f, 1.0f, 4 },
    { "OSC1UNISONDETUNE", "Oscillator 1 Unison Detune", Kind::floating, 0.0f, 1.0f, 0.0f, 4 },
    { "OSC1UNISONSPREAD", "Oscillator 1 Unison Spread", Kind::floating, 0.0f, 1.0f, 0.0f, 4 },
    { "OSC1BYPASS", "Oscillator 1 Bypass", Kind::toggle, 0.0f, 1.0f, 1.0f, 4 },
    { "LFO1PHASE", "LFO 1 Phase", Kind::floating, 0.0f, 6.2831855f, 0.0f, 4 },
    { "LFO1POLARITY", "LFO 1 Polarity", Kind::toggle, 0.0f, 1.0f, 0.0f, 4 },
    { "LFO1WAVE", "LFO 1 Waveform", Kind::choice, 0.0f, 5.0f, 0.0f, 4 },
    { "LFO1FREQ", "LFO 1 Frequency", Kind::floating, 0.001f, 40.0f, 1.0f, 4 },
    { "LFO1DEPTH", "LFO 1 Depth", Kind::floating, 0.0f, 1.0f, 1.0f, 4 },
    { "FILTER1BYPASS", "Filter 1 Bypass", Kind::toggle, 0.0f, 1.0f, 0.0f, 2 },
    { "FILTER1RESONANCE", "Filter 1 Resonance", Kind::floating, 0.0f, 1.0f, 0.2f, 2 },
    { "FILTER1DRIVE", "Filter 1 Drive", Kind::floating, 1.0f, 8.0f, 1.0f, 2 },
    { "FILTER1CUTOFF", "Filter 1 Cutoff", Kind::floating, 20.0f, 10000.0f, 500.0f, 2 },
    { "MPEON", "MPE Enabled", Kind::toggle, 0.0f, 1.0f, 1.0f, 1 },
};

// The group is the ID up to its first '1', so "ENV1ATTACK" gives "ENV" and "FILTER1CUTOFF" gives
// "FILTER"; "MPEON" has no '1', find yields npos and the whole ID is its group.
std::string groupOf (const Expected& e)
{
    const std::string id = e.id;
    return id.substr (0, id.find ('1'));
}

// Every parameter in host order, with its ID and name in strings: each group's rows for
// instance 1, then for instance 2, and so on.
std::vector<Expected> expandGroups (std::vector<std::string>& strings)
{
    std::vector<Expected> all;
    const auto* const last = std::end (firstOfEachGroup);
    for (const auto* first = std::begin (firstOfEachGroup); first != last;)
    {
        // end is the first row of the next group, or last; find_if stops at the first change, so a
        // group's rows must sit together in the table.
        const auto* end = std::find_if (first, last, [first] (const Expected& e) { return groupOf (e) != groupOf (*first); });
        // Instance-major order: ENV1ATTACK, ENV1DECAY, ENV1SUSTAIN, ENV1RELEASE, then ENV2ATTACK
        // and so on, the 23 table rows growing to 81.
        for (int k = 1; k <= first->instances; ++k)
            for (const auto* e = first; e != end; ++e)
            {
                // Two strings per row, the ID then the name, so row i's ID sits at 2i and its name
                // at 2i+1.
                strings.push_back (makeParameterId (e->id, k).toStdString());
                strings.push_back (makeParameterId (e->name, k).toStdString());
                // The copy keeps instance 1's row; only its default may change, since the
                // instance's ID and name live in strings.
                auto copy = *e;
                // The oscillator bypass defaults on for oscillator 1 only.
                if (juce::String (e->id) == "OSC1BYPASS" && k > 1)
                    copy.defaultValue = 0.0f;
                all.push_back (copy);
            }
        first = end;
    }
    return all;
}

// Anything that is none of the three ranged framework classes counts as a choice, which covers the
// oscillator type and LFO wave.
Kind kindOf (juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<juce::AudioParameterFloat*> (p))
        return Kind::floating;
    if (dynamic_cast<juce::AudioParameterInt*> (p))
        return Kind::integer;
    if (dynamic_cast<juce::AudioParameterBool*> (p))
        return Kind::toggle;
    return Kind::choice;
}

struct ProcessorWithWaves : public ::testing::Test
{
    // The waves go in before the processor is made so its type choices include them; by member
    // order the processor is also destroyed before the fixture.
    ProcessorWithWaves()
    {
        fixture.addWave ("A", "Saw.wav", [] (double x) { return (float) (2.0 * x - 1.0); });
        fixture.addWave ("B", "Soft_Square.wav", [] (double x) { return x < 0.5 ? 0.5f : -0.5f; });
        processor = std::make_unique<TavrelSynthAudioProcessor>();
    }
    WaveformFixture fixture;
    std::unique_ptr<TavrelSynthAudioProcessor> processor;
};
} // namespace

TEST_F (ProcessorWithWaves, HasTheEightyOneParametersInHostOrder)
{
    std::vector<std::string> strings;
    const auto expected = expandGroups (strings);

    const auto& params = processor->getParameters();
    // 81 = 4 envelopes x 4 + 4 oscillators x 9 + 4 LFOs x 5 + 2 filters x 4 + MPEON.
    ASSERT_EQ (params.size(), 81);
    ASSERT_EQ (expected.size(), 81u);

    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& e = expected[(size_t) i];
        SCOPED_TRACE (strings[(size_t) i * 2]);
        EXPECT_EQ (p->getParameterID().toStdString(), strings[(size_t) i * 2]);
        EXPECT_EQ (p->getName (100).toStdString(), strings[(size_t) i * 2 + 1]);
        EXPECT_EQ (kindOf (p), e.kind);
        // No parameter carries a unit label; units appear only in the value texts.
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, e.start);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, e.end);
        // The normalised default is mapped back through the range so it can be compared in the
        // parameter's own unit.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue, 1e-6f);
        // A fresh processor holds every parameter at its default.
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue());
    }
}

TEST (ParameterLayout, IdsAndNamesArePairwiseDistinct)
{
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;
    std::set<juce::String> ids, names;
    for (auto* p : processor.getParameters())
    {
        ids.insert (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());
        names.insert (p->getName (100));
    }
    // A set keeps one copy of each, so a size equal to the 81 parameters means no two share an ID
    // or a name.
    EXPECT_EQ (ids.size(), 81u);
    EXPECT_EQ (names.size(), 81u);
}

TEST (ParameterLayout, SkewsAndIntervals)
{
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;
    const auto range = [&] (const char* id) { return processor.apvts.getParameterRange (id); };

    // The gain's skew puts 0 dB at the middle of its normalised range.
    auto* gain = processor.apvts.getParameter ("OSC2GAIN");
    // The framework maps v to ((v - start) / (end - start)) raised to the skew; for 0 dB that is
    // (42 / 54)^skew = 0.5, so skew = ln 0.5 / ln (7 / 9), about 2.758.
    EXPECT_NEAR (gain->getNormalisableRange().skew, 2.7580879f, 1e-5f);
    EXPECT_NEAR (gain->convertTo0to1 (0.0f), 0.5f, 1e-5f);
    // The range's ends map to 0 and 1 whatever the skew.
    EXPECT_FLOAT_EQ (gain->convertTo0to1 (-42.0f), 0.0f);
    EXPECT_FLOAT_EQ (gain->convertTo0to1 (12.0f), 1.0f);

    struct Case
    {
        const char* id;
        float interval, skew;
    };
    // interval is the snapping step in the parameter's unit; a skew below 1 gives more of the
    // normalised range to low values, and 1 is linear.
    const Case cases[] = {
        { "ENV3ATTACK", 0.001f, 0.5f }, { "ENV3SUSTAIN", 0.01f, 1.0f },   { "LFO2FREQ", 0.001f, 0.3f },
        { "LFO2PHASE", 0.001f, 1.0f },  { "FILTER2CUTOFF", 0.01f, 0.4f }, { "OSC4SEMI", 0.01f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_FLOAT_EQ (range (c.id).interval, c.interval);
        EXPECT_FLOAT_EQ (range (c.id).skew, c.skew);
        // The skew runs from the start of the range, not outward from its centre.
        EXPECT_FALSE (range (c.id).symmetricSkew);
    }
}

// The phase snaps to steps of 0.001 rad, which miss most whole degrees by up to half a
// step either way; the text is rounded down.
TEST (ParameterLayout, TypedWholeDegreesShowAsThemselves)
{
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;
    auto* phase = processor.apvts.getParameter ("LFO3PHASE");
    // Each whole degree from 0 to 360, typed bare and with the degree sign, must show as that
    // whole number.
    for (int degrees = 0; degrees <= 360; ++degrees)
    {
        // The largest phase the parameter holds is 6.283 rad, 359.99 degrees.
        const auto shown = juce::String (degrees == 360 ? 359 : degrees) + ValueTexts::degreeSign;
        for (const auto& typed : { juce::String (degrees), juce::String (degrees) + ValueTexts::degreeSign })
        {
            // getValueForText gives a normalised value; setting it makes getCurrentValueAsText
            // show what was read.
            phase->setValueNotifyingHost (phase->getValueForText (typed));
            ASSERT_EQ (phase->getCurrentValueAsText(), shown) << "typed " << typed;
        }
    }
}

TEST (ParameterLayout, ParametersShowTheirTexts)
{
    WaveformFixture fixture;
    // OSC4TYPE index 1 shows the second wave's file name without its extension and with a blank
    // for the underscore; index 2, just past the waves, is Custom.
    fixture.addWave ("A", "Saw.wav", [] (double x) { return (float) x; });
    fixture.addWave ("A", "Soft_Square.wav", [] (double x) { return (float) x; });
    TavrelSynthAudioProcessor processor;
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Texts must match exactly, trailing blanks included: times and sustain end in a blank, depth
    // and cutoff do not.
    const Case cases[] = {
        { "ENV3ATTACK", 0.25f, "250 ms " },
        { "ENV2SUSTAIN", 0.5f, "50 % " },
        { "FILTER2CUTOFF", 2500.0f, "2.50 kHz" },
        { "LFO4DEPTH", 0.5f, "50%" },
        { "LFO2PHASE", juce::MathConstants<float>::pi, "180\xc2\xb0" },
        { "OSC1SEMI", 12.0f, "12.00" },
        { "OSC1PAN", -0.5f, "-0.50" },
        { "LFO1FREQ", 2.0f, "2.000" },
        { "FILTER1DRIVE", 2.5f, "2.50" },
        { "OSC1DETUNE", -7.0f, "-7" },
        { "OSC1UNISONVOICES", 3.0f, "3" },
        { "OSC1BYPASS", 1.0f, "On" },
        { "LFO3WAVE", 4.0f, "square" },
        { "OSC4TYPE", 1.0f, "Soft Square" },
        { "OSC4TYPE", 2.0f, "Custom" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + juce::String (" ") + juce::String (c.value));
        auto* p = processor.apvts.getParameter (c.id);
        // Values are given in the parameter's unit and normalised for getText; a length limit of 0
        // must not shorten the text.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 0), juce::String (juce::CharPointer_UTF8 (c.text)));
    }
}

TEST (ParameterLayout, TypedTextIsReadInTheUnitShown)
{
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    const Case cases[] = {
        // A bare number keeps its unit: milliseconds for times, hertz for the cutoff.
        { "ENV1ATTACK", "250", 0.25f },
        { "ENV1ATTACK", "1", 0.001f },
        { "FILTER1CUTOFF", "2000", 2000.0f },
        // A unit the parameter shows is honoured, in any case, with or without blanks.
        { "ENV1ATTACK", "250 ms", 0.25f },
        { "ENV1ATTACK", "250MS", 0.25f },
        { "ENV2DECAY", " 40 Ms ", 0.04f },
        { "ENV1ATTACK", "1 s", 1.0f },
        { "ENV1ATTACK", "1.00 s ", 1.0f },
        { "ENV3RELEASE", "2.5S", 2.5f },
        { "ENV1ATTACK", "1e0 s", 1.0f },
        { "FILTER1CUTOFF", "1.5 kHz", 1500.0f },
        { "FILTER1CUTOFF", "1.50kHz", 1500.0f },
        { "FILTER2CUTOFF", "2.5 KHZ", 2500.0f },
        { "FILTER1CUTOFF", "800 Hz", 800.0f },
        { "FILTER1CUTOFF", "800hz", 800.0f },
        // A unit it does not show reads like a bare number.
        { "ENV1ATTACK", "1 h", 0.001f },
        { "FILTER1CUTOFF", "3 k", 20.0f },
        { "FILTER1CUTOFF", "1.5 MHz", 20.0f },
        { "ENV1ATTACK", "banana", 0.001f },
        { "ENV1ATTACK", "s", 0.001f },
        { "ENV1SUSTAIN", "50", 0.5f },
        { "LFO1DEPTH", "25%", 0.25f },
        { "LFO1DEPTH", "25 %", 0.25f },
        { "LFO1PHASE", "90", juce::MathConstants<float>::halfPi },
        { "OSC1SEMI", "7", 7.0f },
        { "LFO1FREQ", "2.5", 2.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + juce::String (" ") + c.text);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (c.id));
        // The tolerance of 0.0011 covers the 0.001 steps of attack times and LFO frequencies.
        // Refused units fall to the range: "3 k" reads as 3 Hz and clamps to the cutoff's 20 Hz
        // start.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (c.text)), c.value, 0.0011f);
    }
}

namespace
{
// The smallest change a value text can show, in the parameter's own unit: one step of
// its last printed digit, in the unit printed after it.
double displayedStep (const juce::String& text)
{
    // For "2.50 kHz" the number is "2.50", decimals 2 and unit "kHz", giving 0.01 x 1000 = 10 Hz;
    // "250 ms " gives 1 x 0.001 = 0.001 s, its trailing blank removed by trim.
    const auto number = text.trimStart().initialSectionContainingOnly ("+-0123456789.");
    const int decimals = number.containsChar ('.') ? number.length() - number.indexOfChar ('.') - 1 : 0;
    const auto unit = text.trimStart().substring (number.length()).trim();
    // Only units the texts print need a scale; "s", "Hz" and a bare number fall to 1.
    const double scale = unit == "ms"                     ? 0.001
                         : unit == "kHz"                  ? 1000.0
                         : unit == "%"                    ? 0.01
                         : unit == ValueTexts::degreeSign ? juce::MathConstants<double>::twoPi / 360.0
                                                          : 1.0;
    return std::pow (10.0, -decimals) * scale;
}
} // namespace

TEST (ParameterLayout, EveryShownTextReadsBackToItsValue)
{
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;
    int checked = 0;
    for (auto* parameter : processor.getParameters())
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        if (p == nullptr)
            continue;

        const auto& range = p->getNormalisableRange();
        std::vector<float> values;
        // 401 evenly spaced normalised points, both ends included.
        for (int i = 0; i <= 400; ++i)
            values.push_back (p->convertFrom0to1 ((float) i / 400.0f));
        // Where the texts change unit, and either side of it.
        for (float v : { 0.899f, 0.9f, 0.901f, 998.99f, 999.0f, 999.01f, 999.99f, 1000.0f, 1000.01f })
            if (v >= range.start && v <= range.end)
                values.push_back (range.snapToLegalValue (v));

        for (float v : values)
        {
            // getText takes a normalised value, hence convertTo0to1.
            const auto text = parameter->getText (range.convertTo0to1 (v), 0);
            const float typed = parameter->getValueForText (text);
            SCOPED_TRACE (p->getParameterID() + " shows \"" + text + "\"");
            // The value read back may miss by one step of the last printed digit, plus a relative
            // 1e-6 for float error in large values such as cutoffs.
            ASSERT_NEAR (p->convertFrom0to1 (typed), v, displayedStep (text) + 1e-6 * std::abs (v));
            // typed is already normalised and feeds getText directly; reading a text and showing
            // it again must give the same text.
            ASSERT_EQ (parameter->getText (typed, 0), text) << "typing a text back shows it again";
        }
        ++checked;
    }
    // 54 float parameters: 4 per envelope, 5 per oscillator (semi, gain, pan, unison detune and
    // spread), 3 per LFO and 3 per filter; int, bool and choice parameters are skipped.
    EXPECT_EQ (checked, 16 + 20 + 12 + 6) << "the envelopes, oscillators, LFOs and filters";
}

TEST (ParameterLayout, NonFiniteTypedTextKeepsTheValue)
{
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;
    for (const char* id : { "ENV1ATTACK", "FILTER1CUTOFF", "OSC2SEMI", "LFO1PHASE", "ENV4SUSTAIN" })
        for (const char* text : { "nan", "inf", "-inf", "1e99", "NaN ms" })
        {
            SCOPED_TRACE (id + juce::String (" ") + text);
            auto* p = processor.apvts.getParameter (id);
            // A known value of 0.3 is set first, so keeping it can be told apart from falling to
            // the default or the range start.
            p->setValueNotifyingHost (0.3f);
            const float before = p->getValue();
            // "1e99" overflows a float; like NaN and the infinities it must leave the normalised
            // value as it was.
            const float read = p->getValueForText (text);
            EXPECT_TRUE (std::isfinite (read));
            EXPECT_FLOAT_EQ (read, before);
        }
}

TEST (ParameterLayout, FreshProcessorDefaults)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", [] (double x) { return (float) x; });
    TavrelSynthAudioProcessor processor;
    // getRawParameterValue gives the value in the parameter's own unit, not normalised.
    const auto raw = [&] (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); };

    for (int k = 1; k <= 4; ++k)
    {
        EXPECT_EQ (raw (makeParameterId ("OSC1BYPASS", k)), k == 1 ? 1.0f : 0.0f);
        EXPECT_EQ (raw (makeParameterId ("OSC1TYPE", k)), 0.0f);
        EXPECT_EQ (raw (makeParameterId ("LFO1WAVE", k)), 0.0f);
        EXPECT_NEAR (raw (makeParameterId ("LFO1FREQ", k)), 1.0f, 1e-6f);
        EXPECT_EQ (raw (makeParameterId ("LFO1DEPTH", k)), 1.0f);
    }
    EXPECT_EQ (raw ("FILTER1BYPASS"), 0.0f);
    EXPECT_EQ (raw ("FILTER2BYPASS"), 0.0f);
    EXPECT_EQ (raw ("MPEON"), 1.0f);
    // "Saw" comes from Saw.wav, the only wave added, which is choice 0 and so the default.
    EXPECT_EQ (processor.apvts.getParameter ("OSC3TYPE")->getCurrentValueAsText(), "Saw");
}

TEST (ParameterLayout, CustomAloneStaysDefined)
{
    // No waves are added, so Custom is the only choice.
    WaveformFixture emptyFolder;
    TavrelSynthAudioProcessor processor;
    auto* type = dynamic_cast<WaveChoiceParameter*> (processor.apvts.getParameter ("OSC1TYPE"));
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->choices, juce::StringArray { "Custom" });
    EXPECT_EQ (type->getValue(), 0.0f);
    EXPECT_EQ (type->getDefaultValue(), 0.0f);
    EXPECT_EQ (type->getIndex(), 0);
    EXPECT_EQ (type->getCustomIndex(), 0);

    // With one choice, every normalised value, 0.5 and 1 included, maps back to index 0, so the
    // value reads 0 and the text stays Custom.
    for (float v : { 0.0f, 0.5f, 1.0f })
    {
        type->setValueNotifyingHost (v);
        EXPECT_EQ (type->getValue(), 0.0f);
        EXPECT_EQ (processor.apvts.getRawParameterValue ("OSC1TYPE")->load(), 0.0f);
        EXPECT_EQ (type->getCurrentValueAsText(), "Custom");
    }
}
