// Damaged and hostile state blocks: never a crash, every parameter either keeps its
// value or takes a legal one, and what was taken saves the same after a reload.
#include "engine/parameters/StateBlock.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/ParameterAudit.h"
#include "tests/support/ProcessorOnTestWaves.h"
#include "tests/support/StateMutator.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
class StateBlockStress : public ProcessorOnTestWaves
{
protected:
    static void randomise (juce::AudioProcessor& p, std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (unit (random));
    }

    static juce::MemoryBlock saved (juce::AudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    static void load (juce::AudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // What the mutations start from: the default state and a random one.
    std::vector<juce::MemoryBlock> startingBlocks (unsigned seed)
    {
        std::mt19937 random (seed);
        const auto defaults = saved (*processor);
        randomise (*processor, random);
        return { defaults, saved (*processor) };
    }

    // Keeps a block that broke a check, so it can be replayed by the state fuzzer.
    static juce::String keep (const juce::MemoryBlock& block, const juce::String& name)
    {
        auto file = juce::File (TAVREL_TEST_OUTPUT_DIR).getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (block.getData(), block.getSize());
        return file.getFullPathName();
    }
};

TEST_F (StateBlockStress, CorpusBlocksAreRefusedOrTakenAndLeaveEveryParameterLegal)
{
    TavrelSynthAudioProcessor second;
    const auto corpus = juce::File (TAVREL_FUZZ_CORPUS_DIR).getChildFile ("state");
    const auto files = corpus.findChildFiles (juce::File::findFiles, false, "*.bin");
    ASSERT_FALSE (files.isEmpty()) << corpus.getFullPathName();

    std::mt19937 random (7);
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        randomise (*processor, random);
        const auto before = ParameterAudit::values (*processor);

        juce::MemoryBlock block;
        ASSERT_TRUE (file.loadFileAsData (block));
        load (*processor, block);

        EXPECT_EQ (ParameterAudit::findIllegalValues (processor->apvts), "");
        const auto after = ParameterAudit::values (*processor);
        if (file.getFileName().startsWith ("refused-"))
        {
            EXPECT_EQ (after, before) << "a refused block changed parameters";
        }
        else if (file.getFileName().startsWith ("valid-"))
        {
            EXPECT_NE (after, before) << "a valid block was not taken";
        }

        // Saved and loaded again, it saves as the same bytes.
        const auto first = saved (*processor);
        load (second, first);
        EXPECT_TRUE (saved (second) == first) << "a load and a save drift";
    }
}

TEST_F (StateBlockStress, ThousandsOfMutatedBlocksLeaveEveryParameterLegalAndSavesRestore)
{
    constexpr unsigned seed = 20261215;
    constexpr int iterations = 4000;
    StateMutator mutator (seed);
    const auto bases = startingBlocks (seed);
    const auto& defaults = bases[0];

    TavrelSynthAudioProcessor second;
    for (int i = 0; i < iterations; ++i)
    {
        const auto block = mutator.mutate (bases[(size_t) i % bases.size()]);
        load (*processor, block);

        const auto problems = ParameterAudit::findIllegalValues (processor->apvts);
        ASSERT_EQ (problems, "") << "seed " << seed << ", iteration " << i << ", block kept in " << keep (block, "state-illegal.bin");

        // What was taken saves into a block that gives a fresh processor the same values.
        if (i % 10 == 0)
        {
            load (second, defaults);
            load (second, saved (*processor));
            ASSERT_EQ (ParameterAudit::differences (second, *processor), "")
                << "seed " << seed << ", iteration " << i << ", saved block kept in " << keep (saved (*processor), "state-unsaved.bin");
        }
    }
}

// A state once taken saves into a block that a fresh start takes back and saves as the
// same bytes: a load and a save never drift, whatever the block held.
TEST_F (StateBlockStress, TakenBlocksSaveIntoBlocksThatSaveTheSameAgain)
{
    constexpr unsigned seed = 20270111;
    StateMutator mutator (seed);
    const auto bases = startingBlocks (seed);
    const auto& defaults = bases[0];

    TavrelSynthAudioProcessor second;
    int taken = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const auto block = mutator.mutate (bases[(size_t) i % bases.size()]);
        if (! StateBlock::read (block.getData(), (int) block.getSize(), processor->apvts.state.getType()).isValid())
            continue;

        ++taken;
        load (*processor, block);
        const auto first = saved (*processor);
        load (second, defaults);
        load (second, first);
        ASSERT_EQ (saved (second), first) << "seed " << seed << ", iteration " << i << ", block kept in "
                                          << keep (block, "state-drifts.bin");
    }
    EXPECT_GT (taken, 200) << "too few mutated blocks were taken to say much";
}
} // namespace
