// The icon libraries: an action's icon from the first of its mapped keys that has one (a direction's from the keys
// whose metadata names it), a UI action row's from its key on the current device, the missing-icon brush wherever the
// player or a service is not there; the keys of a binding line and the rich-text tag of a key.
#include "EngineTestFixture.h"
#include "OstraInputDisplayBlueprintFunctionLibrary.h"
#include "OstraInputDisplayFunctionLibrary.h"
#include "OstraInputDisplaySystem.h"
#include "OstraInputWidget.h"
#include "OstraSettingEntry.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Input/PlayerMappableKeySettings.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using I = EOstraInputIconType;

// Starts from one local player with two hand-made icon sets. They are written straight into
// LoadedIconSets, so the tests depend on neither the settings' IconMap nor asset loading. Brushes
// are told apart by ResourceName alone, which is what the tests compare.
class IconLibraries : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Makes the enhanced player input the default class; ForEachShownActionKey reads its
        // mappings from a UEnhancedPlayerInput and gives up without one.
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        ChangeDefaults<UOstraInputDisplaySettings>()->MissingIconBrush = Brush("Missing");
        auto* Keyboard = NewObject<UOstraInputDisplayConfig>(World());
        for (const char* Key : {"W", "S", "E"})
        {
            Keyboard->InputBrushMap[{FKey(Key), 0}] = Brush(Key);
        }
        // W has both a plain and a forward icon, so a test can tell an exact direction match from
        // the fallback to the plain one. S and E have only the plain icon.
        Keyboard->InputBrushMap[{EKeys::W, uint8(EInputDirection::Forward)}] = Brush("W_Forward");
        auto* Gamepad = NewObject<UOstraInputDisplayConfig>(World());
        Gamepad->InputBrushMap[{EKeys::Gamepad_FaceButton_Bottom, 0}] = Brush("FaceBottom");
        Gamepad->InputBrushMap[{EKeys::Gamepad_LeftShoulder, 0}] = Brush("LeftShoulder");
        Display()->LoadedIconSets[I::KeyboardMouse] = Keyboard;
        // Filed as MicrosoftXbox because DetectGamepadIconType ends there when no controller is
        // connected and no gamepad name is mapped.
        Display()->LoadedIconSets[I::MicrosoftXbox] = Gamepad;
    }
    static FSlateBrush Brush(const char* Name)
    {
        FSlateBrush Out;
        Out.ResourceName = FName(Name);
        return Out;
    }
    ULocalPlayer* Player() const { return World()->GetFirstPlayerController()->GetLocalPlayer(); }
    UOstraInputDisplaySystem* Display() const { return Player()->GetSubsystem<UOstraInputDisplaySystem>(); }
    // Maps the keys to the action in a context of the player's; each key with the direction its metadata names (0: no
    // metadata).
    void Map(const UInputAction* Action, std::initializer_list<std::pair<FKey, int32>> Keys)
    {
        auto* Context = NewObject<UInputMappingContext>(World());
        for (const auto& [Key, Direction] : Keys)
        {
            FEnhancedActionKeyMapping& Mapping = Context->MapKey(Action, Key);
            // A direction of 0 leaves the mapping without key settings, so the direction filter
            // lets it through for any mask.
            if (Direction != 0)
            {
                auto* Settings = NewObject<UPlayerMappableKeySettings>(Context);
                Settings->Name = FName(("Move_" + Key.ToString()).c_str());
                auto* Metadata = NewObject<UInputDirectionMetadata>(Settings);
                Metadata->DirectionMask = Direction;
                Settings->Metadata = Metadata;
                Mapping.PlayerMappableKeySettings = Settings;
            }
        }
        // One context holds the whole list, so the order of Keys is the order in which the icon
        // lookup meets them.
        Player()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->AddMappingContext(Context, 0);
    }
    static std::vector<FName> Names(const std::vector<FSlateBrush>& Brushes)
    {
        std::vector<FName> Out;
        for (const FSlateBrush& Each : Brushes)
        {
            Out.push_back(Each.ResourceName);
        }
        return Out;
    }
};
} // namespace

