#include "engine/MPENoteStore.h"

#include <algorithm>

namespace
{
constexpr juce::uint8 noLowerBitReceived = 0xff;
const auto defaultNoteOffVelocity = juce::MPEValue::from7BitInt (64);

// MPE's limit for a zone's per-note and master pitch-bend ranges, in semitones.
constexpr int maxPitchbendRange = 96;
} // namespace

MPENoteStore::MPENoteStore (juce::MPEInstrument::Listener& listenerToCall) : listener (listenerToCall)
{
    std::fill (std::begin (lastPressureLowerBit), std::end (lastPressureLowerBit), noLowerBitReceived);
    std::fill (std::begin (lastTimbreLowerBit), std::end (lastTimbreLowerBit), noLowerBitReceived);
    std::fill (std::begin (isSustainDown), std::end (isSustainDown), false);
    std::fill (std::begin (isSostenutoDown), std::end (isSostenutoDown), false);

    pitchbendDimension.value = &juce::MPENote::pitchbend;
    pressureDimension.value = &juce::MPENote::pressure;
    timbreDimension.value = &juce::MPENote::timbre;

    // Pressure rests at its minimum, the other dimensions at the centre.
    std::fill (std::begin (pressureDimension.lastValueReceivedOnChannel), std::end (pressureDimension.lastValueReceivedOnChannel),
               juce::MPEValue::minValue());
    std::fill (std::begin (pitchbendDimension.lastValueReceivedOnChannel), std::end (pitchbendDimension.lastValueReceivedOnChannel),
               juce::MPEValue::centreValue());
    std::fill (std::begin (timbreDimension.lastValueReceivedOnChannel), std::end (timbreDimension.lastValueReceivedOnChannel),
               juce::MPEValue::centreValue());
}

void MPENoteStore::setZoneLayout (const juce::MPEZoneLayout& newLayout)
{
    releaseAllNotes();
    changeZones (newLayout);
}

juce::MPENote MPENoteStore::getNote (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numNotes) ? notes[(size_t) index] : juce::MPENote();
}

