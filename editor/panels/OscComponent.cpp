/*
 * Builds one oscillator's panel: seven knobs bound to its parameters, a wave menu made from the
 * processor's wave files plus a custom entry, and a thumbnail of the chosen wave. A change of wave
 * type, from the parameter listener or from the menu, only sets the atomic waveNeedsReload. The 33
 * ms timer then reads the file, or the processor's custom table, into the thumbnail on the message
 * thread. Each tick also stores the last active voice's modulated fine tune and pan on those
 * knobs' sliders and frees the processor's retired wavetables.
 */
#include "editor/panels/OscComponent.h"

#include "editor/widgets/Palette.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/waves/WavFileReader.h"
#include "engine/dsp/WavetableSet.h"
#include "engine/parameters/WaveChoiceParameter.h"

namespace
{
// Key of the slider property that carries the voice's modulated value for fine tune and pan.
const juce::Identifier modProperty { "MOD" };
constexpr int displayLength = WavetableSet::tableSize; // what the engine plays of a file
} // namespace

OscComponent::OscComponent (TavrelSynthAudioProcessor* processor, juce::AudioProcessorValueTreeState& state,
                            OscillatorParameterIDs oscillatorIds)
    : audioProcessor (processor)
    , apvts (state)
    , ids (std::move (oscillatorIds))
{
    oscillatorIndex = ids.index;

    // Tooltips number the oscillators from 1, while ids.index starts at 0.
    const auto n = juce::String (ids.index + 1);
    attachKnob (fineSlider, fineAttachment, ids.detuneID, "Controls the overall tuning of Oscillator " + n + " in cents");
    attachKnob (semiSlider, semiAttachment, ids.semiID, "Controls the overall tuning of Oscillator " + n + " in semitones");
    attachKnob (gainSlider, gainAttachment, ids.gainID, "Controls the overall gain of Oscillator " + n + " in decibels");
    attachKnob (panSlider, panAttachment, ids.panID, "Sets the overall panning of Oscillator " + n);
    attachKnob (voicesSlider, voicesAttachment, ids.unisonVoicesID, "Sets the ammount of active voices for Oscillator " + n);
    attachKnob (detuneSlider, detuneAttachment, ids.unisonDetuneID,
                "Controls the depth of detuning for each active voice in Oscillator " + n);
    attachKnob (spreadSlider, spreadAttachment, ids.unisonSpreadID,
                "Controls the spread of panning for each active voice in Oscillator " + n);

    addAndMakeVisible (waveSelector);
    apvts.addParameterListener (ids.typeID, this);
    // The menu is built before the attachment, so the item for the current choice already exists
    // when the attachment selects it.
    buildWaveMenu();

    // Selects the current choice; onChange is not set yet, so this requests nothing.
    waveAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (apvts, ids.typeID, waveSelector);

    typeParameter = apvts.getParameter (ids.typeID);
    waveSelector.onChange = [this] { requestWaveReload(); };
    startTimer (33);

    addAndMakeVisible (waveThumbnail);
    waveThumbnail.setLookAndFeel (&customLookAndFeel);
    // The first tick then loads the wave that is chosen at start.
    waveNeedsReload = true;
}

OscComponent::~OscComponent()
{
    // Removed before the state can outlive this panel and call a listener that no longer exists.
    apvts.removeParameterListener (ids.typeID, this);
    // Detached so that the thumbnail no longer points at customLookAndFeel when the members are
    // destroyed.
    waveThumbnail.setLookAndFeel (nullptr);
}

void OscComponent::attachKnob (LabeledSlider& knob, std::unique_ptr<SliderAttachment>& attachment, const juce::String& parameterID,
                               const juce::String& tooltip)
{
    // The attachment sets the knob to the parameter's current value and keeps the two in step in
    // both directions.
    attachment = std::make_unique<SliderAttachment> (apvts, parameterID, knob.slider);
    knob.setTooltips (tooltip);
    addAndMakeVisible (knob);
}

