/*
 * Tests the processor's editor without a window, on a processor from the test-wave fixture. The
 * tests cover panel bounds at the default and minimum sizes, child stacking order, resize limits,
 * the background between columns, scope refresh, the legality and spread of randomized values, the
 * default look-and-feel, tab widths, and a snapshot PNG. Each test gets a fresh editor. The
 * fixture tells the processor before destroying it, so a test that destroys the editor itself must
 * build a new one.
 */
#include "editor/TavrelSynthAudioProcessorEditor.h"
#include "editor/panels/OscComponent.h"
#include "editor/widgets/Palette.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/ProcessorOnTestWaves.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class EditorTest : public ProcessorOnTestWaves
{
protected:
    EditorTest() { editor = std::make_unique<TavrelSynthAudioProcessorEditor> (*processor); }

    ~EditorTest() override
    {
        // The processor is told while the editor still exists, before reset destroys it.
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Gives the expected bounds for 1200x900 when true and for 800x600 when false. The randomize
    // button's bounds are the same at both sizes.
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layoutAt (bool defaultSize)
    {
        using R = juce::Rectangle<int>;
        auto& e = *editor;
        return {
            { &e.getWaveformDrawing(), defaultSize ? R (20, 20, 440, 200) : R (20, 20, 280, 125) },
            { &e.getModMatrixComponent(), defaultSize ? R (20, 240, 440, 244) : R (20, 165, 280, 154) },
            { &e.getTabbedFilter(), defaultSize ? R (20, 504, 440, 178) : R (20, 339, 280, 110) },
            { &e.getTabbedLFO(), defaultSize ? R (20, 702, 440, 178) : R (20, 469, 280, 111) },
            { &e.getTabbedOsc(), defaultSize ? R (490, 10, 700, 279) : R (330, 10, 460, 179) },
            { &e.getScopeDisplay(), defaultSize ? R (490, 309, 700, 180) : R (330, 209, 460, 113) },
            { &e.getTabbedADSR(), defaultSize ? R (490, 509, 700, 381) : R (330, 342, 460, 248) },
            { &e.getRandomizeButton(), R (0, 0, 80, 20) },
        };
    }

    std::unique_ptr<TavrelSynthAudioProcessorEditor> editor;
};

// The parameter's value, in its own units, is one it can legally take.
void expectLegal (juce::AudioProcessorValueTreeState& apvts, const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const float value = apvts.getRawParameterValue (parameter.getParameterID())->load();
    EXPECT_GE (value, range.start) << parameter.getParameterID();
    EXPECT_LE (value, range.end) << parameter.getParameterID();
    // Float steps of large skewed values are coarse, but far finer than a tenth of an interval.
    EXPECT_NEAR (range.snapToLegalValue (value), value, range.interval * 0.1f) << parameter.getParameterID();
}

int indexOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // Converts the normalised value back to range units and subtracts the start, giving a
    // zero-based index: a range starting at 1 holding 3 gives 2.
    return juce::roundToInt (range.convertFrom0to1 (parameter.getValue()) - range.start);
}
} // namespace

TEST_F (EditorTest, OpensAtDefaultSizeWithThePanelsWhereTheLayoutPutsThem)
{
    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 900);
    for (const auto& [child, bounds] : layoutAt (true))
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();

    // 800x600 is the minimum size, and the layout there scales every panel down.
    editor->setSize (800, 600);
    for (const auto& [child, bounds] : layoutAt (false))
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();
}

TEST_F (EditorTest, PanelsAreStackedInTheirOrderOfAdding)
{
    const juce::Component* expectedOrder[] = { &editor->getTabbedADSR(),   &editor->getTabbedLFO(),         &editor->getTabbedFilter(),
                                               &editor->getTabbedOsc(),    &editor->getRandomizeButton(),   &editor->getWaveformDrawing(),
                                               &editor->getScopeDisplay(), &editor->getModMatrixComponent() };
    // Starting at -1 lets the first child sit at index 0. A child that is missing gives -1 and
    // fails.
    int previous = -1;
    for (const auto* child : expectedOrder)
    {
        const int index = editor->getIndexOfChildComponent (child);
        EXPECT_GT (index, previous);
        previous = index;
    }
}

