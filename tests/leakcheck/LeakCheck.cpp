// Leaks one object that carries the framework's leak detector. Built with the leak
// check on, the run reports it at exit; the test that runs this expects the report.
#include <juce_core/juce_core.h>

namespace
{
struct Leaked
{
    JUCE_LEAK_DETECTOR (Leaked)
};

// Held by a global, so that only the framework's own check calls it a leak and an
// address-sanitizer build's leak check does not.
Leaked* leaked = nullptr;
} // namespace

int main()
{
    leaked = new Leaked();
    return 0;
}
