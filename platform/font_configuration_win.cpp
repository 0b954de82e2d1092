#include "font_configuration.h"

namespace vardelle {

// The system's fonts are there to ask for, with no configuration to read.
FontConfigurationReading::FontConfigurationReading() = default;

FontConfigurationReading::~FontConfigurationReading() = default;

void FontConfigurationReading::wait() { }

} // namespace vardelle
