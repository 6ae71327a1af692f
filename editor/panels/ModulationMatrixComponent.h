#pragma once

#include "editor/widgets/ComponentUtils.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <utility>
#include <vector>

class ModulationMatrix;
class TavrelSynthAudioProcessor;

// One row of the route table: a source joined to a target parameter.
struct ModulationRoute
{
    int sourceIndex = -1; // a ModulationSource value; -1 in a record not yet filled, which never touches the matrix
    juce::String targetName;
    juce::String targetParameterID;
};

// The route table: each route joins one modulation source to one target parameter
// with a depth of -100..+100 %, stored as -1..+1 in the synthesiser's matrix. The
// routes are the matrix's own: the rows are this panel's copy of its list, rebuilt
// whenever the panel changes it, so a panel built at any time shows every route that
// sounds and the routes outlive it.
class ModulationMatrixComponent : public juce::Component, public juce::TableListBoxModel, public ComponentUtils
{
public:
    enum ColumnId
    {
        source = 1,
        target = 2,
        depth = 3,
        removeButton = 4
    };

    ModulationMatrixComponent (TavrelSynthAudioProcessor& processor, juce::AudioProcessorValueTreeState& apvts);
    ~ModulationMatrixComponent() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;

    void addRoute();
    void setRouteDepth (int row, double depthPercent);
    void removeRoute (int row);

    void paint (juce::Graphics&) override;
    void resized() override;

    const std::vector<std::pair<juce::String, juce::String>>& getTargetParameters() const noexcept { return targetParameters; }
    juce::ComboBox& getSourceSelector() noexcept { return sourceSelector; }
    juce::ComboBox& getTargetSelector() noexcept { return targetSelector; }
    juce::TextButton& getConnectButton() noexcept { return connectButton; }
    juce::TableListBox& getTable() noexcept { return table; }

private:
    void addColumns();
    void buildSourceMenu();
    void buildTargetMenu();
    void layoutColumns();
    void rebuildRoutes();
    juce::RangedAudioParameter* targetOf (const ModulationRoute& route) const;

    juce::Component* updateLabel (int row, int columnId, juce::Component* existing);
    juce::Component* updateDepthSlider (int row, juce::Component* existing);
    juce::Component* updateRemoveButton (int row, juce::Component* existing);

    juce::TableListBox table;
    TavrelSynthAudioProcessor& audioProcessor; // the matrix below is its
    juce::AudioProcessorValueTreeState& apvts;
    ModulationMatrix& matrix;
    std::vector<std::pair<juce::String, juce::String>> targetParameters; // display name, parameter ID
    std::map<int, juce::String> sourceNames;
    juce::ComboBox sourceSelector;
    juce::ComboBox targetSelector;
    juce::TextButton connectButton { "Connect" };

protected:
    // Protected so that a row can hold a record not yet filled, which no connect makes,
    // and be shown to leave the matrix alone.
    std::vector<ModulationRoute> routes; // row r is the matrix's route r
    int numRows = 0;                     // always routes.size()

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrixComponent)
};
