/*
 * Drives the route table for the synthesiser's modulation matrix: a source box, a target box and a
 * Connect button add a route, and each table row shows one route with a depth slider and a remove
 * button. Every change goes to the matrix first. Then rebuildRoutes copies the matrix's list into
 * routes and numRows, and updateContent and layoutColumns redraw the table. The table reuses cell
 * components, so each one carries its current row in a property that its callback reads when it
 * fires.
 */
#include "editor/panels/ModulationMatrixComponent.h"

#include "editor/widgets/Palette.h"
#include "engine/ModulationSource.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/parameters/ParameterTable.h"

#include <algorithm>

namespace
{
const juce::Identifier rowProperty { "row" };

// The least width of every column, given to the header as each column's minimum and used again as
// the floor in layoutColumns.
constexpr int minimumColumnWidth = 30;
// Space around the control row and between its boxes; resized reserves twice this plus the minimum
// height for that row.
constexpr int controlMargin = 5;
constexpr int minimumControlHeight = 20; // below this the boxes' texts are cut

// A reused cell component learns the row it now stands in from this property,
// so its callbacks, bound once, always act on that row.
int rowOf (const juce::Component& cell) { return (int) cell.getProperties()[rowProperty]; }

// The name the parameter reports, whole: the target box and the rows show it.
juce::String displayNameOf (const juce::RangedAudioParameter& parameter) { return parameter.getName (1024); }

// Returns the table's old cell component when it already has the wanted type. Otherwise it deletes
// it, because a component the table passes in and does not get back must be freed here, and
// returns null so the caller builds a new one. A null input simply yields null.
template <typename ComponentType>
ComponentType* reuseOrCreate (juce::Component* existing)
{
    if (auto* typed = dynamic_cast<ComponentType*> (existing))
        return typed;

    delete existing;
    return nullptr;
}
} // namespace

ModulationMatrixComponent::ModulationMatrixComponent (TavrelSynthAudioProcessor& processor, juce::AudioProcessorValueTreeState& state)
    : table ({}, this)
    , audioProcessor (processor)
    , apvts (state)
    , matrix (audioProcessor.getSynth().modulationMatrix)
{
    addAndMakeVisible (table);
    addColumns();
    addAndMakeVisible (connectButton);

    // sourceNames is keyed by ModulationSource value, and buildSourceMenu walks it in key order,
    // so it must be filled before the menu is built.
    for (int key = 0; key < numModulationSources; ++key)
        sourceNames[key] = modulationSourceLabels[key];

    addAndMakeVisible (sourceSelector);
    sourceSelector.setText ("Sources", juce::dontSendNotification);
    buildSourceMenu();

    addAndMakeVisible (targetSelector);
    targetSelector.setText ("Target", juce::dontSendNotification);
    buildTargetMenu();

    connectButton.onClick = [this] { addRoute(); };

    // The routes made before this panel existed.
    rebuildRoutes();
    // Makes the table ask for its row count and cells again, now that routes holds the matrix's
    // list.
    table.updateContent();
}

ModulationMatrixComponent::~ModulationMatrixComponent() = default;

void ModulationMatrixComponent::addColumns()
{
    constexpr int columnFlags =
        juce::TableHeaderComponent::visible | juce::TableHeaderComponent::appearsOnColumnMenu | juce::TableHeaderComponent::sortable;
    auto& header = table.getHeader();
    // The widths of 40 only hold until layoutColumns replaces them; a maximum of -1 leaves the
    // width unbounded.
    header.addColumn ("Source", ColumnId::source, 40, minimumColumnWidth, -1, columnFlags);
    header.addColumn ("Target", ColumnId::target, 40, minimumColumnWidth, -1, columnFlags);
    header.addColumn ("Depth", ColumnId::depth, 40, minimumColumnWidth, -1, columnFlags);
    header.addColumn ("X", ColumnId::removeButton, 40, minimumColumnWidth, -1, columnFlags);
}

