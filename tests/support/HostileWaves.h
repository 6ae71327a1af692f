#pragma once

#include "tests/support/WaveformFixture.h"

// Wave files that a careless reader trips over, written at test time: broken, truncated,
// lying, NaN, ten million samples, unreadable, looping links, a 2 KB file whose sampler
// chunk claims 64 MiB, and sample formats the framework cannot copy.
namespace HostileWaves
{
// A "Good" sub-folder holding "Sine", and the hostile files in "Hostile".
void addTo (WaveformFixture& folder);
} // namespace HostileWaves