//==============================================================================
void MPENoteStore::processNextMidiEvent (const juce::MidiMessage& message)
{
    const int channel = message.getChannel();
    if (message.isNoteOn (true))
    {
        // A note-on with velocity 0 is a note-off of unknown velocity: MPE says 64.
        if (message.getVelocity() == 0)
            noteOff (channel, message.getNoteNumber(), defaultNoteOffVelocity);
        else
            noteOn (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    }
    else if (message.isNoteOff (false))
    {
        noteOff (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    }
    else if (message.isPitchWheel())
    {
        updateDimension (channel, pitchbendDimension, juce::MPEValue::from14BitInt (message.getPitchWheelValue()));
    }
    else if (message.isChannelPressure())
    {
        updateDimension (channel, pressureDimension, juce::MPEValue::from7BitInt (message.getChannelPressureValue()));
    }
    else if (message.isController())
    {
        handleController (channel, message.getControllerNumber(), message.getControllerValue());
    }
    else if (message.isAftertouch())
    {
        if (isMasterChannel (channel))
            polyAftertouch (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getAfterTouchValue()));
    }
}

void MPENoteStore::handleController (int midiChannel, int controller, int value)
{
    const auto combined = [] (juce::uint8 lowerBits, int upperBits) {
        return lowerBits == noLowerBitReceived ? juce::MPEValue::from7BitInt (upperBits)
                                               : juce::MPEValue::from14BitInt (lowerBits + (upperBits << 7));
    };

    if (const auto entry = parameterNumbers.read (midiChannel, controller, value))
        readRegisteredParameter (midiChannel, *entry);

    switch (controller)
    {
        case 64: handleSustain (midiChannel, value >= 64); break;
        case 66: handleSostenuto (midiChannel, value >= 64); break;
        case 70: updateDimension (midiChannel, pressureDimension, combined (lastPressureLowerBit[midiChannel - 1], value)); break;
        case 74: updateDimension (midiChannel, timbreDimension, combined (lastTimbreLowerBit[midiChannel - 1], value)); break;
        case 102: lastPressureLowerBit[midiChannel - 1] = (juce::uint8) value; break;
        case 106: lastTimbreLowerBit[midiChannel - 1] = (juce::uint8) value; break;
        case 121: resetAllControllers (midiChannel); break;

        // All Sound Off, All Notes Off, and the mode messages (omni off and on, mono and
        // poly on), which MIDI gives the effect of All Notes Off as well. The modes
        // themselves do not change: the synthesiser stays polyphonic and MPE.
        case 120:
        case 123:
        case 124:
        case 125:
        case 126:
        case 127: handleAllNotesOff (midiChannel); break;
        default: break;
    }
}

// The zone layout (RPN 6) and the pitch-bend ranges (RPN 0) are read here, not by the
// framework's layout, which keeps a range above 96 semitones as it comes (and asserts
// at the next one) and takes NRPNs 0 and 6 for these RPNs. The number is the data
// entry MSB: a pitch-bend range's LSB is cents, which a zone's whole-semitone ranges
// cannot hold, and the zone message has no LSB.
void MPENoteStore::readRegisteredParameter (int midiChannel, RegisteredParameterDetector::DataEntry entry)
{
    if (entry.parameterNumber == juce::MPEMessages::zoneLayoutMessagesRpnNumber)
        setZoneOfMaster (midiChannel, entry.value);
    else if (entry.parameterNumber == 0)
        setPitchbendRange (midiChannel, juce::jmin (entry.value, maxPitchbendRange));
}

// As the framework's layout: only on a master channel, for at most 15 member channels;
// the zone's ranges go back to their defaults and the other zone gives up what overlaps.
void MPENoteStore::setZoneOfMaster (int masterChannel, int numMemberChannels)
{
    if (numMemberChannels > 15 || (masterChannel != 1 && masterChannel != 16))
        return;

    auto newLayout = zoneLayout;
    if (masterChannel == 1)
        newLayout.setLowerZone (numMemberChannels);
    else
        newLayout.setUpperZone (numMemberChannels);
    changeZones (newLayout);
}

// As the framework's layout: a master channel sets its zone's master range, a member
// channel its zone's per-note range.
void MPENoteStore::setPitchbendRange (int midiChannel, int semitones)
{
    auto lower = zoneLayout.getLowerZone(), upper = zoneLayout.getUpperZone();
    if (midiChannel == lower.getMasterChannel())
        lower.masterPitchbendRange = semitones;
    else if (midiChannel == upper.getMasterChannel())
        upper.masterPitchbendRange = semitones;
    else if (lower.isUsingChannelAsMemberChannel (midiChannel))
        lower.perNotePitchbendRange = semitones;
    else if (upper.isUsingChannelAsMemberChannel (midiChannel))
        upper.perNotePitchbendRange = semitones;

    zoneLayout = juce::MPEZoneLayout (lower, upper);
}

juce::MPEZone MPENoteStore::zoneOfMaster (int masterChannel) const
{
    return masterChannel == 1 ? zoneLayout.getLowerZone() : zoneLayout.getUpperZone();
}

// The notes of the zone whose master channel this is, for the resets and pedals that
// act on a zone from there; none for another channel. Newest first, so the visitor may
// remove the note it is given.
template <typename Visitor>
void MPENoteStore::forEachNoteOfZone (int midiChannel, Visitor&& visit)
{
    if (! isMasterChannel (midiChannel))
        return;

    const auto zone = zoneOfMaster (midiChannel);
    for (int i = numNotes; --i >= 0;)
        if (zone.isUsing (notes[(size_t) i].midiChannel))
            visit (i, notes[(size_t) i]);
}

// As MIDI's recommended practice has it: the bend is centred, the pressure rests, the
// pedals go up and the parameter selection is null, on the master and every member of
// its zone, or on a member alone. The keys that are down sound on; a note only a pedal
// held ends with its release. The timbre, a sound controller, stays.
void MPENoteStore::resetAllControllers (int midiChannel)
{
    if (! isMasterChannel (midiChannel))
    {
        resetControllersOfChannel (midiChannel);
        return;
    }

    const auto zone = zoneOfMaster (midiChannel);
    for (int ch = 1; ch <= 16; ++ch)
        if (zone.isUsing (ch))
            resetControllersOfChannel (ch);
    handleSustain (midiChannel, false);
    handleSostenuto (midiChannel, false);
}

void MPENoteStore::resetControllersOfChannel (int midiChannel)
{
    parameterNumbers.reset (midiChannel);
    lastPressureLowerBit[midiChannel - 1] = noLowerBitReceived;
    setChannelValue (midiChannel, pitchbendDimension, juce::MPEValue::centreValue());
    setChannelValue (midiChannel, pressureDimension, juce::MPEValue::minValue());
}

// The channel's value, for every note that takes it: on a master, every note of its
// zone; on a member, every note of that channel.
void MPENoteStore::setChannelValue (int midiChannel, Dimension& dimension, juce::MPEValue value)
{
    dimension.lastValueReceivedOnChannel[midiChannel - 1] = value;
    if (isMasterChannel (midiChannel))
    {
        updateDimensionMaster (midiChannel == 1, dimension, value);
        return;
    }

    for (int i = numNotes; --i >= 0;)
        if (notes[(size_t) i].midiChannel == midiChannel)
            updateDimensionForNote (notes[(size_t) i], dimension, value);
}

// All Notes Off and the messages that act as it (a sequencer's panic) end every note
// of the zone on its master, and every note of the channel on any other, whatever
// holds it; the member channels they leave without a key rest. The pedals stay as
// they are: notes played later follow them.
void MPENoteStore::handleAllNotesOff (int midiChannel)
{
    if (isMasterChannel (midiChannel))
    {
        forEachNoteOfZone (midiChannel, [this] (int i, juce::MPENote&) { endNote (i, defaultNoteOffVelocity); });
        const auto zone = zoneOfMaster (midiChannel);
        for (int ch = 1; ch <= 16; ++ch)
            if (zone.isUsingChannelAsMemberChannel (ch))
                restMemberOnceNoKeyIsDown (ch);
        return;
    }

    for (int i = numNotes; --i >= 0;)
        if (notes[(size_t) i].midiChannel == midiChannel)
            endNote (i, defaultNoteOffVelocity);
    restMemberOnceNoKeyIsDown (midiChannel);
}

// Ends a note as its note-off would; loops newest first may call it.
void MPENoteStore::endNote (int index, juce::MPEValue noteOffVelocity)
{
    auto& note = notes[(size_t) index];
    note.keyState = juce::MPENote::off;
    note.noteOffVelocity = noteOffVelocity;
    listener.noteReleased (note);
    removeAt (index);
}

//==============================================================================
void MPENoteStore::noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue velocity)
{
    if (! isUsingChannel (midiChannel))
        return;

    juce::MPENote newNote (midiChannel, midiNoteNumber, velocity, getInitialValueForNewNote (midiChannel, pitchbendDimension),
                           getInitialValueForNewNote (midiChannel, pressureDimension),
                           getInitialValueForNewNote (midiChannel, timbreDimension), juce::MPENote::keyDown);

    updateNoteTotalPitchbend (newNote);

    // The sustain pedal holds a note that starts while it is down. A second note-on for
    // a sounding note retriggers it, and a sostenuto pedal that held the key holds it on.
    Holds newHolds;
    const int master = masterOf (midiChannel);
    newHolds.bySustain = master > 0 && isSustainDown[master - 1];
    const int playing = findNote (midiChannel, midiNoteNumber);
    if (playing >= 0)
    {
        newHolds.bySostenuto = holds[(size_t) playing].bySostenuto;
        endNote (playing, defaultNoteOffVelocity);
    }

    newNote.keyState = keyStateOf (true, newHolds);
    append (newNote, newHolds);
    listener.noteAdded (newNote);
}

