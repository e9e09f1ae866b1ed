// The player's bindings: presets by the setting, remaps held pending and resolved within a conflict group, the key
// profile, and the "OstraInput" save.
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "InputMappingTestFixture.h"
#include "OstraGameUserSettings.h"
#include "OstraInputMappingSave.h"
#include "OstraInputPreset.h"
#include "OstraKeyProfile.h"
#include "Core/Log.h"
#include "Framework/LocalPlayer.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedInputUserSettings.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>

// Declared by hand with C linkage: the linker matches the name only, so a changed parameter type
// in the definition must be repeated here.
extern "C" void QSFuzzInputMappingSave(const std::vector<uint8>& Bytes);

// First and Second are compared below with the Identifier of the active gamepad preset.
QS_DEFINE_NATIVE_TAG(TAG_TestInputPresetKeyboard, "Test.Input.Preset.Keyboard");
QS_DEFINE_NATIVE_TAG(TAG_TestInputPresetFirst, "Test.Input.Preset.First");
QS_DEFINE_NATIVE_TAG(TAG_TestInputPresetSecond, "Test.Input.Preset.Second");

namespace
{
// The cast gives null for any other settings class. The fixture's engine configuration names this
// one, so the tests use the result unchecked.
UOstraGameUserSettings* InputTestSettings() { return Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()); }

// Gives the key's name, so an emptied key reads as None. By default a pending key hides the
// applied one; pass false to see only what has been applied.
FName KeyboardKeyOf(const UOstraInputMappingSubsystem& Mapping, FName Name, bool bIncludePending = true)
{
    return Mapping.GetInputForMapping(Name, bIncludePending).KeyboardKey.GetFName();
}

class InputMappingSubsystemTest : public FInputMappingTest
{
};
} // namespace

