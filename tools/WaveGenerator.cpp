// Writes the default single-cycle waves: additive, band-limited, 1024 samples each.
// Every wave is written whole into a temporary file first, and only when all are
// whole do they take their places, all of them or none (AllOrNone): a failure or a
// signal leaves the folder as it was.
#include "tools/common/AllOrNone.h"
#include "tools/common/NewFolders.h"
#include "tools/common/SignalGuard.h"
#include "tools/common/ToolMessage.h"
#include "tools/common/Utf8Text.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace
{
constexpr int tableSize = 1024;
constexpr int highestHarmonic = 128;

// Amplitude and phase (in cycles) of harmonic n.
struct Partial
{
    double amplitude = 0.0, phase = 0.0;
};
using Recipe = std::function<Partial (int)>;

struct Wave
{
    const char* folder;
    const char* name;
    Recipe recipe;
};

// Lanczos sigma tames the ringing that a hard harmonic cut-off leaves at edges.
double sigma (int n)
{
    const double x = juce::MathConstants<double>::pi * n / (highestHarmonic + 1);
    return std::sin (x) / x;
}

std::vector<float> synthesise (const Recipe& recipe)
{
    std::vector<double> table (tableSize, 0.0);
    for (int n = 1; n <= highestHarmonic; ++n)
    {
        const auto partial = recipe (n);
        if (partial.amplitude == 0.0)
            continue;
        const double a = partial.amplitude * sigma (n);
        for (int i = 0; i < tableSize; ++i)
            table[(size_t) i] += a * std::sin (juce::MathConstants<double>::twoPi * (n * (double) i / tableSize + partial.phase));
    }

    double peak = 0.0;
    for (double s : table)
        peak = std::max (peak, std::abs (s));

    std::vector<float> out (tableSize);
    for (int i = 0; i < tableSize; ++i)
        out[(size_t) i] = (float) (peak > 0.0 ? table[(size_t) i] / peak : 0.0);
    return out;
}

Partial pulse (int n, double width)
{
    // Fourier series of a pulse of the given duty cycle, as cosines shifted to sines.
    return { std::sin (juce::MathConstants<double>::pi * n * width) / n, 0.25 };
}

const std::vector<Wave>& waves()
{
    static const std::vector<Wave> list {
        { "Basic", "Sine", [] (int n) { return Partial { n == 1 ? 1.0 : 0.0 }; } },
        { "Basic", "Triangle",
          [] (int n) {
              return Partial { n % 2 ? 1.0 / (n * n) : 0.0, ((n - 1) / 2) % 2 ? 0.5 : 0.0 };
          } },
        { "Basic", "Saw",
          [] (int n) {
              return Partial { 1.0 / n, n % 2 ? 0.0 : 0.5 };
          } },
        { "Basic", "Square", [] (int n) { return Partial { n % 2 ? 1.0 / n : 0.0 }; } },
        { "Basic", "Pulse_25", [] (int n) { return pulse (n, 0.25); } },
        { "Basic", "Pulse_12", [] (int n) { return pulse (n, 0.125); } },
        { "Rich", "Soft_Saw",
          [] (int n) {
              return Partial { std::pow (n, -1.6), n % 2 ? 0.0 : 0.5 };
          } },
        { "Rich", "Organ",
          [] (int n) {
              switch (n)
              {
                  case 1: return Partial { 1.0 };
                  case 2: return Partial { 0.7 };
                  case 3: return Partial { 0.5 };
                  case 4: return Partial { 0.35 };
                  case 6: return Partial { 0.25 };
                  case 8: return Partial { 0.2 };
                  default: return Partial {};
              }
          } },
        { "Rich", "Vowel_A",
          [] (int n) {
              // Two formant bumps near harmonics 7 and 12 over a falling slope.
              const double f1 = std::exp (-0.5 * std::pow ((n - 7) / 2.0, 2.0));
              const double f2 = 0.6 * std::exp (-0.5 * std::pow ((n - 12) / 2.5, 2.0));
              return Partial { (0.3 / n + f1 + f2) / std::sqrt ((double) n), 0.0 };
          } },
        { "Rich", "Hollow_Square",
          [] (int n) {
              return Partial { n % 2 ? 1.0 / n : 0.0, n % 4 == 3 ? 0.25 : 0.0 };
          } },
        { "Rich", "Glass",
          [] (int n) { return Partial { (n == 1 || n == 5 || n == 9 || n == 14) ? 1.0 / std::sqrt ((double) n) : 0.0 }; } },
    };
    return list;
}

// The wave into its temporary file; the file remembers a write that fails.
void writeWave (WholeFile& file, const std::vector<float>& samples)
{
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (file.createStream().release(), 44100.0, 1, 32, {}, 0));
    jassert (writer != nullptr); // it refuses only formats it cannot write
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}

