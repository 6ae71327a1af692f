#include "SynthTestRig.h"

#include <cmath>
#include <complex>

namespace SynthTest
{
std::vector<float> sineCycle (int harmonic)
{
    std::vector<float> wave ((size_t) tableSize);
    for (int i = 0; i < tableSize; ++i)
        wave[(size_t) i] = (float) std::sin (twoPi * harmonic * i / tableSize);
    return wave;
}

std::vector<float> sawCycle()
{
    // Band-limited enough for the tables: the tables remove what lies too high anyway.
    std::vector<float> wave ((size_t) tableSize, 0.0f);
    for (int h = 1; h < 300; ++h)
        for (int i = 0; i < tableSize; ++i)
            wave[(size_t) i] += (float) (std::sin (twoPi * h * i / tableSize) / h * 0.6);
    return wave;
}

//==============================================================================
Rig::Rig (double rate, int block, std::vector<std::vector<float>> waves)
    : sampleRate (rate), blockSize (block)
{
    if (waves.empty())
        waves = { sineCycle(), sawCycle() };

    folder = std::make_unique<WaveformFixture>();
    for (size_t w = 0; w < waves.size(); ++w)
        folder->addWave ("Test", "wave" + juce::String ((int) w) + ".wav", waves[w]);
    proc = std::make_unique<TavrelSynthAudioProcessor>();
    rendered.setSize (proc->getTotalNumOutputChannels(), 0);
}

Rig::~Rig()
{
    proc.reset();
}

juce::RangedAudioParameter& Rig::parameter (const juce::String& id)
{
    auto* p = proc->apvts.getParameter (id);
    jassert (p != nullptr);
    return *p;
}

void Rig::set (const juce::String& id, float value)
{
    auto& p = parameter (id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

void Rig::setMono()
{
    auto layout = proc->getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    proc->setBusesLayout (layout);
    rendered.setSize (proc->getTotalNumOutputChannels(), 0);
}

void Rig::prepare()
{
    proc->setRateAndBufferSizeDetails (sampleRate, blockSize);
    proc->prepareToPlay (sampleRate, blockSize);
    prepared = true;
}

void Rig::add (const juce::MidiMessage& message, int atSample)
{
    pending.addEvent (message, (double) atSample);
    pending.sort();
}

void Rig::noteOn (int ch, int note, int velocity, int atSample)
{
    add (juce::MidiMessage::noteOn (ch, note, (juce::uint8) velocity), atSample);
}

void Rig::noteOff (int ch, int note, int atSample, int velocity)
{
    add (juce::MidiMessage::noteOff (ch, note, (juce::uint8) velocity), atSample);
}

juce::AudioBuffer<float> Rig::render (int numSamples)
{
    if (! prepared)
        prepare();

    const int channels = proc->getTotalNumOutputChannels();
    juce::AudioBuffer<float> out (channels, numSamples);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (blockSize, numSamples - done);
        midi.clear();
        while (pending.getNumEvents() > 0)
        {
            const auto& message = pending.getEventPointer (0)->message;
            const int at = (int) message.getTimeStamp();
            if (at >= position + n)
                break;
            midi.addEvent (message, juce::jmax (0, at - position));
            pending.deleteEvent (0, false);
        }

        block.setSize (channels, n, false, false, true);
        proc->processBlock (block, midi);
        for (int ch = 0; ch < channels; ++ch)
            out.copyFrom (ch, done, block, ch, 0, n);

        done += n;
        position += n;
    }

    const int previous = rendered.getNumSamples();
    rendered.setSize (channels, previous + numSamples, true, false, false);
    for (int ch = 0; ch < channels; ++ch)
        rendered.copyFrom (ch, previous, out, ch, 0, numSamples);
    return out;
}

std::vector<float> Rig::channel (int ch, int from, int to) const
{
    const auto* data = rendered.getReadPointer (ch);
    return { data + from, data + to };
}

//==============================================================================
double toneAmplitude (const std::vector<float>& signal, double frequency, double rate)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto n = signal.size();
    const auto step = std::polar (1.0, -twoPi * frequency / rate);
    std::complex<double> rotor (1.0, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) (n - 1));
        sum += w * (double) signal[i] * rotor;
        rotor *= step;
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

double peak (const std::vector<float>& signal)
{
    double m = 0.0;
    for (float s : signal)
        m = std::max (m, (double) std::abs (s));
    return m;
}

double zeroCrossingFrequency (const std::vector<float>& signal, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + (double) signal[i - 1] / ((double) signal[i - 1] - (double) signal[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

double cents (double frequency, double reference) { return 1200.0 * std::log2 (frequency / reference); }
} // namespace SynthTest
