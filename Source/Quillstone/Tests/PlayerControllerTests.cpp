/*
 * Runs the player controller in a small real game: a fixture prepares input actions and settings,
 * loads an empty map with a test game mode, and lets the engine loop create the local player,
 * controller, character and front end. Tests then inject action values or key events, tick the
 * loop and read the results from the character, the input stack or the control rotation. The
 * settings have to be changed before the map is loaded, because the controller and the front end
 * take them up as they are made. Accessors look the controller and character up anew on each call,
 * since loading again replaces them.
 */
#include "ActorStubDoubles.h"
#include "CombatDoubles.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "BloodBarComponent.h"
#include "Camera/OstraCameraSettings.h"
#include "Camera/OstraPlayerCameraManager.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "OstraAITags.h"
#include "OstraUtils.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "GameFramework/QuillstoneGameModeBase.h"
#include "GameFramework/QuillstoneGameStateBase.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "GameFramework/QuillstonePlayerStateBase.h"
#include "GameSystem/QSLocalPlayer.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Input/InputSuspension.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "GAS/AbilityTask_WaitInputFlush.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/DefaultPawn.h"
#include "Core/ConsoleManager.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerInput.h"
#include "Input/CommonInputTypes.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"
#include "Object/Class.h"
#include "Object/Property.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
// Names the classes the map should create. Load picks this game mode by its path in the map URL,
// so the class has to be registered under the module name that the path uses.
class ATestControllerGameMode : public AQuillstoneGameModeBase
{
    QS_CLASS(ATestControllerGameMode, AQuillstoneGameModeBase)
public:
    ATestControllerGameMode()
    {
        PlayerControllerClass = AQuillstonePlayerControllerBase::StaticClass();
        PlayerStateClass = AQuillstonePlayerStateBase::StaticClass();
        GameStateClass = AQuillstoneGameStateBase::StaticClass();
        DefaultPlayerCharacterClass = TSoftClassPtr<APawn>(AQuillstonePlayerCharacter::StaticClass());
    }
};

// A screen on the viewport that asks for an input mode while active.
class UTestModeScreen : public UCommonActivatableWidget
{
    QS_CLASS(UTestModeScreen, UCommonActivatableWidget)
public:
    // Read when the desired configuration is asked for, so a test sets it before activating the
    // screen.
    ECommonInputMode Mode = ECommonInputMode::All;
    std::optional<FUIInputConfig> GetDesiredInputConfig() const override { return FUIInputConfig(Mode, EMouseCaptureMode::CapturePermanently); }
};

// The front end the UI manager makes for each controller: the overlay only, which the test drives by its event.
class UControllerTestFrontend : public UUIFrontend
{
    QS_CLASS(UControllerTestFrontend, UUIFrontend)
protected:
    // The overlay is created before the base initialization runs, so the base already finds
    // FadeOverlay set. Tests broadcast the overlay's event themselves and no real fade has to
    // play.
    void NativeOnInitialized() override
    {
        FadeOverlay = NewObject<UFadeOverlay>(this);
        UUIFrontend::NativeOnInitialized();
    }
};

// Opens the inherited mode flag to tests, so that wall walking can be switched on without a wall
// or the movement that leads to it.
class UTestAntiGravComponent : public UQSCharacterAntiGravComponent
{
    QS_CLASS(UTestAntiGravComponent, UQSCharacterAntiGravComponent)
public:
    void SetModeEnabled(bool bEnabled) { bAntiGravModeEnabled = bEnabled; }
};