LabeledSlider& OscComponent::getKnob (const juce::String& name)
{
    for (auto* knob : { &fineSlider, &semiSlider, &gainSlider, &panSlider, &voicesSlider, &detuneSlider, &spreadSlider })
        if (knob->getName() == name)
            return *knob;

    // An unknown name asserts in debug builds and falls back to the Fine knob.
    jassertfalse;
    return fineSlider;
}

juce::String OscComponent::menuNameOf (const juce::String& fullPath)
{
    // With '/' as separator, "/waves/Basic/Saw.wav" gives "Saw". "/a.b/Saw" has its last dot
    // before the start, so the whole tail "Saw" is returned.
    const int start = fullPath.lastIndexOfChar (juce::File::getSeparatorChar()) + 1;
    const int dot = fullPath.lastIndexOfChar ('.');
    return start < dot ? fullPath.substring (start, dot) : fullPath.substring (start);
}

// Built from the processor's own scan, so item ID i + 1, wave i and choice i always agree.
void OscComponent::buildWaveMenu()
{
    const auto& waves = audioProcessor->getWaveFiles();
    auto* root = waveSelector.getRootMenu();

    juce::PopupMenu folderMenu;
    // The files of one folder must be adjacent. A submenu closes as soon as the next file's folder
    // differs, so a folder split apart would get two submenus.
    for (size_t i = 0; i < waves.size(); ++i)
    {
        const auto& file = waves[i].file;
        wavePaths.push_back (file.getFullPathName());
        folderMenu.addItem ((int) i + 1, menuNameOf (file.getFullPathName()));

        const bool lastOfFolder = i + 1 == waves.size() || waves[i + 1].file.getParentDirectory() != file.getParentDirectory();
        if (lastOfFolder)
        {
            root->addSubMenu (menuNameOf (file.getParentDirectory().getFullPathName()), folderMenu);
            folderMenu.clear();
        }
    }

    // The custom item's ID comes after the last wave, so custom is choice waves.size().
    root->addItem ((int) waves.size() + 1, WaveformFolder::customChoiceName);
}

bool OscComponent::isCustomChosen() const
{
    if (auto* wave = dynamic_cast<const WaveChoiceParameter*> (typeParameter))
        return wave->getIndex() == wave->getCustomIndex();

    // Without a WaveChoiceParameter, a normalised value of 1, which is the last choice, counts as
    // custom.
    return typeParameter != nullptr && typeParameter->getValue() == 1.0f;
}

void OscComponent::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID == ids.typeID)
        waveNeedsReload = true;
}

void OscComponent::timerCallback()
{
    showModulation();

    if (waveNeedsReload)
        reloadWave();

    // While custom is chosen, the thumbnail is refilled from the processor's table on every tick.
    if (isCustomChosen())
        showCustomTable();

    // The table query changes nothing; the tables the audio thread has finished with
    // are freed here, whichever wave is chosen.
    audioProcessor->releaseRetiredWavetables();
}

void OscComponent::showModulation()
{
    auto& synth = audioProcessor->getSynth();
    // 0.5 is what the knobs show when no valid voice index is reported.
    double fine = 0.5, pan = 0.5;

    const int voiceIndex = synth.getLastActiveVoiceIndex();
    if (juce::isPositiveAndBelow (voiceIndex, (int) synth.synthVoices.size()))
    {
        auto* voice = synth.synthVoices[(size_t) voiceIndex];
        fine = voice->getModulatedValue (apvts.getParameter (ids.detuneID), false);
        pan = voice->getModulatedValue (apvts.getParameter (ids.panID), false);
    }

    fineSlider.slider.getProperties().set (modProperty, fine);
    panSlider.slider.getProperties().set (modProperty, pan);
    repaint();
}

