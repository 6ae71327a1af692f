/*
 * Exercises the synth's modulation matrix through a test rig: its fixed set of 62 targets and
 * their order, per-source depth storage with clamping and NaN rejection, the route list that
 * setDepth and addRoute append to and removeRoute trims, and the survival of routes and depths
 * across a state load. Each test builds its own Rig, so no matrix contents carry from one test to
 * the next.
 */
#include "tests/support/SynthTestRig.h"

#include "engine/parameters/ParameterIds.h"

#include <gtest/gtest.h>

TEST (ModulationMatrix, HoldsTheSixtyTwoTargetsWithIndependentDepthsAndFindsNothingElse)
{
    SynthTest::Rig rig;
    auto& matrix = rig.synth().modulationMatrix;

    // ASSERT stops the test at once if the target count is off, before the loop checks that every
    // target starts at depth zero for every source.
    ASSERT_EQ (matrix.size(), 62);
    for (auto* target : matrix.getTargets())
        for (int s = 0; s < numModulationSources; ++s)
            EXPECT_EQ (matrix.getDepth (target, (ModulationSource) s), 0.0f) << target->paramID;

    // Type choices, bypass and on/off switches, LFO wave and polarity, and the MPE switch are no
    // targets. For each of them find gives null and setDepth refuses the write, and the second
    // size check shows that the refused writes added no target.
    for (const auto* id : { "OSC1TYPE", "OSC3BYPASS", "FILTER1BYPASS", "LFO2WAVE", "LFO4POLARITY", "MPEON" })
    {
        auto& p = rig.parameter (id);
        EXPECT_EQ (matrix.find (&p), nullptr) << id;
        EXPECT_FALSE (matrix.setDepth (&p, ModulationSource::lfo1, 0.5f)) << id;
    }
    EXPECT_EQ (matrix.size(), 62);

    auto* gain = &rig.parameter ("OSC2GAIN");
    matrix.setDepth (gain, ModulationSource::mpePressure, 0.25f);
    matrix.setDepth (gain, ModulationSource::lfo3, 7.0f);           // limited to the range
    matrix.setDepth (gain, ModulationSource::lfo4, std::nanf ("")); // never stored as NaN
    for (int s = 0; s < numModulationSources; ++s)
    {
        const auto source = (ModulationSource) s;
        // Only the two accepted writes leave a nonzero depth: 0.25 stays as given, 7.0 reads back
        // as 1.0, and the NaN write leaves lfo4 at its initial 0.
        const float expected = source == ModulationSource::mpePressure ? 0.25f : source == ModulationSource::lfo3 ? 1.0f : 0.0f;
        EXPECT_EQ (matrix.getDepth (gain, source), expected) << s;
    }
}

TEST (ModulationMatrix, TargetsStandInTheirCreationOrder)
{
    juce::StringArray expected;
    // Builds the expected IDs by replacing each "1" with the instance number, so OSC1DETUNE for k
    // = 3 becomes OSC3DETUNE. The order is all IDs of instance 1, then all of instance 2, and so
    // on. The four groups give 7*4 + 3*2 + 3*4 + 4*4 = 62 IDs, matching the size checked in the
    // first test.
    const auto add = [&expected] (std::initializer_list<const char*> instanceOneIds, int instances) {
        for (int k = 1; k <= instances; ++k)
            for (const auto* id : instanceOneIds)
                expected.add (juce::String (id).replace ("1", juce::String (k)));
    };
    add ({ "OSC1DETUNE", "OSC1SEMI", "OSC1GAIN", "OSC1PAN", "OSC1UNISONDETUNE", "OSC1UNISONSPREAD", "OSC1UNISONVOICES" }, 4);
    add ({ "FILTER1CUTOFF", "FILTER1DRIVE", "FILTER1RESONANCE" }, 2);
    add ({ "LFO1FREQ", "LFO1DEPTH", "LFO1PHASE" }, 4);
    add ({ "ENV1ATTACK", "ENV1DECAY", "ENV1SUSTAIN", "ENV1RELEASE" }, 4);

    SynthTest::Rig rig;
    const auto& matrix = rig.synth().modulationMatrix;
    juce::StringArray actual;
    for (auto* target : matrix.getTargets())
    {
        // indexOf must equal the target's position in getTargets, which here is the number of
        // targets already collected.
        EXPECT_EQ (matrix.indexOf (target), actual.size()) << target->paramID;
        actual.add (target->getParameterID());
    }
    EXPECT_EQ (actual, expected);
}