// Starts the game with a known input configuration and offers short ways to the controller, the
// character and the injection of input.
class PlayerControllerTest : public FEngineTest
{
protected:
    // Supplies configuration text in place of files. The enhanced input classes are needed for
    // injected action values to reach the bindings, and the local player class for the test that
    // casts to it.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"},
                {"Engine", "[/Script/Engine.Engine]\nLocalPlayerClassName=/Script/VantrelSystem.QSLocalPlayer\n"}};
    }
    // Names no map for the base to open: SetUp changes default objects first and then loads the
    // map itself.
    FString GetMapUrl() const override { return FString(); }
    void SetUp() override
    {
        // Installed before the base starts the engine and removed in TearDown after the base has
        // shut it down, so the doubles are there for the engine's whole life.
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        // The game instance is the outer because it outlives a map change, while the world is
        // replaced by Load.
        Config = NewObject<UPlayerInputConfig>(GameInstance());
        auto MakeAction = [&](const char* Name, EInputActionValueType Type) {
            auto* Action = NewObject<UInputAction>(Config, UInputAction::StaticClass(), FName(Name));
            Action->ValueType = Type;
            return Action;
        };
        Move = MakeAction("IA_Move", EInputActionValueType::Axis2D);
        Look = MakeAction("IA_Look", EInputActionValueType::Axis2D);
        Interact = MakeAction("IA_Interact", EInputActionValueType::Boolean);
        Config->MoveInputAction = Move;
        Config->LookInputAction = Look;
        Config->InteractInputAction = Interact;
        Config->DrinkBloodInputAction = MakeAction("IA_DrinkBlood", EInputActionValueType::Boolean);
        Config->CancelInputAction = MakeAction("IA_Cancel", EInputActionValueType::Boolean);
        Other = MakeAction("IA_Other", EInputActionValueType::Boolean);
        // Holds one action twice and one that already has its own slot, so the bound list can show
        // that repeats are dropped.
        Config->OtherBoundActions = {Other, Other, Move};
        // Has to come before Load: the controller made with the map takes its configuration from
        // these defaults.
        ChangeDefaults<UPlayerConfigSettings>()->PlayerInputConfig = TSoftObjectPtr<UPlayerInputConfig>(Config);
        // The UI manager makes the front end when the controller is received, before the controller begins play.
        ChangeDefaults<UVantrelUISettings>()->DefaultFrontendWidget = TSoftClassPtr<UUIFrontend>(UControllerTestFrontend::StaticClass());
        Load();
        Frontend = Manager()->ActiveFrontendWidget.Get();
        // A fatal failure in SetUp makes the test framework skip the test body, so tests can use
        // Frontend and Fade without checking them.
        ASSERT_NE(Frontend, nullptr);
        Fade = Frontend->FadeOverlay;
        ASSERT_NE(Fade, nullptr);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Loads the map afresh and so replaces the world, controller and character. One test calls it
    // a second time to watch the old controller leave and the new one arrive.
    void Load()
    {
        FString Error;
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty?game=/Script/QuillstoneTests.TestControllerGameMode", Error)) << Error;
    }
    UUIManagerSubsystem* Manager() const { return GameInstance()->GetFirstGamePlayer()->GetSubsystem<UUIManagerSubsystem>(); }
    AQuillstonePlayerControllerBase* PC() const { return Cast<AQuillstonePlayerControllerBase>(World()->GetFirstPlayerController()); }
    // Null when the possessed pawn is not the player character, for instance after possessing a
    // plain pawn.
    AQuillstonePlayerCharacter* Character() const { return PC()->GetPossessedCharacter(); }
    // This map has no floor to walk on: the character flies instead, reaching its speed and stopping at once, so
    // that a second of input moves it a second at that speed and no more.
    void Hover() const
    {
        // With such large acceleration and braking there is no ramp up and no drift. Tests can
        // compute a distance as speed times time and can demand that the character stands still
        // one tick after the input ends.
        UCharacterMovementComponent* Movement = Character()->GetCharacterMovement();
        Movement->SetMovementMode(EMovementMode::MOVE_Flying);
        Movement->MaxAcceleration = 1e9f;
        Movement->BrakingDecelerationFlying = 1e9f;
    }
    // An injected value counts for the next tick alone, so held input is injected again before
    // each tick. For two-axis movement X is right and Y is forward. Boolean actions are pressed
    // with X = 1.
    void Inject(const UInputAction* Action, FVector2D Value)
    {
        GameInstance()->GetFirstGamePlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->InjectInputForAction(Action, FInputActionValue(Value));
    }
    bool BlankOnTop() const
    {
        std::vector<UInputComponent*> Stack;
        // Builds the stack as the controller would for a frame. The last element is the top, which
        // handles input first and can keep it from those below.
        PC()->BuildInputStack(Stack);
        return !Stack.empty() && Stack.back() == PC()->BlankInputComponent;
    }

    // The actions below are created with this object as their outer. Tests also change it in place
    // to alter the mapping contexts.
    UPlayerInputConfig* Config = nullptr;
    UInputAction* Move = nullptr;
    UInputAction* Look = nullptr;
    UInputAction* Interact = nullptr;
    UInputAction* Other = nullptr;
    UUIFrontend* Frontend = nullptr;
    UFadeOverlay* Fade = nullptr;
};
} // namespace

// The module name given here becomes the /Script/QuillstoneTests part of the path that Load uses
// to find the game mode.
QS_IMPLEMENT_CLASS(ATestControllerGameMode, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestAntiGravComponent, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestModeScreen, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UControllerTestFrontend, "QuillstoneTests")

TEST_F(PlayerControllerTest, TheGamesClassesComeUpWithTheInputConfigurationBound)
{
    ASSERT_NE(PC(), nullptr);
    ASSERT_NE(Character(), nullptr);
    EXPECT_TRUE(PC()->PlayerCameraManager->IsA<AOstraPlayerCameraManager>());
    EXPECT_TRUE(PC()->PlayerState->IsA<AQuillstonePlayerStateBase>());
    auto* State = Cast<AQuillstonePlayerStateBase>(PC()->PlayerState);
    ASSERT_NE(State->BloodBar, nullptr);
    EXPECT_EQ(State->BloodBar->GetName(), "Blood Bar");
    EXPECT_EQ(PC()->PlayerInputConfig, Config);
    // Own slots come first in a fixed order, then the other bound actions without repeats: from
    // {Other, Other, Move} just one entry is added, which makes six.
    EXPECT_EQ(PC()->BoundInputActions, (std::vector<const UInputAction*>{Move, Look, Interact, Config->DrinkBloodInputAction, Config->CancelInputAction, Other}));
    EXPECT_EQ(PC()->GetHorseMoveAction(), Move);
    EXPECT_EQ(PC()->GetHorseLookAction(), Look);
    EXPECT_EQ(PC()->GetHorseDismountAction(), Interact);
    EXPECT_FLOAT_EQ(PC()->GetHorseLookYawScale(), 45.0f);
    EXPECT_FLOAT_EQ(PC()->GetHorseLookPitchScale(), 45.0f);
    ASSERT_NE(PC()->BlankInputComponent, nullptr);
    EXPECT_EQ(PC()->BlankInputComponent->GetName(), "BlankInputComponent");
    EXPECT_TRUE(PC()->BlankInputComponent->bBlockInput);
    // Blocking without any binding is what makes this component a lid: on top of the stack it
    // takes the input away from everything below and does nothing with it.
    EXPECT_FALSE(PC()->BlankInputComponent->HasBindings());
    EXPECT_TRUE(PC()->OnlyMovementInputComponent->bBlockInput);
    EXPECT_EQ(PC()->OnlyMovementInputComponent->GetActionEventBindings().size(), 6u);
    EXPECT_TRUE(PC()->IsHidden());
    // Tasks the controller owns run on the pawn's tasks component (the character's ability system is one).
    EXPECT_EQ(PC()->GetGameplayTaskAvatar(nullptr), Character());
    EXPECT_EQ(PC()->GetGameplayTasksComponent(*NewObject<UGameplayTask>(GameInstance())), Character()->GetAbilitySystemComponent());
    AActor* Plain = World()->SpawnActor<ADefaultPawn>();
    // A plain pawn has no tasks component, so the controller has to make one on the pawn when a
    // task first asks for it.
    PC()->Possess(Cast<APawn>(Plain));
    UGameplayTasksComponent* Made = PC()->GetGameplayTasksComponent(*NewObject<UGameplayTask>(GameInstance()));
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->GetName(), "GameplayTasksComponent");
    EXPECT_EQ(Made->GetOwner(), Plain);
    EXPECT_EQ(PC()->GetPossessedCharacter(), nullptr);
    PC()->UnPossess();
    // With no pawn at all there is no avatar, and the query has to return null instead of the pawn
    // possessed before.
    EXPECT_EQ(PC()->GetGameplayTaskAvatar(nullptr), nullptr);
}