void ModulationMatrixComponent::buildSourceMenu()
{
    juce::PopupMenu lfos, mpe, envelopes;
    for (const auto& [key, label] : sourceNames)
    {
        // The enum's order splits the keys into three ranges: keys up to lfo4 go to LFOs, those up
        // to mpeLift go to MPE, and the rest go to Envelopes. The item ID is key + 1 because a
        // ComboBox item ID of 0 means nothing is selected.
        auto& menu = key <= toIndex (ModulationSource::lfo4) ? lfos : key <= toIndex (ModulationSource::mpeLift) ? mpe : envelopes;
        menu.addItem (key + 1, label);
    }

    auto* root = sourceSelector.getRootMenu();
    root->addSubMenu ("LFOs", lfos);
    root->addSubMenu ("MPE", mpe);
    root->addSubMenu ("Envelopes", envelopes);
}

void ModulationMatrixComponent::buildTargetMenu()
{
    for (auto* parameter : matrix.getTargets())
        targetParameters.emplace_back (displayNameOf (*parameter), parameter->getParameterID());

    // Sorted by name, then by ID where names are equal, so the order is fixed and the item with ID
    // t + 1 is always targetParameters[t].
    std::sort (targetParameters.begin(), targetParameters.end(), [] (const auto& a, const auto& b) {
        const int order = a.first.compare (b.first);
        return order != 0 ? order < 0 : a.second.compare (b.second) < 0;
    });

    // A submenu per parameter group, standing where its first target does: in name order.
    std::vector<std::pair<ParameterTable::Group, juce::PopupMenu>> menus;
    // Submenus are created in the order their groups first appear in the sorted list. For example,
    // if the list starts with two filter targets and then an oscillator target, the filter submenu
    // comes first.
    for (size_t i = 0; i < targetParameters.size(); ++i)
    {
        const auto* entry = ParameterTable::find (targetParameters[i].second);
        // An ID the parameter table does not know asserts in debug builds and is left out of the
        // menu. Its position is still counted, so later item IDs keep matching their indices.
        jassert (entry != nullptr);
        if (entry == nullptr)
            continue;

        const auto group = entry->group();
        auto menu = std::find_if (menus.begin(), menus.end(), [group] (const auto& m) { return m.first == group; });
        if (menu == menus.end())
            menu = menus.insert (menus.end(), { group, juce::PopupMenu() });
        menu->second.addItem ((int) i + 1, targetParameters[i].first);
    }

    auto* root = targetSelector.getRootMenu();
    for (const auto& [group, menu] : menus)
        root->addSubMenu (ParameterTable::groupRow (group).targetMenu, menu);
}

// The cached count that rebuildRoutes keeps, not a fresh query of the matrix.
int ModulationMatrixComponent::getNumRows() { return numRows; }

void ModulationMatrixComponent::rebuildRoutes()
{
    // Rebuilt from scratch so that row r always matches route r of the matrix's list.
    routes.clear();
    for (const auto& route : matrix.getRoutes())
        routes.push_back ({ toIndex (route.source), displayNameOf (*route.target), route.target->getParameterID() });

    numRows = (int) routes.size();
}

juce::RangedAudioParameter* ModulationMatrixComponent::targetOf (const ModulationRoute& route) const
{
    // The parameter is looked up by ID in the state on every call. A record still at -1 yields
    // null, and setRouteDepth and removeRoute then leave the matrix alone.
    return route.sourceIndex >= 0 ? apvts.getParameter (route.targetParameterID) : nullptr;
}

void ModulationMatrixComponent::addRoute()
{
    // Item IDs are the source value + 1 and the target's position + 1.
    const int s = sourceSelector.getSelectedId() - 1;
    const int t = targetSelector.getSelectedId() - 1;
    // With nothing selected a box reports ID 0, so s or t becomes -1 and the click does nothing.
    if (! juce::isPositiveAndBelow (s, numModulationSources) || ! juce::isPositiveAndBelow (t, (int) targetParameters.size()))
        return;

    // A route listed already is refused by the matrix.
    if (! matrix.addRoute (apvts.getParameter (targetParameters[(size_t) t].second), (ModulationSource) s))
        return;

    // Rows are refreshed only when the matrix took the route, and the column widths are fitted
    // again in case a vertical scrollbar appeared.
    rebuildRoutes();
    table.updateContent();
    layoutColumns();
}

