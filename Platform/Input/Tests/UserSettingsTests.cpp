// The player's user settings: rebindable contexts, key profiles, remapping that takes effect at the next input pass,
// and the query of the player's keys.
#include "InputTestFixture.h"
#include "Core/Log.h"
#include "Input/EnhancedInputUserSettings.h"
#include "Input/PlayerMappableKeySettings.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

namespace
{
// A profile that always answers its own key for a mapping, whatever the player chose (a game's profile rule).
class UFixedKeyProfile : public UEnhancedPlayerMappableKeyProfile
{
    QS_CLASS(UFixedKeyProfile, UEnhancedPlayerMappableKeyProfile)
public:
    // Appends F and returns 1, the number of keys added, without looking at the mapping it is
    // asked about. Both of Jump's mappings therefore come out as F in a rebuild.
    int32 GetPlayerMappedKeysForRebuildControlMappings(const FEnhancedActionKeyMapping&, std::vector<FKey>& OutKeys) const override
    {
        OutKeys.push_back(EKeys::F);
        return 1;
    }
};

// Gives each test one context in which Jump can be remapped by the player and Fixed cannot, with a
// listener that counts jumps. Tests can so compare what the profile stores, what the subsystem has
// mapped and what a key press really does.
class UserSettingsTest : public FInputTest
{
protected:
    void SetUp() override
    {
        FInputTest::SetUp();
        Jump = NewObject<UInputAction>(World());
        Jump->PlayerMappableKeySettings = NewObject<UPlayerMappableKeySettings>(Jump);
        // This name is what the tests pass as the mapping name when they map, unmap or look up a
        // key. Fixed gets no such settings, which leaves it out of the profile.
        Jump->PlayerMappableKeySettings->Name = "Jump";
        Jump->PlayerMappableKeySettings->DisplayName = FText::FromString("Jump");
        Fixed = NewObject<UInputAction>(World());
        Context = NewObject<UInputMappingContext>(World());
        // The order of these calls matters: the tests expect the space bar as the default of
        // Jump's First slot and the gamepad button as that of its Second.
        Context->MapKey(Jump, EKeys::SpaceBar);
        Context->MapKey(Jump, EKeys::Gamepad_FaceButton_Bottom);
        Context->MapKey(Fixed, EKeys::Enter);
        Subsystem()->AddMappingContext(Context, 0);
        // Adding the context above puts its mappings in force for input; registering it here gives
        // the key profiles their slots. The tests need both, and without the slots no remap of
        // Jump would be accepted.
        ASSERT_TRUE(Settings()->RegisterInputMappingContext(Context));
        // Mappings are rebuilt in an input pass, so one frame has to run before a test can count
        // on the context's keys.
        Frame();
        Component = PushComponent(0, false);
        Component->BindAction(Jump, ETriggerEvent::Started,
                              TDelegate<void(const FInputActionInstance&)>::CreateLambda([this](const FInputActionInstance&) { ++Jumps; }));
    }
    UEnhancedInputUserSettings* Settings() const { return Subsystem()->GetUserSettings(); }
    // Whether a tap of the key in a frame makes the player jump.
    bool Jumps_On(const FKey& Key)
    {
        // Jumps is a running total over the whole test, so a tap is judged by the difference it
        // makes and not by the total.
        const int32 Before = Jumps;
        Press(Key);
        Frame();
        // The release gets a frame of its own so that the key is up again before the next tap; a
        // key still held would not raise Started a second time.
        Release(Key);
        Frame();
        return Jumps > Before;
    }

