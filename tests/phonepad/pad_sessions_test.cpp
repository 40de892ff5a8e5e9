// Slots, reservation, rejoin, kicks, freshness and the latch, on the slot table alone with time
// given by the test.
#include <gtest/gtest.h>

#include <memory>

#include "phonepad/pad_sessions.h"

using namespace veltrano::phonepad;

namespace {

// Drives PadSessions directly. Clients are plain PadClient objects with made-up descriptors
// starting at 10, and time is the Now field, moved forward by hand.
class Sessions : public testing::Test {
  protected:
    // Each phone lives in a unique_ptr, so its address stays fixed as Phones grows. Actions name
    // clients by pointer, and the tests compare those pointers.
    PadClient& Phone() {
        auto client = std::make_unique<PadClient>();
        client->Fd = int(Phones.size()) + 10;
        Phones.push_back(std::move(client));
        return *Phones.back();
    }
    // Says hello and gives the text sent back to this phone.
    std::string Hello(PadClient& phone, const std::string& json) {
        // Keeps every action in Last so tests can check kicks and drops, and returns the first
        // Send addressed to this phone, or an empty string if there is none.
        Last = Table.HandleText(phone, json, Now);
        for (const PadAction& action : Last)
            if (action.What == PadAction::Kind::Send && action.Client == &phone) return action.Text;
        return {};
    }
    PadClient& Joined(const std::string& id) {
        PadClient& phone = Phone();
        Hello(phone, R"({"hello":")" + id + R"(","id":")" + id + "\"}");
        return phone;
    }

    PadSessions Table;
    double Now = 100;
    std::vector<std::unique_ptr<PadClient>> Phones;
    std::vector<PadAction> Last;
};

} // namespace

// After Release, slot 0 stays reserved for id abc. A new phone skips it, Name adds the
// reconnecting suffix, Held counts only connected holders, and the same id later reclaims slot 0
// under its new name.
TEST_F(Sessions, ALeftPhoneGetsItsSlotBackWithinTenSeconds) {
    PadClient& first = Phone();
    EXPECT_EQ(Hello(first, R"({"hello":"Ann","id":"abc"})"), R"({"slot":0,"name":"Ann"})");
    Table.Release(first, Now);
    EXPECT_EQ(first.Slot, -1);

    Now += 3;
    EXPECT_EQ(Hello(Phone(), R"({"hello":"Bob","id":"other"})"), R"({"slot":1,"name":"Bob"})");
    EXPECT_TRUE(Table.Has(0, Now));
    EXPECT_EQ(Table.Name(0, Now), "Ann (reconnecting\u2026)");
    EXPECT_EQ(Table.Held(), 1);

    EXPECT_EQ(Hello(Phone(), R"({"hello":"Ann again","id":"abc"})"), R"({"slot":0,"name":"Ann again"})");
    EXPECT_EQ(Table.Name(0, Now), "Ann again");
    EXPECT_EQ(Table.Name(2, Now), std::nullopt);
    EXPECT_FALSE(Table.Has(4, Now));
    EXPECT_EQ(Table.Held(), 2);
}

TEST_F(Sessions, AfterTenSecondsTheSlotGoesToWhoeverAsksFirst) {
    PadClient& first = Joined("abc");
    Table.Release(first, Now);
    // At 9.9 s after release the slot is still reserved, and at exactly 10.0 s it has lapsed, so
    // the reservation holds only while less than ten seconds have passed.
    Now += 9.9;
    EXPECT_TRUE(Table.Has(0, Now));
    Now += 0.1;
    EXPECT_FALSE(Table.Has(0, Now));
    EXPECT_EQ(Table.Name(0, Now), std::nullopt);
    EXPECT_EQ(Hello(Phone(), R"({"hello":"Cid","id":"new"})"), R"({"slot":0,"name":"Cid"})");
    // The lapsed phone coming back now gets the next free slot.
    EXPECT_EQ(Hello(Phone(), R"({"hello":"Ann","id":"abc"})"), R"({"slot":1,"name":"Ann"})");
}