TEST_F(PlayerControllerTest, ARestartingCharacterHasTheControllersMappingContextsAppliedAfresh)
{
    ASSERT_NE(Character(), nullptr);
    auto* Input = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
    auto* Stale = NewObject<UInputMappingContext>(Config);
    // A context that is not in the configuration. Its disappearance shows that the restart clears
    // the old mappings and does not just add to them.
    ASSERT_TRUE(Input->AddMappingContext(Stale, 3));
    auto* Base = NewObject<UInputMappingContext>(Config);
    auto* Extra = NewObject<UInputMappingContext>(Config);
    // The middle entry has no context and has to be skipped without stopping the loop, which is
    // why a valid entry follows it.
    Config->BaseMappingContexts = {{Base, 1}, {nullptr, 4}, {Extra, 7}};

    Character()->Restart();
    int32 Priority = -1;
    EXPECT_FALSE(Input->HasMappingContext(Stale));
    EXPECT_TRUE(Input->HasMappingContext(Base, &Priority));
    EXPECT_EQ(Priority, 1);
    EXPECT_TRUE(Input->HasMappingContext(Extra, &Priority));
    EXPECT_EQ(Priority, 7);
}

TEST_F(PlayerControllerTest, MoveInputWalksThePawnAndWalkingHalvesIt)
{
    Hover();
    const FVector Start = Character()->GetActorLocation();
    // Thirty frames of a sixtieth of a second make half a second, so a speed of 600 moves the
    // character 300 units.
    for (int32 I = 0; I < 30; ++I)
    {
        Inject(Move, FVector2D(0, 1));
        Loop.Tick();
    }
    const FVector Moved = Character()->GetActorLocation() - Start;
    EXPECT_NEAR(Moved.X, 600.0 * 0.5, 1.0); // half a second at full speed along the control yaw 0
    EXPECT_NEAR(Moved.Y, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(Character()->GetMovementInput().Forward, 1.0f);

    Loop.Tick(); // no input: the action completes with a zero value
    EXPECT_FLOAT_EQ(Character()->GetMovementInput().Forward, 0.0f);

    auto* Combat = Cast<UPlayerCombatComponent>(Character()->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    Character()->CombatComponent = Combat;
    // The walk tag halves the input itself: (1, 1) arrives as 0.5 on both axes. The combat
    // component's guard stick gets the halved values too.
    Character()->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Player_Input_Walk);
    Inject(Move, FVector2D(1, 1));
    Loop.Tick();
    EXPECT_FLOAT_EQ(Character()->GetMovementInput().Forward, 0.5f);
    EXPECT_FLOAT_EQ(Character()->GetMovementInput().Right, 0.5f);
    EXPECT_FLOAT_EQ(Combat->GetGuardStick().Forward, 0.5f);
    EXPECT_FLOAT_EQ(Combat->GetGuardStick().Right, 0.5f);

    Inject(Interact, FVector2D(1, 0));
    Loop.Tick();
    EXPECT_TRUE(Character()->GetMovementInput().bInteractionPressed);
    // Released, the button is up again, so that the next press starts another interaction.
    Loop.Tick();
    EXPECT_FALSE(Character()->GetMovementInput().bInteractionPressed);
    // A second press after the release has to register again. If the flag stayed set, the
    // character could not tell a new press from a held button.
    Inject(Interact, FVector2D(1, 0));
    Loop.Tick();
    EXPECT_TRUE(Character()->GetMovementInput().bInteractionPressed);
}

TEST_F(PlayerControllerTest, PawnInputBlockersKeepTheBlankComponentOnTopWhileAnyIsHeld)
{
    int32 Flushes = 0;
    PC()->RegisterPreInputFlushCallback(TDelegate<void()>::CreateLambda([&] { ++Flushes; }));
    PC()->AddPawnInputBlocker("A");
    PC()->AddPawnInputBlocker("B");
    // The second blocker finds the input blocked already, so there is nothing held that would need
    // another flush.
    EXPECT_EQ(Flushes, 1); // only the first blocker flushes
    EXPECT_TRUE(BlankOnTop());
    // Components pushed later, or with a higher priority, would normally go on top. The blank one
    // has to stay above both, or they would receive input meant to be blocked.
    PC()->PushInputComponent(NewObject<UEnhancedInputComponent>(PC()));
    auto* Higher = NewObject<UEnhancedInputComponent>(PC());
    Higher->Priority = 100;
    PC()->PushInputComponent(Higher);
    EXPECT_TRUE(BlankOnTop());
    // B still holds the block, so the blank component stays in the stack until that one goes too.
    PC()->RemovePawnInputBlocker("A");
    EXPECT_TRUE(PC()->IsInputComponentInStack(PC()->BlankInputComponent));

    // Blocked: the pawn gets no movement.
    const FVector Start = Character()->GetActorLocation();
    Inject(Move, FVector2D(0, 1));
    Loop.Tick();
    EXPECT_TRUE(Character()->GetActorLocation().Equals(Start));

    PC()->RemovePawnInputBlocker("B");
    EXPECT_FALSE(PC()->IsInputComponentInStack(PC()->BlankInputComponent));

    // The same blocker twice goes with one removal.
    PC()->AddPawnInputBlocker("C");
    PC()->AddPawnInputBlocker("C");
    // Blockers are kept by name and not counted, so one removal is enough however often the name
    // was added. Two systems that share a name would lift each other's block.
    PC()->RemovePawnInputBlocker("C");
    EXPECT_TRUE(PC()->GetPawnInputBlockers().empty());
    EXPECT_FALSE(PC()->IsInputComponentInStack(PC()->BlankInputComponent));
}

TEST_F(PlayerControllerTest, GameInputBlockersShowTheCursorAndBlockUntilTheLastBitClears)
{
    // The reasons are separate bits behind one pawn blocker named GameInput. Clearing UI while
    // Dialogue is still set must keep the cursor and the block; clearing the last bit removes
    // both.
    PC()->SetGameInputBlockerActive(EGameInputBlocker::UI, true);
    PC()->SetGameInputBlockerActive(EGameInputBlocker::Dialogue, true);
    PC()->SetGameInputBlockerActive(EGameInputBlocker::UI, false);
    EXPECT_TRUE(PC()->ShouldShowMouseCursor());
    EXPECT_TRUE(PC()->IsAnyGameInputBlockerActive());
    EXPECT_THAT(PC()->GetPawnInputBlockers(), testing::Contains(FName("GameInput")));
    PC()->SetGameInputBlockerActive(EGameInputBlocker::Dialogue, false);
    EXPECT_FALSE(PC()->ShouldShowMouseCursor());
    EXPECT_FALSE(PC()->IsAnyGameInputBlockerActive());
    EXPECT_TRUE(PC()->GetPawnInputBlockers().empty());
}

TEST_F(PlayerControllerTest, FlushCallbacksRunAroundTheFlushAndGoByTheirHandles)
{
    std::vector<FString> Order;
    const FDelegateHandle Pre = PC()->RegisterPreInputFlushCallback(TDelegate<void()>::CreateLambda([&] {
        // Each callback records whether W is held while it runs. That shows the order: the first
        // runs before the keys are released and the second after.
        Order.push_back(PC()->PlayerInput->IsPressed(EKeys::W) ? "pre:held" : "pre:released");
    }));
    const FDelegateHandle Post = PC()->RegisterPostInputFlushCallback(TDelegate<void()>::CreateLambda([&] {
        Order.push_back(PC()->PlayerInput->IsPressed(EKeys::W) ? "post:held" : "post:released");
    }));
    PC()->InputKey(EKeys::W, EInputEvent::IE_Pressed);
    PC()->FlushPressedKeys();
    EXPECT_EQ(Order, (std::vector<FString>{"pre:held", "post:released"}));
    // An empty handle matches no callback, and passing one has to do no harm.
    PC()->UnregisterPreInputFlushCallback(FDelegateHandle());
    PC()->UnregisterPreInputFlushCallback(Pre);
    PC()->UnregisterPostInputFlushCallback(Post);
    PC()->FlushPressedKeys();
    // The flush after the removal adds nothing, so the size stays at the two entries from the
    // first flush.
    EXPECT_EQ(Order.size(), 2u);
}

TEST_F(PlayerControllerTest, SwitchingToTheMenuInputModeFlushesAndTheGameModeDoesNot)
{
    auto* Router = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UCommonUIActionRouterBase>();
    ASSERT_NE(Router, nullptr);
    // Each screen shows above the one before and asks for its mode.
    auto Show = [this, Z = 0](ECommonInputMode Mode) mutable {
        auto* Screen = CreateWidget<UTestModeScreen>(PC());
        // The mode has to be set before the activation, because the router asks an active screen
        // for its configuration.
        Screen->Mode = Mode;
        Screen->AddToViewport(Z++);
        Screen->ActivateWidget();
    };
    Show(ECommonInputMode::Game);
    ASSERT_EQ(Router->GetActiveInputMode(), ECommonInputMode::Game);
    PC()->InputKey(EKeys::W, EInputEvent::IE_Pressed);
    // The key pressed in game mode is still held after the change to All. It is released by the
    // change to Menu, where the pawn would otherwise keep acting on a key whose release it might
    // not see.
    Show(ECommonInputMode::All);
    EXPECT_TRUE(PC()->PlayerInput->IsPressed(EKeys::W));
    Show(ECommonInputMode::Menu);
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::W));
}

