/*
 * Tests the oscillator panel: its wave menu and the thumbnail that shows the chosen wave, the
 * modulation readouts on its knobs, tooltips and layout, the four-tab wrapper with its on
 * switches, and its response to hostile wave files. The fixture writes wave files into a test
 * folder before building the processor, so the processor's wave choices and the panel's menu both
 * list them in the same order. Choosing a menu item sets the oscillator's type parameter, and
 * refresh(), the panel's tick, loads what the thumbnail shows. Tests also show refresh reloading
 * after the choice changes elsewhere, copying the last active voice's modulation into knob
 * properties, and freeing drawn tables the audio thread has finished with.
 */
#include "editor/panels/OscComponent.h"
#include "editor/panels/TabbedOscComponent.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/dsp/WavetableSet.h"
#include "engine/parameters/WaveChoiceParameter.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/HostileWaves.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
const auto sawSamples = TestWaves::rampCycle();
// 2048 samples holding two cycles, each 0.75 for its first quarter and -0.25 for the rest.
const auto pulseSamples = TestWaves::cycle ([] (double x) { return std::fmod (2.0 * x, 1.0) < 0.25 ? 0.75f : -0.25f; }, 2048); // two cycles
// A 600-sample falling ramp from 0.5 toward 0, shorter than the 1024-sample display.
const auto shortSamples = TestWaves::cycle ([] (double x) { return (float) (0.5 - 0.5 * x); }, 600);

class OscComponentTest : public ::testing::Test
{
protected:
    OscComponentTest()
    {
        // Folders A and B hold valid waves; Soft_Square reuses the saw samples to check underscore
        // handling, and x.y checks a dot inside the name.
        paths.add (waves.addWave ("A", "Saw.wav", sawSamples).getFullPathName());
        paths.add (waves.addWave ("A", "Soft_Square.wav", sawSamples).getFullPathName());
        paths.add (waves.addWave ("B", "Pulse.wav", pulseSamples).getFullPathName());
        paths.add (waves.addWave ("B", "Short.wav", shortSamples).getFullPathName());
        paths.add (waves.addWave ("B", "x.y.wav", sawSamples).getFullPathName());
        // Folder C holds a file of plain text, which no audio reader accepts.
        auto broken = waves.getDirectory().getChildFile ("C").getChildFile ("Broken.wav");
        broken.getParentDirectory().createDirectory();
        broken.replaceWithText ("not a wave file at all");
        paths.add (broken.getFullPathName());

        // The processor is built after the files exist, so its wave choices include them.
        processor = std::make_unique<TavrelSynthAudioProcessor>();
        panel = makePanel (0);
    }

    std::unique_ptr<OscComponent> makePanel (int index)
    {
        // The panel takes the 0-based oscillator index through that oscillator's parameter IDs.
        auto p = std::make_unique<OscComponent> (processor.get(), processor->apvts, OscillatorParameterIDs::forOscillator (index));
        p->setSize (698, 248);
        return p;
    }

    void choose (int itemId)
    {
        // Synchronous notification makes the selector's handler set the parameter before refresh
        // runs.
        panel->getWaveSelector().setSelectedId (itemId, juce::sendNotificationSync);
        panel->refresh();
    }

    const juce::AudioBuffer<float>& shown() { return panel->getWaveThumbnail().getBuffer(); }

    void expectShown (const std::vector<float>& expected)
    {
        // A file is shown as two channels of 1024 samples: longer files are cut, shorter ones
        // padded with zeros, and a mono file fills both channels.
        ASSERT_EQ (shown().getNumChannels(), 2);
        ASSERT_EQ (shown().getNumSamples(), 1024);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                ASSERT_NEAR (shown().getSample (ch, i), i < (int) expected.size() ? expected[(size_t) i] : 0.0f, 1.0e-6f)
                    << "channel " << ch << " sample " << i;
    }

    // Oscillator 1's type parameter, which the fixture's default panel (index 0) drives.
    WaveChoiceParameter& typeParameter() { return *dynamic_cast<WaveChoiceParameter*> (processor->apvts.getParameter ("OSC1TYPE")); }

    // Reads the "MOD" value refresh stores in the knob's slider properties.
    double modOf (const juce::String& knob) { return panel->getKnob (knob).slider.getProperties()["MOD"]; }

    WaveformFixture waves;
    juce::StringArray paths;
    std::unique_ptr<TavrelSynthAudioProcessor> processor;
    std::unique_ptr<OscComponent> panel;
};
} // namespace

