/*
 * Raises events whose handlers remove, add or throw, and checks who is called and in what order. A
 * Subscription is the token that keeps a handler attached: resetting or destroying it detaches the
 * handler, and it may outlive its event.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

TEST(EventTest, RaisesInSubscriptionOrderAndHonoursRemovalDuringRaise) {
    Event<> ev;
    test::Recorder rec;
    // Declared ahead of the first handler, which captures it by reference before it holds a
    // subscription.
    Subscription b;
    Subscription a = ev.Subscribe([&] {
        rec.Note("a");
        b.Reset();  // removed before its turn: not called
    });
    b = ev.Subscribe(rec.Hook("b"));
    Subscription late;
    Subscription c = ev.Subscribe([&] {
        rec.Note("c");
        // Without this check the second raise would subscribe again.
        if (!late.Active()) {
            late = ev.Subscribe(rec.Hook("late"));  // waits for the next raise
        }
    });
    ev.Raise();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "c"}));
    rec.calls.clear();
    ev.Raise();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "c", "late"}));
}

TEST(EventTest, SubscriptionTokenUnsubscribesAndOutlivesEvent) {
    Subscription keep;
    int n = 0;
    {
        Event<int> ev;
        {
            Subscription s = ev.Subscribe([&](int v) { n += v; });
            ev.Raise(2);
        }
        ev.Raise(5);  // token gone: not called
        keep = ev.Subscribe([&](int v) { n += v; });
        EXPECT_EQ(ev.SubscriberCount(), 1u);
    }
    keep.Reset();  // the event is gone; nothing happens
    // Only the raise of 2 was heard: the 5 came after its token had gone, and the second handler
    // was not raised.
    EXPECT_EQ(n, 2);
}

TEST(EventTest, RaiseWithoutSubscribersDoesNothingAndThrowingHandlerIsContained) {
    Event<> ev;
    ev.Raise();
    int after = 0;
    Subscription s1 = ev.Subscribe([] { throw std::runtime_error("bad handler"); });
    Subscription s2 = ev.Subscribe([&] { ++after; });
    ev.Raise();
    // The throwing handler was subscribed first, so reaching 1 shows that the raise went on past
    // it.
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace hr