TEST_F(PlayerControllerTest, LookInputUnderAPlayerCompensatedSlowdownMovesAtTheUndilatedRate)
{
    // Measures the turn of one frame for a full look input. NormalizeAxis brings the difference
    // into the range around zero, so passing 360 degrees does not spoil it.
    auto YawPerFrame = [&] {
        const double Before = PC()->GetControlRotation().Yaw;
        Inject(Look, FVector2D(1, 0));
        Loop.Tick();
        return FRotator::NormalizeAxis(PC()->GetControlRotation().Yaw - Before);
    };
    // At 45 degrees per second and 60 frames per second one frame turns 0.75 degrees.
    EXPECT_NEAR(YawPerFrame(), 45.0 / 60.0, 1e-4);
    auto* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
    auto* Source = NewObject<UObject>(GameInstance());
    SlowMotion->AddSlowdown(Source, 0.5f, 0.0f, FGameplayTag(), true);
    // Lets the slowdown reach the frame time before the measurement starts.
    Loop.TickFrames(2);
    EXPECT_NEAR(YawPerFrame(), 45.0 / 120.0, 1e-4); // the dilated frame time
    SlowMotion->RemoveSlowdown(Source);
    SlowMotion->AddSlowdownCompensatePlayerDilation(Source, 0.5f, 0.0f, true);
    Loop.TickFrames(2);
    // At half speed a frame lasts 1/120 second of game time, which alone would turn 0.375 degrees.
    // The compensation doubles that back to 0.75.
    EXPECT_NEAR(YawPerFrame(), 45.0 / 60.0, 1e-4); // twice the dilated frame's
}

