// Noticing a pad that drops during a game: a phone whose connection went (its port reserved), a
// controller unplugged; and not a phone that said goodbye.
#include <gtest/gtest.h>

#include "player/pad_watch.h"

namespace {

using veltrano::host::LostPad;
using veltrano::host::PadWatch;
using veltrano::host::PortPresence;
using veltrano::host::PortPresences;
using State = PortPresence::State;

PortPresences With(int port, PortPresence presence) {
    PortPresences ports;
    ports[size_t(port)] = std::move(presence);
    return ports;
}

TEST(PadWatch, ADroppedPhoneIsLostUntilItReturns) {
    PadWatch watch;
    EXPECT_FALSE(watch.Update(With(1, {State::Present, "Anna", {}})));
    EXPECT_TRUE(watch.Update(With(1, {State::Dropped, "Anna", 10.0})));
    ASSERT_EQ(watch.Lost().size(), 1u);
    EXPECT_EQ(LostPadText(watch.Lost()[0]), "P2 (Anna) lost the connection — waiting 10 s");
    EXPECT_FALSE(watch.Update(With(1, {State::Dropped, "Anna", 6.2}))); // the same loss, counting down
    EXPECT_EQ(LostPadText(watch.Lost()[0]), "P2 (Anna) lost the connection — waiting 7 s");
    EXPECT_FALSE(watch.Update(With(1, {}))); // the reservation ran out: still missing, no countdown
    EXPECT_EQ(LostPadText(watch.Lost()[0]), "P2 (Anna) lost the connection");
    watch.Update(With(1, {State::Present, "Anna", {}}));
    EXPECT_TRUE(watch.Lost().empty());
}

TEST(PadWatch, GoodbyeIsNoLossAndAnUnpluggedControllerIs) {
    PadWatch watch;
    watch.Update(With(2, {State::Present, "Ben", {}}));
    EXPECT_FALSE(watch.Update(With(2, {}))); // the phone left on purpose
    EXPECT_TRUE(watch.Lost().empty());

    watch.Update(With(0, {State::Present, "Pad", {}}));
    EXPECT_TRUE(watch.Update(With(0, {State::Dropped, "Pad", {}})));
    EXPECT_EQ(LostPadText(watch.Lost().at(0)), "P1 (Pad) lost the connection");
    watch.Forget(); // the player plays on without it
    EXPECT_FALSE(watch.Update(With(0, {})));
    EXPECT_TRUE(watch.Lost().empty());
}

} // namespace
