/*
 * Exercises the modulation matrix panel against a live processor: its source and target menus, the
 * connect button, the per-row depth sliders and remove buttons, and its layout alone and inside
 * the editor. Each test drives the panel through its public controls (selector IDs, a button's
 * onClick, a slider's setValue with synchronous notification). It then checks both the table's
 * cells and the processor's ModulationMatrix routes and depths, so panel rows and matrix routes
 * must stay in step by index. Cells are fetched with getCellComponent, which yields null for rows
 * the table has not built. Further tests show that routes outlive one panel and reappear in the
 * next, and that a row without a source never writes to the matrix.
 */
#include "editor/panels/ModulationMatrixComponent.h"
#include "editor/TavrelSynthAudioProcessorEditor.h"
#include "engine/ModulationSource.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace EditorTestSupport;

namespace
{
using Column = ModulationMatrixComponent::ColumnId;

// The tone's level in dB of the first gain stage's full scale, over the last half of the block.
double levelOf (SynthTest::Rig& rig, int numSamples)
{
    // The window starts halfway through the block about to be rendered, so the note's onset is
    // skipped; e.g. from position 0 with 9600 samples it reads samples 4800 to 9600.
    const int from = rig.getPosition() + numSamples / 2;
    rig.render (numSamples);
    // Divides the peak of channel 0 in that window by 0.075, so a peak of exactly 0.075 reads as 0
    // dB.
    return juce::Decibels::gainToDecibels (SignalMeasures::peak (rig.channel (0, from, rig.getPosition())) / 0.075);
}

// Item IDs: source value + 1; target position in name order + 1.
int targetIdIn (ModulationMatrixComponent& panel, const juce::String& name)
{
    // The pairs are (display name, parameter ID) in menu order, and the combo item ID is the
    // position + 1, because item ID 0 means nothing is selected.
    const auto& targets = panel.getTargetParameters();
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].first == name)
            return (int) i + 1;
    // An unknown name gives 0, which clears the target box, so a following connect adds nothing.
    return 0;
}

// Connects through the boxes and, for a depth other than 0, moves the new row's slider.
void connectIn (ModulationMatrixComponent& panel, ModulationSource source, const juce::String& targetName, double percent = 0.0)
{
    // Source item IDs are toIndex + 1, matching the source menu where LFO1 is item 1.
    panel.getSourceSelector().setSelectedId (toIndex (source) + 1);
    panel.getTargetSelector().setSelectedId (targetIdIn (panel, targetName));
    // Calls the handler directly instead of simulating a mouse click; onClick is invoked without a
    // null check, so it must be set.
    panel.getConnectButton().onClick();
    // A new row already holds depth 0, so only other depths need a slider move.
    if (percent == 0.0)
        return;

    // New routes are appended, so the last row is the one just connected.
    const int row = panel.getNumRows() - 1;
    // Cell components are only built for visible rows, so scrolling first lets getCellComponent
    // return the slider of a row past the viewport.
    panel.getTable().scrollToEnsureRowIsOnscreen (row);
    auto* slider = dynamic_cast<juce::Slider*> (panel.getTable().getCellComponent (Column::depth, row));
    // ASSERT in a void helper returns from the helper only; the calling test carries on.
    ASSERT_NE (slider, nullptr);
    // sendNotificationSync runs the slider's change handler before setValue returns, so the matrix
    // depth is written by the time the caller checks it.
    slider->setValue (percent, juce::sendNotificationSync);
}

// Gives each test a fresh processor and a panel bound to it and its parameter tree, sized so the
// table lays out its rows.
class ModulationMatrixComponentTest : public ::testing::Test
{
protected:
    // The panel is laid out at the size the layout test checks before any cell is queried.
    ModulationMatrixComponentTest() { panel.setSize (440, 244); }

    int targetIdOf (const juce::String& name) { return targetIdIn (panel, name); }
    void connect (ModulationSource source, const juce::String& targetName) { connectIn (panel, source, targetName); }
    // Reads the engine's own route list, so checks see what the voices use rather than the panel's
    // row records.
    const std::vector<ModulationMatrix::Route>& routes() { return processor.getSynth().modulationMatrix.getRoutes(); }

