/*
 * Starts the engine for each test with a config that names the input classes, then points the
 * asset registry at the test content. The helpers reach the player's objects afresh through the
 * world or game instance on each call, feed key changes to the controller and advance the loop by
 * a tick. A derived fixture can swap the player input class through one virtual function.
 */
#pragma once
// Boots the engine with enhanced input configured, on the test content of this folder.
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"

class FInputTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=" + PlayerInputClass() +
                              "\nDefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    virtual FString PlayerInputClass() const { return "/Script/EnhancedInput.EnhancedPlayerInput"; }

    void SetUp() override
    {
        FEngineTest::SetUp();
        // Set after the base has started the engine and cleared after it has shut down, so the
        // test content stays reachable throughout the teardown.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/Input/Tests/Content");
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }

    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    UEnhancedPlayerInput* Input() const { return Cast<UEnhancedPlayerInput>(PC()->PlayerInput); }
    UEnhancedInputLocalPlayerSubsystem* Subsystem() const
    {
        return GameInstance()->GetFirstGamePlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
    }
    template <typename T>
    static T* Load(const char* Path)
    {
        // An asset of another type gives null, just as a missing one does.
        return Cast<T>(FSoftObjectPath(Path).TryLoad());
    }
    // A component pushed on the controller's stack.
    UEnhancedInputComponent* PushComponent(int32 Priority, bool bBlock)
    {
        auto* Component = NewObject<UEnhancedInputComponent>(PC());
        // Priority and blocking are set before the push, so the component joins the stack with its
        // final values.
        Component->Priority = Priority;
        Component->bBlockInput = bBlock;
        PC()->PushInputComponent(Component);
        return Component;
    }
    void Press(const FKey& Key) { PC()->InputKey(Key, EInputEvent::IE_Pressed); }
    void Release(const FKey& Key) { PC()->InputKey(Key, EInputEvent::IE_Released); }
    // Bindings run during this tick, so several presses before it share one frame.
    void Frame() { Loop.Tick(); }
};
