/*
 * Tests the envelope editor's pixel geometry, where its handle squares sit, how dragging them
 * writes values back, and how presses are hit-tested, then the single-envelope ADSR panel's layout
 * and the four-tab envelope panel. EnvelopeFixture binds an EnvelopeEditor to the first envelope's
 * IDs, and setEnvelope writes the four ENV1 parameters through the tree so the squares move. Most
 * expected positions use a 400 by 200 editor, so each value can be traced to a pixel by hand. A
 * gesture that must write nothing is checked by comparing the tree's XML before and after.
 */
#include "editor/widgets/Palette.h"
#include "editor/panels/TabbedADSRComponent.h"
#include "engine/parameters/ParameterIds.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using Handle = EnvelopeEditor::DragHandle;

namespace
{
// Turns the 1-based envelope number into the 0-based index forEnvelope takes, so envelopeIds (1)
// is the ENV1 set that setEnvelope writes.
EnvelopeParameterIDs envelopeIds (int k) { return EnvelopeParameterIDs::forEnvelope (k - 1); }

// Kept in order so that tab k - 1 of TabbedADSRComponent gets envelope k, which the tab test
// checks.
std::array<EnvelopeParameterIDs, 4> allEnvelopeIds() { return { envelopeIds (1), envelopeIds (2), envelopeIds (3), envelopeIds (4) }; }

struct EnvelopeFixture : ::testing::Test
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    // Declared after processor because members are built in declaration order and this initializer
    // reads processor.apvts.
    EnvelopeEditor editor { processor.apvts, envelopeIds (1) };

    void set (const juce::String& id, float value) { processor.apvts.getParameterAsValue (id) = value; }
    // Reads the same real-unit number that set writes, so drag results compare directly in seconds
    // and levels.
    float get (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // Attack and decay set the x of the first two squares, sustain sets the y of the decay and
    // sustain squares, and release sets the x of the last square.
    void setEnvelope (float a, float d, float s, float r)
    {
        set (ParameterIds::ENV1ATTACK, a);
        set (ParameterIds::ENV1DECAY, d);
        set (ParameterIds::ENV1SUSTAIN, s);
        set (ParameterIds::ENV1RELEASE, r);
    }

    // Paints (so the hit test knows the squares), presses at from and drags to to.
    Handle drag (juce::Point<float> from, juce::Point<float> to)
    {
        (void) render (editor);
        editor.mouseDown (mouseAt (editor, from, leftButton));
        // Read right after the press, so the return value names the handle the press hit, whatever
        // the drag then does.
        const auto grabbed = editor.getDraggedHandle();
        editor.mouseDrag (mouseAt (editor, to, leftButton));
        editor.mouseUp (mouseAt (editor, to, leftButton));
        return grabbed;
    }

    // Handle values sit one above their square's index, so attack is square 0, and the 1 px nudge
    // moves the press off the corner into the square.
    juce::Point<float> topLeftOf (Handle h) { return editor.computeHandles()[(size_t) h - 1].getTopLeft() + juce::Point<float> (1, 1); }
};
} // namespace

// Pins the integer rounding of geometryFor. At 400 by 200, attackX is 10 for an attack of 0.01 and
// 136 for 2.0, while decayEnd stays 199. The 12 by 8 row takes most fields to 0, and 25 by 21 sits
// just above that size.
TEST (EnvelopeEditorGeometry, SegmentsFollowTheSize)
{
    struct Case
    {
        int width, height;
        float attack;
        int w, h, a, d, r, decayEnd, attackX, u;
    };
    const Case cases[] = {
        { 400, 200, 0.01f, 380, 180, 126, 63, 191, 199, 10, 189 },
        { 400, 200, 2.0f, 380, 180, 126, 63, 191, 199, 136, 63 },
        { 698, 174, 1.0f, 678, 154, 226, 113, 339, 349, 123, 226 },
        { 25, 21, 2.0f, 5, 1, 1, 0, 4, 11, 11, 0 },
        { 12, 8, 1.0f, 0, 0, 0, 0, 0, 10, 10, 0 },
    };
    for (const auto& c : cases)
    {
        const auto g = EnvelopeEditor::geometryFor (c.width, c.height, c.attack);
        const int actual[] = { g.w, g.h, g.a, g.d, g.r, g.decayEnd, g.attackX, g.u };
        const int expected[] = { c.w, c.h, c.a, c.d, c.r, c.decayEnd, c.attackX, c.u };
        for (size_t i = 0; i < std::size (actual); ++i)
            EXPECT_EQ (actual[i], expected[i]) << c.width << "x" << c.height << " field " << i;
    }
}