    float depthOf (const juce::String& parameterId, ModulationSource source)
    {
        // Reads one (target parameter, source) slot; a slot no route has touched reads 0 in these
        // tests.
        return processor.getSynth().modulationMatrix.getDepth (processor.apvts.getParameter (parameterId), source);
    }

    template <typename CellType>
    CellType* cell (int row, int column)
    {
        // Null when the cell does not exist (row not built or past getNumRows) or holds another
        // component type.
        return dynamic_cast<CellType*> (panel.getTable().getCellComponent (column, row));
    }

    juce::String labelText (int row, int column)
    {
        auto* label = cell<juce::Label> (row, column);
        return label != nullptr ? label->getText() : juce::String ("<none>");
    }

    // Members are built in declaration order, the wave fixture first, then the processor, then the
    // panel that refers to both; destruction runs in reverse, so the panel goes before the
    // processor.
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    ModulationMatrixComponent panel { processor, processor.apvts };
};
} // namespace

// Source items run 1 to 12 across the three submenus in source order, each ID one above its source
// index.
TEST_F (ModulationMatrixComponentTest, SourceMenuListsTheTwelveSourcesInThreeGroups)
{
    const auto* root = panel.getSourceSelector().getRootMenu();
    EXPECT_EQ (subMenuNamesOf (*root), (juce::StringArray { "LFOs", "MPE", "Envelopes" }));

    const std::vector<std::pair<int, juce::String>> expected { { 1, "LFO1" },
                                                               { 2, "LFO2" },
                                                               { 3, "LFO3" },
                                                               { 4, "LFO4" },
                                                               { 5, "MPE Timbre" },
                                                               { 6, "MPE Pressure" },
                                                               { 7, "MPE Slider" },
                                                               { 8, "MPE Strike" },
                                                               { 9, "MPE Lift" },
                                                               { 10, "Mod Envelope 1" },
                                                               { 11, "Mod Envelope 2" },
                                                               { 12, "Mod Envelope 3" } };
    EXPECT_EQ (itemsOf (*root), expected);
    // With nothing chosen, both boxes show their placeholder text.
    EXPECT_EQ (panel.getSourceSelector().getText(), "Sources");
    EXPECT_EQ (panel.getTargetSelector().getText(), "Target");
}

// Target items are numbered by their position in name order, with the four group submenus in
// alphabetical order.
TEST_F (ModulationMatrixComponentTest, TargetMenuListsTheMatrixTargetsSortedByName)
{
    const auto* root = panel.getTargetSelector().getRootMenu();
    EXPECT_EQ (subMenuNamesOf (*root), (juce::StringArray { "Envelopes", "Filters", "LFOs", "Oscillators" }));

    const auto items = itemsOf (*root);
    // 62 is the sum of the four group counts below: 16 + 6 + 12 + 28.
    ASSERT_EQ (items.size(), 62u);
    // IDs run 1 to 62 with no gaps, which is what targetIdIn relies on.
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ (items[i].first, (int) i + 1);

    // Name order gives indices 0 to 15 to envelopes, 16 to 21 to filters, 22 to 33 to LFOs and 34
    // to 61 to oscillators, which the spot checks below follow.
    EXPECT_EQ (items.front().second, "Envelope 1 Attack");
    EXPECT_EQ (items[3].second, "Envelope 1 Sustain");
    EXPECT_EQ (items[16].second, "Filter 1 Cutoff");
    EXPECT_EQ (items[21].second, "Filter 2 Resonance");
    EXPECT_EQ (items[22].second, "LFO 1 Depth");
    EXPECT_EQ (items[34].second, "Oscillator 1 Detune");
    EXPECT_EQ (items.back().second, "Oscillator 4 Unison Voices");

    // Each submenu holds its group's targets and no others.
    const std::map<juce::String, std::pair<juce::String, size_t>> groups { { "Envelopes", { "Envelope ", 16 } },
                                                                           { "Filters", { "Filter ", 6 } },
                                                                           { "LFOs", { "LFO ", 12 } },
                                                                           { "Oscillators", { "Oscillator ", 28 } } };
    // Walks the top level only; each top-level item must be a submenu named by a key of groups.
    for (juce::PopupMenu::MenuItemIterator it (*root); it.next();)
    {
        const auto& submenu = it.getItem();
        SCOPED_TRACE (submenu.text);
        ASSERT_NE (submenu.subMenu, nullptr);
        // groups.at throws std::out_of_range for an unexpected submenu name, which fails the test.
        const auto& [prefix, count] = groups.at (submenu.text);
        const auto submenuItems = itemsOf (*submenu.subMenu);
        EXPECT_EQ (submenuItems.size(), count);
        for (const auto& item : submenuItems)
            EXPECT_TRUE (item.second.startsWith (prefix)) << item.second;
    }

    // Every listed target is a parameter the matrix holds an entry for.
    for (const auto& [name, id] : panel.getTargetParameters())
        EXPECT_NE (processor.getSynth().modulationMatrix.find (processor.apvts.getParameter (id)), nullptr) << id;
}