TEST_F(InputMappingSubsystemTest, StartsWithTheKeyboardPresetAndTheFirstGamepadPresetInTheKeyProfile)
{
    UOstraInputMappingSubsystem* Subsystem = Mapping();
    ASSERT_NE(Subsystem, nullptr);
    EXPECT_EQ(Subsystem->GetActiveGamepadPreset()->Identifier, TAG_TestInputPresetFirst.GetTag());
    const FMappedOstraInput Jump = Subsystem->GetInputForMapping("Jump", true);
    EXPECT_EQ(Jump.KeyboardKey, EKeys::SpaceBar);
    EXPECT_EQ(Jump.GamepadKey, EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Subsystem->GetMappingInfo("Jump").DisplayPriority, 2);
    // An unknown name is no error: it gives two empty keys here and a default row, with priority
    // 0, below.
    const FMappedOstraInput Unknown = Subsystem->GetInputForMapping("Nothing", true);
    EXPECT_TRUE(Unknown.KeyboardKey.GetFName().IsNone() && Unknown.GamepadKey.GetFName().IsNone());
    EXPECT_EQ(Subsystem->GetMappingInfo("Nothing").DisplayPriority, 0);

    UEnhancedInputUserSettings* UserSettings = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->GetUserSettings();
    UEnhancedPlayerMappableKeyProfile* Profile = UserSettings->GetCurrentKeyProfile();
    // The profile is the input system's own record of the keys, so it has to agree with what the
    // subsystem answered above.
    ASSERT_NE(Cast<UOstraKeyProfile>(Profile), nullptr);
    EXPECT_EQ(Profile->GetProfileIdString(), "OstraInput.Profile");
    // The keyboard key sits in the first slot and the gamepad key in the second. Swapping the
    // slots would hand a mapping the other device's key.
    EXPECT_EQ(Profile->FindKeyMapping("Jump", EPlayerMappableKeySlot::First)->GetCurrentKey(), EKeys::SpaceBar);
    EXPECT_EQ(Profile->FindKeyMapping("Jump", EPlayerMappableKeySlot::Second)->GetCurrentKey(), EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_FALSE(ReadSave()) << "a first start writes nothing";
}

TEST_F(InputMappingSubsystemTest, TheLayoutSettingPicksTheGamepadPresetHeldToTheList)
{
    UOstraInputMappingSubsystem* Subsystem = Mapping();
    int32 Changes = 0;
    Subsystem->OnInputPresetChanged.AddLambda([&Changes] { ++Changes; });
    struct FCase
    {
        float Value;
        FName Expected;
    };
    // The cases alternate between the two presets, starting away from the first one, so each is a
    // real change and five notices are due. Values beyond the ends are held to index 0 or 1: 5.7
    // gives the second preset, -3 the first. 1e30 does not fit an int32, so it must be limited
    // before any conversion.
    const FCase Cases[] = {{5.7f, "Gamepad_FaceButton_Left"}, {0.0f, "Gamepad_FaceButton_Bottom"}, {1.0f, "Gamepad_FaceButton_Left"},
                           {-3.0f, "Gamepad_FaceButton_Bottom"}, {1e30f, "Gamepad_FaceButton_Left"}};
    for (const FCase& Case : Cases)
    {
        InputTestSettings()->SetSetting(EOstraSetting::Controls_Controller_LayoutPreset, Case.Value, EOstraSettingChangeMode::Regular);
        EXPECT_EQ(Subsystem->GetInputForMapping("Jump", false).GamepadKey.GetFName(), Case.Expected) << Case.Value;
        EXPECT_EQ(Subsystem->GetInputForMapping("Attack", false).GamepadKey, EKeys::Gamepad_FaceButton_Right) << "inherited";
    }
    EXPECT_EQ(Changes, 5);
    const auto Choices = Subsystem->GetGamepadPresetChoices();
    ASSERT_EQ(Choices.size(), 2u);
    // The number in a choice is the preset's index in the configured list, the same value the
    // layout setting takes: 1.0 picked the second preset above.
    EXPECT_EQ(Choices[1].first, 1);
    EXPECT_EQ(Choices[1].second.ToString(), "Second");

    // The settings line's picker lists the same, for its world's player, and nothing without a world.
    FOstraSettingEntry Line;
    // The control type is all that this line sets; it is what asks for the controller presets.
    Line.ControlType = FInstancedStruct::Make(FControllerPresetPicker());
    const std::vector<FPickerSetting> Picked = UOstraSettingsUIBlueprintFunctionLibrary::GetPickerSettingInfo(World(), Line);
    ASSERT_EQ(Picked.size(), 2u);
    EXPECT_EQ(Picked[1].SettingIndex, 1);
    EXPECT_EQ(Picked[1].DisplayLabel.ToString(), "Second");
    EXPECT_TRUE(UOstraSettingsUIBlueprintFunctionLibrary::GetPickerSettingInfo(nullptr, Line).empty());
}

TEST_F(InputMappingSubsystemTest, AStoredLayoutActivatesItsPresetAtStart)
{
    InputTestSettings()->SetSetting(EOstraSetting::Controls_Controller_LayoutPreset, 5.7f, EOstraSettingChangeMode::Regular);
    // The restart keeps only what lies in the saved directory, so the setting has to be confirmed
    // before it.
    InputTestSettings()->ConfirmSettings(true);
    Restart();
    EXPECT_EQ(Mapping()->GetActiveGamepadPreset()->Identifier, TAG_TestInputPresetSecond.GetTag());
}

TEST_F(InputMappingSubsystemTest, ARemapTakesTheKeyFromItsConflictGroupOnly)
{
    UOstraInputMappingSubsystem* Subsystem = Mapping();
    int32 Notified = 0;
    Subsystem->BPOnPendingKeysUpdated.AddLambda([&Notified] { ++Notified; });

    // This one remap changes two mappings, Attack and Block, yet raises a single notice.
    ASSERT_TRUE(Subsystem->RemapActionKey("Attack", EKeys::E, true));
    EXPECT_EQ(KeyboardKeyOf(*Subsystem, "Attack"), "E");
    EXPECT_TRUE(KeyboardKeyOf(*Subsystem, "Block").IsNone()) << "Block (Combat) loses E to a pending empty key";
    EXPECT_EQ(KeyboardKeyOf(*Subsystem, "Block", false), "E") << "nothing applied yet";
    EXPECT_EQ(KeyboardKeyOf(*Subsystem, "Dodge"), "E") << "General keeps it";
    EXPECT_EQ(Notified, 1);
    // Attack's applied key is still Q, its default, so a false answer shows that the pending key
    // is the one compared.
    EXPECT_FALSE(Subsystem->IsMappingAtDefault("Attack"));

    // Back to its applied key: Attack's pending entry goes, Block keeps its pending empty key.
    ASSERT_TRUE(Subsystem->RemapActionKey("Attack", EKeys::Q, true));
    EXPECT_EQ(KeyboardKeyOf(*Subsystem, "Attack"), "Q");
    EXPECT_TRUE(KeyboardKeyOf(*Subsystem, "Block").IsNone());
    EXPECT_EQ(Notified, 2);

    // A name without a table row is refused before anything changes: the call returns false and
    // the notice count stays at 2.
    EXPECT_FALSE(Subsystem->RemapActionKey("Nothing", EKeys::R, true));
    EXPECT_EQ(Notified, 2);
}

TEST_F(InputMappingSubsystemTest, ApplyingSavesOnlyKeysThatDifferFromTheKeyboardPreset)
{
    UOstraInputMappingSubsystem* Subsystem = Mapping();
    // With nothing pending, applying reports false and creates no file.
    EXPECT_FALSE(Subsystem->ApplyPendingKeyboardMappings()) << "nothing pending";
    EXPECT_FALSE(ReadSave());

    int32 Updates = 0;
    Subsystem->OnMappingsUpdatedNative.AddLambda([&Updates] { ++Updates; });
    ASSERT_TRUE(Subsystem->RemapActionKey("Attack", EKeys::E, false));
    ASSERT_TRUE(Subsystem->ApplyPendingKeyboardMappings());
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(KeyboardKeyOf(*Subsystem, "Attack", false), "E");
    EXPECT_TRUE(KeyboardKeyOf(*Subsystem, "Block", false).IsNone());
    // Both sides are parsed, so spacing and member order do not matter, and a missing file becomes
    // a JSON null that fails the comparison. Attack and Block differ from their preset keys Q and
    // E. Extra is listed because the preset does not name it at all, while Dodge still has its E
    // and is left out.
    EXPECT_EQ(nlohmann::json::parse(ReadSave().value_or("null")),
              nlohmann::json::parse(R"({"SaveGameClass": "/Script/OstraInput.OstraInputMappingSave", "Properties": {"SavedDataVersion": 0,
                  "SavedKeyboardBindings": [["Attack", "E"], ["Block", ""], ["Extra", ""]]}})"))
        << "keys by name, an emptied key as none";

    // Everything back to the preset: only the mapping the keyboard preset does not name stays, with no key.
    Subsystem->ResetMappingToDefault("Attack");
    // Block lost its key to Attack's remap, so it needs a reset of its own: Attack goes back to Q
    // and Block to E.
    Subsystem->ResetMappingToDefault("Block");
    ASSERT_TRUE(Subsystem->ApplyPendingKeyboardMappings());
    // Extra counts as being at its default although it is saved: for an input the keyboard preset
    // does not name, the default is no key.
    EXPECT_TRUE(Subsystem->IsMappingAtDefault("Attack") && Subsystem->IsMappingAtDefault("Block") && Subsystem->IsMappingAtDefault("Extra"));
    EXPECT_EQ(Subsystem->GetPlayerMappingSave()->SavedKeyboardBindings, (std::map<FName, FKey>{{"Extra", FKey()}}));
}