void MPENoteStore::noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue velocity)
{
    if (numNotes == 0 || ! isUsingChannel (midiChannel))
        return;

    const int index = findNote (midiChannel, midiNoteNumber);
    if (index < 0)
        return;

    auto& note = notes[(size_t) index];
    note.keyState = keyStateOf (false, holds[(size_t) index]);
    note.noteOffVelocity = velocity;

    restMemberOnceNoKeyIsDown (midiChannel);

    if (note.keyState == juce::MPENote::off)
        endNote (index, velocity);
    else
        listener.noteKeyStateChanged (note);
}

void MPENoteStore::polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value)
{
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber && pressureDimension.of (note) != value)
        {
            pressureDimension.of (note) = value;
            callDimensionChanged (note, pressureDimension);
        }
    }
}

// A member channel's values are its notes': once no key is down there they rest, so
// the next note starts from rest. A master's values are its zone's (a keyboard's wheel,
// a pressure strip) and last until the controller sends new ones.
void MPENoteStore::restMemberOnceNoKeyIsDown (int midiChannel)
{
    if (isMasterChannel (midiChannel) || findLastNotePlayed (midiChannel) >= 0)
        return;
    restChannel (midiChannel);
}

void MPENoteStore::restChannel (int midiChannel)
{
    pressureDimension.lastValueReceivedOnChannel[midiChannel - 1] = juce::MPEValue::minValue();
    pitchbendDimension.lastValueReceivedOnChannel[midiChannel - 1] = juce::MPEValue::centreValue();
    timbreDimension.lastValueReceivedOnChannel[midiChannel - 1] = juce::MPEValue::centreValue();
}