TEST_F(PlayerControllerTest, ALookValueTooLargeToTurnByLeavesTheControlRotationFiniteAndStillTurning)
{
    // Valid floats whose turn (times the turn rate) overflows a float; the last is finite all the way.
    for (const FVector2D Value : {FVector2D(1e38, 0), FVector2D(0, -1e38), FVector2D(3.4e38, 3.4e38), FVector2D(1e36, -1e36)})
    {
        Inject(Look, Value);
        Loop.Tick();
        const FRotator Rotation = PC()->GetControlRotation();
        EXPECT_TRUE(std::isfinite(Rotation.Pitch) && std::isfinite(Rotation.Yaw) && std::isfinite(Rotation.Roll))
            << Value.X << ", " << Value.Y << ": " << Rotation.Pitch << " " << Rotation.Yaw << " " << Rotation.Roll;
    }
    // One frame with zero input, so that the last huge value is out of the way before the turn is
    // measured.
    Inject(Look, FVector2D(0, 0));
    Loop.Tick();
    const double Before = PC()->GetControlRotation().Yaw;
    Inject(Look, FVector2D(1, 0));
    Loop.Tick();
    // This also shows that the stored angle has a normal size: added to a finite but enormous yaw,
    // 0.75 degrees would vanish in rounding.
    EXPECT_NEAR(FRotator::NormalizeAxis(PC()->GetControlRotation().Yaw - Before), 45.0 / 60.0, 1e-4);
}

TEST_F(PlayerControllerTest, CameraRotationInputsTakeTheSlowMotionDilationOut)
{
    auto* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
    auto* Source = NewObject<UObject>(GameInstance());
    PC()->AddYawInput(10.0f);
    EXPECT_NEAR(PC()->GetRotationInput().Yaw, 10.0, 1e-6);
    SlowMotion->AddSlowdown(Source, 0.5f, 0.0f, FGameplayTag(), false);
    // The ticks bring the slowdown into effect and also consume the 10 degrees added before, so
    // the yaw below starts from zero.
    Loop.TickFrames(2);
    PC()->AddYawInput(10.0f);
    PC()->AddPitchInput(5.0f);
    // Dividing by the dilation of 0.5 turns 10 into 20, and the pitch of 5 into 10. The camera
    // then turns as far as it would at normal speed.
    EXPECT_NEAR(PC()->GetRotationInput().Yaw, 20.0, 1e-4);
    EXPECT_NEAR(PC()->GetRotationInput().Pitch, 10.0, 1e-4);
    Loop.Tick();
    // The same source and strength, with the last argument now true. In this case the input is
    // kept as given, so 10 stays 10, and the change counts at once without a tick.
    SlowMotion->AddSlowdown(Source, 0.5f, 0.0f, FGameplayTag(), true);
    PC()->AddYawInput(10.0f);
    EXPECT_NEAR(PC()->GetRotationInput().Yaw, 10.0, 1e-4);
}

TEST_F(PlayerControllerTest, SettingTheControlRotationCancelsTheCamerasPendingOne)
{
    // The camera manager holds 90 degrees to apply later. Without the cancellation the next tick
    // would overwrite the 10 set here.
    PC()->PlayerCameraManager->SetPendingControlRotation(FRotator(0, 90, 0));
    PC()->SetControlRotation(FRotator(0, 10, 0));
    Loop.Tick();
    EXPECT_NEAR(PC()->GetControlRotation().Yaw, 10.0, 1e-6);
}