TEST_F (ModulationMatrixComponentTest, ConnectNeedsBothChoicesAndRefusesDuplicates)
{
    // Each of these three presses lacks a source, a target or both, so none may add a route.
    panel.getConnectButton().onClick(); // neither chosen
    panel.getSourceSelector().setSelectedId (1);
    panel.getConnectButton().onClick(); // source only
    // Selecting ID 0 clears the source box again.
    panel.getSourceSelector().setSelectedId (0);
    panel.getTargetSelector().setSelectedId (targetIdOf ("Filter 1 Cutoff"));
    panel.getConnectButton().onClick(); // target only
    EXPECT_TRUE (routes().empty());

    connect (ModulationSource::lfo1, "Filter 1 Cutoff");
    // LFO1 and Filter 1 Cutoff are still chosen, so this press repeats an existing route and must
    // add nothing, leaving three routes below.
    panel.getConnectButton().onClick(); // the boxes keep their choice: a duplicate
    connect (ModulationSource::lfo1, "Filter 1 Drive");
    // The same target with a different source counts as a separate route.
    connect (ModulationSource::mpePitchbend, "Filter 1 Cutoff");

    ASSERT_EQ (routes().size(), 3u);
    EXPECT_EQ (panel.getNumRows(), 3);
    // Routes keep connection order, so index 2 is the third connect.
    EXPECT_EQ (routes()[2].source, ModulationSource::mpePitchbend); // "MPE Slider"
    EXPECT_EQ (routes()[2].target->getParameterID(), "FILTER1CUTOFF");
    EXPECT_EQ (labelText (2, Column::source), "MPE Slider");
    // Row 1 is the second connection, LFO1 on Filter 1 Drive.
    EXPECT_EQ (labelText (1, Column::target), "Filter 1 Drive");

    auto* slider = cell<juce::Slider> (0, Column::depth);
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getValue(), 0.0);
    // The slider text shows the percentage with two decimals.
    EXPECT_EQ (slider->getTextFromValue (slider->getValue()), "0.00%");
    // A new route starts at depth 0 in the matrix as well as on its slider.
    EXPECT_EQ (depthOf ("FILTER1CUTOFF", ModulationSource::lfo1), 0.0f);
}