TEST_F (EnvelopeFixture, HandlesSitWhereTheValuesPutThem)
{
    editor.setSize (400, 200);
    struct Case
    {
        float a, d, s, r;
        juce::Point<float> attack, decay, sustain, release;
    };
    // Levels count from the drawing area's top at y 10; level 0 is its bottom, y 190.
    const Case cases[] = {
        { 0.01f, 0.15f, 1.0f, 0.1f, { 10, 10 }, { 38, 10 }, { 199, 10 }, { 205, 190 } },
        { 2.0f, 1.0f, 0.5f, 3.0f, { 136, 10 }, { 199, 100 }, { 199, 100 }, { 390, 190 } },
        { 0.001f, 0.001f, 0.0f, 0.001f, { 10, 10 }, { 10, 190 }, { 199, 190 }, { 199, 190 } },
    };
    for (const auto& c : cases)
    {
        // For the first row, decay 0.15 of its 1.0 maximum covers 28 of the 189 px from attackX 10
        // to decayEnd 199, giving 38. Release 0.1 of 3.0 adds 6 of 191 px past 199, giving 205.
        // Sustain 0.5 puts both squares at y 10 + 90 = 100.
        setEnvelope (c.a, c.d, c.s, c.r);
        const auto squares = editor.computeHandles();
        EXPECT_EQ (squares[0].getTopLeft(), c.attack);
        EXPECT_EQ (squares[1].getTopLeft(), c.decay);
        EXPECT_EQ (squares[2].getTopLeft(), c.sustain);
        EXPECT_EQ (squares[3].getTopLeft(), c.release);
        for (const auto& sq : squares)
            EXPECT_EQ (sq.getWidth(), 10.0f);
    }
}

// Pointer positions map to values directly and are clamped at the range ends. For example, attack
// half way is (73 - 10) / 126 = 0.5 of 2.0, which gives 1.0. With attack 2.0, decay gets the 63 px
// from 136 to 199, so 21 px gives one third of 1.0. For sustain only y matters, so x 300 is
// ignored.
TEST_F (EnvelopeFixture, DraggingEachHandleMapsTheRangeEnds)
{
    editor.setSize (400, 200); // w 380, h 180, a 126, r 191, decayEnd 199
    struct Case
    {
        const char* what;
        float attack;
        Handle handle;
        juce::Point<float> to;
        juce::String id;
        float expected;
    };
    const Case cases[] = {
        { "attack to the segment end", 0.01f, Handle::attack, { 136, 50 }, ParameterIds::ENV1ATTACK, 2.0f },
        { "attack past the end", 0.01f, Handle::attack, { 390, 50 }, ParameterIds::ENV1ATTACK, 2.0f },
        { "attack to the left edge", 1.0f, Handle::attack, { 0, 50 }, ParameterIds::ENV1ATTACK, 0.001f },
        { "attack half way", 0.01f, Handle::attack, { 73, 50 }, ParameterIds::ENV1ATTACK, 1.0f },
        { "decay to decayEnd", 0.01f, Handle::decay, { 199, 50 }, ParameterIds::ENV1DECAY, 1.0f },
        { "decay before the attack", 0.01f, Handle::decay, { 0, 50 }, ParameterIds::ENV1DECAY, 0.001f },
        { "decay keeps its fraction of a shorter span", 2.0f, Handle::decay, { 136 + 21, 50 }, ParameterIds::ENV1DECAY, 1.0f / 3.0f },
        { "sustain to the top", 0.01f, Handle::sustain, { 199, 0 }, ParameterIds::ENV1SUSTAIN, 1.0f },
        { "sustain to the bottom", 0.01f, Handle::sustain, { 199, 195 }, ParameterIds::ENV1SUSTAIN, 0.0f },
        { "sustain to the middle", 0.01f, Handle::sustain, { 300, 100 }, ParameterIds::ENV1SUSTAIN, 0.5f },
        { "release to the right", 0.01f, Handle::release, { 395, 0 }, ParameterIds::ENV1RELEASE, 3.0f },
        { "release to the left", 0.01f, Handle::release, { 0, 0 }, ParameterIds::ENV1RELEASE, 0.001f },
    };
    for (const auto& c : cases)
    {
        setEnvelope (c.attack, 0.15f, 0.7f, 0.1f);
        (void) render (editor);
        const auto grabbed = drag (topLeftOf (c.handle), c.to);
        EXPECT_EQ (grabbed, c.handle) << c.what;
        // The tolerance allows for the 0.001 range minimum and for the rounding from whole pixels.
        EXPECT_NEAR (get (c.id), c.expected, 0.0011f) << c.what;
    }
}

