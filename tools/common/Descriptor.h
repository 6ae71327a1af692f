#pragma once

// A file descriptor the tool owns: closed when it goes. Moving hands it on.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor (int descriptor) : fd (descriptor) {}
    Descriptor (Descriptor&& other) noexcept;
    Descriptor& operator= (Descriptor&& other) noexcept;
    ~Descriptor();

    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }

    // Closes it now: 0, or the errno of a close that failed (the descriptor is gone
    // all the same, as Linux closes it either way).
    int close();

    // Another descriptor of the same open file, or a closed one (errno says why).
    Descriptor duplicate() const;

private:
    int fd = -1;

    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;
};
