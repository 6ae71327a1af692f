/*
 * Tests the panel that pairs a button with a waveform drawing pad: its layout at a normal and a
 * too-small size, and that pressing the button turns the drawn curve into the wavetable every
 * oscillator of the processor plays. The second test draws on the pad through mouse events and
 * triggers the button. It then runs one audio block so a voice picks up the tables, and compares
 * each oscillator's table with one built from the exported samples.
 */
#include "editor/panels/WaveformDrawingComponent.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/dsp/WavetableSet.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

TEST (WaveformDrawingComponent, LaysOutButtonAboveThePad)
{
    WaveformDrawingComponent panel (nullptr);
    panel.setSize (440, 200);
    // A 15 px margin leaves 410 of the 440 px width; the button takes the top 28 px and the pad
    // the rest down to the bottom margin, 200 - 15 - 43 = 142.
    EXPECT_EQ (panel.getSetWavetableButton().getBounds(), juce::Rectangle<int> (15, 15, 410, 28));
    EXPECT_EQ (panel.getWaveformEditor().getBounds(), juce::Rectangle<int> (15, 43, 410, 142));
    EXPECT_EQ (panel.getSetWavetableButton().getButtonText(), "Set Custom Wavetable");

    panel.setSize (20, 10);
    // At 20 x 10 the margins leave nothing, so the pad's size is held at zero rather than going
    // negative.
    EXPECT_EQ (panel.getWaveformEditor().getBounds(), juce::Rectangle<int> (15, 15, 0, 0));
}

TEST (WaveformDrawingComponent, SetButtonGivesTheDrawnWaveToEveryOscillatorOfEveryVoice)
{
    WaveformFixture waves;
    waves.addWave ("A", "Flat.wav", std::vector<float> (1024, 0.0f));
    TavrelSynthAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    WaveformDrawingComponent panel (&processor);
    panel.setSize (440, 200);
    auto& pad = panel.getWaveformEditor();
    // A triangle: up to the top at a quarter, down to the bottom at three quarters.
    const float w = (float) pad.getWidth(), h = (float) pad.getHeight();
    pad.mouseDown (mouseAt (pad, { w * 0.25f, 0.0f }, ctrl));
    pad.mouseDown (mouseAt (pad, { w * 0.75f, h }, ctrl));

    panel.getSetWavetableButton().onClick();

    const auto& drawn = pad.getLastExportedTable();
    // Samples 256, 512 and 768 sit at a quarter, a half and three quarters of the table: the peak,
    // the zero crossing and the trough of the drawn triangle.
    EXPECT_NEAR (drawn.getSample (0, 256), 1.0f, 0.01f);
    EXPECT_NEAR (drawn.getSample (0, 512), 0.0f, 0.01f);
    EXPECT_NEAR (drawn.getSample (0, 768), -1.0f, 0.01f);

    // A sounding voice takes the new tables over between two of its chunks.
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    // A note-on at sample 0 starts a voice within this one block.
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, 0.8f), 0);
    processor.processBlock (block, midi);

    // Each oscillator should hold exactly band 0 of a set built from the same exported samples.
    const auto expected = WavetableSet::fromSamples (drawn.getReadPointer (0), drawn.getNumSamples());
    ASSERT_NE (expected, nullptr);
    for (int oscillator = 0; oscillator < 4; ++oscillator)
    {
        const auto played = processor.getWavetable (oscillator);
        ASSERT_EQ (played.getNumSamples(), WavetableSet::tableSize);
        for (int i = 0; i < WavetableSet::tableSize; ++i)
            ASSERT_NEAR (played.getSample (0, i), expected->getBand (0)[i], 1.0e-6f) << "oscillator " << oscillator << " sample " << i;
    }
}
