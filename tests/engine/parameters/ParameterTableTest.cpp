#include "engine/parameters/ParameterTable.h"

#include <gtest/gtest.h>

// The table refuses, when it compiles, a row whose ID is not its member's: two rows that
// swapped their members, or an ID that is only like the member's name.
TEST (ParameterTable, RowsMustNameTheirOwnMembers)
{
    using namespace ParameterTable;
    struct Case
    {
        Row row;
        bool names;
    };
    const Case cases[] = {
        { toggle (OscillatorMember::gain, "OSC1GAIN", "", Switch::off), true },
        { toggle (OscillatorMember::gain, "OSC1SEMI", "", Switch::off), false },
        { toggle (OscillatorMember::unisonDetune, "OSC1DETUNE", "", Switch::off), false },
        { toggle (OscillatorMember::detune, "OSC1UNISONDETUNE", "", Switch::off), false },
        { toggle (LFOMember::frequency, "LFO1FREQ", "", Switch::off), true },
        { toggle (LFOMember::frequency, "LFO1FREQUENCYHZ", "", Switch::off), false },
        { toggle (LFOMember::depth, "LFO1", "", Switch::off), false },
        { toggle (FilterMember::drive, "FILTER1DRIVE", "", Switch::off), true },
        { toggle (MPEMember::on, "MPEON", "", Switch::on), true },
        { toggle (MPEMember::on, "MPEOFF", "", Switch::on), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (namesItsMember (c.row), c.names) << c.row.id << " for " << memberNameOf (c.row);
}
