/*
 * Tests the LFO panel: converting between frequency and period text for the frequency knob, the
 * popup menu that switches the knob's display, the static preview path and its samples against the
 * engine's LFO, the layout, each control's parameter binding, and the four-tab wrapper's per-tab
 * hue. LFOFixture writes real units through the parameter's own range and the host notification
 * path, which the panel's controls follow. runMenuItem runs a menu action directly, without
 * showing the menu.
 */
#include "editor/widgets/Palette.h"
#include "editor/panels/TabbedLFOComponent.h"
#include "engine/dsp/LFO.h"
#include "engine/parameters/ParameterIds.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
// Turns the 1-based LFO number into the 0-based index forLFO takes.
LFOParameterIDs lfoIds (int k) { return LFOParameterIDs::forLFO (k - 1); }

std::array<LFOParameterIDs, 4> allLfoIds() { return { lfoIds (1), lfoIds (2), lfoIds (3), lfoIds (4) }; }

struct LFOFixture : ::testing::Test
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }
    void setReal (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        // setValueNotifyingHost takes a 0-to-1 value, so setReal (LFO1FREQ, 2.0f) first converts 2
        // Hz through the parameter's range.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }
};

// Runs the first item whose text matches and fails the test if none does, so a renamed item is
// reported rather than skipped.
void runMenuItem (LabeledSlider& knob, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (knob.getPopupMenu()); it.next();)
        if (it.getItem().text == text)
            return it.getItem().action();
    FAIL() << "no menu item " << text;
}

juce::Range<float> verticalRange (const juce::Path& p) { return { p.getBounds().getY(), p.getBounds().getBottom() }; }
} // namespace

// Hertz texts drop trailing zeros. Periods of 1 s and above show seconds with two decimals, and
// shorter ones show milliseconds: 1.5 Hz gives 0.6667 s, shown as 666.667 ms. Every text ends in a
// space.
TEST (LFOFrequencyText, HertzAndPeriodTexts)
{
    struct Case
    {
        double hertz;
        const char* hertzText;
        const char* timeText;
    };
    const Case cases[] = {
        { 0.25, "0.25 Hz ", "4.00 s " },      { 1.0, "1 Hz ", "1.00 s " },
        { 1.5, "1.5 Hz ", "666.667 ms " },    { 2.0, "2 Hz ", "500 ms " },
        { 12.5, "12.5 Hz ", "80 ms " },       { 40.0, "40 Hz ", "25 ms " },
        { 0.001, "0.001 Hz ", "1000.00 s " }, { 1.0 / 0.9, "1.11111 Hz ", "900 ms " },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (LFOComponent::hertzText (c.hertz), c.hertzText);
        EXPECT_EQ (LFOComponent::timeText (c.hertz), c.timeText);
    }
}

TEST (LFOFrequencyText, TypedPeriodsAreInvertedAndNothingBecomesNonFinite)
{
    struct Case
    {
        const char* text;
        double current;
        double expected;
    };
    const Case periodCases[] = {
        { "250", 2.0, 4.0 }, // box shows ms
        { "2", 0.25, 0.5 },  // box shows s
        { "250 ms", 0.25, 4.0 }, { "250ms", 0.25, 4.0 },    { "2 s", 2.0, 0.5 }, { "2.00 s ", 2.0, 0.5 },
        { "4 Hz", 0.25, 4.0 },   { "0", 3.0, 3.0 },         { "abc", 3.0, 3.0 }, { "-5", 3.0, 3.0 },
        { "1e999", 3.0, 3.0 },   { "1e-320 ms", 3.0, 3.0 }, { "", 3.0, 3.0 },
    };
    // A bare number is read in the unit the box shows for current. At 2 Hz the box shows 500 ms,
    // so 250 means 250 ms and gives 4 Hz. At 0.25 Hz it shows 4 s, so 2 means 2 s and gives 0.5
    // Hz. A suffix overrides this, and zero, negative, unparsable, overflowing or empty text
    // returns current.
    for (const auto& c : periodCases)
    {
        const auto hz = LFOComponent::hertzFromTimeText (c.text, c.current);
        EXPECT_TRUE (std::isfinite (hz)) << c.text;
        EXPECT_NEAR (hz, c.expected, 1e-6) << c.text;
    }

    // Frequency parsing differs: unparsable text gives 0, while an overflow returns current.
    const Case hertzCases[] = { { "12.5", 1.0, 12.5 }, { "12.5 Hz", 1.0, 12.5 }, { "abc", 1.0, 0.0 }, { "1e999", 1.0, 1.0 } };
    for (const auto& c : hertzCases)
        EXPECT_NEAR (LFOComponent::hertzFromText (c.text, c.current), c.expected, 1e-6) << c.text;
}