TEST_F (ModulationMatrixComponentTest, DepthSliderWritesItsOwnSlot)
{
    connect (ModulationSource::lfo2, "Oscillator 3 Pan");
    auto* slider = cell<juce::Slider> (0, Column::depth);
    ASSERT_NE (slider, nullptr);
    // Double-clicking the slider returns it to 0 %.
    EXPECT_TRUE (slider->isDoubleClickReturnEnabled());
    EXPECT_EQ (slider->getDoubleClickReturnValue(), 0.0);

    // The slider works in percent and the matrix stores percent / 100, e.g. 50 gives 0.5 and -100
    // gives -1.
    for (const auto& [percent, depth] : { std::pair { 50.0, 0.5f }, { -100.0, -1.0f }, { 100.0, 1.0f }, { 0.0, 0.0f } })
    {
        slider->setValue (percent, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (depthOf ("OSC3PAN", ModulationSource::lfo2), depth) << percent;
    }

    // At 25 % only the lfo2 slot of OSC3PAN becomes 0.25; every other source on that target and
    // the same source on another target stay 0.
    slider->setValue (25.0, juce::sendNotificationSync);
    for (int s = 0; s < numModulationSources; ++s)
    {
        const float expected = s == toIndex (ModulationSource::lfo2) ? 0.25f : 0.0f;
        EXPECT_FLOAT_EQ (depthOf ("OSC3PAN", (ModulationSource) s), expected) << s;
    }
    EXPECT_EQ (depthOf ("OSC2PAN", ModulationSource::lfo2), 0.0f);

    // Whatever reaches the row's action, the voices read a depth within -1..+1.
    for (const auto& [percent, depth] : { std::pair { 250.0, 1.0f }, { -1.0e9, -1.0f }, { std::nan (""), 0.0f } })
    {
        // setRouteDepth skips the slider's range, so the matrix itself must clamp 250 to 1 and
        // -1e9 to -1 and turn NaN into 0.
        panel.setRouteDepth (0, percent);
        EXPECT_EQ (depthOf ("OSC3PAN", ModulationSource::lfo2), depth) << percent;
    }
}

TEST_F (ModulationMatrixComponentTest, RemovingTheFirstOfThreeRowsKeepsTheOthersOnTheirRoutes)
{
    connect (ModulationSource::lfo1, "Filter 1 Cutoff");     // A
    connect (ModulationSource::lfo3, "LFO 2 Depth");         // B
    connect (ModulationSource::mpeLift, "Envelope 3 Decay"); // C
    // Gives the three routes distinct depths, A 0.1, B -0.2 and C 0.3, so a row showing the wrong
    // route is caught.
    cell<juce::Slider> (0, Column::depth)->setValue (10.0, juce::sendNotificationSync);
    cell<juce::Slider> (1, Column::depth)->setValue (-20.0, juce::sendNotificationSync);
    cell<juce::Slider> (2, Column::depth)->setValue (30.0, juce::sendNotificationSync);

    // Removing row 0 moves B and C up to rows 0 and 1.
    cell<juce::TextButton> (0, Column::removeButton)->onClick(); // A's "X"

    // The removed route's slot returns to 0.
    EXPECT_EQ (depthOf ("FILTER1CUTOFF", ModulationSource::lfo1), 0.0f);
    ASSERT_EQ (routes().size(), 2u);
    EXPECT_EQ (labelText (0, Column::source), "LFO3");
    EXPECT_EQ (labelText (0, Column::target), "LFO 2 Depth");
    EXPECT_EQ (labelText (1, Column::source), "MPE Lift");
    // The tolerance allows for the depth's round trip through float storage and back to percent.
    EXPECT_NEAR (cell<juce::Slider> (0, Column::depth)->getValue(), -20.0, 1.0e-5);
    EXPECT_NEAR (cell<juce::Slider> (1, Column::depth)->getValue(), 30.0, 1.0e-5);
    // Only two rows remain, so no third cell exists.
    EXPECT_EQ (cell<juce::Slider> (2, Column::depth), nullptr);
    EXPECT_FLOAT_EQ (depthOf ("LFO2DEPTH", ModulationSource::lfo3), -0.2f);

    // The reused cells act on the rows they now stand in.
    cell<juce::Slider> (0, Column::depth)->setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (depthOf ("LFO2DEPTH", ModulationSource::lfo3), 0.4f);
    EXPECT_EQ (depthOf ("FILTER1CUTOFF", ModulationSource::lfo1), 0.0f);

    // C now sits in row 1, so this removes C and leaves only B with its 0.4 depth.
    cell<juce::TextButton> (1, Column::removeButton)->onClick(); // C's "X": its button goes with the row
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].target->getParameterID(), "LFO2DEPTH");
    EXPECT_EQ (depthOf ("ENV3DECAY", ModulationSource::mpeLift), 0.0f);
    EXPECT_FLOAT_EQ (depthOf ("LFO2DEPTH", ModulationSource::lfo3), 0.4f);
}

