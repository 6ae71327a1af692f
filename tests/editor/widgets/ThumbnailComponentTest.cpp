/*
 * Tests how ThumbnailComponent paints an audio buffer by rendering it to an image with the support
 * helper render and checking single pixels. A buffer with no samples shows a flat empty
 * background. Otherwise the first channel is drawn as a line with the area below it filled and
 * clamped to the wave area. isBareOutline tells untouched wave-area background, exactly
 * Palette::outline, from anything drawn over it. Some tests also write snapshots under fixed
 * names, and the last one checks that the three colour ids follow the look-and-feel where it
 * defines them.
 */
#include "editor/widgets/ThumbnailComponent.h"
#include "editor/widgets/CustomLookAndFeel.h"
#include "editor/widgets/Palette.h"
#include "tests/support/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
// Every channel holds value in every sample; a channel count of zero leaves the loop unrun.
juce::AudioBuffer<float> filled (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, samples);
    return b;
}

bool isBareOutline (juce::Colour c) { return c == Palette::outline; }
} // namespace

TEST (ThumbnailComponent, ShowsNoFileLoadedUntilItHasSamples)
{
    ThumbnailComponent thumb;
    thumb.setSize (200, 100);
    // The empty background is the outline colour almost fully desaturated, at saturation 0.05.
    const auto emptyColour = Palette::outline.withSaturation (0.05f);
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::emptyBackgroundColourId), emptyColour);
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::textColourId), Palette::displayText);
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::waveformColourId), Palette::highlight);

    EXPECT_EQ (render (thumb).getPixelAt (5, 50), emptyColour);
    EXPECT_EQ (render (thumb).getPixelAt (0, 0).getAlpha(), 0) << "rounded corners";
    writeSnapshot (thumb, "ThumbnailEmpty");

    // Channels without samples: nothing to read, still the empty display.
    thumb.setBuffer (44100.0, juce::AudioBuffer<float> (2, 0));
    EXPECT_EQ (thumb.getBuffer().getNumChannels(), 2);
    EXPECT_EQ (render (thumb).getPixelAt (5, 50), emptyColour);

    thumb.setBuffer (44100.0, juce::AudioBuffer<float>());
    EXPECT_EQ (render (thumb).getPixelAt (5, 50), emptyColour);
}

TEST (ThumbnailComponent, SilenceIsAMidLineWithTheFillBelow)
{
    ThumbnailComponent thumb;
    thumb.setSize (200, 100);
    thumb.setBuffer (48000.0, filled (1, 256, 0.0f));
    const auto image = render (thumb);
    writeSnapshot (thumb, "ThumbnailSilence");

    // A height of 100 puts silence at y 50. The pixel at y 30 above it is untouched background,
    // and the one at y 70 below it lies in the fill.
    EXPECT_TRUE (isBareOutline (image.getPixelAt (100, 30)));
    EXPECT_FALSE (isBareOutline (image.getPixelAt (100, 70)));
    EXPECT_FALSE (isBareOutline (image.getPixelAt (100, 50))) << "the line itself";
    // Unlike the empty display, whose corner pixel is fully transparent, the display with samples
    // has a near-black pixel at (0, 0).
    EXPECT_LT (channelDistance (image.getPixelAt (0, 0), juce::Colours::black), 10) << "black frame";
}

TEST (ThumbnailComponent, SamplesBeyondFullScaleDrawOnTheAreaEdge)
{
    ThumbnailComponent thumb;
    thumb.setSize (200, 100);
    // 4.0 is four times full scale; the drawing is clamped instead of leaving the frame.
    thumb.setBuffer (44100.0, filled (1, 100, 4.0f));
    const auto image = render (thumb);

    // Clamped to the top of the wave area at y 10: everything from there down is filled.
    EXPECT_FALSE (isBareOutline (image.getPixelAt (100, 20)));
    // y 5 lies above the wave area's top at y 10, in the margin the fill never reaches.
    EXPECT_TRUE (isBareOutline (image.getPixelAt (100, 5)));
}

TEST (ThumbnailComponent, OnlyTheFirstChannelIsDrawn)
{
    ThumbnailComponent mono, stereo;
    for (auto* t : { &mono, &stereo })
        t->setSize (120, 80);

    auto wave = filled (1, 64, 0.0f);
    for (int i = 0; i < 64; ++i)
        wave.setSample (0, i, std::sin ((float) i * 0.2f));
    // The second channel holds a constant 0.9, far from the sine, so any use of it would change
    // the picture.
    auto two = filled (2, 64, 0.9f);
    two.copyFrom (0, 0, wave, 0, 0, 64);

    mono.setBuffer (44100.0, wave);
    stereo.setBuffer (44100.0, two);
    const auto a = render (mono), b = render (stereo);
    writeSnapshot (stereo, "ThumbnailSine");
    // Every third pixel in each direction is compared, and ASSERT stops at the first mismatch and
    // reports its coordinates.
    for (int y = 0; y < 80; y += 3)
        for (int x = 0; x < 120; x += 3)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << "," << y;
}

TEST (ThumbnailComponent, OddBuffersAndSizesPaintWithoutFailing)
{
    ThumbnailComponent thumb;
    auto odd = filled (1, 8, 0.5f);
    // NaN, infinity and 1e30 cover a sample that is not a number, one that is unbounded, and one
    // that is finite but far beyond full scale.
    odd.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    odd.setSample (0, 3, std::numeric_limits<float>::infinity());
    odd.setSample (0, 5, 1.0e30f);

    // Sizes include a 15-pixel height, a single pixel, zero and a 3000-pixel width; the test
    // passes if painting completes at each size.
    for (auto size : { juce::Point<int> (200, 15), { 1, 1 }, { 0, 0 }, { 3000, 40 } })
    {
        thumb.setSize (size.x, size.y);
        thumb.setBuffer (44100.0, odd);
        (void) render (thumb);
        // A one-sample buffer is painted at every size as well.
        thumb.setBuffer (44100.0, filled (1, 1, 0.2f));
        (void) render (thumb);
    }
}

TEST (ThumbnailComponent, ColoursAreTheDefaultsUnlessTheLookAndFeelSetsThem)
{
    ThumbnailComponent thumb;
    CustomLookAndFeel lf;
    thumb.setLookAndFeel (&lf);
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::emptyBackgroundColourId), juce::Colours::darkgrey);
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::textColourId), juce::Colours::white);
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::waveformColourId), juce::Colours::lightblue);

    juce::LookAndFeel_V4 other;
    other.setColour (ThumbnailComponent::waveformColourId, juce::Colours::orange);
    thumb.setLookAndFeel (&other);
    // The plain LookAndFeel_V4 sets only the waveform colour, so the waveform follows it while the
    // text colour is still expected to be white.
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::waveformColourId), juce::Colours::orange);
    EXPECT_EQ (thumb.findColour (ThumbnailComponent::textColourId), juce::Colours::white);
    // Clearing the look-and-feel before lf and other go out of scope keeps the component,
    // destroyed after them, from referring to destroyed objects.
    thumb.setLookAndFeel (nullptr);
}