int fail (const juce::String& problem, int code) { return ToolMessage::fail ("TavrelWaveGenerator", problem, code); }

// Every wave's place found and checked, in the folders made for them; then each wave
// whole beside its place; then all into their places, the report line, and only then
// does the change stand. On a failure the temporary files and the folders made go
// again, and the old waves come back.
int writeWaves (const juce::String& rootPath)
{
    NewFolders folders;
    HeldFolder root;
    if (auto problem = folders.make (rootPath, root))
        return fail (*problem, 1);

    AllOrNone files;
    std::map<juce::String, HeldFolder> subFolders;
    for (const auto& wave : waves())
    {
        auto& folder = subFolders[wave.folder];
        if (folder.descriptor() < 0)
            if (auto problem = folders.make (wave.folder, folder, &root))
                return fail (*problem, 1);

        const juce::String name = juce::String (wave.name) + ".wav";
        OutputFile::Target target;
        if (auto problem = OutputFile::resolve ("cannot write " + folder.pathOf (name), name, target, &folder))
            return fail (*problem, 1);
        files.add (std::move (target));
    }

    for (size_t i = 0; i < waves().size(); ++i)
    {
        auto& file = *files.getFiles()[i];
        const auto shown = "cannot write " + file.getTarget().getPath();
        if (auto failure = file.open())
            return fail (shown + ": " + failure->words(), 1);
        writeWave (file, synthesise (waves()[i].recipe));
        if (auto failure = file.failure())
            return fail (shown + ": " + failure->words(), 1);
    }
    if (auto problem = folders.syncParents())
        return fail ("cannot sync " + *problem, 1);
    if (auto failure = files.place())
        return fail ("cannot write " + failure->path + ": " + failure->error.words(), 1);

    const auto count = juce::String ((int) waves().size());
    if (auto failure = ToolMessage::report ("wrote " + count + " waves to " + root.getPath()))
        return fail ("cannot write to stdout (" + failure->words() + "), so the waves in " + root.getPath() + " are as they were", 1);
    SignalGuard::holdForGood(); // the change stands: the run ends with 0
    const auto tidied = files.settle();
    folders.keep();
    if (tidied)
        ToolMessage::say (std::cerr, "TavrelWaveGenerator: the " + count + " waves are written, but tidying up after them failed ("
                                         + tidied->path + ": " + tidied->error.words() + ")");
    return 0;
}

const char* const usage = "usage: TavrelWaveGenerator [--] <waveform folder>\n"
                          "  writes the default single-cycle waves into sub-folders of the folder\n";

// The one folder named, or nothing. Anything that looks like an option is taken for
// one; "--" lets a folder's name start with "-".
std::optional<juce::String> folderArgument (const juce::StringArray& args)
{
    if (args.size() == 2 && args[0] == "--" && args[1].isNotEmpty())
        return args[1];
    if (args.size() == 1 && args[0].isNotEmpty() && ! args[0].startsWith ("-"))
        return args[0];
    return {};
}
} // namespace

int main (int argc, char** argv)
{
    SignalGuard::install();
    juce::StringArray args;
    if (auto problem = Utf8Text::arguments (argc, argv, args))
        return fail (*problem, 2);
    const auto folder = folderArgument (args);
    if (! folder)
    {
        if (args.size() != 1 || (args[0] != "--help" && args[0] != "-h"))
        {
            std::cerr << usage;
            return 2;
        }
        if (auto failure = ToolMessage::show (usage))
            return fail ("cannot write to stdout (" + failure->words() + ")", 1);
        return 0;
    }
    return writeWaves (*folder);
}
