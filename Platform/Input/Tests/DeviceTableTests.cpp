// The keyboard-layout tables and the controller service's stand-in.
#include "Input/ControllerInputService.h"
#include "Input/KeyboardLayouts.h"

#include <gtest/gtest.h>

namespace
{
// The key at the same place as the US key, on a layout: through the scan code.
FKey KeyAtSamePlace(const FKeyboardLayout& Layout, const FKey& UsKey)
{
    // A scan code names a physical place, so the US virtual key gives the place and the other
    // layout gives the virtual key found there: US Y leads to Z on the German table. UsKey must
    // have a virtual key, because the optional is dereferenced directly. A place missing from
    // either table gives an empty FKey.
    const FKeyboardLayoutKey* Us = FKeyboardLayout::Find(FKeyboardLayout::US)->FindByVirtualKey(*FKeyboardLayout::VirtualKeyOfKey(UsKey));
    const FKeyboardLayoutKey* There = Us ? Layout.FindByScanCode(Us->ScanCode) : nullptr;
    return There ? FKeyboardLayout::KeyOfVirtualKey(There->VirtualKey) : FKey();
}
} // namespace

TEST(KeyboardLayoutTest, EachLayoutPutsItsKeysAtTheirPlacesWithTheirCharacters)
{
    const FKeyboardLayout* German = FKeyboardLayout::Find("00000407");
    const FKeyboardLayout* French = FKeyboardLayout::Find("0000040c");
    ASSERT_NE(German, nullptr);
    ASSERT_NE(French, nullptr);
    // Find gives null for an id without a table; it does not fall back to US the way GetActive
    // does.
    EXPECT_EQ(FKeyboardLayout::Find("00000419"), nullptr);
    EXPECT_EQ(KeyAtSamePlace(*German, EKeys::Y), EKeys::Z);
    EXPECT_EQ(KeyAtSamePlace(*German, EKeys::Z), EKeys::Y);
    EXPECT_EQ(KeyAtSamePlace(*French, EKeys::A), EKeys::Q);
    EXPECT_EQ(KeyAtSamePlace(*French, EKeys::Q), EKeys::A);

    bool bDead = false;
    EXPECT_EQ(French->Translate('2', false, &bDead), U'é');
    EXPECT_FALSE(bDead);
    EXPECT_EQ(French->Translate('2', true), U'2') << "Caps Lock types the number row's digits";
    EXPECT_EQ(French->Translate('A', true), U'A');
    // A dead key still returns its character, and only the flag sets it apart from a key that
    // types at once.
    EXPECT_EQ(French->Translate(221, false, &bDead), U'^');
    EXPECT_TRUE(bDead);
    EXPECT_EQ(German->Translate(186, true), U'Ü');
    EXPECT_EQ(German->Translate(0x70, false), 0u) << "a key the layout's table has no character for";

    EXPECT_EQ(FKeyboardLayout::GetActive().GetId(), FKeyboardLayout::US);
    EXPECT_FALSE(FKeyboardLayout::SetActive("nonsense"));
    EXPECT_TRUE(FKeyboardLayout::SetActive(FKeyboardLayout::German));
    EXPECT_EQ(FKeyboardLayout::GetActive().GetName(), "German (QWERTZ)");
    EXPECT_EQ(FKeyboardLayout::GetActiveId(), FKeyboardLayout::German);
    // A layout the machine reports without a table here: its id is reported, the tables read as US.
    FKeyboardLayout::SetActiveId("00010409");
    // SetActiveId accepts an id that has no table, where SetActive returned false for one.
    // FindActive tells the cases apart: it is null here while GetActive hands out the US table.
    EXPECT_EQ(FKeyboardLayout::GetActiveId(), "00010409");
    EXPECT_EQ(FKeyboardLayout::FindActive(), nullptr);
    EXPECT_EQ(FKeyboardLayout::GetActive().GetId(), FKeyboardLayout::US);
    FKeyboardLayout::SetActiveId(FKeyboardLayout::French);
    EXPECT_EQ(FKeyboardLayout::FindActive(), FKeyboardLayout::Find(FKeyboardLayout::French));
    // The active layout is static state that outlives the test, and the check above that US is
    // active at first relies on it being put back.
    FKeyboardLayout::SetActive(FKeyboardLayout::US);

    EXPECT_EQ(FKeyboardLayout::VirtualKeyOfKey(EKeys::CapsLock), 20u);
    EXPECT_EQ(FKeyboardLayout::KeyOfVirtualKey(160), EKeys::LeftShift);
    EXPECT_FALSE(FKeyboardLayout::VirtualKeyOfKey(EKeys::Gamepad_FaceButton_Bottom).has_value());
}

TEST(ControllerServiceTest, TheServiceListsItsConnectedControllersOnceStarted)
{
    EXPECT_EQ(FControllerInputService::Get(), nullptr) << "absent unless the game runs under it";
    FControllerInputService::SetAvailable(true);
    FControllerInputService* Service = FControllerInputService::Get();
    ASSERT_NE(Service, nullptr);
    // A handle is given out before Init, but the controller is listed only afterwards, without
    // having to connect again.
    const uint64 Pad = Service->ConnectController(EControllerInputType::PS5Controller);
    std::vector<uint64> Handles;
    EXPECT_EQ(Service->GetConnectedControllers(Handles), 0) << "nothing before it starts";
    ASSERT_TRUE(Service->Init(false));
    EXPECT_EQ(Service->GetConnectedControllers(Handles), 1);
    EXPECT_EQ(Service->GetInputTypeForHandle(Handles[0]), EControllerInputType::PS5Controller);
    // Counts from 1 because Pad already takes a place: fifteen more fill all sixteen, and the next
    // connection gets handle 0.
    for (int32 More = 1; More < FControllerInputService::MaxControllers; ++More)
    {
        Service->ConnectController(EControllerInputType::SwitchProController);
    }
    EXPECT_EQ(Service->ConnectController(EControllerInputType::GenericGamepad), 0u) << "at most sixteen";
    Service->DisconnectController(Pad);
    EXPECT_EQ(Service->GetInputTypeForHandle(Pad), EControllerInputType::Unknown);
    Service->Shutdown();
    EXPECT_FALSE(Service->IsInitialized());
    // Availability is static as well, so turning it off brings back the null Get() that the test
    // starts from.
    FControllerInputService::SetAvailable(false);
}
