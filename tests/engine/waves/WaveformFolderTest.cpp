/*
 * Checks how a waveform folder is scanned: which files count as waves, how their names are shown
 * and ordered, the choice list built from them, where the folder is found by default and which
 * file names are left out. Each test builds files in a WaveformFixture directory, runs
 * WaveformFolder::scan on it and compares folder/name pairs.
 */
#include "engine/waves/WaveformFolder.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Joins each wave's folder and display name with a slash, so one list comparison checks both.
juce::StringArray namesOf (const std::vector<WaveformFile>& waves)
{
    juce::StringArray names;
    for (const auto& w : waves)
        names.add (w.folderName + "/" + w.displayName);
    return names;
}

// Every sample is zero, because only the names of these files are tested.
float flat (double) { return 0.0f; }
} // namespace

TEST (WaveformFolder, ListsSubFoldersAndWavesByNameOneLevelDeep)
{
    WaveformFixture fixture;
    fixture.addWave ("B", "Pulse.wav", flat);
    fixture.addWave ("A", "Soft_Square.wav", flat);
    fixture.addWave ("A", "saw.WAV", flat);
    fixture.addWave ("A", "Bright.Pad.wav", flat);
    fixture.addWave ("", "Lead.wav", flat);           // directly in the folder: not used
    fixture.addWave ("A/Deeper", "Hidden.wav", flat); // two levels down: not used
    fixture.addWave ("B", "notes.txt", flat);
    fixture.addWave ("C", "Saw.wav", flat);
    fixture.getDirectory().getChildFile ("C/Folder.wav").createDirectory();
    // A FIFO with a .wav name must be left out like the directory above. mkfifo returns 0 on
    // success.
    ASSERT_EQ (::mkfifo (fixture.getDirectory().getChildFile ("C/Pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);

    const auto waves = WaveformFolder::scan (fixture.getDirectory());
    // Folders come in name order. Within A the order ignores case, so saw sits between Bright.Pad
    // and Soft Square. Only the final extension is dropped, in either case, and an underscore
    // shows as a space.
    EXPECT_EQ (namesOf (waves), (juce::StringArray { "A/Bright.Pad", "A/saw", "A/Soft Square", "B/Pulse", "C/Saw" }));
    // The choices are the display names in scan order without their folders, with Custom always
    // last.
    EXPECT_EQ (WaveformFolder::choiceNames (waves), (juce::StringArray { "Bright.Pad", "saw", "Soft Square", "Pulse", "Saw", "Custom" }));
    // waves[3] is B/Pulse, and its file keeps the real path with the extension.
    EXPECT_EQ (waves[3].file, fixture.getDirectory().getChildFile ("B/Pulse.wav"));
}

TEST (WaveformFolder, MissingOrEmptyFolderGivesCustomAlone)
{
    WaveformFixture fixture;
    // A folder that does not exist gives an empty list, as does a folder holding only an empty
    // subfolder.
    EXPECT_TRUE (WaveformFolder::scan (fixture.getDirectory().getChildFile ("nowhere")).empty());
    fixture.getDirectory().getChildFile ("Empty").createDirectory();
    const auto waves = WaveformFolder::scan (fixture.getDirectory());
    EXPECT_TRUE (waves.empty());
    EXPECT_EQ (WaveformFolder::choiceNames (waves), juce::StringArray { "Custom" });
}

TEST (WaveformFolder, DefaultDirectoryFollowsTheEnvironment)
{
    WaveformFixture fixture;
    EXPECT_EQ (WaveformFolder::getDefaultDirectory(), fixture.getDirectory());

    // An empty TAVREL_WAVEFORM_DIR counts as unset, so the default falls back to XDG_DATA_HOME
    // with the application's own subpath appended.
    setenv ("TAVREL_WAVEFORM_DIR", "", 1);
    setenv ("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ (WaveformFolder::getDefaultDirectory().getFullPathName(), "/tmp/xdg-data/Fenwa/Tavrel/Waveform Files");

    // With XDG_DATA_HOME unset as well, the default sits under .local/share in the home directory,
    // following the XDG base-directory rule.
    unsetenv ("XDG_DATA_HOME");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (WaveformFolder::getDefaultDirectory(), home.getChildFile (".local/share/Fenwa/Tavrel/Waveform Files"));
}

TEST (WaveformFolder, LeavesOutNamesThatAreNotUtf8)
{
    // Latin-1 names, a byte no UTF-8 has, and a folder with a Latin-1 name, beside a
    // name in UTF-8: the framework's text for the others names no file.
    WaveformFixture fixture;
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    fixture.addWave ("A", cafe + ".wav", flat);
    const auto dir = fixture.getDirectory().getFullPathName().toStdString();
    const std::string bad[] = { "/A/caf\351.wav", "/A/\351abcdef.wav", "/A/w\377x.wav", "/L\344tin/Sine.wav" };
    for (const auto& name : bad)
    {
        // Each bad name is made from the raw bytes: the directory part is created first (its
        // result is not checked, since A already exists), then the valid wave is copied to
        // copy.wav and renamed onto the byte path.
        const auto folder = name.substr (0, name.rfind ('/'));
        ::mkdir ((dir + folder).c_str(), 0755);
        ASSERT_TRUE (fixture.getDirectory().getChildFile ("A").getChildFile (cafe + ".wav").copyFileTo (juce::File (dir + "/copy.wav")));
        ASSERT_EQ (::rename ((dir + "/copy.wav").c_str(), (dir + name).c_str()), 0) << name;
    }

    EXPECT_EQ (namesOf (WaveformFolder::scan (fixture.getDirectory())), juce::StringArray { "A/" + cafe });
}
