#pragma once

// The modulation sources, in the index order of every depth array and of each
// voice's source values. The labels are the ones the editor's source menu shows.
enum class ModulationSource
{
    lfo1 = 0,
    lfo2,
    lfo3,
    lfo4,
    mpeTimbre,
    mpePressure,
    mpePitchbend,
    mpeStrike,
    mpeLift,
    modEnvelope1,
    modEnvelope2,
    modEnvelope3
};

constexpr int numModulationSources = 12;

constexpr int toIndex (ModulationSource source) noexcept { return static_cast<int> (source); }

inline const char* const modulationSourceLabels[numModulationSources] {
    "LFO1",       "LFO2",       "LFO3",     "LFO4",           "MPE Timbre",     "MPE Pressure",
    "MPE Slider", "MPE Strike", "MPE Lift", "Mod Envelope 1", "Mod Envelope 2", "Mod Envelope 3"
};
