// Renders MIDI through the synthesiser offline and writes a WAV file.
//   TavrelRender --out out.wav [--midi song.mid] [--state patch.bin] [--set ID=value]...
//                [--rate 48000] [--block 512] [--seconds 4] [--notes 1]
#include "engine/TavrelSynthAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <iostream>

namespace
{
struct Options
{
    juce::File out, midi, state;
    juce::StringPairArray sets;
    double rate = 48000.0;
    int block = 512;
    double seconds = 4.0;
    int notes = 1;
};

bool parse (const juce::StringArray& args, Options& o)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--out") o.out = cwd.getChildFile (next());
        else if (a == "--midi") o.midi = cwd.getChildFile (next());
        else if (a == "--state") o.state = cwd.getChildFile (next());
        else if (a == "--set") { const auto kv = next(); o.sets.set (kv.upToFirstOccurrenceOf ("=", false, false), kv.fromFirstOccurrenceOf ("=", false, false)); }
        else if (a == "--rate") o.rate = next().getDoubleValue();
        else if (a == "--block") o.block = next().getIntValue();
        else if (a == "--seconds") o.seconds = next().getDoubleValue();
        else if (a == "--notes") o.notes = next().getIntValue();
        else return false;
    }
    return o.out != juce::File() && o.rate >= 8000.0 && o.rate <= 384000.0 && o.block > 0 && o.block <= 65536
           && o.seconds > 0.0 && o.seconds < 3600.0 && o.notes >= 0 && o.notes <= 128;
}

// The built-in phrase: a chord of `notes` keys from C3 up in fifths and thirds,
// held for the first three quarters of the render.
juce::MidiMessageSequence testPhrase (const Options& o)
{
    juce::MidiMessageSequence seq;
    static const int steps[] = { 7, 5, 4, 3 };
    int note = 48;
    for (int i = 0; i < o.notes; ++i)
    {
        const int channel = 2 + i % 15;
        seq.addEvent (juce::MidiMessage::noteOn (channel, juce::jlimit (0, 127, note), (juce::uint8) 100), 0.0);
        seq.addEvent (juce::MidiMessage::noteOff (channel, juce::jlimit (0, 127, note)), o.seconds * 0.75);
        note += steps[i % 4];
    }
    seq.sort();
    return seq;
}

bool loadMidi (const juce::File& file, juce::MidiMessageSequence& seq)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in))
        return false;
    midi.convertTimestampTicksToSeconds();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        seq.addSequence (*midi.getTrack (t), 0.0);
    seq.sort();
    return true;
}

bool applySettings (juce::AudioProcessor& p, const Options& o)
{
    if (o.state != juce::File())
    {
        juce::MemoryBlock block;
        if (! o.state.loadFileAsData (block))
            return false;
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    for (const auto& id : o.sets.getAllKeys())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (
            [&]() -> juce::AudioProcessorParameter* {
                for (auto* candidate : p.getParameters())
                    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (candidate); withId && withId->paramID == id)
                        return candidate;
                return nullptr;
            }());
        if (param == nullptr)
        {
            std::cerr << "unknown parameter " << id << "\n";
            return false;
        }
        param->setValueNotifyingHost (param->convertTo0to1 (o.sets[id].getFloatValue()));
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Options o;
    if (! parse (juce::StringArray (argv + 1, argc - 1), o))
    {
        std::cerr << "usage: TavrelRender --out out.wav [--midi f.mid] [--state f] [--set ID=v]... [--rate r] [--block n] [--seconds s] [--notes n]\n";
        return 2;
    }

    std::unique_ptr<juce::AudioProcessor> processor = std::make_unique<TavrelSynthAudioProcessor>();
    juce::MidiMessageSequence seq;
    if (o.midi != juce::File() ? ! loadMidi (o.midi, seq) : (seq = testPhrase (o), false))
    {
        std::cerr << "cannot read " << o.midi.getFullPathName() << "\n";
        return 1;
    }
    if (! applySettings (*processor, o))
        return 1;

    const int channels = processor->getTotalNumOutputChannels();
    processor->setRateAndBufferSizeDetails (o.rate, o.block);
    processor->prepareToPlay (o.rate, o.block);

    const auto total = (juce::int64) std::ceil (o.seconds * o.rate);
    juce::AudioBuffer<float> output (channels, (int) total);
    juce::AudioBuffer<float> block (channels, o.block);
    juce::MidiBuffer midi;
    int nextEvent = 0;

    const auto start = std::chrono::steady_clock::now();
    for (juce::int64 pos = 0; pos < total; pos += o.block)
    {
        const int n = (int) juce::jmin ((juce::int64) o.block, total - pos);
        midi.clear();
        while (nextEvent < seq.getNumEvents())
        {
            const auto& message = seq.getEventPointer (nextEvent)->message;
            const auto at = (juce::int64) std::floor (message.getTimeStamp() * o.rate);
            if (at >= pos + n)
                break;
            midi.addEvent (message, (int) juce::jmax ((juce::int64) 0, at - pos));
            ++nextEvent;
        }
        block.setSize (channels, n, false, false, true);
        processor->processBlock (block, midi);
        for (int ch = 0; ch < channels; ++ch)
            output.copyFrom (ch, (int) pos, block, ch, 0, n);
    }
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    processor->releaseResources();

    o.out.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = o.out.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (stream ? wav.createWriterFor (stream.get(), o.rate, (unsigned) channels, 32, {}, 0) : nullptr);
    if (writer == nullptr)
    {
        std::cerr << "cannot write " << o.out.getFullPathName() << "\n";
        return 1;
    }
    stream.release();
    writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples());

    std::cout << "rendered " << o.seconds << " s at " << o.rate << " Hz, block " << o.block
              << ": real-time factor " << (elapsed > 0.0 ? o.seconds / elapsed : 0.0) << "\n";
    return 0;
}
