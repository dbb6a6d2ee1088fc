/*
 * Checks the blending of a watermark into a picture, pixel by pixel, and the course of a share
 * request, frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/services/share_screenshot.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

TEST(ShareTest, WatermarkBlendsByItsAlphaIntoTheTopRightCorner) {
    Texture2D background(4, 4, glm::u8vec4(10, 20, 30, 255));
    Texture2D mark(2, 1, glm::u8vec4(200, 100, 50, 255));
    // The 2 x 1 mark starts at (4 - 2, 4 - 1) = (2, 3) in the background. This clear pixel
    // therefore meets (2, 3), and the opaque one meets (3, 3).
    mark.SetPixel(0, 0, glm::u8vec4(200, 100, 50, 0));  // fully transparent
    ShareScreenshot::AddWatermark(background, mark);
    EXPECT_EQ(background.GetPixel(2, 3), glm::u8vec4(10, 20, 30, 255)) << "transparent: unchanged";
    EXPECT_EQ(background.GetPixel(3, 3), glm::u8vec4(200, 100, 50, 255)) << "opaque: copied";
    EXPECT_EQ(background.GetPixel(3, 2), glm::u8vec4(10, 20, 30, 255)) << "outside the corner";
}

TEST(ShareTest, TheMarkShowsForTheCaptureAndTheMessageCarriesTheLink) {
    test::ScreensWorld w;
    GameObject* obj = GameObject::Find("Share Screenshot");
    ASSERT_NE(obj, nullptr);
    ShareScreenshot& share = *obj->GetComponent<ShareScreenshot>();
    share.StorePageLink = "https://store.invalid/highrise";
    int done = 0;
    Subscription s = ShareScreenshot::OnTakenScreenshotDone.Subscribe([&] { ++done; });
    share.ShareScreenshotWithText("Look at this");
    ASSERT_TRUE(share.OnScreenWatermark);
    EXPECT_TRUE(share.OnScreenWatermark->ActiveSelf());
    // The mark must outlast this frame. The second step hides it and has the message ready, and
    // the third raises the done event.
    w.Step();  // the frame that is pictured
    EXPECT_TRUE(share.OnScreenWatermark->ActiveSelf());
    w.Step();
    EXPECT_FALSE(share.OnScreenWatermark->ActiveSelf()) << "hidden before the share sheet";
    EXPECT_EQ(share.LastMessage(), "Look at this\n\nhttps://store.invalid/highrise");
    EXPECT_EQ(done, 0);
    w.Step();
    EXPECT_EQ(done, 1);
    // Five more frames show that one request raises the event just once.
    w.Step(5);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace hr