TEST_F (EditorTest, ResizeLimitsComeFromTheDisplayOrTheDefaultSize)
{
    juce::Displays::Display small, large;
    small.userArea = { 0, 0, 640, 480 };
    large.userArea = { 0, 20, 2560, 1400 };
    // Without a display the default size is the limit. The 640x480 display is raised to 800x600,
    // because the minimum wins over a smaller screen. The large display gives its user area's
    // size, ignoring its y offset.
    EXPECT_EQ (TavrelSynthAudioProcessorEditor::maximumSizeFor (nullptr), juce::Rectangle<int> (1200, 900));
    EXPECT_EQ (TavrelSynthAudioProcessorEditor::maximumSizeFor (&small), juce::Rectangle<int> (800, 600));
    EXPECT_EQ (TavrelSynthAudioProcessorEditor::maximumSizeFor (&large), juce::Rectangle<int> (2560, 1400));

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 800);
    EXPECT_EQ (constrainer->getMinimumHeight(), 600);
    const auto expected = TavrelSynthAudioProcessorEditor::maximumSizeFor (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    EXPECT_EQ (constrainer->getMaximumWidth(), expected.getWidth());
    EXPECT_EQ (constrainer->getMaximumHeight(), expected.getHeight());

    // A request below the minimum is raised to 800x600.
    editor->setBoundsConstrained ({ 0, 0, 300, 200 });
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorTest, BackgroundShowsBetweenTheColumns)
{
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // All three points fall in the 30-pixel gap between the left column, which ends at x 460, and
    // the right column, which starts at x 490.
    for (auto point : { juce::Point<int> (475, 450), { 470, 100 }, { 485, 880 } })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), Palette::editorBackground) << point.toString();
}

TEST_F (EditorTest, ScopeShowsTheLatestOutputBlock)
{
    editor->refreshScope();
    // Before any block is published, the scope shows a buffer with no channels.
    EXPECT_EQ (editor->getScopeDisplay().getBuffer().getNumChannels(), 0); // nothing played yet

    processor->prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> block (2, 128);
    for (int i = 0; i < 128; ++i)
    {
        // Channel 0 is a ramp of i/128, so each sample differs and a copied sample can be checked
        // by position.
        block.setSample (0, i, (float) i / 128.0f);
        block.setSample (1, i, -0.5f);
    }
    processor->scopeBuffer.publish (block);
    editor->refreshScope();

    const auto& shown = editor->getScopeDisplay().getBuffer();
    ASSERT_EQ (shown.getNumChannels(), 2);
    ASSERT_EQ (shown.getNumSamples(), 128);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (shown.getSample (0, i), block.getSample (0, i));

    editor->refreshScope(); // no newer block: the same one again
    // Sample 64 of the ramp is 64/128 = 0.5, which shows the earlier block is still being shown.
    EXPECT_EQ (editor->getScopeDisplay().getBuffer().getSample (0, 64), 0.5f);
}

TEST_F (EditorTest, RandomizeKeepsEveryParameterLegalAndDrawsWholeValuesEvenly)
{
    std::map<int, int> unisonVoiceCounts, lfoWaveCounts;
    int mpeOn = 0, customChosen = 0, shortAttacks = 0;
    // 600 presses of 4 oscillators give 2400 draws per map: 300 per unison count out of 8, and 400
    // per LFO wave out of 6.
    const int presses = 600;

    for (int press = 0; press < presses; ++press)
    {
        editor->getRandomizeButton().onClick();
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                expectLegal (processor->apvts, *ranged);

        for (int k = 1; k <= 4; ++k)
        {
            const auto id = juce::String (k);
            ++unisonVoiceCounts[indexOf (*processor->apvts.getParameter ("OSC" + id + "UNISONVOICES"))];
            ++lfoWaveCounts[indexOf (*processor->apvts.getParameter ("LFO" + id + "WAVE"))];
            // Index 2 is the last of three choices, the custom one that choiceNames appends after
            // the waves, so one draw in three picks it: 2400 / 3 = 800.
            customChosen += indexOf (*processor->apvts.getParameter ("OSC" + id + "TYPE")) == 2 ? 1 : 0;
        }
        mpeOn += processor->apvts.getParameter ("MPEON")->getValue() > 0.5f ? 1 : 0;
        // The raw value is in the parameter's own units, not normalised.
        shortAttacks += *processor->apvts.getRawParameterValue ("ENV1ATTACK") < 1.0f ? 1 : 0;
    }

    // 2400 draws of 8 unison counts and of 6 LFO waves: the end values as often as the others.
    ASSERT_EQ (unisonVoiceCounts.size(), 8u);
    for (const auto& [value, count] : unisonVoiceCounts)
        EXPECT_NEAR (count, 300, 75) << "unison voices index " << value;
    ASSERT_EQ (lfoWaveCounts.size(), 6u);
    for (const auto& [value, count] : lfoWaveCounts)
        EXPECT_NEAR (count, 400, 90) << "LFO wave " << value;

    EXPECT_NEAR (mpeOn, presses / 2, 75);
    EXPECT_NEAR (customChosen, 800, 110); // one choice in three is "Custom"
    // Uniform in the skewed normalised range: about 71 % of attacks fall in the lower half.
    EXPECT_NEAR ((double) shortAttacks / presses, 0.707, 0.07);
}

