/*
 * Tests the filter panel: mapping decibels to y, the static response's low-pass shape and its
 * response to resonance, the sample rate the plot uses, the layout, which parameters redraw the
 * plot, and the one-tab wrapper whose toggle tracks FILTER1BYPASS. The response checks locate the
 * fall-off with firstBinBelow instead of fixed samples, so they hold across small changes in the
 * curve.
 */
#include "editor/widgets/Palette.h"
#include "editor/panels/TabbedFilterComponent.h"
#include "engine/parameters/ParameterIds.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
float db (float magnitude) { return 20.0f * std::log10 (magnitude); }

// Scans bins 1 to 255 and skips bin 0, which the tests use as the pass-band reference. It returns
// 256 when no bin in that range drops below level.
int firstBinBelow (const juce::AudioBuffer<float>& response, float level)
{
    for (int i = 1; i < 256; ++i)
        if (response.getSample (0, i) < level)
            return i;
    return 256;
}

struct FilterFixture : ::testing::Test
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;

    void set (const juce::String& id, float value) { processor.apvts.getParameterAsValue (id) = value; }
};
} // namespace

TEST (FilterComponent, MagnitudeScaleRunsFromMinus42ToPlus18Decibels)
{
    const float top = 10.0f, bottom = 110.0f;
    struct Case
    {
        float magnitude, y;
    };
    const Case cases[] = {
        { 1.0f, 40.0f },                              // 0 dB, 70 % up
        { std::pow (10.0f, -42.0f / 20.0f), 110.0f }, // bottom edge
        { std::pow (10.0f, 18.0f / 20.0f), 10.0f },   // top edge
        { 0.0f, bottom + (58.0f / 60.0f) * 100.0f },  // -100 dB, below the plot
        { -1.0f, bottom + (58.0f / 60.0f) * 100.0f },
        { 1.0e-9f, bottom + (58.0f / 60.0f) * 100.0f }, // limited to -100 dB
    };
    // 100 px span the 60 dB from +18 down to -42, so 0 dB lies 18/60 of the way down, at y 40.
    // Zero, negative and tiny magnitudes are limited to -100 dB, which is 58 dB below the bottom
    // edge.
    for (const auto& c : cases)
        EXPECT_NEAR (FilterComponent::magnitudeToY (c.magnitude, top, bottom), c.y, 1e-3f) << c.magnitude;
}

TEST (FilterComponent, ResponseIsTheVoicesTwentyFourDecibelLowPass)
{
    const auto response = FilterComponent::computeResponse (1000.0f, 0.0f);
    EXPECT_EQ (response.getNumChannels(), 1);
    EXPECT_EQ (response.getNumSamples(), 512);

    // Bins lie 44100 / 256 Hz apart: one octave between bins 23 and 46 (about 4 and 8 kHz).
    const auto slope = db (response.getSample (0, 46)) - db (response.getSample (0, 23));
    // The 4 dB tolerance accepts a slope of -28 to -20 dB over that octave.
    EXPECT_NEAR (slope, -24.0f, 4.0f);

    const auto low = FilterComponent::computeResponse (500.0f, 0.0f);
    const auto high = FilterComponent::computeResponse (5000.0f, 0.0f);
    const auto pass = low.getSample (0, 0);
    // Raising the cutoff tenfold must move the half-level bin more than four times further out.
    // Both responses are measured against bin 0 of the 500 Hz response.
    EXPECT_GT (firstBinBelow (high, pass * 0.5f), 4 * firstBinBelow (low, pass * 0.5f)) << "fall-off moves right";

    // Resonance raises a peak near the cutoff.
    const auto resonant = FilterComponent::computeResponse (2000.0f, 0.9f);
    const auto peak = juce::FloatVectorOperations::findMaximum (resonant.getReadPointer (0), 128);
    // The first 128 bins reach about 22 kHz at the default rate, which covers the 2 kHz peak.
    EXPECT_GT (peak, 2.0f * resonant.getSample (0, 0));

    // Out-of-range input stays finite.
    for (auto r : { FilterComponent::computeResponse (0.0f, 2.0f), FilterComponent::computeResponse (NAN, -1.0f, 0.0),
                    FilterComponent::computeResponse (1.0e6f, 0.5f, 22050.0) })
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (r.getSample (0, i)));
}

