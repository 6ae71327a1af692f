#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's named colours; every editor file takes its colours from here.
namespace Palette
{
inline const juce::Colour outline { 0xff354558 };
inline const juce::Colour panelBackground { 0xff9ac95d };
inline const juce::Colour highlight { 0xffc5e063 };
inline const juce::Colour accent { 0xff488b49 };
inline const juce::Colour lightText { 0xffdfe3d1 };
inline const juce::Colour sliderBackground { 0xff6eb257 };
inline const juce::Colour darkText { 0xff3d3847 };
inline const juce::Colour windowBackground { 0xff322643 };
inline const juce::Colour popupBackground { 0xff2a5161 };
inline const juce::Colour editorBackground { 0xff507255 };
inline const juce::Colour displayText { 0xfffdbd77 };

// The fill under the curves of the envelope, filter, LFO and waveform displays: blueviolet
// at alpha 128 at the top, fading to blueviolet at alpha 1 with its hue turned by 0.2.
inline const juce::Colour curveFillTop { 0x808a2be2 };
inline const juce::Colour curveFillBottom { 0x01e22b5e };
} // namespace Palette
