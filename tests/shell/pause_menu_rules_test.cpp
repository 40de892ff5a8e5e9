// The pause menu's pages and focus without a window: what each navigation command does, and what
// the session is asked to do.
#include <gtest/gtest.h>

#include "shell/pause_menu.h"

namespace {

using veltrano::host::PauseMenu;
using Kind = PauseMenu::Action::Kind;
using Page = PauseMenu::Page;

PauseMenu::Action Press(PauseMenu& menu, std::initializer_list<VLTNav> navs) {
    PauseMenu::Action last;
    for (VLTNav nav : navs)
        last = menu.handleNav(nav);
    return last;
}

TEST(PauseMenuRules, MainItemsInOrder) {
    struct Case {
        int Downs;
        Kind Expected;
        Page Then;
    };
    const Case cases[] = {{0, Kind::Resume, Page::Main},    {1, Kind::None, Page::SaveSlots},
                          {2, Kind::None, Page::LoadSlots}, {3, Kind::Reset, Page::Main},
                          {4, Kind::None, Page::Controls},  {6, Kind::Screenshot, Page::Main},
                          {7, Kind::Quit, Page::Main},      {20, Kind::Quit, Page::Main}};
    for (const Case& c : cases) {
        PauseMenu menu;
        menu.open();
        for (int down = 0; down < c.Downs; ++down)
            menu.handleNav(VLTNavDown);
        EXPECT_EQ(menu.handleNav(VLTNavSelect).What, c.Expected) << c.Downs;
        EXPECT_EQ(menu.currentPage(), c.Then) << c.Downs;
    }
    PauseMenu menu;
    menu.open();
    EXPECT_EQ(Press(menu, {VLTNavUp, VLTNavBack}).What, Kind::Resume); // back resumes; up stops at the top
}

TEST(PauseMenuRules, VolumeStepsByTenWithinBoundsAndSelectMutes) {
    PauseMenu menu;
    menu.open();
    Press(menu, {VLTNavDown, VLTNavDown, VLTNavDown, VLTNavDown, VLTNavDown});
    EXPECT_EQ(menu.handleNav(VLTNavRight).What, Kind::Volume);
    EXPECT_EQ(menu.volume, 100);
    Press(menu, {VLTNavLeft, VLTNavLeft, VLTNavLeft});
    EXPECT_EQ(menu.volume, 70);
    EXPECT_EQ(menu.handleNav(VLTNavSelect).What, Kind::Volume);
    EXPECT_TRUE(menu.muted);
    menu.handleNav(VLTNavLeft); // changing the level unmutes
    EXPECT_FALSE(menu.muted);
    EXPECT_EQ(menu.volume, 60);
    for (int k = 0; k < 12; ++k)
        menu.handleNav(VLTNavLeft);
    EXPECT_EQ(menu.volume, 0);
}

TEST(PauseMenuRules, SlotsOpenOnTheLastSlotAndGiveTheChosenOne) {
    PauseMenu menu;
    menu.lastSlot = 2;
    menu.open();
    Press(menu, {VLTNavDown, VLTNavDown, VLTNavSelect}); // Load state
    EXPECT_EQ(menu.currentPage(), Page::LoadSlots);
    EXPECT_EQ(menu.focus(), 2);
    const PauseMenu::Action load = Press(menu, {VLTNavRight, VLTNavRight, VLTNavSelect});
    EXPECT_EQ(load.What, Kind::Load);
    EXPECT_EQ(load.Slot, 3); // the fourth slot, and no further
    EXPECT_EQ(menu.lastSlot, 3);
    menu.handleNav(VLTNavBack);
    EXPECT_EQ(menu.currentPage(), Page::Main);
    EXPECT_EQ(menu.focus(), int(PauseMenu::Item::LoadState));
    const PauseMenu::Action save = Press(menu, {VLTNavUp, VLTNavSelect, VLTNavLeft, VLTNavSelect});
    EXPECT_EQ(save.What, Kind::Save);
    EXPECT_EQ(save.Slot, 2);
}

TEST(PauseMenuRules, ControlsAssignOnTheChosenDeviceAndReset) {
    PauseMenu menu;
    menu.devices = {"Keyboard", "Pad one", "Pad two"};
    menu.open();
    Press(menu, {VLTNavDown, VLTNavDown, VLTNavDown, VLTNavDown, VLTNavSelect});
    ASSERT_EQ(menu.currentPage(), Page::Controls);
    const PauseMenu::Action assign = Press(menu, {VLTNavRight, VLTNavDown, VLTNavSelect});
    EXPECT_EQ(assign.What, Kind::Assign);
    EXPECT_EQ(assign.Device, 1);
    EXPECT_EQ(assign.Button, 0); // the second row is B
    EXPECT_EQ(menu.currentPage(), Page::Assigning);
    EXPECT_EQ(Press(menu, {VLTNavDown, VLTNavSelect}).What, Kind::None); // waiting: commands do nothing
    menu.handleNav(VLTNavBack);                                          // but back cancels
    EXPECT_EQ(menu.currentPage(), Page::Controls);
    for (int k = 0; k < 20; ++k)
        menu.handleNav(VLTNavDown);
    const PauseMenu::Action reset = Press(menu, {VLTNavRight, VLTNavRight, VLTNavSelect});
    EXPECT_EQ(reset.What, Kind::ResetControls);
    EXPECT_EQ(reset.Device, 2);
}

TEST(PauseMenuRules, QuitQuestionConfirmsOrKeepsPlaying) {
    PauseMenu menu;
    menu.open();
    menu.askQuit("Star Catcher");
    EXPECT_EQ(menu.question(), "Quit Star Catcher?");
    EXPECT_EQ(menu.currentPage(), Page::ConfirmQuit);
    EXPECT_EQ(menu.handleNav(VLTNavSelect).What, Kind::QuitConfirmed);
    menu.askQuit("Star Catcher");
    EXPECT_EQ(Press(menu, {VLTNavRight, VLTNavSelect}).What, Kind::None); // Keep playing
    EXPECT_EQ(menu.currentPage(), Page::Main);
    menu.askQuit("Star Catcher");
    menu.handleNav(VLTNavBack);
    EXPECT_EQ(menu.currentPage(), Page::Main);
    EXPECT_EQ(menu.focus(), int(PauseMenu::Item::Quit));
}

} // namespace
