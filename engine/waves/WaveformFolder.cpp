/*
 * Finds the wave files that become the oscillator choices. It picks a default folder from the
 * environment, then scans two levels: the direct sub-folders, then the regular .wav files in each,
 * both in case-blind name order. It turns file names into display names and builds a choice list
 * that appends the custom entry after every wave. Because scan fixes the order and choiceNames
 * keeps it, index i of the scan is choice i, and the custom choice's index equals the number of
 * waves.
 */
#include "engine/waves/WaveformFolder.h"

#include <sys/stat.h>

namespace
{
juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToFind)
{
    auto children = folder.findChildFiles (whatToFind, false, "*");
    // Case-blind name order, as the Windows file system lists a folder.
    std::sort (children.begin(), children.end(), [] (const juce::File& a, const juce::File& b) {
        const auto order = a.getFileName().compareIgnoreCase (b.getFileName());
        // Names equal apart from case fall back to a plain comparison, so the order stays total
        // and repeatable: "Saw" and "saw" compare equal ignoring case, then 'S' (0x53) sorts
        // before 's' (0x73), so "Saw" comes first.
        return order != 0 ? order < 0 : a.getFileName() < b.getFileName();
    });
    return children;
}

// Only regular files (or links to them): opening a named pipe called "x.wav" would
// block until some other program writes to it.
bool isRegularFile (const juce::File& file)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file passes. A failed stat, such as a
    // missing file or a denied path, counts as not a regular file.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

// The extension test runs first, so stat is only called for names ending in .wav in any case,
// ".WAV" included.
bool isWaveFile (const juce::File& file) { return file.getFileExtension().equalsIgnoreCase (".wav") && isRegularFile (file); }
} // namespace

juce::File WaveformFolder::getDefaultDirectory()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("TAVREL_WAVEFORM_DIR", {});
    // An empty value falls through to the XDG location, the same as an unset variable.
    if (overridden.isNotEmpty())
        return juce::File (overridden);

    auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // A relative or empty XDG_DATA_HOME is ignored, as the XDG base directory rules require, and
    // ~/.local/share is used instead.
    const auto base = juce::File::isAbsolutePath (dataHome)
                          ? juce::File (dataHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Fenwa").getChildFile ("Tavrel").getChildFile ("Waveform Files");
}

std::vector<WaveformFile> WaveformFolder::scan (const juce::File& waveformDirectory)
{
    std::vector<WaveformFile> waves;
    // A missing folder or a plain file gives no waves, so choiceNames then yields only the custom
    // choice.
    if (! waveformDirectory.isDirectory())
        return waves;

    for (const auto& folder : sortedChildren (waveformDirectory, juce::File::findDirectories))
        for (const auto& file : sortedChildren (folder, juce::File::findFiles))
            if (isWaveFile (file))
                waves.push_back ({ file, folder.getFileName(), displayNameOf (file) });

    return waves;
}

// Only underscores change: "Soft_Saw.wav" gives "Soft Saw".
juce::String WaveformFolder::displayNameOf (const juce::File& file) { return file.getFileNameWithoutExtension().replace ("_", " "); }

juce::StringArray WaveformFolder::choiceNames (const std::vector<WaveformFile>& waves)
{
    juce::StringArray names;
    for (const auto& wave : waves)
        names.add (wave.displayName);
    // Appended after every wave, so with n waves the custom choice is at index n.
    names.add (customChoiceName);
    return names;
}
