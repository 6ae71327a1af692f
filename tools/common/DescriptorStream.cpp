/*
 * Writes go through the buffer into the sink's descriptor. Each live stream is counted in
 * `sink.streams`, and the first errno is kept in `sink.error`, which stops every later write.
 */
#include "tools/common/DescriptorStream.h"

#include <cerrno>
#include <unistd.h>

DescriptorStream::DescriptorStream (Sink& owner) : sink (owner)
{
    buffer.reserve (capacity);
    ++sink.streams;
}

DescriptorStream::~DescriptorStream()
{
    empty();
    --sink.streams;
}

void DescriptorStream::flush() { empty(); }

// Seeking works after a failed write too: a writer that cannot seek asserts.
bool DescriptorStream::setPosition (juce::int64 newPosition)
{
    empty();
    if (::lseek (sink.descriptor, (off_t) newPosition, SEEK_SET) < 0)
        return record (errno);
    position = newPosition;
    return true;
}

bool DescriptorStream::write (const void* data, size_t size)
{
    // When the new bytes do not fit, the buffer is emptied first, and the write fails if that
    // emptying fails.
    if (buffer.size() + size > capacity && ! empty())
        return false;
    const auto* bytes = static_cast<const char*> (data);
    // The position moves on even when the bytes are never written.
    position += (juce::int64) size;
    // A chunk of 64 KB or more skips the buffer: 70000 bytes go straight to the descriptor, after
    // any buffered bytes.
    if (size >= capacity)
        return writeOut (bytes, size);
    buffer.insert (buffer.end(), bytes, bytes + size);
    return sink.error == 0;
}

bool DescriptorStream::empty()
{
    const bool written = writeOut (buffer.data(), buffer.size());
    buffer.clear();
    return written;
}

bool DescriptorStream::writeOut (const char* bytes, size_t size)
{
    while (size > 0 && sink.error == 0)
    {
        const auto written = ::write (sink.descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is recorded as EIO, so the loop cannot spin.
        if (written <= 0)
            return record (written < 0 ? errno : EIO);
        bytes += written;
        size -= (size_t) written;
    }
    return sink.error == 0;
}

bool DescriptorStream::record (int error)
{
    if (sink.error == 0)
        sink.error = error;
    return false;
}
