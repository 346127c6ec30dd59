// Static game events: handlers run in subscription order, removal removes that handler only, and
// subscribing or unsubscribing while the event is being raised is safe.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace {

using ::testing::ElementsAre;

// Two handlers with the same signature let the tests tell a removal by object and method from a
// removal by object alone. The call log is borrowed and must outlive the listener.
class Listener {
public:
    Listener(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name)), calls_(&calls) {}
    void OnValue(int v) { calls_->push_back(name_ + ":" + std::to_string(v)); }
    void OnOther(int v) { calls_->push_back(name_ + " other:" + std::to_string(v)); }

private:
    std::string name_;
    std::vector<std::string>* calls_;
};

TEST(Event, SubscriptionOrderAndRemoval) {
    std::vector<std::string> calls;
    ec::Event<int> event;
    EXPECT_FALSE(event.HasSubscribers());

    Listener a("a", calls), b("b", calls);
    event.Add(&a, &Listener::OnValue);
    // A lambda has no object and method to be found by, so the returned id is kept for removing it
    // later.
    const auto lambda = event.Add([&](int v) { calls.push_back("lambda:" + std::to_string(v)); });
    event.Add(&b, &Listener::OnValue);
    event.Add(&a, &Listener::OnOther);
    event.Add(&a, &Listener::OnValue);  // subscribed twice: called twice
    EXPECT_TRUE(event.HasSubscribers());

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // The steps build on each other: each starts with the subscriptions the previous one left. The
    // number in the expected text is the step's position, counted from 1, so moving a row means
    // renumbering it.
    const Step steps[] = {
        {"everyone in order", [] {}, {"a:1", "lambda:1", "b:1", "a other:1", "a:1"}},
        {"one member handler of a goes, the first of the two",
         [&] { event.Remove(&a, &Listener::OnValue); },
         {"lambda:2", "b:2", "a other:2", "a:2"}},
        {"removing a pair never subscribed changes nothing",
         [&] { event.Remove(&b, &Listener::OnOther); },
         {"lambda:3", "b:3", "a other:3", "a:3"}},
        {"by id", [&] { event.Remove(lambda); }, {"b:4", "a other:4", "a:4"}},
        {"removing an id twice is harmless",
         [&] { event.Remove(lambda); },
         {"b:5", "a other:5", "a:5"}},
        {"everything of one object", [&] { event.RemoveAll(&a); }, {"b:6"}},
        {"operator() raises too", [] {}, {"b:7"}},
    };
    int value = 0;
    for (const Step& s : steps) {
        s.change();
        calls.clear();
        ++value;
        // The choice of operator() is tied to the seventh row, the last one; a row inserted before
        // it would shift which step uses it.
        if (value == 7)
            event(value);
        else
            event.Raise(value);
        EXPECT_EQ(calls, s.expected) << s.what;
    }
    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
    calls.clear();
    event.Raise(8);
    EXPECT_TRUE(calls.empty());
}

TEST(Event, ChangesDuringARaise) {
    std::vector<std::string> calls;
    ec::Event<> event;
    // The handlers capture these ids by reference, because a handler's own id is not known until
    // its Add has returned. They are all set before the first raise.
    ec::Event<>::Id first = 0, second = 0, third = 0;
    bool addedOnce = false;
    first = event.Add([&] {
        calls.push_back("first");
        event.Remove(first);  // removes itself
    });
    second = event.Add([&] {
        calls.push_back("second");
        event.Remove(third);  // removes a later handler: not called in this raise
        // Keeps a further run of this handler from subscribing another copy.
        if (!addedOnce) {
            addedOnce = true;
            event.Add([&] { calls.push_back("added"); });  // first called next raise
        }
    });
    third = event.Add([&] { calls.push_back("third"); });
    event.Add([&] {
        calls.push_back("fourth");
        event.Remove(second);  // an earlier one: already called this raise
        EXPECT_TRUE(event.HasSubscribers());
    });

    event.Raise();
    // The new handler is missing although it was added before the fourth one ran: a raise does not
    // reach handlers added during it.
    EXPECT_THAT(calls, ElementsAre("first", "second", "fourth"));
    calls.clear();
    event.Raise();
    // By now the first has removed itself, the second has removed the third and the fourth has
    // removed the second, which leaves two in subscription order.
    EXPECT_THAT(calls, ElementsAre("fourth", "added"));
}

TEST(Event, NestedRaiseAndLastHandlerLeaving) {
    std::vector<std::string> calls;
    ec::Event<int> event;
    ec::Event<int>::Id self = 0;
    // Raise(0) calls this handler, which raises 1 before the second handler has seen 0. The inner
    // raise runs to its end, including this handler's removal, and then the outer one must still
    // go on to inner:0.
    self = event.Add([&](int depth) {
        calls.push_back("outer:" + std::to_string(depth));
        if (depth == 0) event.Raise(1);
        if (depth == 1) event.Remove(self);
    });
    event.Add([&](int depth) { calls.push_back("inner:" + std::to_string(depth)); });
    event.Raise(0);
    EXPECT_THAT(calls, ElementsAre("outer:0", "outer:1", "inner:1", "inner:0"));

    ec::Event<> lonely;
    ec::Event<>::Id only = 0;
    // Here the list becomes empty while its sole handler is still running, so the removal must not
    // destroy the function being executed.
    only = lonely.Add([&] {
        lonely.Remove(only);
        EXPECT_FALSE(lonely.HasSubscribers())
            << "a handler removed during a raise no longer counts";
    });
    lonely.Raise();
    EXPECT_FALSE(lonely.HasSubscribers());
}

}  // namespace
