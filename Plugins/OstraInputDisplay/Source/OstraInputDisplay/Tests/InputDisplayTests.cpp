// The key icons of the first player: the sets a platform loads, the gamepad set from the controller service or the
// common input's gamepad name, the plain icon for a direction without its own, icons by the place on the user's
// keyboard layout, and the missing-icon brush wherever nothing is found.
#include "EngineTestFixture.h"
#include "OstraInputDisplaySystem.h"
#include "Core/PlatformProperties.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/ControllerInputService.h"
#include "Input/KeyboardLayouts.h"

#include <gtest/gtest.h>

namespace
{
using I = EOstraInputIconType;

FSlateBrush NamedBrush(const char* Name)
{
    FSlateBrush Brush;
    Brush.ResourceName = FName(Name);
    return Brush;
}

class InputDisplay : public FEngineTest
{
protected:
    // The base fixture goes down first, while its world may still use the input services. The
    // controller service and the active layout are static, so they outlive a test: without these
    // two resets a later test would start with a controller service or on the French layout.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FControllerInputService::SetAvailable(false);
        FKeyboardLayout::SetActive(FKeyboardLayout::US);
    }
    ULocalPlayer* Player() const { return World()->GetFirstPlayerController()->GetLocalPlayer(); }
    UOstraInputDisplaySystem* Display() const { return Player()->GetSubsystem<UOstraInputDisplaySystem>(); }
    UCommonInputSubsystem* CommonInput() const { return Player()->GetSubsystem<UCommonInputSubsystem>(); }
    // A set of the given icons, in place of the set's configured one.
    UOstraInputDisplayConfig* InstallSet(I Set, std::initializer_list<std::pair<FRInputDisplayKey, const char*>> Icons)
    {
        // The world is the outer of the new set. The map key is a key with its direction bits,
        // where 0 means no direction.
        auto* Config = NewObject<UOstraInputDisplayConfig>(World());
        for (const auto& [Key, Name] : Icons)
        {
            Config->InputBrushMap[Key] = NamedBrush(Name);
        }
        // Replaces the whole entry, so the set holds exactly the icons passed in and nothing of
        // the one loaded before.
        Display()->LoadedIconSets[Set] = Config;
        return Config;
    }
    // Reduces the brush to its resource name, which is all that NamedBrush fills in. By default it
    // asks without a direction and in the current set alone.
    FName IconName(const FKey& Key, uint8 Directions = 0, bool bAllSets = false) const { return Display()->GetBrushForKey(Key, Directions, bAllSets).ResourceName; }
};
} // namespace

TEST(InputDisplaySets, APlatformLoadsTheSetsOfItsDevices)
{
    using P = EOstraPlatformType;
    // The vectors are compared element by element, so the order of the sets is part of what is
    // checked.
    EXPECT_EQ(UOstraInputDisplaySystem::GetIconSetsForPlatform(P::Windows), (std::vector<I>{I::KeyboardMouse, I::SonyDualSense, I::MicrosoftXbox}));
    EXPECT_EQ(UOstraInputDisplaySystem::GetIconSetsForPlatform(P::SteamDeck), (std::vector<I>{I::KeyboardMouse, I::SonyDualSense, I::MicrosoftXbox}));
    EXPECT_EQ(UOstraInputDisplaySystem::GetIconSetsForPlatform(P::XboxSeries), std::vector<I>{I::MicrosoftXbox});
    EXPECT_EQ(UOstraInputDisplaySystem::GetIconSetsForPlatform(P::PS5), std::vector<I>{I::SonyDualSense});
    // A platform without a set of its own gets an empty list, with no fallback set.
    EXPECT_TRUE(UOstraInputDisplaySystem::GetIconSetsForPlatform(P::Switch).empty());
}