TEST_F (ModulationMatrixComponentTest, LayoutAtDefaultSizeAndColumnMinimum)
{
    // At 440 x 244 the table keeps 15 pixels each side (15 + 410 + 15 = 440) and the controls form
    // a 21-pixel row below it, inset 10 pixels from the table's edges with 10-pixel gaps between
    // them.
    EXPECT_EQ (panel.getTable().getBounds(), juce::Rectangle<int> (15, 20, 410, 173));
    EXPECT_EQ (panel.getSourceSelector().getBounds(), juce::Rectangle<int> (25, 198, 126, 21));
    EXPECT_EQ (panel.getTargetSelector().getBounds(), juce::Rectangle<int> (161, 198, 126, 21));
    EXPECT_EQ (panel.getConnectButton().getBounds(), juce::Rectangle<int> (297, 198, 118, 21));

    auto& header = panel.getTable().getHeader();
    // 102 + 102 + 176 + 30 = 410, the table width; Depth gets 410 - 102 - 102 - 30 = 176.
    const int widths[] = { 102, 102, 176, 30 }; // "Depth" takes what the others leave of 410
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ (header.getColumnWidth (column), widths[column - 1]) << column;

    // At width 200 the remove column keeps its 30 pixels while the source column narrows to 42.
    panel.setSize (200, 244);
    EXPECT_EQ (header.getColumnWidth (Column::removeButton), 30);
    EXPECT_EQ (header.getColumnWidth (Column::source), 42);
}

TEST_F (ModulationMatrixComponentTest, ScrolledRowsShowAndActOnTheirOwnRoutes)
{
    const auto& targets = panel.getTargetParameters();
    // Twenty distinct targets, all on LFO4 at depth 0.
    for (size_t i = 0; i < 20; ++i)
        connect (ModulationSource::lfo4, targets[i].first);
    ASSERT_EQ (panel.getNumRows(), 20);

    // Row 19's cells exist only once the table has scrolled to it.
    panel.getTable().scrollToEnsureRowIsOnscreen (19);
    auto* slider = cell<juce::Slider> (19, Column::depth);
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (labelText (19, Column::target), targets[19].first);

    slider->setValue (-75.0, juce::sendNotificationSync);
    // Row 19's slider writes target 19's slot, not the slot of a row recycled from the top.
    EXPECT_FLOAT_EQ (depthOf (targets[19].second, ModulationSource::lfo4), -0.75f);
    EXPECT_EQ (depthOf (targets[0].second, ModulationSource::lfo4), 0.0f);

    // Removing the last row drops its route, leaving target 18's route last.
    cell<juce::TextButton> (19, Column::removeButton)->onClick();
    EXPECT_EQ (panel.getNumRows(), 19);
    EXPECT_EQ (depthOf (targets[19].second, ModulationSource::lfo4), 0.0f);
    EXPECT_EQ (routes().back().target->getParameterID(), targets[18].second);
}