void OscComponent::reloadWave()
{
    // The item position counts every file in order, so the custom item sits at wavePaths.size()
    // and fails this check. No selection (-1) fails it too. In both cases the reload stays
    // pending, and while custom is chosen showCustomTable clears it.
    const int p = waveSelector.getSelectedItemIndex();
    if (juce::isPositiveAndBelow (p, (int) wavePaths.size()))
    {
        // Cleared first, so a short or refused file leaves silence after what was read.
        juce::AudioBuffer<float> buffer (2, displayLength);
        buffer.clear();

        // Through the engine's reader, which refuses what could hang or mislead the
        // framework's; a refused file shows as a flat line. A mono file fills both channels.
        if (const auto start = WavFileReader::read (juce::File (wavePaths[(size_t) p]), displayLength, 2))
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, *start, juce::jmin (ch, start->getNumChannels() - 1), 0, start->getNumSamples());

        waveThumbnail.setBuffer (audioProcessor->getSampleRate(), buffer);
        waveNeedsReload = false;
    }

    repaint();
}

void OscComponent::showCustomTable()
{
    waveThumbnail.setBuffer (audioProcessor->getSampleRate(), audioProcessor->getWavetable (oscillatorIndex));
    waveNeedsReload = false;
    repaint();
}

void OscComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    drawSectionFrame (g, waveFrame, "Wave");
    drawSectionFrame (g, unisonFrame, "Unison");
    drawSectionFrame (g, mixFrame, "Mix");
}

void OscComponent::resized()
{
    const int W = getWidth(), H = getHeight();

    // The Wave section takes a third of the width, and d and f are its size inside 20-pixel
    // margins. At 600 by 300, c is 200, d is 160, f is 260 and g is 50, so the selector sits at
    // (46, 34) and is 108 by 22.
    const int c = juce::jmin (W, (int) ((float) W / 3.0f));
    waveFrame = { 0, 0, c, H };
    const int d = juce::jmax (0, c - 40), f = juce::jmax (0, H - 40);

    const int g = juce::jmin (f, (int) ((float) H / 6.0f));
    const int sx = (int) ((float) d / 6.0f), sy = (int) ((float) g / 3.5f);
    waveSelector.setBounds (20 + sx, 20 + sy, juce::jmax (0, d - 2 * sx), juce::jmax (0, g - 2 * sy));

    const int e = juce::jmin (f - g, (int) ((float) H * 0.5f));
    // At 600 by 300, e is min(210, 150) = 150, so the thumbnail sits at (20, 80) and is 160 by
    // 130.
    waveThumbnail.setBounds (20, 30 + g, d, juce::jmax (0, e - 20));

    const int q = juce::jmin (H, (int) ((float) H * 0.5f));
    mixFrame = { c, 0, W - c, q };
    unisonFrame = { c, q, W - c, H - q };

    const int sectionWidth = W - c;
    const int slot = (int) ((float) sectionWidth * 0.25f);
    int x = c;
    for (auto* knob : { &gainSlider, &panSlider, &fineSlider, &semiSlider })
    {
        // Each knob is clipped to the section's right edge; at 600 wide the four knobs start at
        // 200, 300, 400 and 500, each 100 wide.
        const int width = juce::jmin (slot, c + sectionWidth - x);
        knob->setBounds (x, 20, width, juce::jmax (0, q - 40));
        x += width;
    }

    const float t = (float) sectionWidth / 3.0f;
    const int unisonY = q + 20, unisonHeight = juce::jmax (0, H - q - 40);
    // Voices is centred in the Unison section, with detune one knob width to its left and spread
    // one to its right. At 600 wide, t is about 133, so they start at 333, 199 and 466.
    const int voicesX = (int) ((float) (c + sectionWidth / 2) - t * 0.5f);
    voicesSlider.setBounds (voicesX, unisonY, (int) t, unisonHeight);
    detuneSlider.setBounds ((int) ((float) voicesX - t), unisonY, (int) t, unisonHeight);
    spreadSlider.setBounds ((int) ((float) voicesX + t), unisonY, (int) t, unisonHeight);
}