void ModulationMatrixComponent::setRouteDepth (int row, double depthPercent)
{
    if (! juce::isPositiveAndBelow (row, numRows))
        return;

    const auto& route = routes[(size_t) row];
    if (auto* parameter = targetOf (route))
        matrix.setDepth (parameter, (ModulationSource) route.sourceIndex, (float) (depthPercent / 100.0));
}

void ModulationMatrixComponent::removeRoute (int row)
{
    if (! juce::isPositiveAndBelow (row, numRows))
        return;

    // The matrix silences the route and takes it off its list; the rows follow.
    const auto& route = routes[(size_t) row];
    if (auto* parameter = targetOf (route))
        matrix.removeRoute (matrix.indexOfRoute (parameter, (ModulationSource) route.sourceIndex));

    rebuildRoutes();

    // This may delete the very button whose click is being handled; nothing of it is used after.
    table.updateContent();
    layoutColumns();
}

juce::Component* ModulationMatrixComponent::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // A row outside 0..numRows-1 gets no component. The one passed in is deleted because it is not
    // returned.
    if (! juce::isPositiveAndBelow (row, numRows))
    {
        delete existing;
        return nullptr;
    }

    switch (columnId)
    {
        case ColumnId::source:
        case ColumnId::target: return updateLabel (row, columnId, existing);
        case ColumnId::depth: return updateDepthSlider (row, existing);
        case ColumnId::removeButton: return updateRemoveButton (row, existing);
        default: break;
    }

    // An unknown column likewise gets no component, and the old one is freed.
    delete existing;
    return nullptr;
}

juce::Component* ModulationMatrixComponent::updateLabel (int row, int columnId, juce::Component* existing)
{
    auto* label = reuseOrCreate<juce::Label> (existing);
    if (label == nullptr)
        label = new juce::Label();

    const auto& route = routes[(size_t) row];
    const auto named = sourceNames.find (route.sourceIndex); // a record not yet filled has no name
    const auto sourceName = named != sourceNames.end() ? named->second : juce::String();
    // One label type serves both text columns; the column ID picks whether it shows the source
    // name or the target name.
    label->setText (columnId == ColumnId::source ? sourceName : route.targetName, juce::dontSendNotification);
    return label;
}

juce::Component* ModulationMatrixComponent::updateDepthSlider (int row, juce::Component* existing)
{
    auto* slider = reuseOrCreate<juce::Slider> (existing);
    if (slider == nullptr)
    {
        // A slider is set up only when it is first created. Its callback reads the row property
        // when the value changes, so a reused slider always acts on the row it now shows.
        slider = new juce::Slider();
        // An interval of 0 makes the range continuous.
        slider->setRange (-100.0, 100.0, 0.0);
        slider->setDoubleClickReturnValue (true, 0.0);
        slider->setTextValueSuffix ("%");
        slider->setNumDecimalPlacesToDisplay (2);
        slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 40);
        slider->onValueChange = [this, slider] { setRouteDepth (rowOf (*slider), slider->getValue()); };
    }

    // The row is stored before the value is set. setValue sends no notification, so showing the
    // stored depth never writes it back to the matrix.
    slider->getProperties().set (rowProperty, row);
    const auto& route = routes[(size_t) row];
    // The matrix keeps the depth as -1..+1, and multiplying by 100 gives the slider's percent, so
    // -0.4 shows as -40 %.
    slider->setValue ((double) matrix.getDepth (targetOf (route), (ModulationSource) route.sourceIndex) * 100.0,
                      juce::dontSendNotification);
    return slider;
}

juce::Component* ModulationMatrixComponent::updateRemoveButton (int row, juce::Component* existing)
{
    auto* button = reuseOrCreate<juce::TextButton> (existing);
    if (button == nullptr)
    {
        button = new juce::TextButton ("X");
        // removeRoute is the handler's only statement: the button may be gone when it returns.
        button->onClick = [this, button] { removeRoute (rowOf (*button)); };
    }

    // Set on every refresh, since the table may move this button to another row.
    button->getProperties().set (rowProperty, row);
    return button;
}

