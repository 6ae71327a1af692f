#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A stream into a file descriptor through a buffer of its own (64 KB), emptied when
// full, before a seek and when the stream goes: a writer seeks back to complete its
// header, and owns its stream. Every write is checked; after the first failure nothing
// more is written, and its errno waits in the sink for the descriptor's owner.
class DescriptorStream : public juce::OutputStream
{
public:
    // What the stream shares with the owner of the descriptor, who outlives it.
    struct Sink
    {
        int descriptor = -1;
        int error = 0;   // the first failure's errno
        int streams = 0; // open now
    };

    explicit DescriptorStream (Sink& sink);
    ~DescriptorStream() override;

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t size) override;

private:
    static constexpr size_t capacity = 1 << 16;

    bool empty();
    bool writeOut (const char* bytes, size_t size);
    bool record (int error);

    Sink& sink;
    std::vector<char> buffer;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (DescriptorStream)
};
