#include "engine/Synth.h"

#include <gtest/gtest.h>

#include <type_traits>

// The framework's synthesiser is a private base: its members that do not reach the note
// store and the MIDI byte reader cannot be called through a base pointer.
static_assert (! std::is_convertible_v<Synth*, juce::MPESynthesiserBase*>);
static_assert (! std::is_convertible_v<Synth*, juce::MPESynthesiser*>);
static_assert (! std::is_convertible_v<Synth*, juce::MPEInstrument::Listener*>);
