// Renders MIDI through the synthesiser offline and streams it into a WAV file.
//   TavrelRender --out out.wav [--midi song.mid] [--state patch.bin] [--set ID=value]...
//                [--rate 48000] [--block 512] [--seconds s] [--notes 1]
// Every argument is checked before any rendering: a bad one is named on one line of
// stderr and the exit code is 2. The WAV is written whole or not at all (AllOrNone).
#include "engine/ReleaseTail.h"
#include "engine/parameters/StateBlock.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/waves/WaveformFolder.h"
#include "tools/common/AllOrNone.h"
#include "tools/common/FileIdentity.h"
#include "tools/common/InputFile.h"
#include "tools/common/KernelPath.h"
#include "tools/common/MidiFileReader.h"
#include "tools/common/SignalGuard.h"
#include "tools/common/ToolMessage.h"
#include "tools/common/Utf8Text.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
const char* const usage = "usage: TavrelRender --out out.wav [--midi song.mid] [--state patch.bin] [--set ID=value]...\n"
                          "                    [--rate 48000] [--block 512] [--seconds s] [--notes 1]\n"
                          "  --seconds defaults to 4, or with --midi to the whole file plus its longest release.\n";

constexpr double maxSeconds = 3600.0;
constexpr juce::int64 maxStateBytes = 1 << 20;                    // a state is a few kB
constexpr juce::int64 maxWavDataBytes = 0xffffffffLL - (1 << 16); // a plain RIFF WAV's limit, less its header
constexpr double tailMargin = 0.1;                                // past the release, so its last chunk is never cut
constexpr juce::int64 wavHeaderBytes = 128;                       // the most the framework's WAV writer puts before the samples

struct Options
{
    std::optional<juce::String> out, midi, state; // as given
    juce::StringArray sets;
    int rate = 48000; // whole hertz, so that the WAV header's fields agree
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
    if (name == "--out")
        o.out = value;
    else if (name == "--midi")
        o.midi = value;
    else if (name == "--state")
        o.state = value;
    else if (name == "--set")
        o.sets.add (value);
    else if (name == "--block")
        return readCount (name, value, 1, 65536, o.block);
    else if (name == "--notes")
        return readCount (name, value, 0, 128, o.notes);
    else if (name == "--rate")
        return readCount (name, value, 8000, 384000, o.rate);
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
    if (! o.out)
        return juce::String ("--out is missing: name the WAV file to write");
    return {};
}

//==============================================================================
// The files the paths name, as the kernel reads them; the render's output is none of
// its inputs, by any name.
struct Files
{
    OutputFile::Target out;
    juce::File midi, state;
    juce::String outName; // "--out /the/path", how messages name it
};

Problem locateInput (const juce::String& option, const std::optional<juce::String>& path, juce::File& file)
{
    if (! path)
        return {};
    if (auto problem = KernelPath::locate (*path, file))
        return option + " " + KernelPath::absolute (*path) + ": " + *problem;
    return {};
}

Problem locateFiles (const Options& o, Files& files)
{
    files.outName = "--out " + KernelPath::absolute (*o.out);
    if (auto problem = OutputFile::resolve (files.outName, *o.out, files.out))
        return problem;
    if (auto problem = locateInput ("--midi", o.midi, files.midi))
        return problem;
    if (auto problem = locateInput ("--state", o.state, files.state))
        return problem;

    const auto out = FileIdentity::of (files.out.folder.descriptor(), files.out.name);
    for (const auto& [option, input] : { std::pair ("--midi", files.midi), std::pair ("--state", files.state) })
        if (input != juce::File() && out && FileIdentity::of (input) == out)
            return files.outName + ": is the file " + option + " reads (" + input.getFullPathName() + "), which the render would replace";
    return {};
}

//==============================================================================
Problem applyState (juce::AudioProcessor& processor, const juce::Identifier& stateType, const juce::File& file)
{
    juce::MemoryBlock data;
    if (auto problem = InputFile::read ("--state", file, maxStateBytes, data))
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

    // The parameter holds a float in steps of its interval, and its ends are floats: a
    // value that rounds to an end in those steps is that end, as the end's printed
    // text (a short decimal, not the float's exact value) is.
    const auto& range = parameter->getNormalisableRange();
    const bool whole = dynamic_cast<juce::AudioParameterFloat*> (parameter) == nullptr;
    const auto nearest = juce::jlimit (range.start, range.end, (float) *value);
    const bool inside = (float) *value == nearest || std::abs (*value - nearest) <= range.interval / 2.0;
    if (! inside || (whole && *value != std::round (*value)))
        return name + ": " + id + " takes " + (whole ? "whole numbers" : "numbers") + " from " + juce::String (range.start) + " to "
               + juce::String (range.end);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (nearest));
    return {};
}