// The pointer's y sets the level, so the square's top edge lands on the pointer while its x stays
// at decayEnd 199.
TEST_F (EnvelopeFixture, SustainSquareFollowsThePointerVertically)
{
    editor.setSize (400, 200);
    setEnvelope (0.01f, 0.15f, 1.0f, 0.1f);
    drag (topLeftOf (Handle::sustain), { 250, 73 });
    const auto square = editor.computeHandles()[2];
    EXPECT_EQ (square.getX(), 199.0f) << "moves only vertically";
    EXPECT_NEAR (square.getY(), 73.0f, 1.0f) << "its top edge follows the pointer";
}

TEST_F (EnvelopeFixture, OverlappingSquaresGoToTheEarlierHandle)
{
    editor.setSize (400, 200);
    setEnvelope (0.01f, 1.0f, 0.5f, 0.1f);
    (void) render (editor);
    EXPECT_EQ (editor.handleAt ({ 200, 101 }), Handle::decay) << "decay at 1 s covers the sustain square";

    setEnvelope (0.5f, 0.001f, 1.0f, 0.1f);
    (void) render (editor);
    EXPECT_EQ (editor.handleAt ({ 42, 12 }), Handle::attack);

    // Right and bottom edges are outside.
    const auto attack = editor.computeHandles()[0];
    // juce::Rectangle containment is half-open, so the bottom-right point lies outside every
    // square while the top-left corner lies inside.
    EXPECT_EQ (editor.handleAt (attack.getBottomRight()), Handle::none);
    EXPECT_EQ (editor.handleAt (attack.getTopLeft()), Handle::attack);
}

// With these values sustain sits at y 82 and release near x 243, so nothing lies at (300, 60).
TEST_F (EnvelopeFixture, APressOffEveryHandleDragsNothing)
{
    editor.setSize (400, 200);
    setEnvelope (0.3f, 0.4f, 0.6f, 0.7f);
    const auto before = processor.apvts.copyState().toXmlString();
    EXPECT_EQ (drag ({ 300, 60 }, { 20, 20 }), Handle::none);
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
}

// At sizes 0 and 12 the segments have zero width (see the 12 by 8 geometry row), and at 20 and 25
// only a few pixels. Each drag therefore maps through collapsed spans, and both the atomic value
// and the Value view must stay finite.
TEST_F (EnvelopeFixture, TinyEditorsNeverWriteNonFiniteValues)
{
    for (auto size : { juce::Point<int> (12, 12), { 20, 20 }, { 25, 21 }, { 0, 0 } })
    {
        editor.setSize (size.x, size.y);
        setEnvelope (0.5f, 0.5f, 0.5f, 0.5f);
        for (auto handle : { Handle::attack, Handle::decay, Handle::sustain, Handle::release })
            drag (topLeftOf (handle), { 100, 100 });

        for (const auto& id : { ParameterIds::ENV1ATTACK, ParameterIds::ENV1DECAY, ParameterIds::ENV1SUSTAIN, ParameterIds::ENV1RELEASE })
        {
            EXPECT_TRUE (std::isfinite (get (id))) << id;
            EXPECT_TRUE (std::isfinite ((double) processor.apvts.getParameterAsValue (id).getValue()));
        }
    }
}

// Painting, pressing near the attack square and dragging must run with IDs that match no
// parameter, and must leave the tree unchanged.
TEST_F (EnvelopeFixture, UnknownIdsLeaveValuesUnboundAndDragsHarmless)
{
    EnvelopeEditor stray (processor.apvts, { "NOPE1", "NOPE2", "NOPE3", "NOPE4" });
    stray.setSize (400, 200);
    const auto before = processor.apvts.copyState().toXmlString();
    (void) render (stray);
    stray.mouseDown (mouseAt (stray, { 11, 11 }, leftButton));
    stray.mouseDrag (mouseAt (stray, { 100, 100 }, leftButton));
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
}