// Puts the iconless Q first, so each expected icon also shows that a key without one is passed
// over.
TEST_F(IconLibraries, AnActionsIconIsItsFirstMappedKeyWithOneForTheDirectionAsked)
{
    using L = UOstraInputDisplayFunctionLibrary;
    auto* Move = NewObject<UInputAction>(World());
    auto* Unmapped = NewObject<UInputAction>(World());
    // Q has no icon; W stands for forward, S for back, E for no direction in particular.
    Map(Move, {{EKeys::Q, 0}, {EKeys::W, int32(EInputDirection::Forward)}, {EKeys::S, int32(EInputDirection::Back)}, {EKeys::E, 0}});
    struct FCase
    {
        const char* Name;
        int32 Direction;
        FName Expected;
    };
    // Back traces as follows: Q passes the direction filter but has no icon, W is marked 1 and 1
    // is not 2, S is marked 2 and has no entry {S, 2}, so {S, 0} answers. Left (4) drops W and S
    // alike, and E passes because it has no metadata.
    const FCase Cases[] = {
        {"no direction: the first key with an icon", 0, FName("W")},
        {"forward: W's own forward icon", int32(EInputDirection::Forward), FName("W_Forward")},
        {"back: W stands for forward, so S (its plain icon)", int32(EInputDirection::Back), FName("S")},
        {"left: neither W nor S, E has no metadata", int32(EInputDirection::Left), FName("E")},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(L::GetInputActionIcon(World(), Move, Case.Direction, false).ResourceName, Case.Expected) << Case.Name;
    }
    // With mask 0 the directions in the metadata are ignored, so W and S both appear; only Q is
    // left out, for want of an icon.
    EXPECT_THAT(Names(L::GetAllInputActionIconsInCurrentSet(World(), Move, 0)), testing::ElementsAre(FName("W"), FName("S"), FName("E")));
    // W drops out here by its metadata, while E stays in because it names no direction.
    EXPECT_THAT(Names(L::GetAllInputActionIconsInCurrentSet(World(), Move, int32(EInputDirection::Back))), testing::ElementsAre(FName("S"), FName("E")));
    EXPECT_EQ(L::GetInputActionIcon(World(), Unmapped, 0, true).ResourceName, FName("Missing"));
    EXPECT_EQ(L::GetInputActionIcon(World(), nullptr, 0, true).ResourceName, FName("Missing"));
    EXPECT_TRUE(L::GetAllInputActionIconsInCurrentSet(World(), Unmapped, 0).empty());
    EXPECT_EQ(L::GetKeyIcon(World(), EKeys::E, 0, false).ResourceName, FName("E"));
    // The keyboard is the current device, so the search of all sets misses there first and finds
    // the key in the gamepad set.
    EXPECT_EQ(L::GetKeyIcon(World(), EKeys::Gamepad_FaceButton_Bottom, 0, true).ResourceName, FName("FaceBottom")) << "any set";
    EXPECT_EQ(L::GetKeyIcon(World(), EKeys::Gamepad_FaceButton_Bottom, 0, false).ResourceName, FName("Missing")) << "the keyboard set only";
    // Without a world there is no player.
    EXPECT_EQ(L::GetKeyIcon(nullptr, EKeys::E, 0, true).ResourceName, FName("Missing"));
    EXPECT_EQ(L::GetInputActionIcon(nullptr, Move, 0, true).ResourceName, FName("Missing"));
}

TEST_F(IconLibraries, AUIActionsIconIsTheFirstRowsKeyOnTheCurrentDevice)
{
    using L = UOstraInputDisplayFunctionLibrary;
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    // Its keyboard key is left at the default, which is not valid, so this row gives nothing on
    // the keyboard.
    FCommonInputActionDataBase PadOnly;
    PadOnly.GamepadInputTypeInfo.Key = EKeys::Gamepad_FaceButton_Bottom;
    FCommonInputActionDataBase Both = PadOnly;
    Both.KeyboardInputTypeInfo.Key = EKeys::E;
    Table->AddRow(FName("PadOnly"), PadOnly);
    Table->AddRow(FName("Both"), Both);
    // The first handle names a row that the table does not have, which has to be skipped rather
    // than end the search. That row name is unrelated to the brush of the same name.
    const std::vector<FDataTableRowHandle> Rows = {{Table, FName("Missing")}, {Table, FName("PadOnly")}, {Table, FName("Both")}};

    // On the keyboard the gamepad-only row gives no key, so the next row's key shows; direction and sets change nothing.
    EXPECT_EQ(L::GetUIActionIcon(World(), Rows, 0, false).ResourceName, FName("E"));
    EXPECT_EQ(L::GetUIActionIcon(World(), Rows, int32(EInputDirection::Forward), true).ResourceName, FName("E"));
    Player()->GetSubsystem<UCommonInputSubsystem>()->SetCurrentInputType(ECommonInputType::Gamepad);
    EXPECT_EQ(L::GetUIActionIcon(World(), Rows, 0, false).ResourceName, FName("FaceBottom"));
    EXPECT_EQ(L::GetUIActionIcon(World(), {{Table, FName("Missing")}}, 0, false).ResourceName, FName("Missing"));
    EXPECT_EQ(L::GetUIActionIcon(World(), {}, 0, false).ResourceName, FName("Missing"));
    EXPECT_EQ(L::GetUIActionIcon(nullptr, Rows, 0, false).ResourceName, FName("Missing"));
}

