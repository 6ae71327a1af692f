// Renders MIDI through the synthesiser offline and streams it into a WAV file.
//   TavrelRender --out out.wav [--midi song.mid] [--state patch.bin] [--set ID=value]...
//                [--rate 48000] [--block 512] [--seconds s] [--notes 1]
// Every argument is checked before any rendering: a bad one is named on one line of
// stderr and the exit code is 2. The WAV is written beside its target under a
// temporary name and renamed into place only once it is complete.
#include "engine/ReleaseTail.h"
#include "engine/parameters/StateBlock.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/waves/WaveformFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>

namespace
{
const char* const usage = "usage: TavrelRender --out out.wav [--midi song.mid] [--state patch.bin] [--set ID=value]...\n"
                          "                    [--rate 48000] [--block 512] [--seconds s] [--notes 1]\n"
                          "  --seconds defaults to 4, or with --midi to the whole file plus its longest release.\n";

constexpr double maxSeconds = 3600.0;
constexpr juce::int64 maxStateBytes = 1 << 20;                    // a state is a few kB
constexpr juce::int64 maxMidiBytes = 4 << 20;                     // bounds the events held in memory
constexpr juce::int64 maxWavDataBytes = 0xffffffffLL - (1 << 16); // a plain RIFF WAV's limit, less its header
constexpr double tailMargin = 0.1;                                // past the release, so its last chunk is never cut

// An error for the user: one line naming the argument at fault.
using Problem = std::optional<juce::String>;

struct Options
{
    juce::File out, midi, state;
    juce::StringArray sets;
    double rate = 48000.0;
    int block = 512;
    std::optional<double> seconds;
    int notes = 1;
    bool help = false;
};

//==============================================================================
// The whole text as a finite number, or nothing: no blanks and nothing after it.
std::optional<double> readNumber (const juce::String& text)
{
    const auto s = text.toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || ! std::isfinite (value))
        return {};
    return value;
}

std::optional<juce::int64> readWholeNumber (const juce::String& text)
{
    const auto s = text.toStdString();
    juce::int64 value = 0;
    const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return {};
    return value;
}

Problem readCount (const juce::String& name, const juce::String& text, int lo, int hi, int& result)
{
    const auto value = readWholeNumber (text);
    if (! value || *value < lo || *value > hi)
        return name + " " + text + ": not a whole number from " + juce::String (lo) + " to " + juce::String (hi);
    result = (int) *value;
    return {};
}

Problem readOption (const juce::String& name, const juce::String& value, Options& o)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (name == "--out")
        o.out = cwd.getChildFile (value);
    else if (name == "--midi")
        o.midi = cwd.getChildFile (value);
    else if (name == "--state")
        o.state = cwd.getChildFile (value);
    else if (name == "--set")
        o.sets.add (value);
    else if (name == "--block")
        return readCount (name, value, 1, 65536, o.block);
    else if (name == "--notes")
        return readCount (name, value, 0, 128, o.notes);
    else if (name == "--rate")
    {
        const auto rate = readNumber (value);
        if (! rate || *rate < 8000.0 || *rate > 384000.0)
            return "--rate " + value + ": not a sample rate from 8000 to 384000";
        o.rate = *rate;
    }
    else if (name == "--seconds")
    {
        o.seconds = readNumber (value);
        if (! o.seconds || *o.seconds <= 0.0 || *o.seconds > maxSeconds)
            return "--seconds " + value + ": not a length above 0 and up to " + juce::String (maxSeconds) + " s";
    }
    return {};
}

Problem readOptions (const juce::StringArray& args, Options& o)
{
    static const juce::StringArray options { "--out", "--midi", "--state", "--set", "--rate", "--block", "--seconds", "--notes" };
    juce::StringArray seen;
    for (int i = 0; i < args.size(); i += 2)
    {
        const auto name = args[i];
        if (name == "--help" || name == "-h")
        {
            o.help = true;
            return {};
        }
        if (! options.contains (name))
            return name.startsWith ("-") ? "unknown option " + name : "unexpected argument \"" + name + "\"";
        if (name != "--set" && seen.contains (name))
            return name + " is given twice";
        if (i + 1 >= args.size())
            return name + " needs a value";
        if (auto problem = readOption (name, args[i + 1], o))
            return problem;
        seen.add (name);
    }
    if (o.out == juce::File())
        return juce::String ("--out is missing: name the WAV file to write");
    return {};
}

