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

// The members of each group, listed once; X (argument, argument, member) is applied to
// each. Every row of the table below names its member, and every record of one
// instance of a group (the synthesiser's handles, the voice's target indices, the
// editor's IDs) reaches its fields through TAVREL_FIELDS_OF, which pairs each member
// with the field of its own name: no record can pair a field with another parameter.
// clang-format off
#define TAVREL_MEMBERS_Envelope(X, a, b) X (a, b, attack) X (a, b, decay) X (a, b, sustain) X (a, b, release)
#define TAVREL_MEMBERS_Oscillator(X, a, b) X (a, b, type) X (a, b, detune) X (a, b, semi) X (a, b, gain) X (a, b, pan) \
    X (a, b, unisonVoices) X (a, b, unisonDetune) X (a, b, unisonSpread) X (a, b, bypass)
#define TAVREL_MEMBERS_LFO(X, a, b) X (a, b, frequency) X (a, b, depth) X (a, b, wave) X (a, b, phase) X (a, b, polarity)
#define TAVREL_MEMBERS_Filter(X, a, b) X (a, b, bypass) X (a, b, cutoff) X (a, b, resonance) X (a, b, drive)
#define TAVREL_MEMBERS_MPE(X, a, b) X (a, b, on)
// clang-format on

// Inside a record of one instance of a group (GroupName: Envelope, Oscillator, LFO or
// Filter): the record's group, and forEachField (record, visit), which calls
// visit (member, field) for every member, the field being the record's one named after
// the member and the suffix (attack, or attackID). A record without a field for some
// member does not compile.
#define TAVREL_FIELDS_OF(GroupName, suffix) \
    static constexpr ParameterTable::Group group = ParameterTable::Member (ParameterTable::GroupName##Member {}).group; \
    template <typename Self, typename Visit> \
    static void forEachField (Self& self, Visit&& visit) \
    { \
        TAVREL_MEMBERS_##GroupName (TAVREL_VISIT_FIELD, GroupName, suffix) \
    }
#define TAVREL_VISIT_FIELD(GroupName, suffix, member) visit (ParameterTable::GroupName##Member::member, self.member##suffix);

// Every fact about the 81 parameters, said once: how many instances each group has,
// its members, and one row per member, written for instance 1. The parameter layout,
// the synthesiser's handle records and modulation targets, the voice's target indices,
// the editor's ID records, the envelope editor's ranges and the target menu's groups
// all come from here.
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

#define TAVREL_MEMBER_ENUMERATOR(unused, unusedToo, member) member,
#define TAVREL_MEMBER_NAME(unused, unusedToo, member) #member,
#define TAVREL_DECLARE_MEMBERS(GroupName) \
    enum class GroupName##Member { TAVREL_MEMBERS_##GroupName (TAVREL_MEMBER_ENUMERATOR, , ) }; \
    inline constexpr const char* GroupName##MemberNames[] = { TAVREL_MEMBERS_##GroupName (TAVREL_MEMBER_NAME, , ) };

TAVREL_DECLARE_MEMBERS (Envelope)
TAVREL_DECLARE_MEMBERS (Oscillator)
TAVREL_DECLARE_MEMBERS (LFO)
TAVREL_DECLARE_MEMBERS (Filter)
TAVREL_DECLARE_MEMBERS (MPE)

#undef TAVREL_DECLARE_MEMBERS
#undef TAVREL_MEMBER_NAME
#undef TAVREL_MEMBER_ENUMERATOR

// One member of one group: the type of the member says the group.
struct Member
{
    constexpr Member (EnvelopeMember m) : group (envelope), index ((int) m) {}
    constexpr Member (OscillatorMember m) : group (oscillator), index ((int) m) {}
    constexpr Member (LFOMember m) : group (lfo), index ((int) m) {}
    constexpr Member (FilterMember m) : group (filter), index ((int) m) {}
    constexpr Member (MPEMember m) : group (mpe), index ((int) m) {}

    Group group;
    int index;
};

// The names of a group's members, in the order of its list.
struct MemberNames
{
    const char* const* names;
    int size;
};

constexpr MemberNames memberNamesOf (Group g)
{
    switch (g)
    {
        case envelope: return { EnvelopeMemberNames, (int) std::size (EnvelopeMemberNames) };
        case oscillator: return { OscillatorMemberNames, (int) std::size (OscillatorMemberNames) };
        case lfo: return { LFOMemberNames, (int) std::size (LFOMemberNames) };
        case filter: return { FilterMemberNames, (int) std::size (FilterMemberNames) };
        case mpe: break;
    }
    return { MPEMemberNames, (int) std::size (MPEMemberNames) };
}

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
    int member = 0;        // its index in the group's member list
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

constexpr Row makeRow (Member m, const char* id, const char* name, Type type)
{
    Row row;
    row.group = m.group;
    row.member = m.index;
    row.id = id;
    row.name = name;
    row.type = type;
    return row;
}

constexpr Row floating (Member m, const char* id, const char* name, float start, float end, float interval, Skew skew, float defaultValue,
                        Texts texts, int targetPlace)
{
    auto row = makeRow (m, id, name, Type::floating);
    row.start = start;
    row.end = end;
    row.interval = interval;
    row.skew = skew;
    row.defaultValue = defaultValue;
    row.texts = texts;
    row.targetPlace = targetPlace;
    return row;
}

constexpr Row integer (Member m, const char* id, const char* name, int lowest, int highest, int defaultValue, int targetPlace)
{
    auto row = makeRow (m, id, name, Type::integer);
    row.start = (float) lowest;
    row.end = (float) highest;
    row.defaultValue = (float) defaultValue;
    row.targetPlace = targetPlace;
    return row;
}

constexpr Row toggle (Member m, const char* id, const char* name, Switch defaultValue)
{
    auto row = makeRow (m, id, name, Type::toggle);
    row.switchDefault = defaultValue;
    return row;
}

constexpr Row choice (Member m, const char* id, const char* name, const char* const* choices, int defaultIndex)
{
    auto row = makeRow (m, id, name, Type::choice);
    row.choices = choices;
    row.defaultValue = (float) defaultIndex;
    return row;
}

constexpr Row waveChoice (Member m, const char* id, const char* name) { return makeRow (m, id, name, Type::waveChoice); }

inline constexpr float twoPi = ValueTexts::twoPi;
inline constexpr float phaseStep = ValueTexts::phaseStep;
inline constexpr const char* lfoWaves[] = { "sine", "triangle", "sawUp", "sawDown", "square", "random", nullptr };

// One row per member; within a group the rows stand in host order. A target place
// makes the member a modulation target and says where it stands among the targets of
// its instance.
// clang-format off
inline constexpr Row rows[] = {
    //          member                          ID of instance 1    display name                  start     end       step    skew           default texts        target place
    floating   (EnvelopeMember::attack,         "ENV1ATTACK",       "Envelope 1 Attack",          0.001f,   2.0f,     0.001f, 0.5f,          0.01f,  timeText,    0),
    floating   (EnvelopeMember::decay,          "ENV1DECAY",        "Envelope 1 Decay",           0.001f,   1.0f,     0.001f, 0.5f,          0.15f,  timeText,    1),
    floating   (EnvelopeMember::sustain,        "ENV1SUSTAIN",      "Envelope 1 Sustain",         0.0f,     1.0f,     0.01f,  1.0f,          1.0f,   sustainText, 2),
    floating   (EnvelopeMember::release,        "ENV1RELEASE",      "Envelope 1 Release",         0.001f,   3.0f,     0.001f, 0.5f,          0.1f,   timeText,    3),

    waveChoice (OscillatorMember::type,         "OSC1TYPE",         "Oscillator 1 Type"),
    integer    (OscillatorMember::detune,       "OSC1DETUNE",       "Oscillator 1 Detune",        -99,      99,                              0,                   0),
    floating   (OscillatorMember::semi,         "OSC1SEMI",         "Oscillator 1 Semi",          -24.0f,   24.0f,    0.01f,  1.0f,          0.0f,   numberText,  1),
    floating   (OscillatorMember::gain,         "OSC1GAIN",         "Oscillator 1 Gain",          -42.0f,   12.0f,    0.01f,  centredOn (0), 0.0f,   numberText,  2),
    floating   (OscillatorMember::pan,          "OSC1PAN",          "Oscillator 1 Pan",           -1.0f,    1.0f,     0.01f,  1.0f,          0.0f,   numberText,  3),
    integer    (OscillatorMember::unisonVoices, "OSC1UNISONVOICES", "Oscillator 1 Unison Voices", 1,        8,                               1,                   6),
    floating   (OscillatorMember::unisonDetune, "OSC1UNISONDETUNE", "Oscillator 1 Unison Detune", 0.0f,     1.0f,     0.01f,  1.0f,          0.0f,   numberText,  4),
    floating   (OscillatorMember::unisonSpread, "OSC1UNISONSPREAD", "Oscillator 1 Unison Spread", 0.0f,     1.0f,     0.01f,  1.0f,          0.0f,   numberText,  5),
    toggle     (OscillatorMember::bypass,       "OSC1BYPASS",       "Oscillator 1 Bypass",        Switch::onForInstance1),

    floating   (LFOMember::phase,               "LFO1PHASE",        "LFO 1 Phase",                0.0f,     twoPi,    phaseStep, 1.0f,          0.0f,   phaseText,   2),
    toggle     (LFOMember::polarity,            "LFO1POLARITY",     "LFO 1 Polarity",             Switch::off),
    choice     (LFOMember::wave,                "LFO1WAVE",         "LFO 1 Waveform",             lfoWaves,                                  0),
    floating   (LFOMember::frequency,           "LFO1FREQ",         "LFO 1 Frequency",            0.001f,   40.0f,    0.001f, 0.3f,          1.0f,   numberText,  0),
    floating   (LFOMember::depth,               "LFO1DEPTH",        "LFO 1 Depth",                0.0f,     1.0f,     0.01f,  1.0f,          1.0f,   depthText,   1),

    toggle     (FilterMember::bypass,           "FILTER1BYPASS",    "Filter 1 Bypass",            Switch::off),
    floating   (FilterMember::resonance,        "FILTER1RESONANCE", "Filter 1 Resonance",         0.0f,     1.0f,     0.01f,  1.0f,          0.2f,   numberText,  2),
    floating   (FilterMember::drive,            "FILTER1DRIVE",     "Filter 1 Drive",             1.0f,     8.0f,     0.01f,  1.0f,          1.0f,   numberText,  1),
    floating   (FilterMember::cutoff,           "FILTER1CUTOFF",    "Filter 1 Cutoff",            20.0f,    10000.0f, 0.01f,  0.4f,          500.0f, cutoffText,  0),

    toggle     (MPEMember::on,                  "MPEON",            "MPE Enabled",                Switch::on),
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
constexpr const char* memberNameOf (const Row& row) { return memberNamesOf (row.group).names[row.member]; }

// Whether a row's ID names its row's member: the text after the instance digit is the
// member's name in capitals, or its start (LFO1FREQ for frequency); an ID without a
// digit (MPEON) ends with the whole name. So two rows that swapped their members do
// not compile.
constexpr bool namesItsMember (const Row& row)
{
    const auto capital = [] (char c) { return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c; };
    const char* name = memberNameOf (row);
    int nameLength = 0;
    while (name[nameLength] != 0)
        ++nameLength;

    int idLength = 0, digit = -1;
    for (; row.id[idLength] != 0; ++idLength)
        if (row.id[idLength] == '1' && digit < 0)
            digit = idLength;

    const int start = digit >= 0 ? digit + 1 : idLength - nameLength;
    if (start < 0 || start >= idLength || idLength - start > nameLength)
        return false;
    for (int i = start; i < idLength; ++i)
        if (row.id[i] != capital (name[i - start]))
            return false;
    return true;
}

constexpr bool rowsNameTheirMembers (const Row* first, const Row* last)
{
    for (; first != last; ++first)
        if (! namesItsMember (*first))
            return false;
    return true;
}
static_assert (rowsNameTheirMembers (std::begin (rows), std::end (rows)), "a row's ID names another member");

constexpr bool everyMemberHasOneRow()
{
    int numMembers = 0;
    for (const auto& group : groups)
        for (int m = 0; m < memberNamesOf (group.group).size; ++m, ++numMembers)
        {
            int count = 0;
            for (const auto& row : rows)
                count += row.group == group.group && row.member == m ? 1 : 0;
            if (count != 1)
                return false;
        }
    return numMembers == (int) std::size (rows);
}
static_assert (everyMemberHasOneRow(), "every member of every group has exactly one row");

// The row of a member.
constexpr const Row& rowOf (Member m)
{
    for (const auto& row : rows)
        if (row.group == m.group && row.member == m.index)
            return row;
    return rows[0]; // unreachable: every member has its row
}

// The ID of a member's parameter at an instance (the index rule on its row's ID).
inline juce::String idOf (Member m, int instance) { return makeParameterId (rowOf (m).id, instance); }

// A record of one instance of a group (see TAVREL_FIELDS_OF), every field set to
// make (member) for its own member.
template <typename Record, typename Make>
Record makeRecord (Make&& make)
{
    Record record {};
    Record::forEachField (record, [&make] (Member m, auto& field) { field = make (m); });
    return record;
}

// A record of the IDs of one instance's parameters.
template <typename Record>
Record idRecord (int instance)
{
    return makeRecord<Record> ([instance] (Member m) { return idOf (m, instance); });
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