// A zone change ends the notes on every channel that it moves, into no zone or into
// the other zone, as if their note-offs had come, and those channels rest: their
// values belonged to the role they left. A master that moves takes its pedals up. A
// channel that stays in its zone keeps its notes and holds, and a channel that comes
// into a zone follows that zone's pedals from its next note on.
void MPENoteStore::changeZones (const juce::MPEZoneLayout& newLayout)
{
    bool moved[16];
    for (int ch = 1; ch <= 16; ++ch)
        moved[ch - 1] = activeZoneOf (zoneLayout, ch) != activeZoneOf (newLayout, ch);

    zoneLayout = newLayout;

    for (int i = numNotes; --i >= 0;)
        if (moved[notes[(size_t) i].midiChannel - 1])
            endNote (i, defaultNoteOffVelocity);

    for (int ch = 1; ch <= 16; ++ch)
        if (moved[ch - 1])
        {
            isSustainDown[ch - 1] = isSostenutoDown[ch - 1] = false;
            restChannel (ch);
        }
}

void MPENoteStore::releaseAllNotes()
{
    for (int i = numNotes; --i >= 0;)
        endNote (i, defaultNoteOffVelocity);
}

//==============================================================================
// A note on a member starts from the values its channel received before it, unless
// another key is down there (they were that note's); a note on a master takes the
// zone's values as they stand.
juce::MPEValue MPENoteStore::getInitialValueForNewNote (int midiChannel, const Dimension& dimension) const
{
    if (! isMasterChannel (midiChannel) && findLastNotePlayed (midiChannel) >= 0)
        return &dimension == &pressureDimension ? juce::MPEValue::minValue() : juce::MPEValue::centreValue();

    return dimension.lastValueReceivedOnChannel[midiChannel - 1];
}

void MPENoteStore::updateDimension (int midiChannel, Dimension& dimension, juce::MPEValue value)
{
    dimension.lastValueReceivedOnChannel[midiChannel - 1] = value;

    if (numNotes == 0)
        return;

    if (isMemberChannel (midiChannel))
    {
        if (dimension.trackingMode == juce::MPEInstrument::allNotesOnChannel)
        {
            for (int i = numNotes; --i >= 0;)
                if (notes[(size_t) i].midiChannel == midiChannel)
                    updateDimensionForNote (notes[(size_t) i], dimension, value);
        }
        else
        {
            const int index = findNote (midiChannel, dimension.trackingMode);
            if (index >= 0)
                updateDimensionForNote (notes[(size_t) index], dimension, value);
        }
    }
    else if (isMasterChannel (midiChannel))
    {
        updateDimensionMaster (midiChannel == 1, dimension, value);
    }
}