// The editor takes the lower half, with the odd pixel going to the frame above. The four knobs
// split the frame width less 20 px, so at 698 each is 169 wide, attack sits at x 10 and release at
// 10 + 3 × 169 = 517. Knob height is the frame height less 40, floored at 0 for 30 by 50.
TEST (ADSRComponentLayout, KnobRowAboveTheEnvelope)
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    ADSRComponent panel (processor.apvts, envelopeIds (1));

    struct Case
    {
        int w, h;
        juce::Rectangle<int> editor, frame, attack, release;
    };
    const Case cases[] = {
        { 698, 349, { 0, 175, 698, 174 }, { 0, 0, 698, 175 }, { 10, 20, 169, 135 }, { 517, 20, 169, 135 } },
        { 458, 216, { 0, 108, 458, 108 }, { 0, 0, 458, 108 }, { 10, 20, 109, 68 }, { 337, 20, 109, 68 } },
        { 30, 50, { 0, 25, 30, 25 }, { 0, 0, 30, 25 }, { 10, 20, 2, 0 }, { 16, 20, 2, 0 } },
    };
    for (const auto& c : cases)
    {
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.getEnvelopeEditor().getBounds(), c.editor);
        EXPECT_EQ (panel.getFrameArea(), c.frame);
        EXPECT_EQ (panel.getAttackSlider().getBounds(), c.attack);
        EXPECT_EQ (panel.getReleaseSlider().getBounds(), c.release);
        EXPECT_EQ (panel.getDecaySlider().getX(), c.attack.getRight());
    }
    EXPECT_EQ (panel.getAttackSlider().getTooltip(), "Controls the attack of the oscillators");
    EXPECT_EQ (panel.getDecaySlider().getTooltip(), "");
}

TEST (TabbedADSRComponent, FourTabsEachBoundToItsEnvelope)
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    TabbedADSRComponent panel (processor.apvts, allEnvelopeIds());
    panel.setSize (700, 381);

    auto& tabs = panel.getTabs();
    ASSERT_EQ (tabs.getNumTabs(), 4);
    const juce::StringArray names { "Amp Envelope", "Mod Envelope 1", "Mod Envelope 2", "Mod Envelope 3" };
    EXPECT_EQ (tabs.getTabNames(), names);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);

    for (int k = 1; k <= 4; ++k)
    {
        EXPECT_EQ (tabs.getTabBackgroundColour (k - 1), Palette::highlight);
        const auto ids = envelopeIds (k);
        // Each envelope gets different values, 0.25 k and 0.1 k, so a tab wired to the wrong set
        // would show another tab's numbers.
        processor.apvts.getParameterAsValue (ids.attackID) = 0.25f * (float) k;
        processor.apvts.getParameterAsValue (ids.sustainID) = 0.1f * (float) k;
        auto* env = panel.getEnvelope (k - 1);
        ASSERT_NE (env, nullptr);
        EXPECT_NEAR (env->getAttackSlider().slider.getValue(), 0.25 * k, 1e-6);
        EXPECT_NEAR (env->getSustainSlider().slider.getValue(), 0.1 * k, 1e-6);

        auto* toggle = panel.getTabToggle (k - 1);
        ASSERT_NE (toggle, nullptr);
        EXPECT_NE (dynamic_cast<CustomLookAndFeel*> (&toggle->getLookAndFeel()), nullptr) << "draws the power symbol";
    }

    // The tab toggles flip and change no parameter.
    const auto before = processor.apvts.copyState().toXmlString();
    auto* toggle = panel.getTabToggle (2);
    const auto wasOn = toggle->getToggleState();
    // A synchronous notification runs the toggle's listeners at once, as a click would, so any
    // parameter write would already show in the XML.
    toggle->setToggleState (! wasOn, juce::sendNotificationSync); // what a click does
    EXPECT_NE (toggle->getToggleState(), wasOn);
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
}

TEST (TabbedADSRComponent, PaintsAtDefaultAndMinimumSize)
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    CustomLookAndFeel editorLookAndFeel;
    ScopedDefaultLookAndFeel scoped (editorLookAndFeel);
    TabbedADSRComponent panel (processor.apvts, allEnvelopeIds());
    processor.apvts.getParameterAsValue (ParameterIds::ENV1SUSTAIN) = 0.6f;
    processor.apvts.getParameterAsValue (ParameterIds::ENV1ATTACK) = 0.5f;

    paintAtSizes (panel, "EnvelopePanel", { 460, 248 }, { 700, 381 }, { 10, 10 });
}
