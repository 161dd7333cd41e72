#ifndef PROGRAMIDENTITY_H
#define PROGRAMIDENTITY_H

#include <wx/string.h>

// The program's name, version and copyright, as the window and the command-line program both show
// them. The version comes from the build (CMake's project()).
namespace program_identity {

inline constexpr const char* kName = "Dirscribe";
inline constexpr const char* kVendor = "Tarnwick Software";
inline constexpr int kVersionMajor = DIRSCRIBE_VERSION_MAJOR;
inline constexpr int kVersionMinor = DIRSCRIBE_VERSION_MINOR;

// "1.2"
inline wxString Version()
{
    return wxString::Format("%d.%d", kVersionMajor, kVersionMinor);
}

// The name with its version, as the About box and the reports name the program: "Dirscribe v1.2".
inline wxString Title()
{
    return wxString::Format("%s v%s", kName, Version());
}

inline wxString Copyright()
{
    return wxString::FromUTF8("Copyright \xC2\xA9 2026 ") + kVendor;
}

} // namespace program_identity

#endif // PROGRAMIDENTITY_H
