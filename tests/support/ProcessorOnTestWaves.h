#pragma once

#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

// A processor built on a waveform folder that holds a sine and a saw, for the tests
// that choose waves from files.
class ProcessorOnTestWaves : public ::testing::Test
{
protected:
    ProcessorOnTestWaves()
    {
        waves.addSineAndSaw();
        processor = std::make_unique<TavrelSynthAudioProcessor>();
    }

    WaveformFixture waves;
    std::unique_ptr<TavrelSynthAudioProcessor> processor;
};