TEST (ModulationMatrixPanelLifetime, APanelBuiltLaterShowsTheRoutesThatSoundAndRemovesThem)
{
    SynthTest::Rig rig;
    auto& processor = rig.processor();
    {
        ModulationMatrixComponent first { processor, processor.apvts };
        first.setSize (440, 244);
        connectIn (first, ModulationSource::lfo1, "Filter 2 Cutoff", 25.0);
        connectIn (first, ModulationSource::mpeStrike, "Oscillator 1 Gain", -100.0);
    }

    // A panel built afterwards rebuilds its rows from the matrix's routes, in their order and with
    // their depths.
    ModulationMatrixComponent second { processor, processor.apvts };
    second.setSize (440, 244);
    ASSERT_EQ (second.getNumRows(), 2);
    // These lambdas repeat the fixture's helpers for a test without that fixture; 999 marks a
    // missing slider.
    const auto text = [&second] (int row, int column) {
        auto* label = dynamic_cast<juce::Label*> (second.getTable().getCellComponent (column, row));
        return label != nullptr ? label->getText() : juce::String ("<none>");
    };
    const auto depth = [&second] (int row) {
        auto* slider = dynamic_cast<juce::Slider*> (second.getTable().getCellComponent (Column::depth, row));
        return slider != nullptr ? slider->getValue() : 999.0;
    };
    EXPECT_EQ (text (0, Column::source), "LFO1");
    EXPECT_EQ (text (0, Column::target), "Filter 2 Cutoff");
    EXPECT_NEAR (depth (0), 25.0, 1.0e-4);
    EXPECT_EQ (text (1, Column::source), "MPE Strike");
    EXPECT_EQ (text (1, Column::target), "Oscillator 1 Gain");
    EXPECT_NEAR (depth (1), -100.0, 1.0e-4);

    // Full strike on the gain at -100 % holds it at the bottom of its range.
    rig.noteOn (2, 69, 127, rig.getPosition());
    // Measured over the second half of 9600 samples, relative to levelOf's full scale.
    EXPECT_NEAR (levelOf (rig, 9600), -42.0, 0.1);

    // Row 1 holds the strike route.
    dynamic_cast<juce::TextButton*> (second.getTable().getCellComponent (Column::removeButton, 1))->onClick();
    EXPECT_EQ (second.getNumRows(), 1);
    // With the route removed while the note holds, the level goes back to the gain parameter's own
    // value.
    EXPECT_NEAR (levelOf (rig, 9600), 0.0, 0.1); // the gain parameter's own 0 dB
    EXPECT_EQ (text (0, Column::target), "Filter 2 Cutoff");
    // The LFO1 route left behind keeps its 0.25 depth.
    EXPECT_FLOAT_EQ (
        processor.getSynth().modulationMatrix.getDepth (processor.apvts.getParameter ("FILTER2CUTOFF"), ModulationSource::lfo1), 0.25f);
}

namespace
{
// A panel with a row holding a record not yet filled (source -1) beside the matrix's routes.
class PanelWithAnUnfilledRow : public ModulationMatrixComponent
{
public:
    using ModulationMatrixComponent::ModulationMatrixComponent;

    // Appends a row record straight to the panel's list with no matrix route behind it; the record
    // keeps its default source and gets only a name and target ID.
    void addUnfilledRow (const juce::String& targetParameterID)
    {
        ModulationRoute record;
        record.targetName = "Unfilled";
        record.targetParameterID = targetParameterID;
        routes.push_back (record);
        // numRows must match the record count so the table model reports the added row.
        numRows = (int) routes.size();
        // Rebuilds the table so cells are created for the added row.
        getTable().updateContent();
    }
};

// Collects every depth, targets in the matrix's order and all sources for each, so two snapshots
// compare equal only if no slot changed.
std::vector<float> everyDepthOf (const ModulationMatrix& matrix)
{
    std::vector<float> depths;
    for (auto* target : matrix.getTargets())
        for (int s = 0; s < numModulationSources; ++s)
            depths.push_back (matrix.getDepth (target, (ModulationSource) s));
    return depths;
}
} // namespace

TEST (ModulationMatrixUnfilledRow, ShowsNoSourceAndItsSliderAndButtonLeaveTheMatrixAlone)
{
    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    const auto& matrix = processor.getSynth().modulationMatrix;
    PanelWithAnUnfilledRow panel { processor, processor.apvts };
    panel.setSize (440, 244);
    // A real route at 50 % on the same target the unfilled row names, so a stray write from that
    // row would show in FILTER1CUTOFF's slots.
    connectIn (panel, ModulationSource::lfo1, "Filter 1 Cutoff", 50.0);
    panel.addUnfilledRow ("FILTER1CUTOFF");
    ASSERT_EQ (panel.getNumRows(), 2);
    const auto before = everyDepthOf (matrix);

    auto& table = panel.getTable();
    auto* label = dynamic_cast<juce::Label*> (table.getCellComponent (Column::source, 1));
    auto* slider = dynamic_cast<juce::Slider*> (table.getCellComponent (Column::depth, 1));
    ASSERT_NE (label, nullptr);
    ASSERT_NE (slider, nullptr);
    // A record without a source shows an empty source label.
    EXPECT_EQ (label->getText(), "");
    EXPECT_EQ (slider->getValue(), 0.0);

    // Neither the slider nor a direct setRouteDepth on the unfilled row may change any depth or
    // add a route.
    slider->setValue (80.0, juce::sendNotificationSync);
    panel.setRouteDepth (1, -100.0);
    EXPECT_EQ (everyDepthOf (matrix), before);
    EXPECT_EQ (matrix.getRoutes().size(), 1u);

    // Removing the unfilled row drops only the panel row; the real route and its 0.5 depth remain.
    dynamic_cast<juce::TextButton*> (table.getCellComponent (Column::removeButton, 1))->onClick();
    EXPECT_EQ (everyDepthOf (matrix), before);
    ASSERT_EQ (matrix.getRoutes().size(), 1u);
    EXPECT_FLOAT_EQ (matrix.getDepth (processor.apvts.getParameter ("FILTER1CUTOFF"), ModulationSource::lfo1), 0.5f);
    EXPECT_EQ (panel.getNumRows(), 1);
}

