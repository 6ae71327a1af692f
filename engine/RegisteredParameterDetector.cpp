/*
 * Keeps each MIDI channel's last RPN number bytes and whether an NRPN was selected after them, and
 * gives a result for a data entry only when both RPN bytes are known.
 */
#include "engine/RegisteredParameterDetector.h"

RegisteredParameterDetector::RegisteredParameterDetector() noexcept = default;

std::optional<RegisteredParameterDetector::DataEntry> RegisteredParameterDetector::read (int midiChannel, int controller,
                                                                                         int value) noexcept
{
    jassert (midiChannel >= 1 && midiChannel <= 16);
    auto& selection = channels[(size_t) (midiChannel - 1)];
    switch (controller)
    {
        // An RPN byte ends any NRPN selection and keeps the other byte: CC101 1, CC100 2, CC6 64
        // gives parameter (1 << 7) + 2 = 130 with value 64.
        case 101:
            selection.msb = (juce::uint8) value;
            selection.nrpnSelected = false;
            break;
        case 100:
            selection.lsb = (juce::uint8) value;
            selection.nrpnSelected = false;
            break;
        case 99:
        case 98: selection.nrpnSelected = true; break;
        case 6:
            if (! selection.nrpnSelected && selection.msb != none && selection.lsb != none)
                return DataEntry { (selection.msb << 7) + selection.lsb, value };
            break;
        default: break;
    }
    return {};
}

void RegisteredParameterDetector::reset (int midiChannel) noexcept { channels[(size_t) (midiChannel - 1)] = {}; }