TEST_F(InputMappingSubsystemTest, ASavedBindingTakesItsKeyFromTheGroupAndTheFileIsRewrittenAtStart)
{
    // One entry of each kind: Block takes the Q that the preset gives to Attack in the same group,
    // Gone is not in the table, and Jump names a key that does not exist.
    WriteSave(R"([["Block", "Q"], ["Gone", "R"], ["Jump", "NoSuchKey"]])");
    // The capture must exist before the restart, because the messages counted below are logged
    // while the save is loaded.
    FLogCapture Log;
    Restart();
    // Fetched after the restart, which replaces the engine's objects. A pointer taken earlier
    // would belong to the player that is gone.
    UOstraInputMappingSubsystem* Subsystem = Mapping();
    EXPECT_EQ(KeyboardKeyOf(*Subsystem, "Block", false), "Q");
    EXPECT_TRUE(KeyboardKeyOf(*Subsystem, "Attack", false).IsNone());
    EXPECT_EQ(KeyboardKeyOf(*Subsystem, "Jump", false), "SpaceBar") << "an unknown key is dropped, not read as no key";
    // Attack is now stored as emptied, since its preset key Q went to Block. Jump fell back to its
    // preset key and so needs no entry.
    EXPECT_EQ(Subsystem->GetPlayerMappingSave()->SavedKeyboardBindings,
              (std::map<FName, FKey>{{"Attack", FKey()}, {"Block", EKeys::Q}, {"Extra", FKey()}}))
        << "the unknown mapping and the unknown key are dropped from the file";
    EXPECT_EQ(Log.Count("the saved binding Gone names no mappable input"), 1);
    EXPECT_EQ(Log.Count("the saved binding Jump names no key (NoSuchKey)"), 1);
}

TEST_F(InputMappingSubsystemTest, ASavedBindingEqualToThePresetWritesNothing)
{
    WriteSave(R"([["Attack", "Q"]])");
    const FString Before = ReadSave().value_or("");
    Restart();
    EXPECT_EQ(KeyboardKeyOf(*Mapping(), "Attack", false), "Q");
    // The raw text is compared, so even a rewrite with the same meaning would show. A redundant
    // entry alone does not cause one.
    EXPECT_EQ(ReadSave().value_or(""), Before);
}