TEST_F(IconLibraries, APromptShowsItsActionsIconAndTheHoldLookOfTheDevice)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    FCommonInputActionDataBase Row;
    Row.KeyboardInputTypeInfo.Key = EKeys::E;
    Row.GamepadInputTypeInfo.Key = EKeys::Gamepad_FaceButton_Bottom;
    Table->AddRow(FName("Interact"), Row);
    // Only the gamepad gets a progress brush, so the keyboard part of the test can expect an empty
    // one.
    ChangeDefaults<UOstraInputDisplaySettings>()->ProgressMaterialForInputType[ECommonInputType::Gamepad] = Brush("PadProgress");

    auto* Prompt = NewObject<UOstraInputWidget>(World());
    Prompt->SetInputAction({Table, FName("Interact")});
    EXPECT_EQ(Prompt->GetIcon().ResourceName, FName("E"));
    EXPECT_TRUE(Prompt->GetProgressMaterialBrush().IsEmpty()) << "no progress look for the keyboard";
    Player()->GetSubsystem<UCommonInputSubsystem>()->SetCurrentInputType(ECommonInputType::Gamepad);
    EXPECT_EQ(Prompt->GetIcon().ResourceName, FName("FaceBottom"));
    // The update is called by hand so that ApplyProgressBrush runs with the gamepad as the current
    // input type.
    Prompt->UpdateActionWidget();
    EXPECT_EQ(Prompt->GetProgressMaterialBrush().ResourceName, FName("PadProgress"));
    EXPECT_EQ(Prompt->GetProgressMaterialParam(), FName("Progress"));

    // An enhanced-input action takes the place of the rows.
    auto* Move = NewObject<UInputAction>(World());
    // The shoulder key's icon differs from the row's FaceBottom, so the result shows which source
    // was used.
    Map(Move, {{EKeys::Gamepad_LeftShoulder, 0}});
    Prompt->SetEnhancedInputAction(Move);
    EXPECT_EQ(Prompt->GetIcon().ResourceName, FName("LeftShoulder"));

    // Neither the row nor the action is set up as a hold, so the true that follows comes from the
    // override alone.
    EXPECT_FALSE(Prompt->IsHeldAction());
    Prompt->SetHoldDisplayOverride(true);
    EXPECT_TRUE(Prompt->IsHeldAction());
}

// Needs no engine fixture: the tag is built from the key alone, and both binding lookups return
// before they touch a subsystem.
TEST(IconLibraryKeys, ABindingLinesKeysNeedTheMappingServiceAndAKeyIsTaggedForRichText)
{
    using B = UOstraInputDisplayBlueprintFunctionLibrary;
    EXPECT_EQ(B::GetRichDisplayTextForKey(EKeys::SpaceBar).ToString(), "<key id=\"SpaceBar\"/>");
    FOstraSettingEntry Line;
    Line.ControlType.InitializeAs<FKeybindControl>().MappingName = FName("Jump");
    // The line names Jump and pending keys are asked for, yet the null subsystem is tested first
    // and both keys come back empty.
    const FMappedOstraInput None = B::GetKeyFromBindingSetting(nullptr, Line, true);
    EXPECT_FALSE(None.KeyboardKey.IsValid());
    EXPECT_FALSE(None.GamepadKey.IsValid());
    EXPECT_FALSE(B::GetKeyFromBindingName(nullptr, FName("Jump"), false).KeyboardKey.IsValid());
}
