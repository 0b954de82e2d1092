#include "font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace vardelle {

// A configuration read once serves the whole process; one that failed to
// read is read again, and reported, where the font is looked up.
FontConfigurationReading::FontConfigurationReading() : m_reading([] { FcInit(); }) { }

FontConfigurationReading::~FontConfigurationReading()
{
    wait();
}

void FontConfigurationReading::wait()
{
    if (m_reading.joinable())
        m_reading.join();
}

} // namespace vardelle
