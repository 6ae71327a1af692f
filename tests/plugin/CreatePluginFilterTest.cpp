/*
 * Checks that the plug-in entry point gives a processor showing TavrelSynthAudioProcessorEditor,
 * while a bare TavrelSynthAudioProcessor reports no editor and creates none.
 */
#include "editor/TavrelSynthAudioProcessorEditor.h"
#include "engine/TavrelSynthAudioProcessor.h"

#include <gtest/gtest.h>

TEST (PlugIn, ShowsTheSynthesisersEditorAndTheEngineAloneHasNone)
{
    std::unique_ptr<juce::AudioProcessor> plugIn (createPluginFilter());
    ASSERT_TRUE (plugIn->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> shown (plugIn->createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<TavrelSynthAudioProcessorEditor*> (shown.get()), nullptr);
    // The processor is told that its editor is going before the editor is destroyed.
    plugIn->editorBeingDeleted (shown.get());
    shown.reset();

    TavrelSynthAudioProcessor engineAlone;
    EXPECT_FALSE (engineAlone.hasEditor());
    EXPECT_EQ (engineAlone.createEditorIfNeeded(), nullptr);
}
