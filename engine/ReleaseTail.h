#pragma once

#include "engine/VoiceContext.h"

// How long a released note can still be heard. Only the amplitude envelope shapes the
// sound, so the modulation envelopes' releases (which keep a voice busy, but silent)
// do not count; the routes onto the amplitude release count at their full reach.
class ReleaseTail
{
public:
    // Message thread: the amplitude release, in seconds, at the longest that its value
    // and the depths routed onto it can make it, for the voices that read this context
    // (the synthesiser's getVoiceContext).
    static double longestAudibleSeconds (const VoiceContext& voices);
};
