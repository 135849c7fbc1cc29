// A locale with a decimal comma, for tests that numbers do not follow the locale.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qx7k::test {

// Compiles the German locale into folder and makes it the current one; false
// when it cannot be made here (no locale sources). Put "C" back after.
inline bool enterGermanLocale(const std::filesystem::path& folder) {
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    setenv("LOCPATH", folder.c_str(), 1);
    return std::system(command.c_str()) == 0 && std::setlocale(LC_ALL, "de_DE.UTF-8");
}

} // namespace qx7k::test