TEST_F (OscComponentTest, WaveMenuListsTheProcessorsScanInChoiceOrder)
{
    const auto* root = panel->getWaveSelector().getRootMenu();
    EXPECT_EQ (subMenuNamesOf (*root), (juce::StringArray { "A", "B", "C" }));

    // IDs follow folder order and then file order within each folder, with Custom after the files.
    const std::vector<std::pair<int, juce::String>> expected { { 1, "Saw" }, { 2, "Soft_Square" }, { 3, "Pulse" }, { 4, "Short" },
                                                               { 5, "x.y" }, { 6, "Broken" },      { 7, "Custom" } };
    EXPECT_EQ (itemsOf (*root), expected);
    // getWavePaths holds the files' full paths in menu order, with no entry for Custom.
    EXPECT_EQ (juce::StringArray (panel->getWavePaths().data(), (int) panel->getWavePaths().size()), paths);

    // Position p in the menu is choice p of the parameter.
    const auto& choices = typeParameter().choices;
    ASSERT_EQ (choices.size(), (int) expected.size());
    for (size_t p = 0; p < expected.size(); ++p)
        EXPECT_EQ (choices[(int) p], expected[p].second.replace ("_", " "));
}

TEST (OscComponentNames, MenuNameKeepsTextUpToTheLastDot)
{
    const auto sep = juce::String::charToString (juce::File::getSeparatorChar());
    // Only the last path component counts, cut at its last dot; a dot in a folder name is ignored
    // and a name whose only dot leads it is kept whole.
    const std::pair<juce::String, juce::String> cases[] = {
        { sep + "w" + sep + "A" + sep + "Saw.wav", "Saw" },
        { sep + "w" + sep + "A" + sep + "x.y.wav", "x.y" },
        { sep + "w.v2" + sep + "Folder", "Folder" },
        { sep + "w" + sep + ".hidden", ".hidden" },
        { "Plain", "Plain" },
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ (OscComponent::menuNameOf (path), name) << path;
}

TEST_F (OscComponentTest, ChoosingAWaveSelectsItsChoiceAndShowsTheFile)
{
    // Item 3 is Pulse, which is choice index 2.
    choose (3);
    EXPECT_EQ (typeParameter().getIndex(), 2);
    // Pulse has 2048 samples, so the display holds only the first 1024.
    expectShown ({ pulseSamples.begin(), pulseSamples.begin() + 1024 }); // only the first 1024 samples
    EXPECT_FALSE (panel->isWaveReloadPending());

    choose (4); // a mono file of 600 samples: both channels, then zeros
    expectShown (shortSamples);

    // Broken.wav has no reader, so the display is all zeros and no reload is left pending.
    choose (6); // no reader for this file: a flat line, and no retry
    expectShown ({});
    EXPECT_FALSE (panel->isWaveReloadPending());
}

TEST_F (OscComponentTest, CustomShowsTheTableTheFirstVoicePlays)
{
    choose (7);
    // Item 7, Custom, selects the parameter's custom index.
    EXPECT_EQ (typeParameter().getIndex(), typeParameter().getCustomIndex());

    // Custom shows voice 0's wavetable, one channel, sample for sample.
    const auto table = processor->getWavetable (0);
    ASSERT_EQ (shown().getNumChannels(), 1);
    ASSERT_EQ (shown().getNumSamples(), table.getNumSamples());
    for (int i = 0; i < table.getNumSamples(); ++i)
        ASSERT_EQ (shown().getSample (0, i), table.getSample (0, i));
}

TEST_F (OscComponentTest, EveryTickFreesTheDrawnTablesTheAudioThreadHasFinishedWith)
{
    // With a file chosen, refresh keeps no drawn table for the display.
    choose (1); // a wave file: the panel asks for no drawn table
    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // Two drawn tables are handed over in turn, each followed by a block, so the second replaces
    // the first on the audio thread.
    for (int harmonic : { 1, 2 })
    {
        processor->setCustomWavetable (TestWaves::drawnTable (TestWaves::sineCycle (harmonic)));
        processor->processBlock (block, midi); // the audio thread takes it
    }

    // The number of live tables before the tick.
    const int live = WavetableSet::getNumLive();
    panel->refresh();
    // One tick frees exactly one table, the one played before the newest.
    EXPECT_EQ (WavetableSet::getNumLive(), live - 1) << "the table played before the newest";
}

TEST_F (OscComponentTest, ChoiceChangedElsewhereMovesTheMenuAndReloadsWithinOneTick)
{
    choose (1);
    auto& type = typeParameter();
    // Sets choice index 2 from the parameter side, as a host would.
    type.setValueNotifyingHost (type.convertTo0to1 (2.0f));

    // The menu follows the parameter at once, while the file reload waits for the next refresh.
    EXPECT_EQ (panel->getWaveSelector().getSelectedId(), 3);
    EXPECT_TRUE (panel->isWaveReloadPending());
    panel->refresh();
    expectShown ({ pulseSamples.begin(), pulseSamples.begin() + 1024 });
}

TEST_F (OscComponentTest, FineAndPanCarryTheSoundingVoicesModulation)
{
    // With no voice sounding, Fine and Pan read 0.5 and Gain carries no MOD property at all.
    panel->refresh();
    EXPECT_EQ (modOf ("Fine"), 0.5);
    EXPECT_EQ (modOf ("Pan"), 0.5);
    EXPECT_FALSE (panel->getKnob ("Gain").slider.getProperties().contains ("MOD"));

    // Pitch bend at its centre (about 0.5) raises the fine tune by about a quarter, and the
    // strike of the later note (velocity 100 of 127), which sounds on voice 1, pans it right.
    auto& matrix = processor->getSynth().modulationMatrix;
    // Pitch bend drives the detune and strike drives the pan, each at depth 0.5.
    matrix.setDepth (processor->apvts.getParameter ("OSC1DETUNE"), ModulationSource::mpePitchbend, 0.5f);
    matrix.setDepth (processor->apvts.getParameter ("OSC1PAN"), ModulationSource::mpeStrike, 0.5f);
    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // Notes on channels 2 and 3, velocities 20 and 100; the second note sounds on voice 1, the
    // voice refresh reads.
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 20), 0);
    midi.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 0);
    processor->processBlock (block, midi);
    ASSERT_EQ (processor->getSynth().getLastActiveVoiceIndex(), 1);

    panel->refresh();
    // 0.5 + 0.5 depth x about 0.5 bend gives about 0.75.
    EXPECT_NEAR (modOf ("Fine"), 0.75, 0.001);
    // 0.5 + 0.5 x 100 / 127 is about 0.894.
    EXPECT_NEAR (modOf ("Pan"), 0.5 + 0.5 * 100.0 / 127.0, 0.005);
}