// The state first, then each setting in order.
Problem applySettings (TavrelSynthAudioProcessor& processor, const Options& o, const Files& files)
{
    if (o.state)
        if (auto problem = applyState (processor, processor.apvts.state.getType(), files.state))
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
    if (o.midi)
        return fileLength + ReleaseTail::longestAudibleSeconds (synth.getVoiceContext()) + tailMargin;
    return 4.0;
}

//==============================================================================
// The built-in phrase: a chord of `notes` keys from C3 up in fifths and thirds,
// held for the first three quarters of the render.
std::vector<juce::MidiMessage> testPhrase (int notes, double seconds)
{
    std::vector<juce::MidiMessage> ons, offs;
    static const int steps[] = { 7, 5, 4, 3 };
    int note = 48;
    for (int i = 0; i < notes; ++i)
    {
        const int channel = 2 + i % 15;
        ons.push_back (juce::MidiMessage::noteOn (channel, juce::jlimit (0, 127, note), (juce::uint8) 100).withTimeStamp (0.0));
        offs.push_back (juce::MidiMessage::noteOff (channel, juce::jlimit (0, 127, note)).withTimeStamp (seconds * 0.75));
        note += steps[i % 4];
    }
    ons.insert (ons.end(), offs.begin(), offs.end());
    return ons;
}

void warnWhenWaveless (const TavrelSynthAudioProcessor& processor)
{
    if (! processor.getWaveFiles().empty())
        return;

    const auto folder = WaveformFolder::getDefaultDirectory().getFullPathName();
    const auto generator = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("TavrelWaveGenerator");
    ToolMessage::say (std::cerr, "TavrelRender: no waves in \"" + folder + "\", so the oscillators have nothing to play; fill it with: "
                                     + (generator.existsAsFile() ? generator.getFullPathName() : juce::String ("TavrelWaveGenerator"))
                                     + " \"" + folder + "\"");
}

// A size as a person reads it.
juce::String sizeText (juce::int64 bytes)
{
    if (bytes < 1000)
        return juce::String (bytes) + " bytes";
    const char* const units[] = { "KB", "MB", "GB" };
    double value = (double) bytes / 1000.0;
    int unit = 0;
    for (; value >= 1000.0 && unit < 2; ++unit)
        value /= 1000.0;
    return juce::String (value, unit == 2 ? 2 : 1) + " " + units[unit];
}

// The WAV's size against the room its file system has now, in whole blocks: what an
// unprivileged user may fill, and root's reserve for root.
Problem checkRoom (const Options& o, const Files& files, double seconds, int channels, juce::int64 totalSamples)
{
    const auto bytes = totalSamples * channels * (juce::int64) sizeof (float);
    const auto length = o.seconds ? "--seconds " + juce::String (seconds) : "--midi " + files.midi.getFullPathName();
    if (bytes > maxWavDataBytes)
        return length + " at --rate " + juce::String (o.rate) + ": " + juce::String ((double) bytes / 1.0e9, 2)
               + " GB of audio, more than a WAV file holds (4.29 GB)";

    struct statvfs volume
    {
    };
    if (::fstatvfs (files.out.folder.descriptor(), &volume) != 0 || volume.f_frsize == 0)
        return {};
    const auto block = (juce::int64) volume.f_frsize;
    const auto needed = (bytes + wavHeaderBytes + block - 1) / block * block;
    const auto free = (juce::int64) (::geteuid() == 0 ? volume.f_bfree : volume.f_bavail) * block;
    if (needed > free)
        return files.outName + ": " + sizeText (bytes + wavHeaderBytes) + " to write, " + sizeText (free) + " free on its file system";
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
    // The framework's MidiBuffer finds each new event's place by walking the events
    // before it, so a block of k events costs k squared. A block holding more than this
    // many ends early, before the sample where they overflow; more than this many on one
    // sample go a sample later, this many at a time.
    static constexpr size_t maxEventsPerBlock = 256;

    juce::AudioProcessor& processor;
    juce::AudioFormatWriter& writer;
    const std::vector<juce::MidiMessage>& events;
    double rate;
    int block;

    juce::int64 sampleOf (size_t event) const { return (juce::int64) std::floor (events[event].getTimeStamp() * rate); }

    // Streams totalSamples into the writer a block at a time, up to the first write
    // that fails (the file remembers the failure).
    void run (juce::int64 totalSamples)
    {
        const int channels = processor.getTotalNumOutputChannels();
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        size_t nextEvent = 0;
        for (juce::int64 pos = 0; pos < totalSamples;)
        {
            auto n = juce::jmin ((juce::int64) block, totalSamples - pos);
            auto end = nextEvent;
            while (end < events.size() && end - nextEvent <= maxEventsPerBlock && sampleOf (end) < pos + n)
                ++end;
            if (end - nextEvent > maxEventsPerBlock)
            {
                end = nextEvent + maxEventsPerBlock;
                const auto overflow = sampleOf (end);
                n = juce::jmax ((juce::int64) 1, overflow - pos);
                while (overflow > pos && end > nextEvent && sampleOf (end - 1) >= overflow)
                    --end;
            }

            midi.clear();
            for (; nextEvent < end; ++nextEvent)
                midi.addEvent (events[nextEvent], (int) juce::jmax ((juce::int64) 0, sampleOf (nextEvent) - pos));
            buffer.setSize (channels, (int) n, false, false, true);
            processor.processBlock (buffer, midi);
            if (! writer.writeFromAudioSampleBuffer (buffer, 0, (int) n))
                return;
            pos += n;
        }
    }
};