TEST_F (LFOFixture, MenuSwitchesTheFrequencyKnobBetweenHertzAndPeriod)
{
    LFOComponent panel (processor.apvts, &processor, 44100.0, lfoIds (1), 0.0f);
    panel.setSize (438, 147);
    auto& knob = panel.getFrequencySlider();
    auto& slider = knob.slider;
    setReal (ParameterIds::LFO1FREQ, 1.0f);
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "1 Hz ");

    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (knob.getPopupMenu()); it.next();)
        items.add (it.getItem().text);
    EXPECT_EQ (items, juce::StringArray ({ "Convert to Seconds", "Convert to Frequency" }));
    EXPECT_TRUE (knob.popupMenuEnabled);

    // In period mode the box also refreshes when the parameter changes elsewhere, so 2 Hz shows as
    // 500 ms.
    runMenuItem (knob, "Convert to Seconds");
    EXPECT_EQ (knob.getValueBox()->getText(), "1.00 s ");
    setReal (ParameterIds::LFO1FREQ, 2.0f);
    EXPECT_EQ (knob.getValueBox()->getText(), "500 ms ");

    // Typing into the box goes through the attachment to the parameter.
    knob.getValueBox()->setText ("250", juce::sendNotificationSync);
    EXPECT_NEAR (processor.apvts.getRawParameterValue (ParameterIds::LFO1FREQ)->load(), 4.0f, 1e-4f);
    // Unparsable text must leave the previous 4 Hz in place.
    knob.getValueBox()->setText ("nonsense", juce::sendNotificationSync);
    EXPECT_NEAR (processor.apvts.getRawParameterValue (ParameterIds::LFO1FREQ)->load(), 4.0f, 1e-4f);

    runMenuItem (knob, "Convert to Frequency");
    EXPECT_EQ (knob.getValueBox()->getText(), "4 Hz ");
    knob.getValueBox()->setText ("0", juce::sendNotificationSync);
    // Typing 0 Hz leaves the parameter at its range minimum of 0.001.
    EXPECT_NEAR (processor.apvts.getRawParameterValue (ParameterIds::LFO1FREQ)->load(), 0.001f, 1e-6f) << "limited to the range";
}

// The action is copied out while the panel exists and called after the panel is destroyed. The
// test passes if that call returns without crashing.
TEST_F (LFOFixture, MenuActionOutlivingItsPanelDoesNothing)
{
    std::function<void()> action;
    {
        LFOComponent panel (processor.apvts, &processor, 44100.0, lfoIds (2), 0.0f);
        for (juce::PopupMenu::MenuItemIterator it (panel.getFrequencySlider().getPopupMenu()); it.next();)
            action = it.getItem().action;
    }
    action();
}