void MPENoteStore::updateDimensionMaster (bool isLowerZone, Dimension& dimension, juce::MPEValue value)
{
    const auto zone = isLowerZone ? zoneLayout.getLowerZone() : zoneLayout.getUpperZone();
    if (! zone.isActive())
        return;

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        if (! zone.isUsing (note.midiChannel))
            continue;

        if (&dimension == &pitchbendDimension)
        {
            // A master bend leaves the note's own bend alone and changes its total.
            updateNoteTotalPitchbend (note);
            listener.notePitchbendChanged (note);
        }
        else if (dimension.of (note) != value)
        {
            dimension.of (note) = value;
            callDimensionChanged (note, dimension);
        }
    }
}

void MPENoteStore::updateDimensionForNote (juce::MPENote& note, Dimension& dimension, juce::MPEValue value)
{
    if (dimension.of (note) == value)
        return;

    dimension.of (note) = value;

    if (&dimension == &pitchbendDimension)
        updateNoteTotalPitchbend (note);

    callDimensionChanged (note, dimension);
}

void MPENoteStore::callDimensionChanged (const juce::MPENote& note, const Dimension& dimension)
{
    if (&dimension == &pressureDimension)
        listener.notePressureChanged (note);
    else if (&dimension == &timbreDimension)
        listener.noteTimbreChanged (note);
    else
        listener.notePitchbendChanged (note);
}

void MPENoteStore::updateNoteTotalPitchbend (juce::MPENote& note) const
{
    auto zone = zoneLayout.getLowerZone();

    if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
    {
        const auto upperZone = zoneLayout.getUpperZone();
        if (! upperZone.isActive() || ! upperZone.isUsing (note.midiChannel))
            return;

        zone = upperZone;
    }

    float notePitchbend = 0.0f;
    if (zone.isUsingChannelAsMemberChannel (note.midiChannel))
        notePitchbend = note.pitchbend.asSignedFloat() * (float) zone.perNotePitchbendRange;

    const float masterPitchbend =
        pitchbendDimension.lastValueReceivedOnChannel[zone.getMasterChannel() - 1].asSignedFloat() * (float) zone.masterPitchbendRange;

    note.totalPitchbendInSemitones = notePitchbend + masterPitchbend;
}

// Down, the sustain pedal holds every note of the zone that sounds, its key down or
// held by sostenuto, as a piano's dampers all lift, and those struck while it stays
// down; up, it lets go of what it held. A note another pedal or its key holds sounds on.
void MPENoteStore::handleSustain (int midiChannel, bool isDown)
{
    if (! isMasterChannel (midiChannel))
        return;

    isSustainDown[midiChannel - 1] = isDown;
    forEachNoteOfZone (midiChannel, [this, isDown] (int i, juce::MPENote&) {
        holds[(size_t) i].bySustain = isDown;
        settleKeyState (i);
    });
}

// The sostenuto pedal holds the keys that are down as it goes down, and no later one:
// more data while it is down (a pedal that sends its position) catches nothing.
void MPENoteStore::handleSostenuto (int midiChannel, bool isDown)
{
    if (! isMasterChannel (midiChannel))
        return;

    const bool goesDown = isDown && ! isSostenutoDown[midiChannel - 1];
    isSostenutoDown[midiChannel - 1] = isDown;
    forEachNoteOfZone (midiChannel, [this, isDown, goesDown] (int i, juce::MPENote& note) {
        auto& hold = holds[(size_t) i];
        hold.bySostenuto = isDown && (hold.bySostenuto || (goesDown && isKeyDown (note)));
        settleKeyState (i);
    });
}

// After a pedal moved: a note sounds on while its key is down or a pedal holds it.
void MPENoteStore::settleKeyState (int index)
{
    auto& note = notes[(size_t) index];
    note.keyState = keyStateOf (isKeyDown (note), holds[(size_t) index]);
    if (note.keyState == juce::MPENote::off)
        endNote (index, note.noteOffVelocity);
    else
        listener.noteKeyStateChanged (note);
}

//==============================================================================
bool MPENoteStore::isMemberChannel (int midiChannel) const noexcept
{
    return zoneLayout.getLowerZone().isUsingChannelAsMemberChannel (midiChannel)
           || zoneLayout.getUpperZone().isUsingChannelAsMemberChannel (midiChannel);
}

