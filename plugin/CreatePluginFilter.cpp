// The plug-in: the engine's processor, shown by the editor. This is the one place
// that knows both; the engine itself builds no editor.
#include "editor/TavrelSynthAudioProcessorEditor.h"
#include "engine/TavrelSynthAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new TavrelSynthAudioProcessor();
    processor->setEditorFactory (
        [] (TavrelSynthAudioProcessor& owner) -> juce::AudioProcessorEditor* { return new TavrelSynthAudioProcessorEditor (owner); });
    return processor;
}