// Inside a 15 px inset the width splits into four columns of (438 - 30) / 4 = 102. The first
// column stacks the wave selector, the preview and a row with the toggle beside the polarity area,
// and the other three hold the frequency, depth and phase knobs.
TEST_F (LFOFixture, LayoutAtTheEditorsSizes)
{
    LFOComponent panel (processor.apvts, &processor, 44100.0, lfoIds (1), 0.0f);
    struct Case
    {
        int w, h;
        juce::Rectangle<int> wave, preview, polarity, toggle, frequency, depth, phase;
    };
    // clang-format off
    const Case cases[] = {
        // w,   h,   wave,                preview,             polarity,            toggle,              frequency,            depth,                phase
        { 438, 147, { 15, 15, 102, 23 }, { 15, 43, 102, 60 }, { 66, 108, 51, 24 }, { 15, 108, 51, 24 }, { 117, 15, 102, 117 }, { 219, 15, 102, 117 }, { 321, 15, 102, 117 } },
        { 278, 80,  { 15, 15, 62, 10 },  { 15, 30, 62, 20 },  { 46, 55, 31, 10 },  { 15, 55, 31, 10 },  { 77, 15, 62, 50 },    { 139, 15, 62, 50 },   { 201, 15, 62, 50 } },
        { 20,  20,  { 15, 15, 0, 0 },    { 15, 20, 0, 0 },    { 15, 15, 0, 0 },    { 15, 15, 0, 0 },    { 15, 15, 0, 0 },     { 15, 15, 0, 0 },      { 15, 15, 0, 0 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.getWaveSelector().getBounds(), c.wave) << c.w;
        EXPECT_EQ (panel.getPreviewArea(), c.preview) << c.w;
        EXPECT_EQ (panel.getPolarityArea(), c.polarity) << c.w;
        EXPECT_EQ (panel.getPolarityToggle().getBounds(), c.toggle) << c.w;
        EXPECT_EQ (panel.getFrequencySlider().getBounds(), c.frequency) << c.w;
        EXPECT_EQ (panel.getDepthSlider().getBounds(), c.depth) << c.w;
        EXPECT_EQ (panel.getPhaseSlider().getBounds(), c.phase) << c.w;
    }
}

TEST (LFOPreview, ShapesSwingByTheDepthAboutTheMiddle)
{
    const juce::Rectangle<int> area (15, 43, 102, 60); // inner area y 48 to 98, middle 73
    for (int wave = 0; wave < 6; ++wave)
    {
        // Depth scales the swing about y 73. At 0.5 the sine spans 73 ± 12.5, from 60.5 to 85.5,
        // and the columns run from x 17 to 114.
        const auto flat = LFOComponent::buildPreviewPath (area, wave, 0.0f);
        EXPECT_EQ (verticalRange (flat), juce::Range<float> (73.0f, 73.0f)) << "wave " << wave;

        const auto full = LFOComponent::buildPreviewPath (area, wave, 1.0f);
        EXPECT_GE (full.getBounds().getY(), 48.0f - 0.01f);
        EXPECT_LE (full.getBounds().getBottom(), 98.0f + 0.01f);
        EXPECT_EQ (full.getBounds().getX(), 17.0f);
        EXPECT_EQ (full.getBounds().getRight(), 17.0f + 97.0f) << "last column at right - 1";
    }

    const auto sineHalf = LFOComponent::buildPreviewPath (area, 0, 0.5f);
    EXPECT_NEAR (sineHalf.getBounds().getY(), 60.5f, 0.1f);
    EXPECT_NEAR (sineHalf.getBounds().getBottom(), 85.5f, 0.1f);

    // Noise differs at every build; a preview with no columns has no curve.
    EXPECT_NE (LFOComponent::buildPreviewPath (area, 5, 1.0f).toString(), LFOComponent::buildPreviewPath (area, 5, 1.0f).toString());
    EXPECT_TRUE (LFOComponent::buildPreviewPath ({ 15, 43, 4, 60 }, 0, 1.0f).isEmpty());

    juce::Random random;
    struct Case
    {
        int wave;
        float phase, value;
    };
    const Case values[] = { { 0, 0.25f, 1.0f },  { 1, 0.0f, -1.0f }, { 1, 0.5f, 1.0f },  { 1, 0.75f, 0.0f }, { 2, 0.75f, 0.5f },
                            { 3, 0.75f, -0.5f }, { 4, 0.49f, 1.0f }, { 4, 0.5f, -1.0f }, { 9, 0.3f, 0.0f } };
    // Wave 1 goes from -1 at phase 0 to 1 at 0.5 and passes 0 at 0.75. Wave 2 gives 0.5 at 0.75
    // and wave 3 gives its negative. Wave 4 jumps from 1 to -1 at 0.5, and wave 9 gives 0.
    for (const auto& c : values)
        EXPECT_NEAR (LFOComponent::previewValue (c.wave, c.phase, random), c.value, 1e-6f) << c.wave << " at " << c.phase;
}

// Exact equality with getCurrentValue at depth 1 and pulse width 0.5 ties the preview to the
// engine's shapes. The noise wave is left out because its preview differs at every build.
TEST (LFOPreview, DrawsTheEnginesOwnShapes)
{
    juce::Random random;
    for (int wave : { LFO::sine, LFO::triangle, LFO::sawUp, LFO::sawDown, LFO::square })
    {
        LFO lfo;
        lfo.parameters.waveform = wave;
        lfo.parameters.depth = 1.0f;
        lfo.parameters.pulseWidth = 0.5f; // what the voices give it
        for (int i = 0; i < 64; ++i)
        {
            const auto phase = (float) i / 64.0f;
            lfo.phase = phase;
            EXPECT_EQ (LFOComponent::previewValue (wave, phase, random), lfo.getCurrentValue()) << wave << " at " << phase;
        }
    }
}

TEST_F (LFOFixture, ControlsFollowTheirParameters)
{
    TabbedLFOComponent panel (processor.apvts, &processor, 44100.0, allLfoIds());
    panel.setSize (440, 178);
    for (int k = 1; k <= 4; ++k)
    {
        const auto ids = lfoIds (k);
        auto* lfo = panel.getLFO (k - 1);
        ASSERT_NE (lfo, nullptr);
        EXPECT_EQ (lfo->getWaveSelector().getNumItems(), 6);
        EXPECT_EQ (lfo->getWaveSelector().getItemText (5), "random");

        setReal (ids.waveID, 4.0f);
        // The combo's item IDs run one above the wave index, so wave 4 selects ID 5.
        EXPECT_EQ (lfo->getSelectedWave(), 4) << "follows a change from elsewhere";
        EXPECT_EQ (lfo->getWaveSelector().getSelectedId(), 5);

        lfo->getWaveSelector().setSelectedItemIndex (2, juce::sendNotificationSync);
        EXPECT_EQ (lfo->getSelectedWave(), 2);
        // Choosing index 2 in the combo writes 2 back to the wave parameter.
        EXPECT_EQ ((int) processor.apvts.getRawParameterValue (ids.waveID)->load(), 2);

        setReal (ids.depthID, 0.3f);
        EXPECT_NEAR (lfo->getDepthSlider().slider.getValue(), 0.3, 1e-6);
        setReal (ids.phaseID, 1.0f);
        EXPECT_NEAR (lfo->getPhaseSlider().slider.getValue(), 1.0, 1e-6);

        auto& toggle = lfo->getPolarityToggle();
        EXPECT_FALSE (toggle.getToggleState()) << "unipolar by default";
        toggle.setToggleState (true, juce::sendNotificationSync); // what a click does
        // Switching the polarity toggle on writes 1.0 and starts its animation, and writing 0 to
        // the parameter turns the toggle back off.
        EXPECT_EQ (processor.apvts.getRawParameterValue (ids.polarityID)->load(), 1.0f);
        EXPECT_TRUE (toggle.isAnimating());
        setReal (ids.polarityID, 0.0f);
        EXPECT_FALSE (toggle.getToggleState());
    }
}

TEST_F (LFOFixture, WaveSelectionAtConstructionComesFromTheParameter)
{
    setReal (ParameterIds::LFO3WAVE, 3.0f);
    LFOComponent panel (processor.apvts, &processor, 44100.0, lfoIds (3), 0.25f);
    // A wave written before the panel exists is selected at construction, so wave 3 shows as combo
    // ID 4.
    EXPECT_EQ (panel.getSelectedWave(), 3);
    EXPECT_EQ (panel.getWaveSelector().getSelectedId(), 4);
}

TEST_F (LFOFixture, EachTabHasItsOwnHue)
{
    TabbedLFOComponent panel (processor.apvts, &processor, 44100.0, allLfoIds());
    panel.setSize (440, 178);
    auto& tabs = panel.getTabs();
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "LFO 1", "LFO 2", "LFO 3", "LFO 4" }));
    EXPECT_TRUE (panel.isOpaque());

    const auto base = Palette::highlight.withMultipliedSaturation (0.5f);
    for (int k = 1; k <= 4; ++k)
    {
        // Tab k rotates the hue by (k - 1) × 0.125, so LFO 3 turns by 0.25. The tab colour, the
        // frequency knob outline and the background pixel at (3, 70) all turn by that amount, and
        // the pixel must fall within a channel distance of 4.
        const auto shift = (float) (k - 1) * 0.125f;
        EXPECT_EQ (tabs.getTabBackgroundColour (k - 1), base.withRotatedHue (shift));
        auto* lfo = panel.getLFO (k - 1);
        EXPECT_EQ (lfo->getHueShift(), shift);
        EXPECT_EQ (lfo->getFrequencySlider().slider.findColour (juce::Slider::rotarySliderOutlineColourId),
                   Palette::accent.withRotatedHue (shift));

        lfo->setSize (438, 147);
        const auto image = render (*lfo);
        EXPECT_LT (channelDistance (image.getPixelAt (3, 70), Palette::panelBackground.withRotatedHue (shift)), 4);
    }
}

TEST_F (LFOFixture, PaintsAtDefaultAndMinimumSize)
{
    CustomLookAndFeel editorLookAndFeel;
    ScopedDefaultLookAndFeel scoped (editorLookAndFeel);
    TabbedLFOComponent panel (processor.apvts, &processor, 44100.0, allLfoIds());
    setReal (ParameterIds::LFO1DEPTH, 0.8f);

    paintAtSizes (panel, "LFOPanel", { 280, 111 }, { 440, 178 }, { 40, 40 });

    panel.setSize (440, 178);
    panel.getTabs().setCurrentTabIndex (2);
    setReal (ParameterIds::LFO3WAVE, 5.0f);
    // LFO 3 gets its own snapshot, taken with its tab showing and wave 5 selected.
    writeSnapshot (panel, "LFOPanelRandomTab3");
}