TEST (ModulationMatrix, ListsRoutesInTheOrderMadeAndEveryRouteThatSounds)
{
    SynthTest::Rig rig;
    auto& matrix = rig.synth().modulationMatrix;
    auto* gain = &rig.parameter ("OSC1GAIN");
    auto* cutoff = &rig.parameter ("FILTER1CUTOFF");
    auto* attack = &rig.parameter ("ENV1ATTACK");
    // Formats each route as ID/label=depth. Reading the depth back through getDepth shows what is
    // stored, not what was written.
    const auto listed = [&matrix] {
        juce::StringArray names;
        for (const auto& route : matrix.getRoutes())
            names.add (route.target->getParameterID() + "/" + modulationSourceLabels[toIndex (route.source)] + "="
                       + juce::String (matrix.getDepth (route.target, route.source)));
        return names;
    };

    EXPECT_TRUE (matrix.getRoutes().empty());
    EXPECT_TRUE (matrix.addRoute (gain, ModulationSource::lfo1));
    EXPECT_FALSE (matrix.addRoute (gain, ModulationSource::lfo1));                        // listed already
    EXPECT_FALSE (matrix.addRoute (&rig.parameter ("OSC1TYPE"), ModulationSource::lfo1)); // no target
    EXPECT_FALSE (matrix.addRoute (gain, (ModulationSource) numModulationSources));       // no source
    // An out-of-range source is refused by setDepth as well as by addRoute.
    EXPECT_FALSE (matrix.setDepth (gain, (ModulationSource) numModulationSources, 0.5f));

    // A depth written past the list still shows there; a silent one does not.
    EXPECT_TRUE (matrix.setDepth (cutoff, ModulationSource::mpePressure, 0.5f));
    // A depth of 0, or a NaN, on a pair with no route adds nothing to the list. So only the
    // nonzero cutoff write appends a route after the gain route.
    matrix.setDepth (attack, ModulationSource::lfo3, 0.0f);
    matrix.setDepth (attack, ModulationSource::lfo4, std::nanf (""));
    matrix.setDepth (gain, ModulationSource::lfo1, -0.25f);
    EXPECT_EQ (listed(), (juce::StringArray { "OSC1GAIN/LFO1=-0.25", "FILTER1CUTOFF/MPE Pressure=0.5" }));

    matrix.setDepth (gain, ModulationSource::lfo1, 0.0f); // a route at 0 % stays listed
    matrix.setDepth (gain, ModulationSource::lfo1, -0.25f);
    EXPECT_TRUE (matrix.addRoute (attack, ModulationSource::lfo3));
    // Removing index 0 drops gain/LFO1 and clears its depth, which the getDepth check below reads
    // as 0. That leaves two routes, so index 2 is already past the end.
    matrix.removeRoute (0);
    matrix.removeRoute (2); // past the end: nothing
    // A negative index is ignored like one past the end.
    matrix.removeRoute (-1);
    EXPECT_EQ (matrix.getDepth (gain, ModulationSource::lfo1), 0.0f);
    EXPECT_EQ (listed(), (juce::StringArray { "FILTER1CUTOFF/MPE Pressure=0.5", "ENV1ATTACK/LFO3=0" }));
    // indexOfRoute gives the route's current position in the list, or -1 once the route has been
    // removed.
    EXPECT_EQ (matrix.indexOfRoute (attack, ModulationSource::lfo3), 1);
    EXPECT_EQ (matrix.indexOfRoute (gain, ModulationSource::lfo1), -1);
}

TEST (ModulationMatrix, RoutesAndDepthsStayAsTheyAreWhenAStateIsLoaded)
{
    SynthTest::Rig rig;
    auto& processor = rig.processor();
    juce::MemoryBlock defaults;
    // The state is captured before any route or depth is set, so loading it would wipe them if the
    // load touched the matrix.
    processor.getStateInformation (defaults);

    auto& matrix = rig.synth().modulationMatrix;
    auto* pan = &rig.parameter ("OSC2PAN");
    matrix.setDepth (pan, ModulationSource::modEnvelope2, 0.75f);
    // setDepth has already listed OSC2PAN/modEnvelope2, so this route becomes the second entry,
    // which is the order checked after the load.
    matrix.addRoute (pan, ModulationSource::lfo1);
    rig.set ("OSC2PAN", 0.9f);

    processor.setStateInformation (defaults.getData(), (int) defaults.getSize());
    // Checks that the loaded state really reset the parameter, so the routes being kept is not
    // just because the load did nothing.
    EXPECT_NE (rig.parameter ("OSC2PAN").getValue(), pan->convertTo0to1 (0.9f)); // the state did load
    ASSERT_EQ (matrix.getRoutes().size(), 2u);
    EXPECT_EQ (matrix.getRoutes()[0].source, ModulationSource::modEnvelope2);
    EXPECT_EQ (matrix.getRoutes()[1].source, ModulationSource::lfo1);
    EXPECT_EQ (matrix.getDepth (pan, ModulationSource::modEnvelope2), 0.75f);
}
