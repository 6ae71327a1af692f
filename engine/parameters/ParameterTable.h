#pragma once

#include "engine/parameters/ValueTexts.h"

#include <juce_core/juce_core.h>

#include <iterator>
#include <vector>

// The index rule: every "1" of an instance-1 ID or display name becomes the instance digit.
inline juce::String makeParameterId (juce::String templateId, int index)
{
    const auto digit = juce::String (index)[0];
    return templateId.replaceCharacter ('1', digit);
}

// Every fact about the 81 parameters, said once: how many instances each group has,
// and one row per kind of parameter, written for instance 1. The parameter layout, the
// synthesiser's handle records and modulation targets, the editor's ID records, the
// envelope editor's ranges and the target menu's groups all come from here.
namespace ParameterTable
{
// In host order: the layout creates the groups in this order. Unscoped, so that the
// tables below can name a group plainly; elsewhere it reads ParameterTable::Group::lfo.
enum Group
{
    envelope,
    oscillator,
    lfo,
    filter,
    mpe
};

struct GroupRow
{
    Group group;
    int instances;
    int voicedInstances;    // the first ones, which the voices run; the rest are saved but inert
    const char* targetMenu; // the matrix panel's submenu for the group's targets
};

// clang-format off
inline constexpr GroupRow groups[] = {
    // group      instances  voiced  target submenu
    { envelope,   4,         4,      "Envelopes" },
    { oscillator, 4,         4,      "Oscillators" },
    { lfo,        4,         4,      "LFOs" },
    { filter,     2,         1,      "Filters" },
    { mpe,        1,         1,      "" },
};
// clang-format on

// The modulation matrix holds the targets group by group in this order, each group
// instance by instance, each instance in the order of its rows' target places.
inline constexpr Group targetOrder[] = { oscillator, filter, lfo, envelope };

enum class Type
{
    floating,
    integer,
    toggle,
    choice,
    waveChoice // the waves of the waveform folder, then "Custom"
};

// A value text and the reader of typed text that goes with it; none is the framework's.
struct Texts
{
    juce::String (*toText) (float, int) = nullptr;
    float (*fromText) (const juce::String&) = nullptr;
};

inline constexpr Texts numberText {}; // the framework's: the value with its step's decimals
inline constexpr Texts timeText { ValueTexts::timeToText, ValueTexts::textToTime };
inline constexpr Texts sustainText { ValueTexts::sustainToText, ValueTexts::textToPercent };
inline constexpr Texts depthText { ValueTexts::depthToText, ValueTexts::textToPercent };
inline constexpr Texts phaseText { ValueTexts::phaseToText, ValueTexts::textToPhase };
inline constexpr Texts cutoffText { ValueTexts::frequencyToText, ValueTexts::textToFrequency };

// A range's skew: a factor, or the factor that puts a value at the middle of the range.
struct Skew
{
    constexpr Skew (float skewFactor) : factor (skewFactor) {}
    float factor;
    bool centred = false;
    float centre = 0.0f;
};

constexpr Skew centredOn (float value)
{
    Skew skew (1.0f);
    skew.centred = true;
    skew.centre = value;
    return skew;
}

enum class Switch
{
    off,
    on,
    onForInstance1 // on for the first instance, off for the others
};

constexpr int noTarget = -1;

struct Row
{
    Group group = mpe;
    const char* id = "";   // of instance 1; the index rule gives the others
    const char* name = ""; // of instance 1, likewise
    Type type = Type::toggle;
    float start = 0.0f, end = 1.0f, interval = 1.0f;
    Skew skew = 1.0f;
    float defaultValue = 0.0f;
    Switch switchDefault = Switch::off;
    Texts texts;
    const char* const* choices = nullptr; // null-terminated
    int targetPlace = noTarget;           // among the modulation targets of one instance
};

constexpr Row makeRow (Group g, const char* id, const char* name, Type type)
{
    Row row;
    row.group = g;
    row.id = id;
    row.name = name;
    row.type = type;
    return row;
}

constexpr Row floating (Group g, const char* id, const char* name, float start, float end, float interval, Skew skew, float defaultValue,
                        Texts texts, int targetPlace)
{
    auto row = makeRow (g, id, name, Type::floating);
    row.start = start;
    row.end = end;
    row.interval = interval;
    row.skew = skew;
    row.defaultValue = defaultValue;
    row.texts = texts;
    row.targetPlace = targetPlace;
    return row;
}

constexpr Row integer (Group g, const char* id, const char* name, int lowest, int highest, int defaultValue, int targetPlace)
{
    auto row = makeRow (g, id, name, Type::integer);
    row.start = (float) lowest;
    row.end = (float) highest;
    row.defaultValue = (float) defaultValue;
    row.targetPlace = targetPlace;
    return row;
}

constexpr Row toggle (Group g, const char* id, const char* name, Switch defaultValue)
{
    auto row = makeRow (g, id, name, Type::toggle);
    row.switchDefault = defaultValue;
    return row;
}

constexpr Row choice (Group g, const char* id, const char* name, const char* const* choices, int defaultIndex)
{
    auto row = makeRow (g, id, name, Type::choice);
    row.choices = choices;
    row.defaultValue = (float) defaultIndex;
    return row;
}

constexpr Row waveChoice (Group g, const char* id, const char* name) { return makeRow (g, id, name, Type::waveChoice); }

inline constexpr float twoPi = ValueTexts::twoPi;
inline constexpr const char* lfoWaves[] = { "sine", "triangle", "sawUp", "sawDown", "square", "random", nullptr };

// One row per kind of parameter; within a group the rows stand in host order. A target
// place makes the kind a modulation target and says where it stands among the targets
// of its instance.
// clang-format off
inline constexpr Row rows[] = {
    //          group       ID of instance 1    display name                  start     end       step    skew           default texts        target place
    floating   (envelope,   "ENV1ATTACK",       "Envelope 1 Attack",          0.001f,   2.0f,     0.001f, 0.5f,          0.01f,  timeText,    0),
    floating   (envelope,   "ENV1DECAY",        "Envelope 1 Decay",           0.001f,   1.0f,     0.001f, 0.5f,          0.15f,  timeText,    1),
    floating   (envelope,   "ENV1SUSTAIN",      "Envelope 1 Sustain",         0.0f,     1.0f,     0.01f,  1.0f,          1.0f,   sustainText, 2),
    floating   (envelope,   "ENV1RELEASE",      "Envelope 1 Release",         0.001f,   3.0f,     0.001f, 0.5f,          0.1f,   timeText,    3),

    waveChoice (oscillator, "OSC1TYPE",         "Oscillator 1 Type"),
    integer    (oscillator, "OSC1DETUNE",       "Oscillator 1 Detune",        -99,      99,                              0,                   0),
    floating   (oscillator, "OSC1SEMI",         "Oscillator 1 Semi",          -24.0f,   24.0f,    0.01f,  1.0f,          0.0f,   numberText,  1),
    floating   (oscillator, "OSC1GAIN",         "Oscillator 1 Gain",          -42.0f,   12.0f,    0.01f,  centredOn (0), 0.0f,   numberText,  2),
    floating   (oscillator, "OSC1PAN",          "Oscillator 1 Pan",           -1.0f,    1.0f,     0.01f,  1.0f,          0.0f,   numberText,  3),
    integer    (oscillator, "OSC1UNISONVOICES", "Oscillator 1 Unison Voices", 1,        8,                               1,                   6),
    floating   (oscillator, "OSC1UNISONDETUNE", "Oscillator 1 Unison Detune", 0.0f,     1.0f,     0.01f,  1.0f,          0.0f,   numberText,  4),
    floating   (oscillator, "OSC1UNISONSPREAD", "Oscillator 1 Unison Spread", 0.0f,     1.0f,     0.01f,  1.0f,          0.0f,   numberText,  5),
    toggle     (oscillator, "OSC1BYPASS",       "Oscillator 1 Bypass",        Switch::onForInstance1),

    floating   (lfo,        "LFO1PHASE",        "LFO 1 Phase",                0.0f,     twoPi,    0.001f, 1.0f,          0.0f,   phaseText,   2),
    toggle     (lfo,        "LFO1POLARITY",     "LFO 1 Polarity",             Switch::off),
    choice     (lfo,        "LFO1WAVE",         "LFO 1 Waveform",             lfoWaves,                                  0),
    floating   (lfo,        "LFO1FREQ",         "LFO 1 Frequency",            0.001f,   40.0f,    0.001f, 0.3f,          1.0f,   numberText,  0),
    floating   (lfo,        "LFO1DEPTH",        "LFO 1 Depth",                0.0f,     1.0f,     0.01f,  1.0f,          1.0f,   depthText,   1),

    toggle     (filter,     "FILTER1BYPASS",    "Filter 1 Bypass",            Switch::off),
    floating   (filter,     "FILTER1RESONANCE", "Filter 1 Resonance",         0.0f,     1.0f,     0.01f,  1.0f,          0.2f,   numberText,  2),
    floating   (filter,     "FILTER1DRIVE",     "Filter 1 Drive",             1.0f,     8.0f,     0.01f,  1.0f,          1.0f,   numberText,  1),
    floating   (filter,     "FILTER1CUTOFF",    "Filter 1 Cutoff",            20.0f,    10000.0f, 0.01f,  0.4f,          500.0f, cutoffText,  0),

    toggle     (mpe,        "MPEON",            "MPE Enabled",                Switch::on),
};
// clang-format on

//==============================================================================
constexpr const GroupRow& groupRow (Group g) { return groups[(int) g]; }
constexpr int instancesOf (Group g) { return groupRow (g).instances; }
constexpr int voicedInstancesOf (Group g) { return groupRow (g).voicedInstances; }

constexpr bool groupsStandInTheirOwnOrder()
{
    for (int i = 0; i < (int) std::size (groups); ++i)
        if ((int) groups[i].group != i || groups[i].instances > 9 || groups[i].voicedInstances > groups[i].instances)
            return false;
    return true;
}
static_assert (groupsStandInTheirOwnOrder(), "one group row per group, in order, with at most nine instances");

constexpr int numParameters()
{
    int count = 0;
    for (const auto& row : rows)
        count += instancesOf (row.group);
    return count;
}

constexpr int numModulationTargets()
{
    int count = 0;
    for (const auto& row : rows)
        if (row.targetPlace != noTarget)
            count += instancesOf (row.group);
    return count;
}

// Whether id is the ID of some instance of a row (the index rule, at compile time).
constexpr bool derives (const char* id)
{
    const auto matches = [] (const char* instanceOne, const char* candidate, char digit) {
        for (; *instanceOne != 0 && *candidate != 0; ++instanceOne, ++candidate)
            if ((*instanceOne == '1' ? digit : *instanceOne) != *candidate)
                return false;
        return *instanceOne == *candidate;
    };

    for (const auto& row : rows)
        for (int k = 1; k <= instancesOf (row.group); ++k)
            if (matches (row.id, id, (char) ('0' + k)))
                return true;
    return false;
}

//==============================================================================
// One parameter: a row at one instance.
struct Entry
{
    juce::String id, name;
    const Row* row = nullptr;
    int instance = 1;

    Group group() const noexcept { return row->group; }
    float defaultValue() const noexcept;
};

// The 81 parameters in host order.
const std::vector<Entry>& parameters();

// The 62 modulation targets, in the matrix's order.
const std::vector<const Entry*>& modulationTargets();

// The parameter with this ID, or nullptr.
const Entry* find (const juce::String& id);

// The row behind an ID of any instance; the ID must be one (asserted).
const Row& rowOf (const juce::String& id);

// The choices of a choice row.
juce::StringArray choicesOf (const Row& row);
} // namespace ParameterTable