void ModulationMatrixComponent::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
    {
        g.fillAll (juce::Colours::lightblue);
        return;
    }

    // Odd rows get the list background blended 3 % toward the text colour, which stripes the
    // table; even rows keep the table's own background.
    if (rowNumber % 2 == 1)
    {
        const auto background = getLookAndFeel().findColour (juce::ListBox::backgroundColourId);
        g.fillAll (background.interpolatedWith (getLookAndFeel().findColour (juce::ListBox::textColourId), 0.03f));
    }
}

void ModulationMatrixComponent::paintCell (juce::Graphics& g, int, int, int width, int height, bool)
{
    g.setColour (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
    // A one-pixel line in the background colour on each cell's right edge separates the columns.
    g.fillRect (width - 1, 0, 1, height);
}

void ModulationMatrixComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    drawSectionFrame (g, getLocalBounds(), "Mod Matrix");
    g.setColour (Palette::outline);
    g.drawRect (getLocalBounds(), 1);
}

void ModulationMatrixComponent::resized()
{
    auto inner = getLocalBounds().withTrimmedLeft (15).withTrimmedRight (15).withTrimmedTop (20).withTrimmedBottom (20);
    // The full inner width, taken before the table's rows are removed, which the three control
    // slots below divide.
    const int a = inner.getWidth();

    // In a low panel the control row keeps its readable height and the table gives way.
    const int controlRowSpace = minimumControlHeight + 2 * controlMargin;
    // The table gets 85 % of the inner height, but never so much that the control row loses its 30
    // pixels. At a height of 200 both limits give 170. At 100 the table gets 70 instead of 85.
    // Below 30 the table gets 0.
    const int tableHeight = juce::jmax (0, juce::jmin ((int) (inner.getHeight() * 0.85), inner.getHeight() - controlRowSpace));
    table.setBounds (inner.removeFromTop (tableHeight));
    layoutColumns();

    auto controls = inner.reduced (controlMargin);
    // Each box takes a third of the inner width, and the button takes what is left after both.
    const int third = (int) ((float) a / 3.0f);
    sourceSelector.setBounds (controls.removeFromLeft (third).reduced (controlMargin, 0));
    targetSelector.setBounds (controls.removeFromLeft (third).reduced (controlMargin, 0));
    connectButton.setBounds (controls.reduced (controlMargin, 0));
}

void ModulationMatrixComponent::layoutColumns()
{
    // x is a sixteenth of the table's width: source and target get 4 each, the remove column gets
    // 1, and depth gets what remains. At 320 pixels, x is 20, so the columns are 80, 80 and 30,
    // because the floor lifts the remove column from 20, and depth gets the usable width less 190.
    const float x = (float) table.getWidth() * 0.0625f;
    auto& header = table.getHeader();
    header.setColumnWidth (ColumnId::source, juce::jmax (minimumColumnWidth, (int) (4.0f * x)));
    header.setColumnWidth (ColumnId::target, juce::jmax (minimumColumnWidth, (int) (4.0f * x)));
    header.setColumnWidth (ColumnId::removeButton, juce::jmax (minimumColumnWidth, (int) x));

    // "Depth" takes what the others leave of the width the rows can use, which a vertical
    // scrollbar narrows, so the columns fill it and no horizontal scrollbar shows. The
    // content width is set at once rather than on the header's next asynchronous update;
    // that can change the scrollbars, so repeat until the usable width holds still.
    for (int pass = 0; pass < 3; ++pass)
    {
        const int usable = table.getVisibleContentWidth();
        const int depthWidth = header.isColumnVisible (ColumnId::depth) ? header.getColumnWidth (ColumnId::depth) : 0;
        // The header's total width less the current depth width is the width of the other columns,
        // and depth is given the rest.
        header.setColumnWidth (ColumnId::depth, juce::jmax (minimumColumnWidth, usable - (header.getTotalWidth() - depthWidth)));
        table.setMinimumContentWidth (header.getTotalWidth());
        if (table.getVisibleContentWidth() == usable)
            break;
    }
}
