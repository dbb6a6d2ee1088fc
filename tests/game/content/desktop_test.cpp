#include "game/content/desktop.h"

#include <string>

#include <gtest/gtest.h>

namespace hr {
namespace {

// Each size is its own drawing: a rounded sky tile with the pale tower rising from its foot.
TEST(DesktopIconTest, EverySizeShowsTheTowerOnARoundedSkyTile) {
    for (const int size : Desktop::ICON_SIZES) {
        SCOPED_TRACE(std::to_string(size) + " pixels");
        const TexturePtr icon = Desktop::Icon(size);
        ASSERT_EQ(icon->Width(), size);
        ASSERT_EQ(icon->Height(), size);
        const auto at = [&](float x, float y) {  // y up, as the picture's rows are kept
            return icon->GetPixel(static_cast<int>(x * (size - 1)),
                                  static_cast<int>(y * (size - 1)));
        };
        EXPECT_EQ(at(0.0f, 0.0f).a, 0) << "the corners are round";
        EXPECT_EQ(at(1.0f, 1.0f).a, 0);
        const glm::u8vec4 sky = at(0.5f, 0.93f);
        EXPECT_EQ(sky.a, 255);
        EXPECT_GT(sky.b, sky.r + 60) << "blue sky at the top";
        const glm::u8vec4 tower = at(0.5f, 0.1f);
        EXPECT_EQ(tower.a, 255);
        EXPECT_LT(tower.b, tower.r + 40) << "the tower, not sky, at the foot";
    }
}

}  // namespace
}  // namespace hr