TEST_F (OscComponentTest, TooltipsNameTheirOscillator)
{
    // makePanel (2) is the oscillator named "Oscillator 3" in the tips.
    auto third = makePanel (2);
    const std::pair<juce::String, juce::String> cases[] = {
        { "Fine", "Controls the overall tuning of Oscillator 3 in cents" },
        { "Semi", "Controls the overall tuning of Oscillator 3 in semitones" },
        { "Gain", "Controls the overall gain of Oscillator 3 in decibels" },
        { "Pan", "Sets the overall panning of Oscillator 3" },
        { "Voices", "Sets the ammount of active voices for Oscillator 3" },
        { "Detune", "Controls the depth of detuning for each active voice in Oscillator 3" },
        { "Spread", "Controls the spread of panning for each active voice in Oscillator 3" },
    };
    for (const auto& [knob, tip] : cases)
    {
        EXPECT_EQ (third->getKnob (knob).getTooltip(), tip);
        // The knob and its slider carry the same tip.
        EXPECT_EQ (third->getKnob (knob).slider.getTooltip(), tip);
    }
}

TEST_F (OscComponentTest, SelectorDisplayAndKnobsTakeTheirPlacesAtTheDefaultSize)
{
    const std::pair<juce::Component*, juce::Rectangle<int>> cases[] = {
        { &panel->getWaveSelector(), { 52, 31, 128, 19 } },    { &panel->getWaveThumbnail(), { 20, 71, 192, 104 } },
        { &panel->getKnob ("Gain"), { 232, 20, 116, 84 } },    { &panel->getKnob ("Pan"), { 348, 20, 116, 84 } },
        { &panel->getKnob ("Fine"), { 464, 20, 116, 84 } },    { &panel->getKnob ("Semi"), { 580, 20, 116, 84 } },
        { &panel->getKnob ("Detune"), { 231, 144, 155, 84 } }, { &panel->getKnob ("Voices"), { 387, 144, 155, 84 } },
        { &panel->getKnob ("Spread"), { 542, 144, 155, 84 } },
    };
    for (const auto& [component, bounds] : cases)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
}

TEST (OscComponentEmptyFolder, OnlyCustomIsListedAndShown)
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    // Built for oscillator index 1 with an empty wave folder.
    OscComponent panel (&processor, processor.apvts, OscillatorParameterIDs::forOscillator (1));
    panel.setSize (300, 120);

    // With no files found, Custom is item 1 and the only entry.
    EXPECT_EQ (itemsOf (*panel.getWaveSelector().getRootMenu()), (std::vector<std::pair<int, juce::String>> { { 1, "Custom" } }));
    EXPECT_TRUE (panel.getWavePaths().empty());

    // With Custom chosen, refresh shows the one-channel drawn table and leaves nothing pending.
    panel.refresh();
    EXPECT_EQ (panel.getWaveThumbnail().getBuffer().getNumChannels(), 1); // the drawn table, not "No File Loaded"
    EXPECT_FALSE (panel.isWaveReloadPending());
}

