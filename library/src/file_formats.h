// Names of the cave-set file formats as log lines show them.
#pragma once

#include <array>
#include <string>

namespace gallmond {

inline constexpr std::array<const char*, 3> ImportFormatNames = {"BDCFF", "OldQX7K", "NewQX7K"};

// A number without a format is shown as "Format" and the number.
inline std::string formatName(int format) {
    return format >= 0 && format < static_cast<int>(ImportFormatNames.size())
               ? ImportFormatNames[static_cast<std::size_t>(format)]
               : "Format" + std::to_string(format);
}

} // namespace gallmond