//==============================================================================
// A target the render may replace: not a folder, in a folder that exists, and a
// temporary file beside it that opens for writing.
Problem openOutput (const Options& o, const juce::TemporaryFile& temporary, std::unique_ptr<juce::FileOutputStream>& stream)
{
    const auto name = "--out " + o.out.getFullPathName();
    if (o.out.isDirectory())
        return name + ": is a folder";
    if (! o.out.getParentDirectory().isDirectory())
        return name + ": the folder " + o.out.getParentDirectory().getFullPathName() + " does not exist";

    stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (stream->failedToOpen())
        return name + ": cannot write in " + o.out.getParentDirectory().getFullPathName() + " (" + stream->getStatus().getErrorMessage()
               + ")";
    return {};
}

Problem readFile (const juce::String& option, const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    const auto name = option + " " + file.getFullPathName();
    if (! file.existsAsFile())
        return name + ": no such file";
    if (file.getSize() > maxBytes)
        return name + ": larger than " + juce::String (maxBytes >> 20) + " MB";
    if (! file.loadFileAsData (data) || (juce::int64) data.getSize() > maxBytes)
        return name + ": cannot be read";
    return {};
}

//==============================================================================
// Seconds per tick before any tempo event, or nothing for a time division that gives
// no clock (no ticks per beat or per frame, or an unknown frame rate).
std::optional<double> secondsPerTick (int timeFormat)
{
    if (timeFormat > 0)
        return 0.5 / timeFormat; // 120 beats per minute until the first tempo event

    const int framesPerSecond = -(timeFormat >> 8), ticksPerFrame = timeFormat & 0xff;
    if ((framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 || framesPerSecond == 30) && ticksPerFrame > 0)
        return 1.0 / (framesPerSecond * ticksPerFrame);
    return {};
}

// Every track's events in one sequence, in seconds, converted in one pass (the
// framework's conversion walks the whole tempo map again for every event). Meta events
// are left out: they are the file's structure, not MIDI for the synthesiser.
juce::MidiMessageSequence mergeInSeconds (const juce::MidiFile& file, double firstSecondsPerTick, double& fileLength)
{
    std::vector<const juce::MidiMessage*> events;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            events.push_back (&holder->message);
    std::stable_sort (events.begin(), events.end(), [] (auto* a, auto* b) { return a->getTimeStamp() < b->getTimeStamp(); });

    const int ticksPerBeat = file.getTimeFormat(); // SMPTE divisions are negative and ignore tempo
    juce::MidiMessageSequence merged;
    double tick = 0.0, seconds = 0.0, perTick = firstSecondsPerTick;
    for (const auto* message : events)
    {
        seconds += (message->getTimeStamp() - tick) * perTick;
        tick = message->getTimeStamp();
        if (message->isTempoMetaEvent() && ticksPerBeat > 0)
            perTick = message->getTempoSecondsPerQuarterNote() / ticksPerBeat;
        if (! message->isMetaEvent())
            merged.addEvent (juce::MidiMessage (*message, seconds));
    }
    fileLength = seconds;
    return merged;
}

Problem loadMidi (const juce::File& file, juce::MidiMessageSequence& sequence, double& fileLength)
{
    juce::MemoryBlock data;
    if (auto problem = readFile ("--midi", file, maxMidiBytes, data))
        return problem;

    const auto name = "--midi " + file.getFullPathName();
    juce::MemoryInputStream in (data, false);
    juce::MidiFile midi;
    if (! midi.readFrom (in, false))
        return name + ": not a MIDI file";

    const auto tickLength = secondsPerTick (midi.getTimeFormat());
    if (! tickLength)
        return name + ": its time division 0x" + juce::String::toHexString ((int) (juce::uint16) midi.getTimeFormat())
               + " gives no clock (no ticks per beat or per frame, or an unknown frame rate)";

    sequence = mergeInSeconds (midi, *tickLength, fileLength);
    if (! std::isfinite (fileLength) || fileLength > maxSeconds)
        return name + ": lasts longer than " + juce::String (maxSeconds) + " s";
    return {};
}

