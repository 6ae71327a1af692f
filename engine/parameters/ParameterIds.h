/*
 * Holds the fixed text of each parameter: an upper-case, space-free ID in ParameterIds and, under
 * the same identifier, a display name in ParameterNames, plus makeParameterId, which derives other
 * instances by swapping the digit. Envelopes and LFOs are written out for instances 1 to 4 and
 * filters for 1 and 2. The oscillator entries exist only for instance 1; the others are derived at
 * run time. Because makeParameterId edits text, where the '1' sits in each string matters as much
 * as the string itself.
 */
#pragma once

#include <juce_core/juce_core.h>

// Every parameter ID and display name. Instances 2 to 4 of a kind are derived
// from the instance-1 strings by makeParameterId, so only oscillator 1 appears here.
namespace ParameterIds
{
// Contains no '1', so makeParameterId returns it unchanged for any index.
inline const juce::String MPEON { "MPEON" };

// Each envelope ID holds its instance digit once, right after the kind. makeParameterId on the
// instance-1 row therefore gives the same text as the written-out rows; for example, ENV1DECAY
// with index 3 gives ENV3DECAY.
inline const juce::String ENV1ATTACK { "ENV1ATTACK" };
inline const juce::String ENV1DECAY { "ENV1DECAY" };
inline const juce::String ENV1SUSTAIN { "ENV1SUSTAIN" };
inline const juce::String ENV1RELEASE { "ENV1RELEASE" };
inline const juce::String ENV2ATTACK { "ENV2ATTACK" };
inline const juce::String ENV2DECAY { "ENV2DECAY" };
inline const juce::String ENV2SUSTAIN { "ENV2SUSTAIN" };
inline const juce::String ENV2RELEASE { "ENV2RELEASE" };
inline const juce::String ENV3ATTACK { "ENV3ATTACK" };
inline const juce::String ENV3DECAY { "ENV3DECAY" };
inline const juce::String ENV3SUSTAIN { "ENV3SUSTAIN" };
inline const juce::String ENV3RELEASE { "ENV3RELEASE" };
inline const juce::String ENV4ATTACK { "ENV4ATTACK" };
inline const juce::String ENV4DECAY { "ENV4DECAY" };
inline const juce::String ENV4SUSTAIN { "ENV4SUSTAIN" };
inline const juce::String ENV4RELEASE { "ENV4RELEASE" };

// For example, makeParameterId (OSC1SEMI, 4) gives "OSC4SEMI". A '1' added anywhere else in these
// strings would be replaced as well.
inline const juce::String OSC1TYPE { "OSC1TYPE" };
inline const juce::String OSC1DETUNE { "OSC1DETUNE" };
inline const juce::String OSC1SEMI { "OSC1SEMI" };
inline const juce::String OSC1GAIN { "OSC1GAIN" };
inline const juce::String OSC1PAN { "OSC1PAN" };
inline const juce::String OSC1UNISONVOICES { "OSC1UNISONVOICES" };
inline const juce::String OSC1UNISONDETUNE { "OSC1UNISONDETUNE" };
inline const juce::String OSC1UNISONSPREAD { "OSC1UNISONSPREAD" };
inline const juce::String OSC1BYPASS { "OSC1BYPASS" };

// Five settings per LFO, with the instance digit placed right after "LFO", as in the other kinds.
inline const juce::String LFO1PHASE { "LFO1PHASE" };
inline const juce::String LFO1WAVE { "LFO1WAVE" };
inline const juce::String LFO1POLARITY { "LFO1POLARITY" };
inline const juce::String LFO1FREQ { "LFO1FREQ" };
inline const juce::String LFO1DEPTH { "LFO1DEPTH" };
inline const juce::String LFO2PHASE { "LFO2PHASE" };
inline const juce::String LFO2WAVE { "LFO2WAVE" };
inline const juce::String LFO2POLARITY { "LFO2POLARITY" };
inline const juce::String LFO2FREQ { "LFO2FREQ" };
inline const juce::String LFO2DEPTH { "LFO2DEPTH" };
inline const juce::String LFO3PHASE { "LFO3PHASE" };
inline const juce::String LFO3WAVE { "LFO3WAVE" };
inline const juce::String LFO3POLARITY { "LFO3POLARITY" };
inline const juce::String LFO3FREQ { "LFO3FREQ" };
inline const juce::String LFO3DEPTH { "LFO3DEPTH" };
inline const juce::String LFO4PHASE { "LFO4PHASE" };
inline const juce::String LFO4WAVE { "LFO4WAVE" };
inline const juce::String LFO4POLARITY { "LFO4POLARITY" };
inline const juce::String LFO4FREQ { "LFO4FREQ" };
inline const juce::String LFO4DEPTH { "LFO4DEPTH" };

// Only two filter instances are written out.
inline const juce::String FILTER1BYPASS { "FILTER1BYPASS" };
inline const juce::String FILTER1CUTOFF { "FILTER1CUTOFF" };
inline const juce::String FILTER1RESONANCE { "FILTER1RESONANCE" };
inline const juce::String FILTER1DRIVE { "FILTER1DRIVE" };
inline const juce::String FILTER2BYPASS { "FILTER2BYPASS" };
inline const juce::String FILTER2CUTOFF { "FILTER2CUTOFF" };
inline const juce::String FILTER2RESONANCE { "FILTER2RESONANCE" };
inline const juce::String FILTER2DRIVE { "FILTER2DRIVE" };
} // namespace ParameterIds