namespace
{
// Builds the whole editor so the panel is checked at the sizes the editor lays it out at.
class ModulationMatrixPanelInEditor : public ::testing::Test
{
protected:
    // The destructor body runs before the members are destroyed, so the processor is told while
    // the editor still exists.
    ~ModulationMatrixPanelInEditor() override { processor.editorBeingDeleted (&editor); }

    // The columns fill the table's visible width exactly, and the control row stays readable.
    void expectReadableAt (int width, int height)
    {
        // Resizing the editor lays the panel out again.
        editor.setSize (width, height);
        auto& panel = editor.getModMatrixComponent();
        auto& table = panel.getTable();
        auto& header = table.getHeader();
        const auto where = juce::String (width) + " x " + juce::String (height) + ", " + juce::String (panel.getNumRows()) + " rows";

        // The columns must sum to the visible width, which narrows when the vertical scrollbar
        // shows, so no horizontal scrollbar is needed.
        EXPECT_EQ (header.getTotalWidth(), table.getVisibleContentWidth()) << where;
        EXPECT_FALSE (table.getHorizontalScrollBar().isVisible()) << where;
        EXPECT_GE (header.getColumnWidth (Column::removeButton), 30) << where;

        // Each control must be at least 20 pixels tall, below the table, and at least 15 pixels
        // above the panel's bottom edge.
        for (juce::Component* control : { (juce::Component*) &panel.getSourceSelector(), (juce::Component*) &panel.getTargetSelector(),
                                          (juce::Component*) &panel.getConnectButton() })
        {
            EXPECT_GE (control->getHeight(), 20) << where;
            EXPECT_GE (control->getY(), table.getBottom()) << where;
            EXPECT_LE (control->getBottom(), panel.getHeight() - 15) << where;
        }
    }

    WaveformFixture waves;
    TavrelSynthAudioProcessor processor;
    TavrelSynthAudioProcessorEditor editor { processor };
};

// Includes sizes off the 4:3 ratio and odd pixel counts, so rounding in the layout is exercised.
const std::pair<int, int> editorSizes[] = { { 800, 600 },  { 853, 641 },   { 1000, 750 }, { 1111, 777 },
                                            { 1200, 900 }, { 1600, 1200 }, { 2560, 1400 } };
} // namespace

TEST_F (ModulationMatrixPanelInEditor, ColumnsFillTheTableAndControlsStayReadableAtEverySize)
{
    for (const auto& [width, height] : editorSizes)
        expectReadableAt (width, height);

    // Enough rows for a vertical scrollbar at every size: the columns share what it leaves.
    auto& panel = editor.getModMatrixComponent();
    const auto& targets = panel.getTargetParameters();
    // Thirty connections on LFO2, one per target, all at depth 0.
    for (size_t i = 0; i < 30; ++i)
        connectIn (panel, ModulationSource::lfo2, targets[i].first);
    for (const auto& [width, height] : editorSizes)
    {
        expectReadableAt (width, height);
        // The scrollbar must show at each size, so every size is checked with the narrower visible
        // width.
        EXPECT_TRUE (panel.getTable().getVerticalScrollBar().isVisible()) << width;
    }
}
