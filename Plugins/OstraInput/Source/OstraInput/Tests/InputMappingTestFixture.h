#pragma once
// The engine booted with the game's settings object and the input module's settings naming the test content of this
// folder: an input table (Jump and Dodge General; Attack, Block and Extra Combat), a keyboard preset (Jump SpaceBar,
// Attack Q, Block E, Dodge E) and two gamepad presets, the second inheriting from the first.
#include "EngineTestFixture.h"
#include "OstraInputMappingSubsystem.h"
#include "Core/Paths.h"
#include "Content/AssetRegistry.h"

#include <optional>

class FInputMappingTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"},
                {"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"
                          "[/Script/OstraInput.OstraInputSettings]\nMappedInputsTable=" + Table + "\n"
                          "+RebindableMappingContexts=/OstraInputTests/Input/IMC_Test\nDefaultKeyboardPreset=/OstraInputTests/Input/DA_Keyboard\n"
                          "+GamepadPresets=/OstraInputTests/Input/DA_GamepadFirst\n+GamepadPresets=/OstraInputTests/Input/DA_GamepadSecond\n"}};
    }
    void SetUp() override
    {
        FAssetRegistry::Get().MountContent("/OstraInputTests/", FPaths::SourceRoot() + "/Plugins/OstraInput/Source/OstraInput/Tests/Content");
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
    }
    static FString SavePath(const char* Slot = "OstraInput") { return FPaths::Combine(FPaths::SaveGameDir(), FString(Slot) + ".sav"); }
    static std::optional<FString> ReadSave()
    {
        FString Text;
        if (!FFileHelper::LoadFileToString(Text, SavePath()))
        {
            return std::nullopt;
        }
        return Text;
    }
    UOstraInputMappingSubsystem* Mapping() const { return GameInstance()->GetFirstGamePlayer()->GetSubsystem<UOstraInputMappingSubsystem>(); }
    static void WriteSave(std::string_view Bindings)
    {
        ASSERT_TRUE(FFileHelper::SaveStringToFile(
            R"({"SaveGameClass": "/Script/OstraInput.OstraInputMappingSave", "Properties": {"SavedDataVersion": 0, "SavedKeyboardBindings": )" +
                FString(Bindings) + "}}",
            SavePath()));
    }
    // Stops the engine and starts it again in the same saved directory.
    void Restart()
    {
        Loop.Exit();
        FString Error;
        ASSERT_TRUE(Loop.Init(GetCommandLine(), Error)) << Error;
        ASSERT_TRUE(Loop.LoadMap(GetMapUrl(), Error)) << Error;
    }

    FString Table = "/OstraInputTests/Input/DT_TestInputs";
};
