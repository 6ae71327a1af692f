#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// Reads registered parameter numbers (RPNs) and their data entry from a channel's
// controllers. CC101 and CC100 select an RPN, CC99 and CC98 an NRPN, and a data entry
// MSB (CC6) goes to whichever was selected last. The framework's detector keeps one
// parameter LSB for both kinds, so an NRPN's LSB followed by CC101 alone reads as an
// RPN; here each kind keeps its own two numbers. Not thread-safe: the note store owns it.
class RegisteredParameterDetector
{
public:
    struct DataEntry
    {
        int parameterNumber; // 14 bits: (CC101 << 7) + CC100
        int value;           // the data entry MSB
    };

    RegisteredParameterDetector() noexcept;

    // The RPN data entry this controller completes, if any; NRPN data gives nothing.
    std::optional<DataEntry> read (int midiChannel, int controller, int value) noexcept;

    // The channel's selection becomes the null parameter, as Reset All Controllers asks.
    void reset (int midiChannel) noexcept;

private:
    static constexpr juce::uint8 none = 0xff;

    struct Selection
    {
        juce::uint8 msb = none, lsb = none;
        bool nrpnSelected = false;
    };
    std::array<Selection, 16> channels;
};