    UInputAction* Jump = nullptr;
    UInputAction* Fixed = nullptr;
    UInputMappingContext* Context = nullptr;
    UEnhancedInputComponent* Component = nullptr;
    int32 Jumps = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(UFixedKeyProfile, "PlatformInputTests")

TEST_F(UserSettingsTest, APlayersKeyTakesEffectAtTheNextInputPassAfterTheRebuildIsRequested)
{
    UEnhancedPlayerMappableKeyProfile* Profile = Settings()->GetCurrentKeyProfile();
    ASSERT_NE(Profile, nullptr);
    EXPECT_EQ(Profile->GetProfileIdString(), "Default");
    // The pointer is kept across the remap below and read again there, so the test also relies on
    // MapPlayerKey changing the slot in place.
    const FPlayerKeyMapping* First = Profile->FindKeyMapping("Jump", EPlayerMappableKeySlot::First);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->GetDefaultKey(), EKeys::SpaceBar);
    EXPECT_EQ(Profile->FindKeyMapping("Jump", EPlayerMappableKeySlot::Second)->GetDefaultKey(), EKeys::Gamepad_FaceButton_Bottom);
    // Rows go by mapping name: Jump's two slots share one row, so the count is 1 and not 2.
    EXPECT_EQ(Profile->GetPlayerMappingRows().size(), 1u) << "the action without player-mappable settings has no slots";

    FString Reason;
    ASSERT_TRUE(Settings()->MapPlayerKey({"Jump", EPlayerMappableKeySlot::First, EKeys::J}, Reason)) << Reason;
    EXPECT_TRUE(First->IsCustomized());
    // Jumps_On runs two frames, so this also shows that passing frames alone do not bring in a
    // changed profile; a rebuild must be requested.
    EXPECT_TRUE(Jumps_On(EKeys::SpaceBar)) << "the profile changed, the mappings did not";
    Settings()->ApplySettings();
    // No frame has run since ApplySettings, so the query still sees the old pair. The first Frame
    // inside the next Jumps_On does the rebuild, before J is looked at.
    EXPECT_EQ(Subsystem()->QueryKeysMappedToAction(Jump), (std::vector<FKey>{EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom}))
        << "not inside the call";
    EXPECT_TRUE(Jumps_On(EKeys::J)) << "the next input pass rebuilt the mappings";
    EXPECT_FALSE(Jumps_On(EKeys::SpaceBar));
    EXPECT_TRUE(Jumps_On(EKeys::Gamepad_FaceButton_Bottom)) << "the gamepad's slot keeps its key";

    ASSERT_TRUE(Settings()->UnMapPlayerKey({"Jump", EPlayerMappableKeySlot::Second}, Reason));
    // The rebuild can also be requested from the subsystem directly, without ApplySettings. First
    // keeps the player's J, so only the gamepad key goes.
    Subsystem()->RequestRebuildControlMappings();
    Frame();
    EXPECT_EQ(Subsystem()->QueryKeysMappedToAction(Jump), (std::vector<FKey>{EKeys::J})) << "an unmapped slot drops its mapping";

    // The reset has to undo two kinds of change: J in First goes back to the space bar, and the
    // unmapped Second gets its gamepad button back. Like any other change it shows in the mappings
    // only after a requested rebuild and a frame.
    ASSERT_TRUE(Settings()->ResetKeyProfileToDefault("Default", Reason));
    Settings()->ApplySettings();
    Frame();
    EXPECT_EQ(Subsystem()->QueryKeysMappedToAction(Jump), (std::vector<FKey>{EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom}));
}

TEST_F(UserSettingsTest, RemappingAnUnknownNameSlotOrProfileIsRefusedWithTheReasonAndChangesNothing)
{
    struct FCase
    {
        FMapPlayerKeyArgs Args;
        const char* Reason;
    };
    // Each row spoils a different part of the request: the name, the slot, the profile and the
    // key. Rows without a fourth value go to the current profile, which is why the first reason
    // names Default.
    const FCase Cases[] = {
        {{"Crouch", EPlayerMappableKeySlot::First, EKeys::C}, "no player-mappable key named Crouch in key profile Default"},
        {{"Jump", EPlayerMappableKeySlot::Third, EKeys::C}, "Jump has no slot Third"},
        {{"Jump", EPlayerMappableKeySlot::First, EKeys::C, "Missing"}, "no key profile Missing"},
        {{"Jump", EPlayerMappableKeySlot::First, FKey("NoSuchKey")}, "\"NoSuchKey\" is no key"},
    };
    int32 Changes = 0;
    Settings()->OnSettingsChanged.AddLambda([&] { ++Changes; });
    for (const FCase& Case : Cases)
    {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check of a later one.
        FString Reason;
        EXPECT_FALSE(Settings()->MapPlayerKey(Case.Args, Reason)) << Case.Reason;
        EXPECT_THAT(Reason, testing::HasSubstr(Case.Reason));
    }
    // A refused request must neither raise the change event nor touch the slot, so Jump's First
    // still answers its default key.
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Settings()->GetCurrentKeyProfile()->FindKeyMapping("Jump", EPlayerMappableKeySlot::First)->GetCurrentKey(), EKeys::SpaceBar);
}

