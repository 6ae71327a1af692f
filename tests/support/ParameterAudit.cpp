/*
 * Checks a parameter tree's values as the engine sees them, and compares two processors' parameter
 * values in their own units. findIllegalValues walks the processor's parameters and pairs each
 * ranged one with the tree's raw atomic value. problemWith then reports the first problem it finds
 * for that parameter. values converts each normalised value back through its range, so differences
 * compares what the engine reads rather than normalised numbers.
 */
#include "tests/support/ParameterAudit.h"

#include <cmath>

namespace
{
bool isOnGrid (const juce::NormalisableRange<float>& range, float value)
{
    // The tolerance scales with the span of the range. For 0..200 it is 0.02, so float rounding on
    // wide ranges is not read as an off-grid value.
    const auto tolerance = 1.0e-4f * (range.end - range.start);
    return std::abs (range.snapToLegalValue (value) - value) <= tolerance;
}

juce::String problemWith (const juce::RangedAudioParameter& parameter, float raw)
{
    const auto normalised = parameter.getValue();
    const auto& range = parameter.getNormalisableRange();
    const auto denormalised = parameter.convertFrom0to1 (normalised);

    // The checks run in order and only the first failure is reported. NaN fails the isfinite test
    // before the range tests.
    if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
        return "normalised value " + juce::String (normalised);
    if (! std::isfinite (raw) || raw < range.start || raw > range.end)
        return "raw value " + juce::String (raw) + " outside " + juce::String (range.start) + ".." + juce::String (range.end);
    if (! isOnGrid (range, raw))
        return "raw value " + juce::String (raw) + " between legal steps";
    // The raw value the voices read must match the parameter object's own denormalised value,
    // within the same tolerance as the grid check.
    if (std::abs (raw - denormalised) > 1.0e-4f * (range.end - range.start))
        return "raw value " + juce::String (raw) + " differs from the parameter's " + juce::String (denormalised);
    return {};
}
} // namespace

juce::String ParameterAudit::findIllegalValues (juce::AudioProcessorValueTreeState& apvts)
{
    juce::String problems;
    for (auto* p : apvts.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
        {
            problems << "a parameter that is not ranged\n";
            continue;
        }

        const auto* raw = apvts.getRawParameterValue (parameter->paramID);
        // A tree that has no raw value for the ID is reported rather than dereferenced.
        const auto problem = raw == nullptr ? juce::String ("no raw value") : problemWith (*parameter, raw->load());
        if (problem.isNotEmpty())
            problems << parameter->paramID << ": " << problem << "\n";
    }
    return problems;
}

std::vector<float> ParameterAudit::values (const juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.push_back (parameter->convertFrom0to1 (parameter->getValue()));
    return values;
}

juce::String ParameterAudit::differences (const juce::AudioProcessor& a, const juce::AudioProcessor& b)
{
    const auto valuesA = values (a), valuesB = values (b);
    const auto& parameters = a.getParameters();
    // Values are matched by index, so both processors must list the same parameters in the same
    // order. Any non-ranged parameter, which values skips, also makes the sizes differ.
    if (valuesA.size() != valuesB.size() || valuesA.size() != (size_t) parameters.size())
        return "different parameter sets";

    juce::String result;
    // Values are compared exactly. A differing parameter without an ID is left out of the result.
    for (size_t i = 0; i < valuesA.size(); ++i)
        if (valuesA[i] != valuesB[i])
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[(int) i]))
                result << withId->paramID << ": " << valuesA[i] << " != " << valuesB[i] << "\n";
    return result;
}
