#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hr {

namespace detail {
// Shared between an event and its subscriptions, so either may go first.
struct EventCore {
    virtual ~EventCore() = default;
    // Drops the handler with that id; one being raised now is not called again.
    virtual void Remove(std::uint64_t id) = 0;
};
// A component by its registry slot and generation; zero for none.
struct SubscriberId {
    // The component's registry slot.
    std::uint32_t slot = 0;
    // Its generation in that slot, so a later component there is not taken for it.
    std::uint32_t generation = 0;
};
// The component whose hook or routine is running: a subscription made there is its own.
SubscriberId RunningSubscriber();
// Logs a handler's error, naming the component that subscribed it when there is one.
void ReportHandlerException(const char* what, SubscriberId subscriber);
}  // namespace detail

// Unsubscribes when destroyed. Copying yields an empty token: a component copied by
// Instantiate subscribes again in its own Awake/Start instead of sharing the original's slot.
class Subscription {
public:
    // An empty token that unsubscribes nothing.
    Subscription() = default;
    // Made by Event::Subscribe.
    Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}
    // A copy is empty: it unsubscribes nothing (see above).
    Subscription(const Subscription&) : Subscription() {}
    // Unsubscribes this token's handler; nothing of `other` is taken.
    Subscription& operator=(const Subscription& other) {
        if (this != &other) {
            Reset();
        }
        return *this;
    }
    // Takes over `other`'s handler; `other` is left empty.
    Subscription(Subscription&& other) noexcept : core_(std::move(other.core_)), id_(other.id_) {
        other.id_ = 0;
    }
    // Unsubscribes this token's handler, then takes over `other`'s.
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Unsubscribes now; safe when the event is already gone.
    void Reset() {
        if (id_ != 0) {
            if (auto core = core_.lock()) {
                core->Remove(id_);
            }
            id_ = 0;
        }
        core_.reset();
    }
    // Whether the handler is still subscribed to a living event.
    bool Active() const { return id_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::EventCore> core_;
    std::uint64_t id_ = 0;
};

// A multicast list of handlers. Raising calls them in subscription order; a handler removed
// during a raise is not called afterwards, one added during a raise waits for the next raise.
// A handler that throws is logged (with the name of the component whose hook or routine
// subscribed it) and the raise goes on.
template <typename... Args>
class Event {
public:
    // What a subscriber is called with when the event is raised.
    using Handler = std::function<void(Args...)>;

    // An event with no handlers yet.
    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds `handler`; it stays subscribed until the returned token is reset or destroyed.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = ++core_->nextId;
        core_->slots.push_back(std::make_unique<Slot>(
            Slot{id, std::move(handler), true, detail::RunningSubscriber()}));
        return Subscription(core_, id);
    }

    // Calls every handler subscribed before this raise began, with `args`.
    void Raise(Args... args) {
        // Keep the core alive even if a handler destroys the object that owns this event.
        std::shared_ptr<Core> core = core_;
        const std::size_t count = core->slots.size();
        ++core->raising;
        for (std::size_t i = 0; i < count; ++i) {
            Slot* slot = core->slots[i].get();
            if (!slot->alive) {
                continue;
            }
            try {
                slot->handler(args...);
            } catch (const std::exception& e) {
                detail::ReportHandlerException(e.what(), slot->subscriber);
            } catch (...) {
                detail::ReportHandlerException("unknown exception", slot->subscriber);
            }
        }
        if (--core->raising == 0) {
            core->Compact();
        }
    }

    // Whether any handler is subscribed.
    bool HasSubscribers() const { return SubscriberCount() > 0; }
    // Handlers subscribed now.
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& s : core_->slots) {
            n += s->alive ? 1 : 0;
        }
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool alive;
        detail::SubscriberId subscriber;
    };

    struct Core : detail::EventCore {
        std::vector<std::unique_ptr<Slot>> slots;
        std::uint64_t nextId = 0;
        int raising = 0;
        bool dirty = false;
        void Remove(std::uint64_t id) override {
            for (auto& s : slots) {
                if (s->id == id && s->alive) {
                    s->alive = false;
                    dirty = true;
                    break;
                }
            }
            if (raising == 0) {
                Compact();
            }
        }
        void Compact() {
            if (!dirty) {
                return;
            }
            std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return !s->alive; });
            dirty = false;
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace hr
