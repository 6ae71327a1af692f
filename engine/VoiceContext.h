#pragma once

#include "engine/ModulationMatrix.h"
#include "engine/RenderingThread.h"
#include "engine/parameters/ParameterRecords.h"
#include "engine/waves/OscillatorTables.h"

#include <memory>
#include <vector>

// What the synthesiser holds for all of its voices and each voice reads: the parameter
// handle records, the route depths, which table each oscillator plays, and which thread
// renders a block (for the voices' thread checks). Every voice gets it once, when it is
// built; the synthesiser owns what it refers to and outlives its voices. Fixed once the
// synthesiser is built, so any thread may read it; only the depths, the tables' choices
// and the rendering mark change, on the threads their classes name.
struct VoiceContext
{
    const std::vector<std::unique_ptr<OscillatorParameters>>& oscillatorParameters; // oscillators 1 to 4
    const std::vector<std::unique_ptr<FilterParameters>>& filterParameters;         // filter 1 only
    const std::vector<std::unique_ptr<LFOParameters>>& lfoParameters;               // LFOs 1 to 4
    const std::vector<std::unique_ptr<EnvelopeParameters>>& envelopeParameters;     // envelope 1 (amplitude) to 4
    const ModulationMatrix& modulationMatrix;
    const OscillatorTables& oscillatorTables;
    const RenderingThread& rendering;
};
