#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One wave file found in the waveform folder, in scan order.
struct WaveformFile
{
    juce::File file;
    juce::String folderName;  // the sub-folder it sits in
    juce::String displayName; // name without extension, "_" shown as " "
};

// The one scan of the waveform folder. The parameter layout, the voices' tables and
// the oscillator panel's menu all come from its result, so they can never disagree.
class WaveformFolder
{
public:
    // The waveformDirectory the processor scans: $TAVREL_WAVEFORM_DIR when set and
    // non-empty, else "Fenwa/Tavrel/Waveform Files" in the XDG data folder.
    static juce::File getDefaultDirectory();

    // Direct sub-folders sorted by name, and in each its "*.wav" files (any case)
    // sorted by name. Files directly in the folder or deeper down are not used.
    static std::vector<WaveformFile> scan (const juce::File& waveformDirectory);

    static juce::String displayNameOf (const juce::File& file);

    // The oscillator type choices: every wave's display name, then "Custom".
    static juce::StringArray choiceNames (const std::vector<WaveformFile>& waves);

    static inline const juce::String customChoiceName { "Custom" };
};