TEST_F(Sessions, AFullTableOffersItsPadsAndANumericKickTakesOne) {
    PadClient* holders[4];
    for (int n = 0; n < 4; ++n)
        holders[n] = &Joined("p" + std::to_string(n));
    PadClient& late = Phone();
    EXPECT_EQ(
        Hello(late, R"({"hello":"Eve","id":"e"})"),
        R"({"full":[{"slot":0,"name":"p0"},{"slot":1,"name":"p1"},{"slot":2,"name":"p2"},{"slot":3,"name":"p3"}]})");
    // A kick given as the string "2" is not read as a number, so the phone gets the full list
    // again and stays without a slot.
    EXPECT_EQ(Hello(late, R"({"hello":"Eve","id":"e","kick":"2"})").substr(0, 8), R"({"full":)");
    EXPECT_EQ(late.Slot, -1);

    EXPECT_EQ(Hello(late, R"({"hello":"Eve","id":"e","kick":2})"), R"({"slot":2,"name":"Eve"})");
    // There are three actions: the kicked text to the old holder, its Drop, and then Eve's slot
    // message.
    ASSERT_EQ(Last.size(), 3u);
    EXPECT_EQ(Last[0].Client, holders[2]);
    EXPECT_EQ(Last[0].Text, R"({"kicked":"Eve"})");
    EXPECT_EQ(Last[1].What, PadAction::Kind::Drop);
    EXPECT_EQ(Last[1].Client, holders[2]);
    EXPECT_EQ(holders[2]->Slot, -1);
}

TEST_F(Sessions, AKickTakesAReservedSlotWithoutAVictim) {
    for (int n = 0; n < 4; ++n)
        Joined("p" + std::to_string(n));
    Table.Release(*Phones[1], Now);
    // A reserved slot has no connection to tell, so the kick produces only Eve's own slot message.
    EXPECT_EQ(Hello(Phone(), R"({"hello":"Eve","kick":1})"), R"({"slot":1,"name":"Eve"})");
    EXPECT_EQ(Last.size(), 1u);
}

TEST_F(Sessions, PhysicalPortsAreNeverGivenToPhones) {
    // Bit 0 marks slot 0 as a physical port. Phones therefore start at slot 1, the full list
    // leaves slot 0 out, and kicks of 0 or of the out-of-range 4 fall back to the full answer.
    Table.SetPhysical(0b0001);
    for (int n = 1; n < 4; ++n)
        EXPECT_EQ(Joined("p" + std::to_string(n)).Slot, n);
    const std::string full =
        R"({"full":[{"slot":1,"name":"p1"},{"slot":2,"name":"p2"},{"slot":3,"name":"p3"}]})";
    EXPECT_EQ(Hello(Phone(), R"({"hello":"x","kick":0})"), full);
    EXPECT_EQ(Hello(Phone(), R"({"hello":"x","kick":4})"), full);
}

TEST_F(Sessions, ASecondConnectionWithTheSameIdTakesOverSilently) {
    PadClient& first = Joined("abc");
    PadClient& second = Phone();
    EXPECT_EQ(Hello(second, R"({"hello":"Ann","id":"abc"})"), R"({"slot":0,"name":"Ann"})");
    // Two actions: a silent Drop of the first connection, with no kicked text, followed by the
    // slot message to the second.
    ASSERT_EQ(Last.size(), 2u);
    EXPECT_EQ(Last[0].What, PadAction::Kind::Drop);
    EXPECT_EQ(Last[0].Client, &first);
    EXPECT_EQ(first.Slot, -1);
    // The old connection going away later leaves the new one's slot alone.
    Table.Release(first, Now);
    EXPECT_EQ(Table.Held(), 1);
}

