// The one reader of wave files: what it accepts it reads exactly, the rest it refuses,
// always from the stream it opened and in bounded time.
#include "engine/waves/WavFileReader.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace WavBytes;

namespace
{
// The test signal repeats every 1024 frames. Channel 0 swings between ±0.5 and channel 1 is an
// inverted half of that, so a swapped or duplicated channel fails on sign and size. At frame 256,
// for example, channel 0 is sin(π/2)·0.5 = 0.5 and channel 1 is −0.25.
double sine (int frame, int channel)
{
    return std::sin (juce::MathConstants<double>::twoPi * frame / 1024.0) * (channel == 0 ? 0.5 : -0.25);
}

// Puts a format chunk for f and a samples chunk of `frames` frames drawn from sine into one riff
// container. By default that is exactly one cycle.
juce::MemoryBlock wave (const Format& f, int frames = 1024) { return riff ({ fmt (f), data (f, frames, sine) }); }

// The false makes the memory stream read the caller's block in place without copying it. The
// defaults ask for one cycle in stereo, so any extra frames or channels in a file are cut to those
// limits.
std::optional<juce::AudioBuffer<float>> readBytes (const juce::MemoryBlock& bytes, int frames = 1024, int channels = 2)
{
    juce::MemoryInputStream in (bytes, false);
    return WavFileReader::read (in, frames, channels);
}

// A stream that says it is longer than what it delivers, as an open file that was
// replaced by a longer one does.
class ShortStream : public juce::InputStream
{
public:
    // The true makes the stream keep its own copy of the bytes, because callers hand it a
    // temporary block. `claimed` is only ever reported as the length and never bounds a read.
    ShortStream (const juce::MemoryBlock& bytes, juce::int64 claimed) : in (bytes, true), claimedLength (claimed) {}

    // A reader that trusts this length and reads past the bytes actually held gets short reads,
    // not an error from the stream.
    juce::int64 getTotalLength() override { return claimedLength; }
    bool isExhausted() override { return in.isExhausted(); }
    int read (void* destination, int numBytes) override { return in.read (destination, numBytes); }
    juce::int64 getPosition() override { return in.getPosition(); }
    bool setPosition (juce::int64 position) override { return in.setPosition (position); }

private:
    juce::MemoryInputStream in;
    juce::int64 claimedLength;
};
} // namespace