TEST_F(UserSettingsTest, TheQueryAnswersThePlayersKeysThatMatchEveryOption)
{
    FString Reason;
    // Both slots are given keys other than their defaults, so the cases below can tell a match on
    // the default key from the current key that is answered. First is mapped for no device, Second
    // for the default gamepad.
    Settings()->MapPlayerKey({"Jump", EPlayerMappableKeySlot::First, EKeys::J}, Reason);
    FMapPlayerKeyArgs Pad{"Jump", EPlayerMappableKeySlot::Second, EKeys::Gamepad_FaceButton_Top};
    Pad.HardwareDeviceId = FHardwareDeviceIdentifier::DefaultGamepad;
    Settings()->MapPlayerKey(Pad, Reason);
    struct FCase
    {
        const char* What;
        FPlayerMappableKeyQueryOptions Options;
        std::vector<FKey> Keys;
    };
    // Options left at their defaults filter nothing, so both slots answer.
    FPlayerMappableKeyQueryOptions All;
    FPlayerMappableKeyQueryOptions Second;
    Second.SlotToMatch = EPlayerMappableKeySlot::Second;
    FPlayerMappableKeyQueryOptions KeyboardKind;
    // The basic key type match is left on here, so the space bar stands for its kind: J is a
    // keyboard key too and matches, the gamepad button does not.
    KeyboardKind.KeyToMatch = EKeys::SpaceBar;
    FPlayerMappableKeyQueryOptions ExactDefault;
    ExactDefault.KeyToMatch = EKeys::Gamepad_FaceButton_Bottom;
    // With the type match off the key is compared with each slot's default. The bottom face button
    // is Second's default, so Second matches and answers its current key, the top face button.
    ExactDefault.bMatchBasicKeyTypes = false;
    FPlayerMappableKeyQueryOptions AxisKind;
    AxisKind.KeyToMatch = EKeys::Gamepad_LeftX;
    AxisKind.bMatchBasicKeyTypes = false;
    // Only the axis type counts here. The stick's X is an axis while J and the face button are
    // plain buttons, so nothing matches.
    AxisKind.bMatchKeyAxisType = true;
    FPlayerMappableKeyQueryOptions TouchDevice;
    TouchDevice.RequiredDeviceType = EHardwareDevicePrimaryType::Touch;
    FPlayerMappableKeyQueryOptions Vibrating;
    // The option is a bit mask held in an int32, hence the cast. J stays because it was mapped for
    // no device, the face button because the default gamepad has vibration.
    Vibrating.RequiredDeviceFlags = int32(EHardwareDeviceSupportedFeatures::Vibration);
    FPlayerMappableKeyQueryOptions OtherName;
    OtherName.MappingName = "Crouch";
    const FCase Cases[] = {
        {"every slot", All, {EKeys::J, EKeys::Gamepad_FaceButton_Top}},
        {"one slot", Second, {EKeys::Gamepad_FaceButton_Top}},
        {"keys of the keyboard's kind", KeyboardKind, {EKeys::J}},
        {"the slot whose default key it is", ExactDefault, {EKeys::Gamepad_FaceButton_Top}},
        {"keys of an axis type", AxisKind, {}},
        {"a slot mapped for another device is left out; one mapped for none stays", TouchDevice, {EKeys::J}},
        {"the device must support the features", Vibrating, {EKeys::J, EKeys::Gamepad_FaceButton_Top}},
        {"another name", OtherName, {}},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FKey> Keys;
        // The return value is the number of keys found, which has to agree with the list; the list
        // starts empty for each case.
        EXPECT_EQ(Settings()->QueryPlayerMappedKeys(Case.Options, Keys), int32(Case.Keys.size())) << Case.What;
        EXPECT_EQ(Keys, Case.Keys) << Case.What;
    }
}