TEST (TabbedOscComponent, FourTabsWithOnSwitchesOnTheBypassParameters)
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    TabbedOscComponent tabs (&processor, processor.apvts);
    tabs.setSize (700, 279);

    ASSERT_EQ (tabs.getTabs().getNumTabs(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (tabs.getTabs().getTabNames()[i], "Oscillator " + juce::String (i + 1));
        // Only the first oscillator is on by default, and each toggle is 25 pixels wide.
        EXPECT_EQ (tabs.getToggle (i).getToggleState(), i == 0) << i; // the default state
        EXPECT_EQ (tabs.getToggle (i).getWidth(), 25);
    }
    EXPECT_EQ (tabs.getTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs.getTabs().getBounds(), tabs.getLocalBounds());

    auto* bypass = processor.apvts.getParameter ("OSC3BYPASS");
    // Toggle 2 writes OSC3BYPASS, with on stored as 1 and off as 0.
    tabs.getToggle (2).setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (bypass->getValue(), 1.0f);
    tabs.getToggle (0).setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (processor.apvts.getParameter ("OSC1BYPASS")->getValue(), 0.0f);
}

// Opening the editor while a hostile wave is chosen, or choosing one, must not freeze
// the window: the panel reads its display through the same reader as the engine.
TEST (OscComponentHostileFolder, BuildsAndRepaintsWithinASecondAndShowsRefusedFilesFlat)
{
    WaveformFixture folder;
    // ASSERT_NO_FATAL_FAILURE ends the test here if adding the hostile files failed.
    ASSERT_NO_FATAL_FAILURE (HostileWaves::addTo (folder));
    TavrelSynthAudioProcessor processor;
    auto* type = dynamic_cast<WaveChoiceParameter*> (processor.apvts.getParameter (ParameterIds::OSC1TYPE));
    ASSERT_NE (type, nullptr);
    // Maps a choice name to its index and then to the normalised value the parameter takes.
    const auto choose = [type] (const juce::String& name) {
        type->setValueNotifyingHost (type->convertTo0to1 ((float) type->choices.indexOf (name)));
    };
    ASSERT_TRUE (type->choices.contains ("HugeSmpl"));
    // Chosen before any panel exists, so building the panel must load this file itself.
    choose ("HugeSmpl");

    // A hang here lasted minutes; the sanitizers slow painting several times over, and a
    // loaded machine more, so they get more time without hiding a hang.
#if TAVREL_SANITIZED
    constexpr double limit = 5000.0;
#else
    constexpr double limit = 1000.0;
#endif
    // Returns the wall-clock time of one step in milliseconds.
    const auto millisecondsFor = [] (const std::function<void()>& step) {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        step();
        return juce::Time::getMillisecondCounterHiRes() - start;
    };
    std::unique_ptr<OscComponent> panel;
    // refresh loads the display and the snapshot forces a full paint of the panel.
    const auto showAndPaint = [&panel] {
        panel->refresh();
        juce::ignoreUnused (panel->createComponentSnapshot (panel->getLocalBounds()));
    };
    // Flat means a magnitude of exactly 0 across the whole display buffer.
    const auto shownIsFlat = [&panel] {
        return panel->getWaveThumbnail().getBuffer().getMagnitude (0, panel->getWaveThumbnail().getBuffer().getNumSamples()) == 0.0f;
    };

    EXPECT_LT (millisecondsFor ([&] {
                   panel = std::make_unique<OscComponent> (&processor, processor.apvts, OscillatorParameterIDs::forOscillator (0));
                   panel->setSize (698, 248);
                   showAndPaint();
               }),
               limit);
    EXPECT_TRUE (shownIsFlat()) << "a refused file shows an empty display";

    // IDs 1 to customIndex + 1 cover every file and then Custom.
    for (int id = 1; id <= type->getCustomIndex() + 1; ++id)
    {
        SCOPED_TRACE (type->choices[id - 1].toStdString());
        EXPECT_LT (millisecondsFor ([&] {
                       panel->getWaveSelector().setSelectedId (id, juce::sendNotificationSync);
                       showAndPaint();
                   }),
                   limit);
    }

    // Files the reader accepts show a shape and refused ones show flat.
    for (const auto& [name, flat] : { std::pair<const char*, bool> { "Sine", false },
                                      { "Stereo24", false },
                                      { "TenMillion", false },
                                      { "Bits12", true },
                                      { "Bits20", true },
                                      { "NaN", true },
                                      { "NotAWave", true } })
    {
        // Setting the parameter leaves a reload pending, which the following refresh carries out.
        choose (name);
        panel->refresh();
        EXPECT_EQ (shownIsFlat(), flat) << name;
    }
}