TEST_F(InputMappingSubsystemTest, ADamagedSaveIsSetAsideAndThePresetsStand)
{
    // The first text is not JSON at all; the second is well formed but names another save class.
    // Both must be treated alike.
    for (const char* Text : {"{ not json", R"({"SaveGameClass": "/Script/OstraSettings.OstraSettingsSave", "Properties": {}})"})
    {
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, SavePath()));
        Restart();
        EXPECT_EQ(KeyboardKeyOf(*Mapping(), "Attack", false), "Q") << Text;
        FString Aside;
        // The copy beside the save must hold the text of this round, so the second round has to
        // replace the copy left by the first.
        EXPECT_TRUE(FFileHelper::LoadFileToString(Aside, SavePath() + ".damaged")) << Text;
        EXPECT_EQ(Aside, Text);
    }
}

TEST_F(InputMappingSubsystemTest, TheFuzzEntryReadsDamagedCopiesOfARealSaveWithoutHarm)
{
    // A real remap is applied first so that the cut copies below come from a file the subsystem
    // wrote itself.
    ASSERT_TRUE(Mapping()->RemapActionKey("Attack", EKeys::E, false));
    ASSERT_TRUE(Mapping()->ApplyPendingKeyboardMappings());
    const FString Text = ReadSave().value_or("");
    const std::vector<uint8> Bytes(Text.begin(), Text.end());
    // With no bytes the loop below would run zero times and the test would pass without trying
    // anything.
    ASSERT_FALSE(Bytes.empty());
    QSFuzzInputMappingSave(Bytes);
    // Prefixes of 0, 13, 26 and so on bytes, always shorter than the whole: the first is empty
    // input, the others stop at varying places within the JSON. There is nothing to compare; the
    // calls only have to return.
    for (size_t Length = 0; Length < Bytes.size(); Length += 13)
    {
        QSFuzzInputMappingSave(std::vector<uint8>(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Length)));
    }
    // Well-formed JSON with wrong contents: numbers in place of names, an object in place of the
    // list of pairs together with another version number, and empty or None names.
    for (const char* Damaged : {R"({"SaveGameClass": "/Script/OstraInput.OstraInputMappingSave", "Properties": {"SavedKeyboardBindings": [["Attack", 3], [7, "E"]]}})",
                                R"({"SaveGameClass": "/Script/OstraInput.OstraInputMappingSave", "Properties": {"SavedDataVersion": 9, "SavedKeyboardBindings": {"A": "NoSuchKey"}}})",
                                R"({"SaveGameClass": "/Script/OstraInput.OstraInputMappingSave", "Properties": {"SavedKeyboardBindings": [["", ""], ["None", "None"]]}})"})
    {
        // The length comes from strlen, so the terminating zero is not part of the input.
        QSFuzzInputMappingSave(std::vector<uint8>(Damaged, Damaged + std::strlen(Damaged)));
    }
}

TEST_F(InputMappingSubsystemTest, ARemovedPlayerLeavesNoSubscriptionBehind)
{
    ULocalPlayer* Player = GameInstance()->GetFirstGamePlayer();
    const TWeakObjectPtr<UOstraInputMappingSubsystem> Subsystem = Player->GetSubsystem<UOstraInputMappingSubsystem>();
    ASSERT_TRUE(GameInstance()->RemoveLocalPlayer(Player));
    // Collecting now frees what the removed player owned. Without this step a leftover
    // subscription could still reach live memory and go unnoticed.
    CollectGarbage();
    // The settings object outlives the player: its change event must reach nothing freed.
    InputTestSettings()->SetSetting(EOstraSetting::Controls_Controller_LayoutPreset, 1.0f, EOstraSettingChangeMode::Regular);
    // Getting this far is the result: the change event above has run without calling into a freed
    // object.
    SUCCEED();
}

class InputMappingWrongTableTest : public FInputMappingTest
{
protected:
    // Set in the constructor because the configuration is built from Table when SetUp boots the
    // engine; a change in the test body would come too late.
    InputMappingWrongTableTest() { Table = "/OstraInputTests/Input/DT_WrongRows"; }
};

TEST_F(InputMappingWrongTableTest, ATableOfAnotherRowStructureGivesNoMapping)
{
    UOstraInputMappingSubsystem* Subsystem = Mapping();
    // Jump is a valid name in the usual table, so the refusal comes from the row structure and not
    // from an unknown name.
    EXPECT_FALSE(Subsystem->RemapActionKey("Jump", EKeys::R, false));
    EXPECT_TRUE(Subsystem->GetMappingInfo("Jump").MappedActionNames.empty());
}
