/*
 * Draws seeded random MIDI, automation and modulation depths for one processor from a single
 * mt19937, so a seed replays the same calls. fillMidi builds a block's events from randomMessage.
 * automate and setRandomDepths act on the processor directly. releaseEverything writes a fixed
 * block that lets go of held notes on every channel.
 */
#include "tests/support/RandomPlay.h"

#include "engine/Synth.h"

RandomPlay::RandomPlay (TavrelSynthAudioProcessor& p, unsigned seed) : processor (p), random (seed) {}

juce::MidiMessage RandomPlay::randomMessage()
{
    const int channel = 1 + below (16); // channel 1 is the zone's master channel
    const int note = below (128);
    // With withSysex off the draw is below 11, so the default case never runs and only channel
    // messages are made.
    switch (below (withSysex ? 12 : 11))
    {
        case 0:
        case 1:
        case 2: return juce::MidiMessage::noteOn (channel, note, (juce::uint8) below (128)); // 0 is a note-off
        case 3:
        case 4: return juce::MidiMessage::noteOff (channel, note, (juce::uint8) below (128));
        case 5: return juce::MidiMessage::pitchWheel (channel, below (16384));
        case 6: return juce::MidiMessage::channelPressureChange (channel, below (128));
        case 7: return juce::MidiMessage::aftertouchChange (channel, note, below (128));
        case 8: return juce::MidiMessage::controllerEvent (channel, 74, below (128));
        case 9: return juce::MidiMessage::controllerEvent (channel, below (128), below (128));
        case 10: return juce::MidiMessage::programChange (channel, below (128));
        default:
        {
            juce::uint8 data[64];
            // Lengths run from 1 to 64 bytes, and each byte stays below 128 as sysex data bytes
            // must.
            const int length = 1 + below ((int) sizeof (data));
            for (int i = 0; i < length; ++i)
                data[i] = (juce::uint8) below (128);
            return juce::MidiMessage::createSysExMessage (data, length);
        }
    }
}

void RandomPlay::fillMidi (juce::MidiBuffer& midi, int numSamples)
{
    midi.clear();
    // Adds zero to six events per block. below clamps its bound at 0, so a numSamples of 0 still
    // gives position 0.
    for (int n = below (7); --n >= 0;)
        midi.addEvent (randomMessage(), below (numSamples));
    // About one block in 200 also gets an All Notes Off on a random channel.
    if (below (200) == 0)
        midi.addEvent (juce::MidiMessage::allNotesOff (1 + below (16)), below (numSamples));
}

void RandomPlay::automate()
{
    const auto& parameters = processor.getParameters();
    for (int n = below (4); --n >= 0;)
    {
        // Two of the four choices are the ends of the normalised range, so parameters often land
        // on their limits.
        const float choices[] = { 0.0f, 1.0f, unit(), unit() };
        parameters[below (parameters.size())]->setValueNotifyingHost (choices[below (4)]);
    }
}

void RandomPlay::setRandomDepths()
{
    auto& matrix = processor.getSynth().modulationMatrix;
    for (auto* target : matrix.getTargets())
        for (int source = 0; source < numModulationSources; ++source)
        {
            // Four of the seven entries are 0, so most routes stay silent, and two are the extreme
            // depths.
            const float depths[] = { 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, unit() * 2.0f - 1.0f };
            matrix.setDepth (target, (ModulationSource) source, depths[below (7)]);
        }
}

void RandomPlay::releaseEverything (juce::MidiBuffer& midi)
{
    midi.clear();
    for (int channel = 1; channel <= 16; ++channel)
    {
        // Both events sit at sample 0 for every channel, with the sustain-off added before the All
        // Notes Off.
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
        midi.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
    }
}