TEST_F(UserSettingsTest, KeyProfilesAreMadeChosenAndResetByTheirIdentifiers)
{
    std::vector<FString> Switched;
    // Records only real switches. Making a profile without choosing it, the refused duplicate and
    // the unknown identifier must all leave no entry, so a single Fixed is expected below.
    Settings()->OnKeyProfileChanged.AddLambda([&](UEnhancedPlayerMappableKeyProfile* Profile) { Switched.push_back(Profile->GetProfileIdString()); });
    FPlayerMappableKeyProfileCreationArgs Args;
    Args.ProfileType = UFixedKeyProfile::StaticClass();
    Args.ProfileIdentifier = "Fixed";
    Args.bSetAsCurrentProfile = false;
    UEnhancedPlayerMappableKeyProfile* Made = Settings()->CreateNewKeyProfile(Args);
    ASSERT_NE(Made, nullptr);
    EXPECT_TRUE(Made->IsA(UFixedKeyProfile::StaticClass()));
    EXPECT_NE(Made->FindKeyMapping("Jump", EPlayerMappableKeySlot::First), nullptr) << "a new profile has the registered contexts' slots";
    EXPECT_EQ(Settings()->GetCurrentKeyProfile()->GetProfileIdString(), "Default");
    // The capture has to exist before the second creation, whose refusal is reported by a null
    // result and a log line rather than by a reason string.
    FLogCapture Log;
    EXPECT_EQ(Settings()->CreateNewKeyProfile(Args), nullptr);
    EXPECT_TRUE(Log.Contains("a key profile Fixed exists already"));
    EXPECT_FALSE(Settings()->SetKeyProfile("Missing"));
    EXPECT_TRUE(Settings()->SetKeyProfile("Fixed"));
    // Also shows that the refused duplicate did not replace the profile made first.
    EXPECT_EQ(Settings()->GetKeyProfileWithIdentifier("Fixed"), Made);
    EXPECT_EQ(Switched, (std::vector<FString>{"Fixed"}));
    // Switching the profile is followed by the same request and frame as a remapped key, so that
    // the mappings are rebuilt from the new profile.
    Settings()->ApplySettings();
    Frame();
    // Jump's two mappings are both given F, yet the query is expected to answer it once.
    EXPECT_EQ(Subsystem()->QueryKeysMappedToAction(Jump), (std::vector<FKey>{EKeys::F})) << "the profile's own rule decides the keys";
    EXPECT_EQ(Subsystem()->QueryKeysMappedToAction(Fixed), (std::vector<FKey>{EKeys::Enter})) << "a mapping that is not player-mappable keeps its key";
    FString Reason;
    EXPECT_FALSE(Settings()->ResetKeyProfileToDefault("Missing", Reason));
    EXPECT_EQ(Reason, "no key profile Missing");

    int32 Saves = 0;
    Settings()->OnSettingsSaved.AddLambda([&] { ++Saves; });
    // No profile is named, so the key goes to the current one, now Fixed, and it is Made's slot
    // that turns dirty.
    Settings()->MapPlayerKey({"Jump", EPlayerMappableKeySlot::First, EKeys::J}, Reason);
    EXPECT_TRUE(Made->FindKeyMapping("Jump", EPlayerMappableKeySlot::First)->bIsDirty);
    // The checks follow with no frame between, so the save event and the clearing of the dirty
    // mark must both happen inside this call.
    Settings()->SaveSettings();
    EXPECT_EQ(Saves, 1);
    EXPECT_FALSE(Made->FindKeyMapping("Jump", EPlayerMappableKeySlot::First)->bIsDirty);
}
