#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace hr::test {
namespace {

class ImageTest : public ::testing::Test {
protected:
    ImageTest() {
        GameObject& go = w.Make("Image", {0.0f, 0.0f}, {200.0f, 100.0f});  // x 260..460, y 590..690
        image = &go.AddComponent<Image>();
    }
    UiWorld w;
    Image* image = nullptr;
};

TEST_F(ImageTest, PlainColourUsesTheWhiteTextureAndTheTint) {
    image->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
    const UiDrawList& list = w.Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, Graphic::WhiteTexture().get());
    EXPECT_EQ(list.vertices[0].color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_FLOAT_EQ(CoveredArea(list), 200.0f * 100.0f);
    image->SetColor({1.0f, 1.0f, 1.0f, 0.0f});  // invisible: nothing to draw
    EXPECT_TRUE(w.Draw().commands.empty());
}

TEST_F(ImageTest, FillAmountsCoverTheirShare) {
    struct Case {
        FillMethod method;
        float amount;
        float share;
    };
    // A radial fill sweeps an angle; between the corners its area is not linear in it. Past
    // 6 o'clock by 36 degrees it adds a triangle of tan(36) / 8 of the (unit-square) area.
    const float past = std::tan(glm::radians(36.0f)) / 8.0f;
    const Case cases[] = {
        {FillMethod::Horizontal, 0.3f, 0.3f},       {FillMethod::Horizontal, 0.0f, 0.0f},
        {FillMethod::Horizontal, 1.7f, 1.0f},       {FillMethod::Radial360, 0.25f, 0.25f},
        {FillMethod::Radial360, 0.125f, 0.125f},    {FillMethod::Radial360, 0.75f, 0.75f},
        {FillMethod::Radial360, 0.6f, 0.5f + past}, {FillMethod::Radial360, 1.0f, 1.0f},
        {FillMethod::Radial360, -0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillAmount(c.amount);
        EXPECT_NEAR(CoveredArea(w.Draw()), c.share * 20000.0f, 0.5f)
            << static_cast<int>(c.method) << " " << c.amount;
    }
}

TEST_F(ImageTest, HorizontalFillGrowsFromTheLeftAndCutsTheUvs) {
    auto texture = std::make_shared<Texture2D>(64, 32);
    image->SetSprite(Sprite::Whole(texture));
    image->SetFillAmount(0.25f);
    const UiDrawList& list = w.Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.commands[0].texture, texture.get());
    EXPECT_FLOAT_EQ(list.vertices[0].position.x, 260.0f);
    EXPECT_FLOAT_EQ(list.vertices[1].position.x, 310.0f);
    EXPECT_FLOAT_EQ(list.vertices[1].uv.x, 0.25f);
}

TEST_F(ImageTest, RadialFillSweepsClockwiseFromTheTop) {
    image->rectTransform().SetSizeDelta({100.0f, 100.0f});  // x 310..410, y 590..690
    image->SetFillMethod(FillMethod::Radial360);
    image->SetFillAmount(0.25f);
    const UiDrawList& list = w.Draw();
    // A quarter from 12 to 3 o'clock lies in the top-right quadrant only.
    for (const UiVertex& v : list.vertices) {
        EXPECT_GE(v.position.x, 360.0f - 1e-3f);
        EXPECT_GE(v.position.y, 640.0f - 1e-3f);
    }
    EXPECT_NEAR(CoveredArea(list), 2500.0f, 0.5f);
}

TEST_F(ImageTest, SlicedImagesKeepTheirBorders) {
    auto texture = std::make_shared<Texture2D>(40, 40);
    auto sprite = Sprite::Whole(texture, 100.0f);
    sprite->border = {10.0f, 10.0f, 10.0f, 10.0f};
    image->SetSprite(sprite);
    image->SetSliced(true);
    const UiDrawList& list = w.Draw();
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    // The bottom-left corner piece stays 10 x 10 units and samples the 10-pixel corner.
    EXPECT_EQ(list.vertices[0].position, glm::vec2(260.0f, 590.0f));
    EXPECT_EQ(list.vertices[2].position, glm::vec2(270.0f, 600.0f));
    EXPECT_FLOAT_EQ(list.vertices[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(CoveredArea(list), 20000.0f);

    // Borders wider than the rect shrink to share it.
    image->rectTransform().SetSizeDelta({10.0f, 100.0f});
    const UiDrawList& narrow = w.Draw();
    EXPECT_NEAR(CoveredArea(narrow), 10.0f * 100.0f, 0.01f);
    for (const UiVertex& v : narrow.vertices) {
        EXPECT_GE(v.position.x, 355.0f - 1e-3f);
        EXPECT_LE(v.position.x, 365.0f + 1e-3f);
    }
}

}  // namespace
}  // namespace hr::test
