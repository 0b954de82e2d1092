#pragma once

#include <thread>

namespace vardelle {

// Reads the system's font configuration on a thread of its own, from its
// creation until wait(): the first font looked up needs it, and reading it is
// most of what that costs, while the program meanwhile has its connection to
// the display to make. Where fonts need no configuration read (Windows), it
// does nothing.
class FontConfigurationReading {
public:
    FontConfigurationReading();
    ~FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading &) = delete;
    FontConfigurationReading &operator=(const FontConfigurationReading &) = delete;

    // Returns once the configuration has been read.
    void wait();

private:
    std::thread m_reading;
};

} // namespace vardelle