// Each case builds a one-cycle wave in the given format and only says whether the reader must
// return a buffer. For accepted cases it then checks the channel count, the frame count and the
// samples against sine.
TEST (WavFileReader, ReadsTheFormatsTheFrameworkCopiesAndRefusesTheRest)
{
    struct Case
    {
        const char* name;
        Format format;
        bool accepted;
    };
    const Case cases[] {
        { "8-bit", { 1, 1, 8 }, true },
        { "16-bit stereo", { 1, 2, 16 }, true },
        { "24-bit", { 1, 1, 24 }, true },
        { "32-bit integer", { 1, 2, 32 }, true },
        { "32-bit float", { 3, 1, 32 }, true },
        { "extensible 24-bit", { 0xfffe, 2, 24, -1, 1 }, true },
        { "extensible float", { 0xfffe, 1, 32, -1, 3 }, true },
        { "64 channels", { 1, 64, 8 }, true },
        { "a rate of two billion", { 3, 2, 32, -1, 0, true, 2'000'000'000 }, true },
        { "12-bit", { 1, 1, 12, 2 }, false },
        { "20-bit", { 1, 1, 20, 3 }, false },
        { "64-bit integer", { 1, 1, 64 }, false },
        { "64-bit float", { 3, 1, 64 }, false },
        { "16-bit float", { 3, 1, 16 }, false },
        { "extensible 12-bit", { 0xfffe, 1, 12, 2, 1 }, false },
        { "extensible, unknown sub-format", { 0xfffe, 1, 16, -1, 1, false }, false },
        { "A-law", { 6, 1, 8 }, false },
        { "block align disagrees", { 1, 1, 16, 4 }, false },
        { "no channels", { 1, 0, 16 }, false },
        { "65 channels", { 1, 65, 8 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = readBytes (wave (c.format));
        // ASSERT and not EXPECT, because the lines below dereference `read` and must not run when
        // a refused case comes back with a buffer or an accepted one without.
        ASSERT_EQ (read.has_value(), c.accepted);
        if (! c.accepted)
            continue;

        // Channels are capped at the 2 that readBytes asks for, so the 64-channel file gives 2 and
        // a mono file gives 1.
        ASSERT_EQ (read->getNumChannels(), juce::jmin (2, c.format.channels));
        ASSERT_EQ (read->getNumSamples(), 1024);
        const int bits = c.format.bits;
        // Integer formats may be off by four quantisation steps, 4·2^-bits: 8-bit allows 4/256 =
        // 0.0156 and 16-bit 4/65536 ≈ 6.1e-5. Float (tag or sub-format 3) starts at 0. The 1e-7
        // floor then applies, which also lifts 24-bit (≈2.4e-7 stays) and 32-bit integer (≈9.3e-10
        // becomes 1e-7).
        const double step = juce::jmax (1.0e-7, c.format.tag == 3 || c.format.subFormat == 3 ? 0.0 : std::ldexp (4.0, -bits));
        // Every seventh frame, 0 to 1022, gives 147 checks per channel spread over the whole
        // cycle.
        for (int ch = 0; ch < read->getNumChannels(); ++ch)
            for (int i = 0; i < 1024; i += 7)
                ASSERT_NEAR (read->getSample (ch, i), sine (i, ch), step) << "channel " << ch << " frame " << i;
    }
}

// Cases are built from chunks by hand. `frames` is the exact count expected back, or −1 when the
// file must be refused.
TEST (WavFileReader, RefusesWhatDoesNotFitOrIsNotAPlainWaveAndCutsOnlyTheSamplesShort)
{
    const Format mono16;
    const auto good = data (mono16, 1024, sine);
    // A copy of the good samples chunk with its body freed, so a samples chunk is present but
    // holds zero bytes.
    auto noSamples = good;
    noSamples.body.reset();
    const auto hugeSmpl = hugeSamplerChunk();
    auto nanData = data ({ 3, 1, 32 }, 64, sine);
    // Frame 5 of a mono float body is overwritten through the raw bytes. One NaN anywhere must
    // make the whole file refused.
    static_cast<float*> (nanData.body.getData())[5] = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int frames; // -1: refused
    };
    auto cut = riff ({ fmt (mono16), good });
    // Dropping the last 1000 bytes of 2-byte mono frames removes 500 frames. The header still
    // claims 1024, but only the 524 that remain may come back.
    cut.setSize (cut.getSize() - 1000);
    const Case cases[] {
        { "RF64", riff ({ fmt (mono16), good }, "RF64"), -1 },
        { "not RIFF", juce::MemoryBlock ("plain text, not a wave file", 27), -1 },
        { "empty", {}, -1 },
        { "no format before the samples", riff ({ good, fmt (mono16) }), -1 },
        { "no samples chunk", riff ({ fmt (mono16) }), -1 },
        { "a sampler chunk claiming 64 MiB before the samples", riff ({ fmt (mono16), hugeSmpl, good }), -1 },
        { "the same chunk after the samples", riff ({ fmt (mono16), good, hugeSmpl }), 1024 },
        { "an odd chunk with its pad byte", riff ({ fmt (mono16), { "LIST", juce::MemoryBlock ("abc", 3) }, good }), 1024 },
        { "a format chunk too short", riff ({ { "fmt ", juce::MemoryBlock (10, true) }, good }), -1 },
        { "samples cut short", cut, 1024 - 500 },
        { "samples claiming 4 GiB", riff ({ fmt (mono16), { "data", good.body, 0xfffffff0 } }), 1024 },
        { "no samples at all", riff ({ fmt (mono16), noSamples }), 0 },
        { "a sample that is not finite", riff ({ fmt ({ 3, 1, 32 }), nanData }), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = readBytes (c.bytes);
        // The −1 marker maps to refusal and any count of zero or more to a buffer.
        ASSERT_EQ (read.has_value(), c.frames >= 0);
        if (read.has_value())
        {
            EXPECT_EQ (read->getNumSamples(), c.frames);
        }
    }

    // A file holds what it holds: fewer frames or channels than asked for, never more.
    const auto stereo = wave ({ 1, 2, 16 }, 600);
    // The file holds 600 frames, so asking for 1024 gives 600. The next two lines check that
    // asking for fewer channels or frames than it holds cuts to the request.
    EXPECT_EQ (readBytes (stereo, 1024, 2)->getNumSamples(), 600);
    EXPECT_EQ (readBytes (stereo, 1024, 1)->getNumChannels(), 1);
    EXPECT_EQ (readBytes (stereo, 100, 2)->getNumSamples(), 100);
}

// Each ShortStream claims the full length but holds only the first `delivered` bytes, and the
// reader must return nothing for every cut point. The last stream claims 5000 bytes more than it
// holds yet must be read, because every chunk needed lies within what it holds.
TEST (WavFileReader, StreamDeliveringLessThanItsLengthIsRefusedAtOnce)
{
    const Format mono16;
    // The zeroed 100-byte LIST chunk between format and samples gives a cut a place to land
    // between chunks.
    const auto bytes = riff ({ fmt (mono16), { "LIST", juce::MemoryBlock (100, true) }, data (mono16, 1024, sine) });
    // Ends inside the chunk headers, inside the format, between chunks, inside the samples.
    for (const size_t delivered : { (size_t) 16, (size_t) 30, (size_t) 44, (size_t) 160, bytes.getSize() - 10 })
    {
        SCOPED_TRACE (delivered);
        ShortStream in ({ bytes.getData(), delivered }, (juce::int64) bytes.getSize());
        EXPECT_FALSE (WavFileReader::read (in, 1024, 1).has_value());
    }

    ShortStream whole (bytes, (juce::int64) bytes.getSize() + 5000);
    EXPECT_TRUE (WavFileReader::read (whole, 1024, 1).has_value()) << "everything needed is there";
}

// After the format chunk come (16 << 20) / 8 = 2,097,152 empty JUNK chunks, then the samples. The
// reader must refuse the file and do so within one second.
TEST (WavFileReader, SixteenMegabytesOfEmptyChunksAreRefusedQuickly)
{
    TemporaryFolder folder;
    const Format mono16;
    const auto file = folder.write ("empty-chunks.wav", riff ({ fmt (mono16) }, "RIFF", [&] (juce::OutputStream& out) {
                                        for (int i = 0; i < (16 << 20) / 8; ++i)
                                            writeChunk (out, { "JUNK", {} });
                                        writeChunk (out, data (mono16, 1024, sine));
                                    }));
    // Confirms the file really exceeds 16 MiB, so the timing below measures a file of that size.
    ASSERT_GT (file.getSize(), 16 << 20);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (WavFileReader::read (file, 1024, 1).has_value());
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
}

// A second thread keeps replacing swapped.wav with the short or the long wave while this thread
// reads it 2000 times. Every read must give exactly one of the two waves or nothing, and the reads
// must finish within 20 seconds.
TEST (WavFileReader, FileSwappedByRenameWhileBeingReadGivesOneWaveOrTheOtherAndNeverHangs)
{
    TemporaryFolder folder;
    const Format mono32 { 3, 1, 32 };
    const auto shortWave = folder.write ("a.wav", wave (mono32, 1024));
    const auto longWave = folder.write ("b.wav", riff ({ fmt (mono32), data (mono32, 4096, [] (int i, int) {
                                                             return std::cos (juce::MathConstants<double>::twoPi * i / 4096.0);
                                                         }) }));
    const auto path = folder.getDirectory().getChildFile ("swapped.wav");
    // The two reference buffers come from the same reader, reading each source file while nothing
    // changes it.
    const auto expected = [] (const juce::File& f) { return *WavFileReader::read (f, 1024, 1); };
    const auto a = expected (shortWave), b = expected (longWave);
    // The path starts as the short wave, so the first reads find a file.
    ASSERT_TRUE (shortWave.copyFileTo (path));

    std::atomic<bool> done { false };
    std::thread swapper ([&] {
        const auto staging = path.getSiblingFile ("staging.wav").getFullPathName();
        // Each turn hard-links the next source to a staging name and renames it over the path.
        // POSIX rename replaces the target in one step, so the path always names one whole file.
        // The unlink comes first because link fails when the staging name already exists, and a
        // failed link skips the rename.
        for (int i = 0; ! done.load(); ++i)
        {
            const auto& source = i % 2 == 0 ? longWave : shortWave;
            ::unlink (staging.toRawUTF8());
            if (::link (source.getFullPathName().toRawUTF8(), staging.toRawUTF8()) == 0)
                std::rename (staging.toRawUTF8(), path.getFullPathName().toRawUTF8());
        }
    });

    // Compares the length and channel 0 sample by sample, exactly. Channel 0 is enough because
    // every read asks for one channel.
    const auto same = [] (const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y) {
        return x.getNumSamples() == y.getNumSamples()
               && std::equal (x.getReadPointer (0), x.getReadPointer (0) + x.getNumSamples(), y.getReadPointer (0));
    };
    int unexpected = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 2000; ++i)
        if (const auto read = WavFileReader::read (path, 1024, 1); read.has_value() && ! same (*read, a) && ! same (*read, b))
            ++unexpected;
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    // Stops the swapper only after timing the reads, and joins it before the checks so that it no
    // longer touches the folder.
    done = true;
    swapper.join();

    EXPECT_EQ (unexpected, 0);
    EXPECT_LT (elapsed, 20000.0);
}

// A seed is expected to be refused exactly when its base name is on the list. The lower bound of
// 18 seeds keeps an empty or wrong corpus directory from passing with nothing checked.
TEST (WavFileReader, EveryFuzzSeedIsReadOrRefusedAsItsNameSays)
{
    const auto corpus = juce::File (TAVREL_FUZZ_CORPUS_DIR).getChildFile ("wavetable");
    const juce::StringArray refused { "bits12", "bits20", "pcm64", "float64", "rf64", "huge-smpl", "many-empty-chunks", "nan-float" };
    const auto seeds = corpus.findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_GE (seeds.size(), 18);
    for (const auto& seed : seeds)
        EXPECT_EQ (WavFileReader::read (seed, 1024, 2).has_value(), ! refused.contains (seed.getFileNameWithoutExtension()))
            << seed.getFileName();
}