TEST_F(InputDisplay, TheGamepadSetFollowsTheConnectedControllerElseTheGamepadName)
{
    ASSERT_NE(Display(), nullptr) << "every player has one";
    // No sets configured: each of the platform's sets is there and empty.
    EXPECT_EQ(Display()->LoadedIconSets.size(), 3u);
    EXPECT_EQ(Display()->GetGamepadIconType(), I::MicrosoftXbox) << "no controller service, no known name";
    CommonInput()->SetGamepadInputType(FName("DualSense"));
    // The mapping is added after the name was set, so the lookup has to read the settings at the
    // time of the call.
    ChangeDefaults<UOstraInputDisplaySettings>()->NameToIconTypeMap[FName("DualSense")] = I::SonyDualSense;
    EXPECT_EQ(Display()->GetGamepadIconType(), I::SonyDualSense);

    FControllerInputService::SetAvailable(true);
    FControllerInputService& Service = *FControllerInputService::Get();
    ASSERT_TRUE(Service.Init(false));
    // The gamepad name still maps to SonyDualSense during this loop. The last two rows expect
    // MicrosoftXbox all the same, which shows that a connected controller wins over the name.
    for (const auto& [Type, Set] : {std::pair{EControllerInputType::PS5Controller, I::SonyDualSense}, std::pair{EControllerInputType::PS4Controller, I::SonyDualSense},
                                    std::pair{EControllerInputType::PS3Controller, I::SonyDualSense},
                                    std::pair{EControllerInputType::SwitchProController, I::MicrosoftXbox},
                                    std::pair{EControllerInputType::GenericGamepad, I::MicrosoftXbox}})
    {
        const uint64 Pad = Service.ConnectController(Type);
        EXPECT_EQ(Display()->GetGamepadIconType(), Set) << int32(Type);
        // Each pad leaves before the next connects, so the answer can come from no other pad.
        Service.DisconnectController(Pad);
    }
    // With the service shut down the name decides again, which is why SonyDualSense is expected
    // below although the last pad gave MicrosoftXbox.
    Service.Shutdown();

    // The current set is the gamepad's only while the player uses one.
    EXPECT_EQ(Display()->GetCurrentIconSet(), I::KeyboardMouse);
    CommonInput()->SetCurrentInputType(ECommonInputType::Gamepad);
    EXPECT_EQ(Display()->GetCurrentIconSet(), I::SonyDualSense);
    // SonyDualSense is expected twice, so a caller that walks this list has to cope with a
    // repeated set.
    EXPECT_EQ(Display()->GetAvailableIconSets(), (std::vector<I>{I::SonyDualSense, I::SonyDualSense, I::GenericGamepad, I::KeyboardMouse}));
}

TEST_F(InputDisplay, AKeysIconComesFromItsSetByItsPlaceOnTheLayout)
{
    const FKey Stick = EKeys::Gamepad_Left2D;
    // The stick is left out of the keyboard set, and Left is the one direction with an icon of its
    // own. The lookups below depend on both gaps.
    InstallSet(I::KeyboardMouse, {{{EKeys::Q, 0}, "Icon_Q"}, {{EKeys::A, 0}, "Icon_A"}});
    InstallSet(I::MicrosoftXbox, {{{Stick, 0}, "Icon_Stick"}, {{Stick, uint8(EInputDirection::Left)}, "Icon_StickLeft"}});
    ChangeDefaults<UOstraInputDisplaySettings>()->MissingIconBrush = NamedBrush("Icon_Missing");

    EXPECT_EQ(IconName(EKeys::Q), FName("Icon_Q"));
    // No gamepad input was set in this test, so the current set is KeyboardMouse, and the stick is
    // found just when all sets are searched.
    EXPECT_EQ(IconName(Stick), FName("Icon_Missing")) << "not in the current set";
    EXPECT_FALSE(Display()->HasBrushForKey(Stick, 0, false));
    EXPECT_TRUE(Display()->HasBrushForKey(Stick, 0, true));
    EXPECT_EQ(IconName(Stick, uint8(EInputDirection::Left), true), FName("Icon_StickLeft"));
    // Forward has no entry, so the lookup falls back from the stick with Forward to the stick with
    // 0.
    EXPECT_EQ(IconName(Stick, uint8(EInputDirection::Forward), true), FName("Icon_Stick")) << "the plain icon";
    EXPECT_EQ(Display()->GetBrushForKeyFromSet(Stick, 0, I::GenericGamepad).ResourceName, FName("Icon_Missing")) << "never loaded";
    // The Find variant reports a miss as null, where the Get variant above returns the
    // missing-icon brush.
    EXPECT_EQ(Display()->FindBrushForKeyFromSet(Stick, 0, I::GenericGamepad), nullptr);
    // A null entry is a different case from an absent one: the key is in the map, but there is no
    // config behind it to read.
    Display()->LoadedIconSets[I::SonyDualSense] = nullptr;
    EXPECT_EQ(Display()->GetBrushForKeyFromSet(Stick, 0, I::SonyDualSense).ResourceName, FName("Icon_Missing")) << "a set that did not load";
    EXPECT_FALSE(Display()->HasBrushForKey(EKeys::Z, 0, true));

    // On AZERTY the QWERTY Q is the key labelled A.
    ASSERT_TRUE(FKeyboardLayout::SetActive(FKeyboardLayout::French));
    // The key is turned into its label on the active layout before the set is searched: Q becomes
    // A and finds Icon_A, and A becomes Q in the same way.
    EXPECT_EQ(IconName(EKeys::Q), FName("Icon_A"));
    EXPECT_EQ(IconName(EKeys::A), FName("Icon_Q"));
}
