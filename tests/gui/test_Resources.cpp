/*
 * Checks that embedded images are found by name with case ignored and have their known sizes. A
 * name with a file extension must not be found, and an unknown name must give an invalid icon.
 */
#include "resources/Resources.h"

#include <gtest/gtest.h>

namespace {

TEST(Resources, ImagesAreFoundByNameWithoutRegardToCase)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"programicon", 16, 16}, {"ProgramIconBmp", 32, 32}, {"MOONMARK", 60, 62}, {"aboutBack", 33, 211}};
    for (const Case& c : cases) {
        const wxBitmap bitmap = ResourceBitmap(c.name);
        ASSERT_TRUE(bitmap.IsOk()) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), c.width) << c.name;
        EXPECT_EQ(bitmap.GetHeight(), c.height) << c.name;
    }
    EXPECT_TRUE(ResourceIcon("PROGRAMICON").IsOk());
    EXPECT_FALSE(ResourceBitmap("programicon.png").IsOk());
    EXPECT_FALSE(ResourceIcon("nosuchimage").IsOk());
}

} // namespace