int fail (const juce::String& problem, int code = 2) { return ToolMessage::fail ("TavrelRender", problem, code); }
} // namespace

int main (int argc, char** argv)
{
    SignalGuard::install(); // before the framework prints its first line
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    if (auto problem = Utf8Text::arguments (argc, argv, args))
        return fail (*problem);
    Options o;
    if (auto problem = readOptions (args, o))
        return fail (*problem + " (--help shows the usage)");
    if (o.help)
    {
        if (auto failure = ToolMessage::show (usage))
            return fail ("cannot write to stdout (" + failure->words() + ")", 1);
        return 0;
    }

    Files files;
    if (auto problem = locateFiles (o, files))
        return fail (*problem);

    // --seconds bounds the render, whatever the song's length; without it the whole song
    // plays, so it must fit.
    MidiFileReader::Song song;
    if (o.midi)
    {
        if (auto problem = MidiFileReader().read ("--midi", files.midi, song))
            return fail (*problem);
        if (! o.seconds && song.seconds > maxSeconds)
            return fail ("--midi " + files.midi.getFullPathName() + ": lasts longer than " + juce::String (maxSeconds)
                         + " s without --seconds: its last event, " + song.describeLastEvent() + ", falls at "
                         + juce::String (song.seconds, 3) + " s");
    }

    TavrelSynthAudioProcessor processor;
    if (auto problem = applySettings (processor, o, files))
        return fail (*problem);

    const double seconds = renderSeconds (o, song.seconds, processor.getSynth());
    if (! o.midi)
        song.events = testPhrase (o.notes, seconds);

    const int channels = processor.getTotalNumOutputChannels();
    const auto totalSamples = (juce::int64) std::ceil (seconds * o.rate);
    if (auto problem = checkRoom (o, files, seconds, channels, totalSamples))
        return fail (*problem);

    // Only now, with every input read, is there a file to leave behind.
    AllOrNone outputs;
    auto& output = outputs.add (std::move (files.out));
    if (auto failure = output.open())
        return fail (files.outName + ": cannot write in " + output.getTarget().folder.getPath() + " (" + failure->words() + ")");
    warnWhenWaveless (processor); // after every check, so that a refusal stays one line
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (output.createStream().release(), (double) o.rate, (unsigned) channels, 32, {}, 0));
    if (writer == nullptr)
        return fail (files.outName + ": cannot start a WAV file", 1);

    processor.setRateAndBufferSizeDetails (o.rate, o.block);
    processor.prepareToPlay (o.rate, o.block);
    const auto start = std::chrono::steady_clock::now();
    Render { processor, *writer, song.events, (double) o.rate, o.block }.run (totalSamples);
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    processor.releaseResources();
    writer.reset(); // completes the header

    if (auto failure = outputs.place())
        return fail (files.outName + ": writing failed (" + failure->error.words() + ")", 1);
    std::ostringstream report;
    report << "rendered " << seconds << " s at " << o.rate << " Hz, block " << o.block << ": real-time factor "
           << (elapsed > 0.0 ? seconds / elapsed : 0.0) << ", peak memory " << juce::String (peakMegabytes(), 1) << " MB";
    if (auto failure = ToolMessage::report (report.str()))
        return fail ("cannot write to stdout (" + failure->words() + "), so " + files.outName + " is as it was", 1);
    SignalGuard::holdForGood(); // the change stands: the run ends with 0
    if (auto tidied = outputs.settle())
        ToolMessage::say (std::cerr, "TavrelRender: " + files.outName + " is written, but tidying up after it failed (" + tidied->path
                                         + ": " + tidied->error.words() + ")");
    return 0;
}