namespace ParameterNames
{
// The names keep the order and identifiers of the IDs. Their digit also stands where the instance
// number goes, so makeParameterId works on them too; for example, "Oscillator 1 Gain" with index 2
// becomes "Oscillator 2 Gain".
inline const juce::String MPEON { "MPE Enabled" };

inline const juce::String ENV1ATTACK { "Envelope 1 Attack" };
inline const juce::String ENV1DECAY { "Envelope 1 Decay" };
inline const juce::String ENV1SUSTAIN { "Envelope 1 Sustain" };
inline const juce::String ENV1RELEASE { "Envelope 1 Release" };
inline const juce::String ENV2ATTACK { "Envelope 2 Attack" };
inline const juce::String ENV2DECAY { "Envelope 2 Decay" };
inline const juce::String ENV2SUSTAIN { "Envelope 2 Sustain" };
inline const juce::String ENV2RELEASE { "Envelope 2 Release" };
inline const juce::String ENV3ATTACK { "Envelope 3 Attack" };
inline const juce::String ENV3DECAY { "Envelope 3 Decay" };
inline const juce::String ENV3SUSTAIN { "Envelope 3 Sustain" };
inline const juce::String ENV3RELEASE { "Envelope 3 Release" };
inline const juce::String ENV4ATTACK { "Envelope 4 Attack" };
inline const juce::String ENV4DECAY { "Envelope 4 Decay" };
inline const juce::String ENV4SUSTAIN { "Envelope 4 Sustain" };
inline const juce::String ENV4RELEASE { "Envelope 4 Release" };

inline const juce::String OSC1TYPE { "Oscillator 1 Type" };
inline const juce::String OSC1DETUNE { "Oscillator 1 Detune" };
inline const juce::String OSC1SEMI { "Oscillator 1 Semi" };
inline const juce::String OSC1GAIN { "Oscillator 1 Gain" };
inline const juce::String OSC1PAN { "Oscillator 1 Pan" };
inline const juce::String OSC1UNISONVOICES { "Oscillator 1 Unison Voices" };
inline const juce::String OSC1UNISONDETUNE { "Oscillator 1 Unison Detune" };
inline const juce::String OSC1UNISONSPREAD { "Oscillator 1 Unison Spread" };
inline const juce::String OSC1BYPASS { "Oscillator 1 Bypass" };

// The names spell out "Waveform" and "Frequency" where the IDs shorten them, so a name cannot be
// rebuilt from its ID.
inline const juce::String LFO1PHASE { "LFO 1 Phase" };
inline const juce::String LFO1WAVE { "LFO 1 Waveform" };
inline const juce::String LFO1POLARITY { "LFO 1 Polarity" };
inline const juce::String LFO1FREQ { "LFO 1 Frequency" };
inline const juce::String LFO1DEPTH { "LFO 1 Depth" };
inline const juce::String LFO2PHASE { "LFO 2 Phase" };
inline const juce::String LFO2WAVE { "LFO 2 Waveform" };
inline const juce::String LFO2POLARITY { "LFO 2 Polarity" };
inline const juce::String LFO2FREQ { "LFO 2 Frequency" };
inline const juce::String LFO2DEPTH { "LFO 2 Depth" };
inline const juce::String LFO3PHASE { "LFO 3 Phase" };
inline const juce::String LFO3WAVE { "LFO 3 Waveform" };
inline const juce::String LFO3POLARITY { "LFO 3 Polarity" };
inline const juce::String LFO3FREQ { "LFO 3 Frequency" };
inline const juce::String LFO3DEPTH { "LFO 3 Depth" };
inline const juce::String LFO4PHASE { "LFO 4 Phase" };
inline const juce::String LFO4WAVE { "LFO 4 Waveform" };
inline const juce::String LFO4POLARITY { "LFO 4 Polarity" };
inline const juce::String LFO4FREQ { "LFO 4 Frequency" };
inline const juce::String LFO4DEPTH { "LFO 4 Depth" };

inline const juce::String FILTER1BYPASS { "Filter 1 Bypass" };
inline const juce::String FILTER1CUTOFF { "Filter 1 Cutoff" };
inline const juce::String FILTER1RESONANCE { "Filter 1 Resonance" };
inline const juce::String FILTER1DRIVE { "Filter 1 Drive" };
inline const juce::String FILTER2BYPASS { "Filter 2 Bypass" };
inline const juce::String FILTER2CUTOFF { "Filter 2 Cutoff" };
inline const juce::String FILTER2RESONANCE { "Filter 2 Resonance" };
inline const juce::String FILTER2DRIVE { "Filter 2 Drive" };
} // namespace ParameterNames

// The index rule: every "1" of an instance-1 string becomes the instance digit.
inline juce::String makeParameterId (juce::String templateId, int index)
{
    // juce::String (index) is the decimal text of index, and [0] is its first character; for
    // example, index 4 gives '4'. Only that one character is used.
    const auto digit = juce::String (index)[0];
    // replaceCharacter swaps every '1' in the string, so a template must hold '1' only at the
    // instance position. A template with no '1' comes back unchanged.
    return templateId.replaceCharacter ('1', digit);
}
