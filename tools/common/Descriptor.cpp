/*
 * Owns one descriptor number, with -1 meaning none. A move leaves the source at -1, so only one
 * object closes a number.
 */
#include "tools/common/Descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

Descriptor::Descriptor (Descriptor&& other) noexcept : fd (std::exchange (other.fd, -1)) {}

Descriptor& Descriptor::operator= (Descriptor&& other) noexcept
{
    if (this != &other)
    {
        close();
        fd = std::exchange (other.fd, -1);
    }
    return *this;
}

Descriptor::~Descriptor() { close(); }

int Descriptor::close()
{
    if (fd < 0)
        return 0;
    // The number is cleared before closing, so a second call or the destructor never closes it
    // again, even after a failure.
    const int closed = ::close (std::exchange (fd, -1));
    return closed == 0 ? 0 : errno;
}

Descriptor Descriptor::duplicate() const { return Descriptor (fd < 0 ? -1 : ::fcntl (fd, F_DUPFD_CLOEXEC, 0)); }