//==============================================================================
Problem applyState (juce::AudioProcessor& processor, const juce::Identifier& stateType, const juce::File& file)
{
    juce::MemoryBlock data;
    if (auto problem = readFile ("--state", file, maxStateBytes, data))
        return problem;
    if (! StateBlock::read (data.getData(), (int) data.getSize(), stateType).isValid())
        return "--state " + file.getFullPathName() + ": not a state this synthesiser can load";
    processor.setStateInformation (data.getData(), (int) data.getSize());
    return {};
}

// "ID=value", the value a number in the parameter's own unit (a choice's index, 0 or 1
// for a switch), inside its range.
Problem applySetting (TavrelSynthAudioProcessor& processor, const juce::String& setting)
{
    const auto name = "--set " + setting;
    if (! setting.containsChar ('='))
        return name + ": expected ID=value";

    const auto id = setting.upToFirstOccurrenceOf ("=", false, false);
    const auto text = setting.fromFirstOccurrenceOf ("=", false, false);
    auto* parameter = processor.apvts.getParameter (id);
    if (parameter == nullptr)
        return name + ": no parameter has the ID \"" + id + "\"";

    const auto value = readNumber (text);
    if (! value)
        return name + ": \"" + text + "\" is not a number";

    const auto& range = parameter->getNormalisableRange();
    const bool whole = dynamic_cast<juce::AudioParameterFloat*> (parameter) == nullptr;
    if (*value < range.start || *value > range.end || (whole && *value != std::round (*value)))
        return name + ": " + id + " takes " + (whole ? "whole numbers" : "numbers") + " from " + juce::String (range.start) + " to "
               + juce::String (range.end);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *value));
    return {};
}

// The state first, then each setting in order.
Problem applySettings (TavrelSynthAudioProcessor& processor, const Options& o)
{
    if (o.state != juce::File())
        if (auto problem = applyState (processor, processor.apvts.state.getType(), o.state))
            return problem;
    for (const auto& setting : o.sets)
        if (auto problem = applySetting (processor, setting))
            return problem;
    return {};
}

// As asked; else a song to its end plus as long as a released note can still sound.
double renderSeconds (const Options& o, double fileLength, const Synth& synth)
{
    if (o.seconds)
        return *o.seconds;
    if (o.midi != juce::File())
        return fileLength + ReleaseTail::longestAudibleSeconds (synth.getVoiceContext()) + tailMargin;
    return 4.0;
}

//==============================================================================
// The built-in phrase: a chord of `notes` keys from C3 up in fifths and thirds,
// held for the first three quarters of the render.
juce::MidiMessageSequence testPhrase (int notes, double seconds)
{
    juce::MidiMessageSequence seq;
    static const int steps[] = { 7, 5, 4, 3 };
    int note = 48;
    for (int i = 0; i < notes; ++i)
    {
        const int channel = 2 + i % 15;
        seq.addEvent (juce::MidiMessage::noteOn (channel, juce::jlimit (0, 127, note), (juce::uint8) 100), 0.0);
        seq.addEvent (juce::MidiMessage::noteOff (channel, juce::jlimit (0, 127, note)), seconds * 0.75);
        note += steps[i % 4];
    }
    seq.sort();
    return seq;
}

void warnWhenWaveless (const TavrelSynthAudioProcessor& processor)
{
    if (! processor.getWaveFiles().empty())
        return;

    const auto folder = WaveformFolder::getDefaultDirectory().getFullPathName();
    const auto generator = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("TavrelWaveGenerator");
    std::cerr << "TavrelRender: no waves in \"" << folder << "\", so the oscillators have nothing to play; fill it with: "
              << (generator.existsAsFile() ? generator.getFullPathName() : juce::String ("TavrelWaveGenerator")) << " \"" << folder
              << "\"\n";
}

Problem checkRoom (const Options& o, double seconds, int channels, juce::int64 totalSamples)
{
    const auto bytes = totalSamples * channels * (juce::int64) sizeof (float);
    const auto megabytes = [] (juce::int64 n) { return juce::String ((double) n / 1.0e6, 1) + " MB"; };
    const auto length = o.seconds ? "--seconds " + juce::String (seconds) : "--midi " + o.midi.getFullPathName();
    if (bytes > maxWavDataBytes)
        return length + " at --rate " + juce::String (o.rate) + ": " + juce::String ((double) bytes / 1.0e9, 2)
               + " GB of audio, more than a WAV file holds (4.29 GB)";

    const auto free = o.out.getParentDirectory().getBytesFreeOnVolume();
    if (free > 0 && free < bytes + (1 << 20))
        return "--out " + o.out.getFullPathName() + ": " + megabytes (bytes) + " to write, " + megabytes (free) + " free";
    return {};
}

