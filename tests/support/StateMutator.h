#pragma once

#include <juce_core/juce_core.h>

#include <random>

// Damages state blocks the way files and hosts do: flipped bits, cut ends, lying
// length fields, and XML that is deep, huge, names unknown parameters or holds
// values that are not numbers. Seeded, so a failing case can be replayed.
class StateMutator
{
public:
    explicit StateMutator (unsigned seed) : random (seed) {}

    // One to four damages applied to a copy of the block.
    juce::MemoryBlock mutate (const juce::MemoryBlock& block);

private:
    void flipBits (juce::MemoryBlock&);
    void overwriteBytes (juce::MemoryBlock&);
    void truncate (juce::MemoryBlock&);
    void setLengthField (juce::MemoryBlock&);
    void insertElement (juce::MemoryBlock&);
    void replaceValue (juce::MemoryBlock&);
    void duplicateOrDelete (juce::MemoryBlock&);

    juce::String makeElement();
    juce::String makeValueText();
    juce::String makeParameterId();
    int below (int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (random); }
    size_t positionIn (const juce::MemoryBlock& b) { return (size_t) below ((int) b.getSize()); }

    std::mt19937 random;
};
