#pragma once

#include "engine/ModulationMatrix.h"
#include "engine/parameters/ParameterRecords.h"
#include "engine/waves/OscillatorTables.h"

#include <memory>
#include <vector>

// What the synthesiser holds for all of its voices and each voice reads: the parameter
// handle records, the route depths and which table each oscillator plays. Every voice
// gets it once, when it is built; the synthesiser owns what it refers to and outlives
// its voices. Fixed once the synthesiser is built, so any thread may read it; only the
// depths and the tables' choices change, on the threads their classes name.
struct VoiceContext
{
    const std::vector<std::unique_ptr<OscillatorParameters>>& oscillatorParameters; // oscillators 1 to 4
    const std::vector<std::unique_ptr<FilterParameters>>& filterParameters;         // filter 1 only
    const std::vector<std::unique_ptr<LFOParameters>>& lfoParameters;               // LFOs 1 to 4
    const std::vector<std::unique_ptr<EnvelopeParameters>>& envelopeParameters;     // envelope 1 (amplitude) to 4
    const ModulationMatrix& modulationMatrix;
    const OscillatorTables& oscillatorTables;
};