TEST_F (FilterFixture, PlotUsesTheProcessorSampleRate)
{
    FilterComponent panel (processor.apvts);
    EXPECT_EQ (panel.getPlotSampleRate(), 44100.0) << "before any device";
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    // Changing the processor's rate after the panel exists changes getPlotSampleRate, with no call
    // made on the panel.
    EXPECT_EQ (panel.getPlotSampleRate(), 96000.0);

    // The same cutoff falls off at half the bin index when the bins are twice as wide.
    const auto at44 = firstBinBelow (FilterComponent::computeResponse (2000.0f, 0.0f, 44100.0), 0.3f);
    const auto at96 = firstBinBelow (FilterComponent::computeResponse (2000.0f, 0.0f, 96000.0), 0.3f);
    // At 96 kHz a bin spans 375 Hz instead of about 172 Hz, so the fall-off reaches 0.3 at a lower
    // index.
    EXPECT_LT (at96, at44);
}

// The plot takes a third of the width, truncated (438 / 3 = 146), inside a 15 px margin. Both
// knobs sit 5 px lower and 10 px shorter than the plot, and everything is empty at 20 by 20.
TEST_F (FilterFixture, LayoutLeavesTheLeftThirdToThePlot)
{
    FilterComponent panel (processor.apvts);
    struct Case
    {
        int w, h;
        juce::Rectangle<int> plot, resonance, cutoff;
    };
    const Case cases[] = {
        { 438, 147, { 15, 15, 146, 117 }, { 152, 20, 133, 107 }, { 285, 20, 133, 107 } },
        { 278, 79, { 15, 15, 92, 49 }, { 99, 20, 80, 39 }, { 179, 20, 79, 39 } },
        { 20, 20, { 15, 15, 0, 0 }, { 20, 20, 0, 0 }, { 20, 20, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.getPlotArea(), c.plot) << c.w;
        EXPECT_EQ (panel.getResonanceSlider().getBounds(), c.resonance) << c.w;
        EXPECT_EQ (panel.getCutoffSlider().getBounds(), c.cutoff) << c.w;
    }
}

TEST_F (FilterFixture, PlotFollowsCutoffAndResonanceOnly)
{
    FilterComponent panel (processor.apvts);
    panel.setSize (438, 147);
    const auto original = render (panel);
    auto same = [&] (const juce::Image& other) {
        // Only the plot rectangle's pixels are compared, so changes drawn by the knobs cannot
        // affect the result.
        for (int y = 15; y < 132; ++y)
            for (int x = 15; x < 161; ++x)
                if (original.getPixelAt (x, y) != other.getPixelAt (x, y))
                    return false;
        return true;
    };

    // Drive and bypass must leave the plot's pixels exactly as they were, while cutoff must change
    // them.
    set (ParameterIds::FILTER1DRIVE, 6.0f);
    set (ParameterIds::FILTER1BYPASS, 1.0f);
    EXPECT_TRUE (same (render (panel)));

    set (ParameterIds::FILTER1CUTOFF, 4000.0f);
    EXPECT_NEAR (panel.getCutoffSlider().slider.getValue(), 4000.0, 0.01);
    EXPECT_FALSE (same (render (panel)));
}

TEST_F (FilterFixture, TabToggleIsTheFilterOnSwitch)
{
    TabbedFilterComponent panel (processor.apvts);
    panel.setSize (440, 178);
    ASSERT_EQ (panel.getTabs().getNumTabs(), 1);
    EXPECT_EQ (panel.getTabs().getTabNames()[0], "Filter 1");
    EXPECT_EQ (panel.getTabs().getTabBackgroundColour (0), Palette::highlight);
    EXPECT_TRUE (panel.isOpaque());
    ASSERT_NE (panel.getFilter (0), nullptr);

    auto* toggle = panel.getTabToggle (0);
    ASSERT_NE (toggle, nullptr);
    auto* bypass = processor.apvts.getRawParameterValue (ParameterIds::FILTER1BYPASS);
    EXPECT_FALSE (toggle->getToggleState()) << "off by default";

    // The toggle writes 1.0 to FILTER1BYPASS, and a host-side write of 0 turns the toggle off, so
    // the two track each other in both directions.
    toggle->setToggleState (true, juce::sendNotificationSync); // what a click does
    EXPECT_EQ (bypass->load(), 1.0f);
    processor.apvts.getParameter (ParameterIds::FILTER1BYPASS)->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (toggle->getToggleState());
}

TEST_F (FilterFixture, PaintsAtDefaultAndMinimumSize)
{
    CustomLookAndFeel editorLookAndFeel;
    ScopedDefaultLookAndFeel scoped (editorLookAndFeel);
    TabbedFilterComponent panel (processor.apvts);
    set (ParameterIds::FILTER1RESONANCE, 0.6f);
    set (ParameterIds::FILTER1CUTOFF, 2000.0f);

    paintAtSizes (panel, "FilterPanel", { 280, 110 }, { 440, 178 }, { 5, 5 });
}
