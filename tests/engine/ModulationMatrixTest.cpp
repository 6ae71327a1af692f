#include "support/SynthTestRig.h"

#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

TEST (ModulationMatrix, HoldsTheSixtyTwoTargetsWithIndependentDepthsAndFindsNothingElse)
{
    SynthTest::Rig rig;
    auto& matrix = rig.synth().modulationMatrix;

    ASSERT_EQ (matrix.size(), 62);
    for (auto* target : matrix.getTargets())
        for (int s = 0; s < numModulationSources; ++s)
            EXPECT_EQ (matrix.getDepth (target, (ModulationSource) s), 0.0f) << target->paramID;

    for (const auto* id : { "OSC1TYPE", "OSC3BYPASS", "FILTER1BYPASS", "LFO2WAVE", "LFO4POLARITY", "MPEON" })
    {
        auto& p = rig.parameter (id);
        EXPECT_EQ (matrix.find (&p), nullptr) << id;
        EXPECT_FALSE (matrix.setDepth (&p, ModulationSource::lfo1, 0.5f)) << id;
    }
    EXPECT_EQ (matrix.size(), 62);

    auto* gain = &rig.parameter ("OSC2GAIN");
    matrix.setDepth (gain, ModulationSource::mpePressure, 0.25f);
    matrix.setDepth (gain, ModulationSource::lfo3, 7.0f);                       // limited to the range
    matrix.setDepth (gain, ModulationSource::lfo4, std::nanf (""));             // never stored as NaN
    for (int s = 0; s < numModulationSources; ++s)
    {
        const auto source = (ModulationSource) s;
        const float expected = source == ModulationSource::mpePressure ? 0.25f : source == ModulationSource::lfo3 ? 1.0f : 0.0f;
        EXPECT_EQ (matrix.getDepth (gain, source), expected) << s;
    }
}

TEST (Synth, RecordHandlesAreTheParametersOfTheirInstance)
{
    SynthTest::Rig rig;
    auto& synth = rig.synth();

    ASSERT_EQ (synth.oscillatorParameters.size(), 4u);
    ASSERT_EQ (synth.envelopeParameters.size(), 4u);
    ASSERT_EQ (synth.lfoParameters.size(), 4u);
    ASSERT_EQ (synth.filterParameters.size(), 1u);
    ASSERT_EQ (synth.synthVoices.size(), 16u);
    EXPECT_EQ (rig.processor().synthVoices, synth.synthVoices);

    EXPECT_EQ (synth.oscillatorParameters[2]->gain->paramID, "OSC3GAIN");
    EXPECT_EQ (synth.oscillatorParameters[3]->bypass->paramID, "OSC4BYPASS");
    EXPECT_EQ (synth.envelopeParameters[1]->release->paramID, "ENV2RELEASE");
    EXPECT_EQ (synth.lfoParameters[3]->polarity->paramID, "LFO4POLARITY");
    EXPECT_EQ (synth.filterParameters[0]->drive->paramID, "FILTER1DRIVE");
    EXPECT_EQ (synth.modulationMatrix.getTargets().front()->paramID, "OSC1DETUNE");
    EXPECT_EQ (synth.modulationMatrix.getTargets().back()->paramID, "ENV4RELEASE");
}