TEST_F (EditorTest, RandomizeGivesAStrayChildAValueButNoParameter)
{
    // The child has an id that no parameter owns; randomizing must still give it a value in [0,
    // 1).
    juce::ValueTree stray ("PARAM");
    stray.setProperty ("id", "NOSUCHPARAMETER", nullptr);
    processor->apvts.state.appendChild (stray, nullptr);

    editor->randomizeParameters();
    const double value = stray["value"];
    EXPECT_GE (value, 0.0);
    EXPECT_LT (value, 1.0);
}

TEST_F (EditorTest, InstallsItsLookAndFeelAsTheDefaultUntilItGoes)
{
    auto* ours = &editor->getLookAndFeel();
    EXPECT_NE (dynamic_cast<CustomLookAndFeel*> (ours), nullptr);
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), ours);

    processor->editorBeingDeleted (editor.get());
    editor.reset();
    EXPECT_EQ (dynamic_cast<CustomLookAndFeel*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
    // A new editor is built so the fixture's destructor has one to release.
    editor = std::make_unique<TavrelSynthAudioProcessorEditor> (*processor);
}

// Every text of the editor is in the embedded face, also where the panels measured it
// while they were being built: tabs measured in one face and drawn in another show their
// labels in two fonts, and come out another size once the fonts resolve again.
TEST_F (EditorTest, TabsAreMeasuredInTheEmbeddedFaceAndKeepTheirWidths)
{
    std::vector<juce::TabBarButton*> tabs;
    for (TabbedPanel* panel : std::initializer_list<TabbedPanel*> { &editor->getTabbedADSR(), &editor->getTabbedLFO(),
                                                                    &editor->getTabbedOsc(), &editor->getTabbedFilter() })
    {
        auto& bar = panel->getTabs().getTabbedButtonBar();
        for (int i = 0; i < bar.getNumTabs(); ++i)
            tabs.push_back (bar.getTabButton (i));
    }
    // The four tabbed panels hold 13 tabs between them.
    ASSERT_EQ (tabs.size(), 13u);

    const auto widths = [&tabs] {
        std::vector<std::pair<juce::String, int>> result;
        for (auto* tab : tabs)
            result.emplace_back (tab->getButtonText(), tab->getWidth());
        return result;
    };
    const auto before = widths();

    for (auto* tab : tabs)
    {
        // The font is asked for at the tab's own height, as when the tab is drawn.
        const auto face = tab->getLookAndFeel().getTabButtonFont (*tab, (float) tab->getHeight()).getTypefacePtr();
        EXPECT_EQ (face, CustomLookAndFeel::getCustomTypeface()) << tab->getButtonText() << " in " << face->getName();
    }

    // Any look-and-feel built later (every LabeledSlider owns one) makes the fonts
    // resolve afresh; a look-and-feel change then lays the tabs out again.
    CustomLookAndFeel later;
    // A look-and-feel change followed by a new layout must leave every tab's text and width as
    // before.
    editor->sendLookAndFeelChange();
    editor->resized();
    EXPECT_EQ (widths(), before);
}

TEST_F (EditorTest, WritesASnapshotOfTheWholeWindow)
{
    // A note playing and one tick of every display, so the picture shows them in use.
    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // A note-on on channel 2, note 48, velocity 0.9, at the first sample, so the displays have
    // output to show.
    midi.addEvent (juce::MidiMessage::noteOn (2, 48, 0.9f), 0);
    processor->processBlock (block, midi);
    editor->refreshScope();
    // Oscillator 0's display is refreshed once, so the snapshot shows it after the note.
    editor->getTabbedOsc().getOscillator (0).refresh();

    EditorTestSupport::writeSnapshot (*editor, "editor-1200x900");
    EXPECT_TRUE (juce::File (TAVREL_TEST_OUTPUT_DIR).getChildFile ("editor-1200x900.png").existsAsFile());
}
