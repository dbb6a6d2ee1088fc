#include <gtest/gtest.h>

#include "engine/input/input_queue.h"

namespace hr {
namespace {

using Kind = InputQueue::Kind;

// A quick press and release arriving together: both land, in order, one frame each way as the
// game needs them, and nothing after them is dropped.
TEST(InputQueueTest, TwoPressesInOneFrameLandOnTwoFrames) {
    InputQueue queue;
    queue.Push({Kind::Down, {10.0f, 20.0f}});
    queue.Push({Kind::Up, {11.0f, 21.0f}});
    queue.Push({Kind::Down, {30.0f, 40.0f}});
    queue.Push({Kind::Scroll, {}, 2.0f});
    queue.Push({Kind::Up, {31.0f, 41.0f}});

    InputState first;
    queue.Drain(first);
    EXPECT_TRUE(first.pointerDown);
    EXPECT_TRUE(first.pointerUp);
    EXPECT_FALSE(first.pointerHeld);
    EXPECT_EQ(first.pointerPosition, glm::vec2(11.0f, 21.0f));
    EXPECT_EQ(queue.Size(), 3u);  // the second press waits

    InputState second;
    queue.Drain(second);
    EXPECT_TRUE(second.pointerDown);
    EXPECT_TRUE(second.pointerUp);
    EXPECT_FLOAT_EQ(second.scroll, 2.0f);
    EXPECT_EQ(second.pointerPosition, glm::vec2(31.0f, 41.0f));
    EXPECT_EQ(queue.Size(), 0u);
}

TEST(InputQueueTest, KeysTheBackKeyAndKeyboardTapsReachTheState) {
    InputQueue queue;
    queue.Push({Kind::KeyDown, {}, 0.0f, Key::Space});
    queue.Push({Kind::Down, {5.0f, 5.0f}, 0.0f, Key::Space, true});
    queue.Push({Kind::KeyUp, {}, 0.0f, Key::Escape});
    queue.Push({Kind::Back});
    InputState state;
    queue.Drain(state);
    const auto space = static_cast<std::size_t>(Key::Space);
    const auto escape = static_cast<std::size_t>(Key::Escape);
    EXPECT_TRUE(state.held[space]);
    EXPECT_TRUE(state.down[space]);
    EXPECT_TRUE(state.pointerFromKeyboard);
    EXPECT_TRUE(state.up[escape]);
    EXPECT_FALSE(state.held[escape]);
    EXPECT_TRUE(state.backReleased);
}

}  // namespace
}  // namespace hr