// The most memory this process has held, from Linux's own count; 0 where unknown.
double peakMegabytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("VmHWM:", false, false).trim().getDoubleValue() / 1024.0;
}

//==============================================================================
struct Render
{
    juce::AudioProcessor& processor;
    juce::AudioFormatWriter& writer;
    const juce::MidiMessageSequence& sequence;
    double rate;
    int block;

    // Streams totalSamples into the writer a block at a time; false when a write fails.
    bool run (juce::int64 totalSamples)
    {
        const int channels = processor.getTotalNumOutputChannels();
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        int nextEvent = 0;
        for (juce::int64 pos = 0; pos < totalSamples; pos += block)
        {
            const int n = (int) juce::jmin ((juce::int64) block, totalSamples - pos);
            midi.clear();
            for (; nextEvent < sequence.getNumEvents(); ++nextEvent)
            {
                const auto& message = sequence.getEventPointer (nextEvent)->message;
                const auto at = (juce::int64) std::floor (message.getTimeStamp() * rate);
                if (at >= pos + n)
                    break;
                midi.addEvent (message, (int) juce::jmax ((juce::int64) 0, at - pos));
            }
            buffer.setSize (channels, n, false, false, true);
            processor.processBlock (buffer, midi);
            if (! writer.writeFromAudioSampleBuffer (buffer, 0, n))
                return false;
        }
        return true;
    }
};

int fail (const juce::String& problem, int code = 2)
{
    std::cerr << "TavrelRender: " << problem << "\n";
    return code;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Options o;
    if (auto problem = readOptions (juce::StringArray (argv + 1, argc - 1), o))
        return fail (*problem + " (--help shows the usage)");
    if (o.help)
    {
        std::cout << usage;
        return 0;
    }

    juce::TemporaryFile temporary (o.out, juce::TemporaryFile::useHiddenFile);
    std::unique_ptr<juce::FileOutputStream> stream;
    if (auto problem = openOutput (o, temporary, stream))
        return fail (*problem);

    juce::MidiMessageSequence sequence;
    double fileLength = 0.0;
    if (o.midi != juce::File())
        if (auto problem = loadMidi (o.midi, sequence, fileLength))
            return fail (*problem);

    TavrelSynthAudioProcessor processor;
    warnWhenWaveless (processor);
    if (auto problem = applySettings (processor, o))
        return fail (*problem);

    const double seconds = renderSeconds (o, fileLength, processor.getSynth());
    if (o.midi == juce::File())
        sequence = testPhrase (o.notes, seconds);

    const int channels = processor.getTotalNumOutputChannels();
    const auto totalSamples = (juce::int64) std::ceil (seconds * o.rate);
    if (auto problem = checkRoom (o, seconds, channels, totalSamples))
        return fail (*problem);

    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), o.rate, (unsigned) channels, 32, {}, 0));
    if (writer == nullptr)
        return fail ("--out " + o.out.getFullPathName() + ": cannot start a WAV file", 1);
    stream.release(); // the writer owns it now

    processor.setRateAndBufferSizeDetails (o.rate, o.block);
    processor.prepareToPlay (o.rate, o.block);
    const auto start = std::chrono::steady_clock::now();
    const bool written = Render { processor, *writer, sequence, o.rate, o.block }.run (totalSamples);
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    processor.releaseResources();
    writer.reset(); // completes the header and closes the file

    const auto dataBytes = totalSamples * channels * (juce::int64) sizeof (float);
    if (! written || temporary.getFile().getSize() < dataBytes)
        return fail ("--out " + o.out.getFullPathName() + ": writing failed part way (is the disk full?)", 1);
    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("--out " + o.out.getFullPathName() + ": cannot replace it with the finished render", 1);

    std::cout << "rendered " << seconds << " s at " << o.rate << " Hz, block " << o.block << ": real-time factor "
              << (elapsed > 0.0 ? seconds / elapsed : 0.0) << ", peak memory " << juce::String (peakMegabytes(), 1) << " MB\n";
    return 0;
}