bool MPENoteStore::isMasterChannel (int midiChannel) const noexcept
{
    const auto lower = zoneLayout.getLowerZone();
    const auto upper = zoneLayout.getUpperZone();
    return (lower.isActive() && midiChannel == lower.getMasterChannel()) || (upper.isActive() && midiChannel == upper.getMasterChannel());
}

// The active zone a channel belongs to, if any. Zones do not overlap: a new zone takes
// its channels from the other one.
std::optional<juce::MPEZone::Type> MPENoteStore::activeZoneOf (const juce::MPEZoneLayout& layout, int midiChannel) noexcept
{
    for (const auto& zone : { layout.getLowerZone(), layout.getUpperZone() })
        if (zone.isActive() && zone.isUsing (midiChannel))
            return zone.zoneType;

    return std::nullopt;
}

int MPENoteStore::masterOf (int midiChannel) const noexcept
{
    const auto zone = activeZoneOf (zoneLayout, midiChannel);
    if (! zone)
        return 0;
    return *zone == juce::MPEZone::Type::lower ? zoneLayout.getLowerZone().getMasterChannel()
                                               : zoneLayout.getUpperZone().getMasterChannel();
}

bool MPENoteStore::isUsingChannel (int midiChannel) const noexcept
{
    return zoneLayout.getLowerZone().isUsing (midiChannel) || zoneLayout.getUpperZone().isUsing (midiChannel);
}

bool MPENoteStore::isKeyDown (const juce::MPENote& note) noexcept
{
    return note.keyState == juce::MPENote::keyDown || note.keyState == juce::MPENote::keyDownAndSustained;
}

juce::MPENote::KeyState MPENoteStore::keyStateOf (bool keyDown, Holds noteHolds) noexcept
{
    if (keyDown)
        return noteHolds.any() ? juce::MPENote::keyDownAndSustained : juce::MPENote::keyDown;
    return noteHolds.any() ? juce::MPENote::sustained : juce::MPENote::off;
}

int MPENoteStore::findNote (int midiChannel, int midiNoteNumber) const noexcept
{
    for (int i = 0; i < numNotes; ++i)
        if (notes[(size_t) i].midiChannel == midiChannel && notes[(size_t) i].initialNote == midiNoteNumber)
            return i;

    return -1;
}

int MPENoteStore::findNote (int midiChannel, TrackingMode mode) const noexcept
{
    switch (mode)
    {
        case juce::MPEInstrument::lastNotePlayedOnChannel: return findLastNotePlayed (midiChannel);
        case juce::MPEInstrument::lowestNoteOnChannel: return findLowestOrHighest (midiChannel, false);
        case juce::MPEInstrument::highestNoteOnChannel: return findLowestOrHighest (midiChannel, true);
        case juce::MPEInstrument::allNotesOnChannel: break;
    }

    return -1;
}

int MPENoteStore::findLastNotePlayed (int midiChannel) const noexcept
{
    for (int i = numNotes; --i >= 0;)
        if (notes[(size_t) i].midiChannel == midiChannel && isKeyDown (notes[(size_t) i]))
            return i;

    return -1;
}

int MPENoteStore::findLowestOrHighest (int midiChannel, bool highest) const noexcept
{
    int found = -1;
    for (int i = numNotes; --i >= 0;)
    {
        const auto& note = notes[(size_t) i];
        if (note.midiChannel != midiChannel || ! isKeyDown (note))
            continue;

        if (found < 0
            || (highest ? note.initialNote > notes[(size_t) found].initialNote : note.initialNote < notes[(size_t) found].initialNote))
            found = i;
    }

    return found;
}

void MPENoteStore::append (const juce::MPENote& note, Holds noteHolds) noexcept
{
    // Cannot overflow: a note-on for a held (channel, note) replaces it first.
    jassert (numNotes < capacity);
    if (numNotes < capacity)
    {
        holds[(size_t) numNotes] = noteHolds;
        notes[(size_t) numNotes++] = note;
    }
}

void MPENoteStore::removeAt (int index) noexcept
{
    std::move (notes.begin() + index + 1, notes.begin() + numNotes, notes.begin() + index);
    std::move (holds.begin() + index + 1, holds.begin() + numNotes, holds.begin() + index);
    --numNotes;
}
