/*
 * makeParameterId turns instance 1's ID or display name into instance k's by putting k where the
 * instance number 1 stands. These checks cover every group, for IDs and names alike, and k of 1
 * gives back the text unchanged.
 */
#include "engine/parameters/ParameterIds.h"

#include <gtest/gtest.h>

TEST (ParameterIds, IndexRuleReplacesEveryOne)
{
    EXPECT_EQ (makeParameterId (ParameterIds::OSC1UNISONVOICES, 3), "OSC3UNISONVOICES");
    EXPECT_EQ (makeParameterId (ParameterNames::OSC1UNISONVOICES, 3), "Oscillator 3 Unison Voices");
    EXPECT_EQ (makeParameterId (ParameterIds::FILTER1DRIVE, 2), ParameterIds::FILTER2DRIVE);
    EXPECT_EQ (makeParameterId (ParameterIds::ENV1SUSTAIN, 4), ParameterIds::ENV4SUSTAIN);
    EXPECT_EQ (makeParameterId (ParameterNames::LFO1WAVE, 4), ParameterNames::LFO4WAVE);
    EXPECT_EQ (makeParameterId (ParameterIds::LFO1FREQ, 1), ParameterIds::LFO1FREQ);
    EXPECT_EQ (ParameterNames::LFO4WAVE, "LFO 4 Waveform");
    EXPECT_EQ (ParameterNames::FILTER2CUTOFF, "Filter 2 Cutoff");
    EXPECT_EQ (ParameterNames::MPEON, "MPE Enabled");
}
