// Screen modes from the X server's RandR extension.
#pragma once

#include "platform/display/display_modes.h"

#include <string>

namespace qx7k {

// Lists every mode of the screen resources (duplicates across outputs kept),
// with the default screen's colour depth. Empty when there is no X display or
// no RandR extension.
class XrandrDisplayModeProvider final : public DisplayModeProvider {
public:
    // An empty name means the DISPLAY of the environment.
    explicit XrandrDisplayModeProvider(std::string displayName = {}) : displayName_(std::move(displayName)) {}
    std::vector<DisplayMode> displayModes() override;

private:
    std::string displayName_;
};

} // namespace qx7k