TEST_F(PlayerControllerTest, HiddenActorsKeepAnimatingButNoneStaysHiddenInCombatOrACinematic)
{
    AActor* Rock = World()->SpawnActor<AActor>();
    auto* Mesh = Cast<USkeletalMeshComponent>(Rock->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    // Moves the world's clock on, so that the render times have to be written by the update to
    // match it.
    Loop.TickFrames(3);
    PC()->AddCameraHiddenActor(Rock);
    PC()->UpdateHiddenActors(FVector());
    // An actor hidden from the camera is not drawn, and animation may depend on how recently a
    // mesh was rendered. The update therefore stamps the current time on the mesh while the actor
    // stays in the hidden list.
    EXPECT_FLOAT_EQ(Mesh->LastRenderTime, float(World()->GetTimeSeconds()));
    EXPECT_FLOAT_EQ(Mesh->LastRenderTimeOnScreen, float(World()->GetTimeSeconds()));
    EXPECT_EQ(PC()->GetCameraHiddenActors().size(), 1u);

    World()->GetSubsystem<UTestCombat>()->bInCombat = true;
    PC()->UpdateHiddenActors(FVector());
    EXPECT_TRUE(PC()->GetCameraHiddenActors().empty());
    // Combat is switched off again, so that the list can be emptied below by the cinematic alone.
    World()->GetSubsystem<UTestCombat>()->bInCombat = false;

    PC()->AddCameraHiddenActor(Rock);
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    Cinematics->ActiveDialogue = NewObject<UCinematicDialogue>(GameInstance());
    PC()->UpdateHiddenActors(FVector());
    EXPECT_TRUE(PC()->GetCameraHiddenActors().empty());
}

// Walks through the fade states in order and then repeats a fade during a video. Fading out allows
// movement alone, black blocks the pawn, fading in limits the character through its flag, and a
// clear screen lifts all of it.
TEST_F(PlayerControllerTest, ScreenFadesAndTheVideoQueueLimitAndBlockTheInput)
{
    auto Has = [&](const char* Name) {
        const auto& B = PC()->GetPawnInputBlockers();
        return std::find(B.begin(), B.end(), FName(Name)) != B.end();
    };
    UInputComponent* OnlyMovement = PC()->OnlyMovementInputComponent;
    UAbilitySystemComponent* Abilities = Character()->GetAbilitySystemComponent();
    // Added with a count of 2, so the check for zero below proves that the tag is removed
    // completely and not just lowered by one.
    Abilities->AddLooseGameplayTag(TAG_Player_Input_Focus, 2);
    // Fading out from a clear screen: movement only, and focus ends.
    Fade->OnFadeStateChangedNative.Broadcast(EFadeState::FadedIn, EFadeState::IsFading);
    EXPECT_TRUE(PC()->IsInputComponentInStack(OnlyMovement));
    EXPECT_TRUE(Character()->GetMovementInput().bOnlyMovement);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Player_Input_Focus), 0);
    Fade->OnFadeStateChangedNative.Broadcast(EFadeState::IsFading, EFadeState::FadedOut);
    EXPECT_TRUE(Has("ScreenFade"));
    // At full black the blocker takes over from the movement-only component, which has to leave
    // the stack. The two stages do not overlap.
    EXPECT_FALSE(PC()->IsInputComponentInStack(OnlyMovement));
    // Fading in from black: the character's input is limited through its interface.
    Fade->OnFadeStateChangedNative.Broadcast(EFadeState::FadedOut, EFadeState::IsFading);
    EXPECT_FALSE(Has("ScreenFade"));
    EXPECT_TRUE(Character()->GetMovementInput().bLimitedByFade);
    EXPECT_FALSE(PC()->IsInputComponentInStack(OnlyMovement));
    Fade->OnFadeStateChangedNative.Broadcast(EFadeState::IsFading, EFadeState::FadedIn);
    EXPECT_FALSE(Character()->GetMovementInput().bLimitedByFade);
    EXPECT_FALSE(Character()->GetMovementInput().bOnlyMovement);

    // A video queue blocks the pawn; fades meanwhile only move the fade blocker.
    Frontend->VideoQueueStartedEvent.Broadcast();
    EXPECT_TRUE(PC()->IsVideoQueuePlaying());
    EXPECT_TRUE(Has("VideoQueue"));
    Fade->OnFadeStateChangedNative.Broadcast(EFadeState::FadedIn, EFadeState::IsFading);
    // The fade has begun, but the video's block already covers it, so the movement-only component
    // is held back until the queue finishes.
    EXPECT_FALSE(PC()->IsInputComponentInStack(OnlyMovement));
    Frontend->VideoQueueFinishedEvent.Broadcast();
    EXPECT_FALSE(Has("VideoQueue"));
    EXPECT_TRUE(PC()->IsInputComponentInStack(OnlyMovement)); // the fade of the moment applies now
    EXPECT_TRUE(Character()->GetMovementInput().bOnlyMovement);
}

TEST_F(PlayerControllerTest, TheSuspensionSwitchStopsMovementAndLookAndZeroesWhatWasPending)
{
    Hover();
    Inject(Move, FVector2D(0, 1));
    Loop.Tick();
    // The switch is broadcast directly and the stored movement is read before any tick. It has to
    // be zeroed by the event itself, or the last forward value of 1 would stay in force.
    FInputSuspension::OnSuspensionChanged().Broadcast(true);
    EXPECT_TRUE(PC()->IsMovementInputSuspended());
    EXPECT_FLOAT_EQ(Character()->GetMovementInput().Forward, 0.0f);
    const FVector Start = Character()->GetActorLocation();
    const double Yaw = PC()->GetControlRotation().Yaw;
    Inject(Move, FVector2D(0, 1));
    Inject(Look, FVector2D(1, 0));
    Loop.Tick();
    // An exact standstill can be expected because Hover removed the drift that would otherwise
    // follow the first move.
    EXPECT_TRUE(Character()->GetActorLocation().Equals(Start));
    EXPECT_NEAR(PC()->GetControlRotation().Yaw, Yaw, 1e-9);
    FInputSuspension::OnSuspensionChanged().Broadcast(false);
    Inject(Move, FVector2D(0, 1));
    Loop.Tick();
    EXPECT_FALSE(Character()->GetActorLocation().Equals(Start));
}