TEST_F(Sessions, HelloAgainRenamesAndByeFreesTheSlot) {
    PadClient& phone = Joined("abc");
    // A second hello from a seated phone keeps slot 0 and takes the new name, despite the
    // different id and the kick.
    EXPECT_EQ(Hello(phone, R"({"hello":"New name","id":"other","kick":3})"),
              R"({"slot":0,"name":"New name"})");
    Table.HandleText(phone, R"({"bye":1})", Now);
    EXPECT_EQ(phone.Slot, -1);
    // Bye frees the slot at once, leaving no reservation behind.
    EXPECT_FALSE(Table.Has(0, Now));
    EXPECT_EQ(Table.Held(), 0);
}

TEST_F(Sessions, HeldButtonsLastOneSecondAfterTheLastMessage) {
    PadClient& phone = Joined("abc");
    Table.HandleText(phone, "272", Now);
    EXPECT_EQ(Table.Read(0, Now), 272u);
    // Held buttons count until one second after the last message: 272 is still read at +0.99 and
    // cleared at +1.0.
    EXPECT_EQ(Table.Read(0, Now + 0.99), 272u);
    EXPECT_EQ(Table.Read(0, Now + 1.0), 0u);
    // A client without a slot holds nothing.
    PadClient& idle = Phone();
    // A phone without a slot has its button word dropped, and reads of slots -1 and 4 give zero.
    Table.HandleText(idle, "8", Now);
    EXPECT_EQ(idle.Buttons, 0);
    EXPECT_EQ(Table.Read(-1, Now) | Table.Read(4, Now), 0u);
}

TEST_F(Sessions, TheLatchKeepsATapBetweenTwoReads) {
    PadClient& phone = Joined("abc");
    // Bit 8 is pressed and released before any read, and the latch keeps it for exactly one read.
    Table.HandleText(phone, "256", Now);
    Table.HandleText(phone, "0", Now);
    EXPECT_EQ(Table.Read(0, Now), 256u);
    EXPECT_EQ(Table.Read(0, Now), 0u);
    // Held bits are not latched again; only newly pressed ones are.
    Table.HandleText(phone, "16", Now);
    // Going from 16 to 48 adds bit 5 while bit 4 stays held, so the read returns the held 48.
    // After Release, neither held nor latched bits remain.
    Table.HandleText(phone, "48", Now);
    EXPECT_EQ(Table.Read(0, Now), 48u);
    Table.Release(phone, Now);
    EXPECT_EQ(Table.Read(0, Now), 0u);
}

TEST_F(Sessions, DisconnectClearsTheSlotAndNamesItsHolder) {
    PadClient& phone = Joined("abc");
    // Disconnect returns the client that held the slot, or null when the slot was only reserved or
    // is out of range.
    EXPECT_EQ(Table.Disconnect(0), &phone);
    EXPECT_EQ(phone.Slot, -1);
    EXPECT_FALSE(Table.Has(0, Now));
    // A reserved slot is cleared with nobody to tell.
    PadClient& other = Joined("def");
    Table.Release(other, Now);
    EXPECT_EQ(Table.Disconnect(0), nullptr);
    EXPECT_FALSE(Table.Has(0, Now));
    EXPECT_EQ(Table.Disconnect(7), nullptr);
}

TEST_F(Sessions, ControllersTakeOnlyFreeOrLapsedSlots) {
    Joined("a");
    Joined("b");
    // Set bits in the mask exclude those ports. Slots 0 and 1 hold phones, so an empty mask gives
    // 2, and 0b1100 leaves nothing. Slot 0, released at Now, is still reserved 5 seconds later and
    // becomes free at 10.
    EXPECT_EQ(Table.PortForController(0b0000, Now), 2);
    EXPECT_EQ(Table.PortForController(0b1100, Now), -1);
    Table.Release(*Phones[0], Now);
    EXPECT_EQ(Table.PortForController(0b1100, Now + 5), -1);
    EXPECT_EQ(Table.PortForController(0b1100, Now + 10), 0);
}
