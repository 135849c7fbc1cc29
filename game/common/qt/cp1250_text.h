// Windows-1250 texts (profile names, the library's texts) to and from Qt's
// strings, with our own table.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qx7k {

// Every byte has a character; the five bytes that Windows-1250 leaves
// unassigned become the control characters of the same number.
QString fromCp1250(std::string_view bytes);
// False (and `bytes` untouched) when a character has no Windows-1250 byte.
bool toCp1250(const QString& text, std::string& bytes);

} // namespace qx7k