// Builds the situation up step by step, so each part relies on what the earlier ones left: the
// facing, the lock target, the detached camera and the agent are added one after another, and each
// has to override or give way to what is there.
TEST_F(PlayerControllerTest, TheDesiredRotationFollowsGravityThenTheCombatFacingThenTheLockTarget)
{
    // Without a combat component the control rotation holds.
    Character()->CombatComponent = nullptr;
    PC()->SetControlRotation(FRotator(10, 30, 0));
    EXPECT_TRUE(PC()->GetDesiredRotation().Equals(FRotator(10, 30, 0), 1e-6));

    // On a ceiling: up is the world's down, either way of keeping the camera's up.
    UOstraCharacterMovement* Movement = Character()->GetOstraCharacterMovement();
    Movement->SetGravityDirection(FVector(0, 0, 1));
    PC()->SetControlRotation(FRotator(0, 0, 0));
    for (bool bActorUp : {false, true})
    {
        ChangeDefaults<UOstraCameraSettings>()->bUseActorUpForTPP = bActorUp;
        const FRotator Desired = PC()->GetDesiredRotation();
        // Being upside down is a roll of 180 or -180 degrees, which are the same rotation, so the
        // absolute value is compared.
        EXPECT_NEAR(std::abs(Desired.Roll), 180.0, 1e-4) << bActorUp;
        EXPECT_NEAR(Desired.Pitch, 0.0, 1e-4) << bActorUp;
    }
    // The camera setting is in a shared default object, so it is read back from the configuration.
    // Gravity is turned down again as well, because the checks that follow expect an upright
    // character.
    GetMutableDefault<UOstraCameraSettings>()->ReloadConfig();
    Movement->SetGravityDirection(FVector(0, 0, -1));

    auto* Combat = Cast<UTestPlayerCombat>(Character()->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    Character()->CombatComponent = Combat;
    Combat->Facing = FVector(0, 1, 0);
    *Combat->GetClass()->FindPropertyByName(FName("AdditiveCharacterRotation"))->ValuePtr<FRotator>(Combat) = FRotator(0, 10, 0);
    // The facing along Y is a yaw of 90 degrees, and the additive rotation of 10 makes it 100.
    EXPECT_NEAR(PC()->GetDesiredRotation().Yaw, 100.0, 1e-6);

    AActor* Enemy = World()->SpawnActor<ADefaultPawn>(nullptr, FTransform(Character()->GetPawnViewLocation() + FVector(-500, 0, 0)));
    auto* EnemyCombat = Cast<UCombatComponentBase>(Enemy->AddComponentByClass(UTestNPCCombat::StaticClass()));
    { auto Record = Combat->GetLockTargets(); Record.Lock = EnemyCombat; Combat->SetLockTargets(Record); }
    // The enemy is 500 units behind the character's view point at the same height, so the yaw is
    // 180. The additive 10 degrees are not applied towards a lock target.
    EXPECT_NEAR(std::abs(PC()->GetDesiredRotation().Yaw), 180.0, 1e-6);
    // Detached from the target outside an attack: the facing holds.
    { auto Record = Combat->GetLockTargets(); Record.bCameraDetached = true; Combat->SetLockTargets(Record); }
    EXPECT_NEAR(PC()->GetDesiredRotation().Yaw, 100.0, 1e-6);
    // The camera is still detached in the record, but during an attack the lock target decides
    // again.
    Combat->CurrentState = ECombatState::Active;
    EXPECT_NEAR(std::abs(PC()->GetDesiredRotation().Yaw), 180.0, 1e-6);

    // A target run by an AI agent: the character turns towards the agent's pawn, unless the agent asks it not to.
    auto* Stub = NewObject<UTestAIStub>(World());
    AActor* AgentPawn = World()->SpawnActor<ADefaultPawn>(nullptr, FTransform(Character()->GetPawnViewLocation() + FVector(0, -500, 0)));
    Stub->Pawn = Cast<APawn>(AgentPawn);
    UTestStubComponent::AddTo(*Enemy, Stub);
    // The agent's pawn stands towards negative Y, so the yaw is -90, although the locked enemy's
    // own actor is still at 180.
    EXPECT_NEAR(PC()->GetDesiredRotation().Yaw, -90.0, 1e-6);
    // Without a definition the agent does not count, and the direction falls back to the locked
    // enemy's actor.
    Stub->bHasDefinition = false;
    EXPECT_NEAR(std::abs(PC()->GetDesiredRotation().Yaw), 180.0, 1e-6);
    Stub->bHasDefinition = true;
    Stub->Tags.AddTag(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter);
    // A yaw of 42 occurs nowhere else in this test, so finding it shows that the character keeps
    // its own rotation.
    Character()->SetActorRotation(FRotator(0, 42, 0));
    EXPECT_TRUE(PC()->GetDesiredRotation().Equals(FRotator(0, 42, 0), 1e-6));

    // Walking on a wall, the character turns with the camera, not with the fight.
    auto* AntiGrav = Cast<UTestAntiGravComponent>(Character()->AddComponentByClass(UTestAntiGravComponent::StaticClass()));
    Character()->AntiGravComponent = AntiGrav;
    // Having the component changes nothing while its mode is off; the mode is what decides.
    EXPECT_TRUE(PC()->GetDesiredRotation().Equals(FRotator(0, 42, 0), 1e-6));
    AntiGrav->SetModeEnabled(true);
    // The expected zero is the control rotation that was last set in the ceiling part. It wins
    // here over the lock target, the agent and the tag.
    EXPECT_TRUE(PC()->GetDesiredRotation().Equals(FRotator(0, 0, 0), 1e-6));
}

TEST_F(PlayerControllerTest, TheLocalPlayerHearsWhenTheControllerArrivesAndWhenItEndsPlay)
{
    auto* Player = Cast<UQSLocalPlayer>(GameInstance()->GetFirstGamePlayer());
    ASSERT_NE(Player, nullptr);
    std::vector<FString> Heard;
    const FDelegateHandle Received = Player->OnPlayerControllerReceived.AddLambda(
        [&](UQSLocalPlayer*, APlayerController* C) { Heard.push_back("received " + C->GetClass()->GetName()); });
    const FDelegateHandle Ended =
        Player->OnPlayerControllerEndPlay.AddLambda([&](UQSLocalPlayer*, APlayerController* C) { Heard.push_back("ended " + C->GetClass()->GetName()); });
    // The local player outlives the map, so handlers bound to it hear both controllers: the old
    // one has to end before the new one is received.
    Load();
    EXPECT_EQ(Heard, (std::vector<FString>{"ended QuillstonePlayerControllerBase", "received QuillstonePlayerControllerBase"}));
    // The handlers refer to variables of this test, while the local player lives on into TearDown,
    // where the controller ends play once more. Left bound, they would write to a vector that no
    // longer exists.
    Player->OnPlayerControllerReceived.Remove(Received);
    Player->OnPlayerControllerEndPlay.Remove(Ended);
}

TEST_F(PlayerControllerTest, TheDevelopmentKeysReachTheConsole)
{
    IConsoleVariable* DebugBreak = FConsoleManager::Get().FindVariable("ov.debugbreak");
    ASSERT_NE(DebugBreak, nullptr);
    // The variable lasts beyond a single test, so its starting value is set here and not assumed.
    DebugBreak->Set("0");
    PC()->InputKey(EKeys::MiddleMouseButton, EInputEvent::IE_Pressed);
    Loop.Tick();
    PC()->InputKey(EKeys::MiddleMouseButton, EInputEvent::IE_Released);
    Loop.Tick();
    EXPECT_TRUE(DebugBreak->GetBool());
    // Press and release arrive within one frame this time, and the switch still has to flip once,
    // back to off.
    PC()->InputKey(EKeys::MiddleMouseButton, EInputEvent::IE_Pressed);
    PC()->InputKey(EKeys::MiddleMouseButton, EInputEvent::IE_Released);
    Loop.Tick();
    EXPECT_FALSE(DebugBreak->GetBool());
}

TEST_F(PlayerControllerTest, ATakenDebugBreakTurnsTheSwitchOffAtTheNextTick)
{
    IConsoleVariable* DebugBreak = FConsoleManager::Get().FindVariable("ov.debugbreak");
    ASSERT_NE(DebugBreak, nullptr);
    DebugBreak->Set("1");
    Loop.Tick();
    // A tick alone leaves the switch on, so the change below is due to the triggered break.
    EXPECT_TRUE(DebugBreak->GetBool());
    OstraUtils::TriggerDebugBreak();
    Loop.Tick();
    EXPECT_FALSE(DebugBreak->GetBool());
}

TEST_F(PlayerControllerTest, TheFlushWaitingTaskFinishesAtTheControllersNextFlushAndReleasesItsCallback)
{
    auto* Ability = NewObject<UGameplayAbility>(Character());
    // The task finds the controller through the ability's actor information, so the ability has to
    // be activated with the character's before the task is made.
    Ability->ActivateAbility(Character()->GetAbilitySystemComponent()->GetAbilityActorInfo());
    UAbilityTask_WaitInputFlush* Task = UAbilityTask_WaitInputFlush::AbilityTaskWaitForInputFlush(Ability);
    ASSERT_NE(Task, nullptr);
    int32 Flushed = 0;
    Task->OnInputFlushed.AddLambda([&] { ++Flushed; });
    Task->ReadyForActivation();
    EXPECT_TRUE(Task->InputFlushHandle.IsValid());
    PC()->FlushPressedKeys();
    EXPECT_EQ(Flushed, 1);
    EXPECT_TRUE(Task->IsFinished());
    // The task takes its callback out while the flush is still calling it, so the controller's
    // list has to be empty right after that flush.
    EXPECT_EQ(PC()->OnPreInputFlush.Num(), 0);
    PC()->FlushPressedKeys();
    EXPECT_EQ(Flushed, 1);

    // An avatar without a controller that tells of flushes: the task waits until its ability ends it.
    auto* Loose = NewObject<UGameplayAbility>(GameInstance());
    // Empty actor information means no avatar and so no controller to register with. The task has
    // to stay active and not fail or finish early.
    FGameplayAbilityActorInfo NoAvatar;
    Loose->ActivateAbility(NoAvatar);
    UAbilityTask_WaitInputFlush* Waiting = UAbilityTask_WaitInputFlush::AbilityTaskWaitForInputFlush(Loose);
    Waiting->ReadyForActivation();
    PC()->FlushPressedKeys();
    EXPECT_TRUE(Waiting->IsActive());
    // Ending the ability is the one thing here that finishes this task, since no flush can reach
    // it.
    Loose->EndAbility();
    EXPECT_TRUE(Waiting->IsFinished());
}
