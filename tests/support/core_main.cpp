#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>
#include <wx/init.h>

// Fontconfig keeps its caches until the process ends, and the C library the locale search path
// (LOCPATH) it was given; they are not the program's leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:__argz_add_sep\n";
}

// The core runs without a display: the toolkit's base library is all it needs.
int main(int argc, char** argv)
{
    // Report dates are local times: fix the zone so that expected bytes hold everywhere.
    setenv("TZ", "UTC", 1);
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
