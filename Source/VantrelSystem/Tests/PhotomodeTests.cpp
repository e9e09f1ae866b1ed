/*
 * Drives photo mode from activation to exit in a ticking engine loop and checks the subsystem, the
 * camera actor it spawns and the player's view, input and pause state together. Activation spawns
 * the camera and takes over the view at once; input capture and the pause follow only when the
 * input assets have arrived, one tick later. Tests that need a captured camera go through
 * EnterReady() and then inject actions frame by frame. Limits, speed and pausing come from a
 * settings object that a console value can override, and both have to be set before the step that
 * reads them.
 */
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "Photomode/PhotoCamSettings.h"
#include "Photomode/PhotoCameraActor.h"
#include "Photomode/VantrelPhotomodeSettings.h"
#include "Photomode/VantrelPhotomodeSubsystem.h"
#include "VantrelSystemConsoleVariables.h"
#include "Camera/OstraCameraComponent.h"
#include "Content/AssetRegistry.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Framework/FloatingPawnMovement.h"
#include "Framework/GameplayStatics.h"
#include "Framework/InputComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

namespace
{
// The player character: its camera sits behind and above it, looking 20 degrees down.
class APhotoTestCharacter : public APawn
{
    QS_CLASS(APhotoTestCharacter, APawn)
public:
    APhotoTestCharacter()
    {
        Camera = CreateDefaultSubobject<UOstraCameraComponent>("FollowCamera");
        Camera->SetupAttachment(GetRootComponent());
        // The tilt of -20 is what the activation test looks for again, in the photo camera's pitch
        // and in the player's view.
        Camera->SetRelativeLocationAndRotation(FVector(-300, 0, 100), FRotator(-20, 0, 0));
    }
    UOstraCameraComponent* Camera = nullptr;
};

// Has no camera component, so photo mode finds no view to start from.
class APhotoTestPlainPawn : public APawn
{
    QS_CLASS(APhotoTestPlainPawn, APawn)
};

// Builds the full path from a short name: "IA_PhotoMove" gives "/Game/Photomode/IA_PhotoMove".
FSoftObjectPath Asset(const char* Name) { return FSoftObjectPath(FString("/Game/Photomode/") + Name); }

class PhotomodeTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    void SetUp() override
    {
        // The paths made by Asset() are looked up in the test's own content folder. It is set
        // before the engine starts and cleared after the engine has gone.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelSystem/Tests/Content");
        auto* Assets = ChangeDefaults<UPhotoCamSettings>();
        // Soft pointers hold only a path, so nothing is loaded here; the assets are still missing
        // right after activation.
        Assets->CameraModeMappingContext = TSoftObjectPtr<UInputMappingContext>(Asset("IMC_Photo"));
        Assets->CameraMovementAction = TSoftObjectPtr<UInputAction>(Asset("IA_PhotoMove"));
        Assets->CameraVerticalMovementAction = TSoftObjectPtr<UInputAction>(Asset("IA_PhotoVertical"));
        Assets->CameraLookAction = TSoftObjectPtr<UInputAction>(Asset("IA_PhotoLook"));
        Assets->ReleaseCameraInputAction = TSoftObjectPtr<UInputAction>(Asset("IA_PhotoRelease"));
        Settings = ChangeDefaults<UVantrelPhotomodeSettings>();
        FServiceDoubles::Install({UTestCinematics::StaticClass()}, {UCinematicSubsystem::StaticClass()});
        FEngineTest::SetUp();
        Character = World()->SpawnActor<APhotoTestCharacter>();
        // Photo mode takes its starting view from the possessed pawn, so the player must hold this
        // character before a test activates it.
        PC()->Possess(Character);
        // One evaluation of the player's camera (a DeltaTime of 0 would only repeat the view before it).
        FMinimalViewInfo View;
        Character->Camera->GetCameraView(1.0f / 60.0f, View);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
        // Negative values mean no override. The variables are global, so without this a value from
        // one test would decide the next.
        VantrelSystemCVars::PhotomodeCameraMaxDistance = -1.0f;
        VantrelSystemCVars::PhotomodeCameraMovementSpeed = -1.0f;
        VantrelSystemCVars::PhotomodeShouldPauseGame = -1;
    }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    UVantrelPhotomodeSubsystem* Photomode() const { return UVantrelPhotomodeSubsystem::Get(World()); }
    APhotoCameraActor* Camera() const { return Photomode()->GetPhotoCamera(); }
    bool Paused() const { return UGameplayStatics::IsGamePaused(World()); }
    UEnhancedInputLocalPlayerSubsystem* Input() const { return GameInstance()->GetFirstGamePlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(); }
    // ResolveObject finds only what is already in memory, so this yields null until the assets
    // have been loaded; call it after EnterReady().
    const UInputAction* Action(const char* Name) const { return Cast<UInputAction>(Asset(Name).ResolveObject()); }
    // Activates and lets the input assets arrive.
    void EnterReady()
    {
        Photomode()->ActivatePhotomode();
        Loop.Tick();
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(Camera(), nullptr);
        ASSERT_EQ(Camera()->GetState(), EPhotoModeState::PhotoModeCameraInput);
    }
    // One frame of held input on a photo-mode action.
    void Hold(const char* Name, const FInputActionValue& Value)
    {
        // An injected value counts for one frame, so a longer hold needs a new injection before
        // each tick.
        Input()->InjectInputForAction(Action(Name), Value);
        Loop.Tick();
    }
    int32 LiveCameras() const
    {
        int32 Count = 0;
        // An actor marked for destruction can still turn up in the iteration, so it is left out;
        // each live camera adds 1.
        World()->ForEachActor(APhotoCameraActor::StaticClass(), [&Count](AActor* Actor) { Count += !Actor->IsActorBeingDestroyed(); });
        return Count;
    }
    // The pawn's location is the centre of the sphere that limits the camera.
    double DistanceToCharacter() const { return (Camera()->GetActorLocation() - Character->GetActorLocation()).Size(); }

    APhotoTestCharacter* Character = nullptr;
    UVantrelPhotomodeSettings* Settings = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(APhotoTestCharacter, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(APhotoTestPlainPawn, "VantrelSystemTests")

TEST_F(PhotomodeTest, ActivationUnpausesEntersAndPausesOnlyOnceTheAssetsHaveLoadedAndInputIsCaptured)
{
    // This pause has to be gone right after activation and to return a tick later, so the two
    // pause checks see a real change each time.
    ASSERT_TRUE(UGameplayStatics::SetGamePaused(World(), true));
    Photomode()->ActivatePhotomode();
    ASSERT_NE(Camera(), nullptr);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Photomode()->IsPhotomodeActive());
    EXPECT_EQ(Camera()->GetState(), EPhotoModeState::PhotoMode);
    EXPECT_FALSE(Camera()->AreInputAssetsLoaded());
    EXPECT_EQ(PC()->GetViewTarget(), Camera());
    // The player's camera component keeps ticking under pause while photo mode lasts; leaving
    // switches this off again.
    EXPECT_TRUE(Character->Camera->IsTickableWhenPaused());
    // The camera starts at the player's camera, turned to its heading, tilted as it was.
    EXPECT_TRUE(Camera()->GetActorLocation().Equals(Character->Camera->GetComponentLocation(), 1e-3));
    // The tilt is kept out of the actor's rotation. The camera's own pitch holds it with the
    // opposite sign, so the -20 of the player's camera is stored as 20 and becomes -20 again in
    // the final view.
    EXPECT_NEAR(Camera()->GetActorRotation().Pitch, 0.0, 1e-3);
    EXPECT_NEAR(Camera()->GetPitch(), 20.0f, 1e-3);

    // The assets arrive during this tick; the state change, the input capture and the pause all
    // follow from that.
    Loop.Tick();
    EXPECT_EQ(Camera()->GetState(), EPhotoModeState::PhotoModeCameraInput);
    EXPECT_TRUE(Paused());
    UInputComponent* CameraInput = Camera()->InputComponent;
    ASSERT_NE(CameraInput, nullptr);
    EXPECT_TRUE(PC()->IsInputComponentInStack(CameraInput));
    EXPECT_EQ(CameraInput->Priority, 100);
    // Together with the high priority this keeps input from reaching components further down the
    // stack, so the character does not react while the camera is being steered.
    EXPECT_TRUE(CameraInput->bBlockInput);
    EXPECT_TRUE(CameraInput->IsTickableWhenPaused());
    // Starts at 0, so the 100 can only have been written by the call.
    int32 Priority = 0;
    EXPECT_TRUE(Input()->HasMappingContext(Cast<UInputMappingContext>(Asset("IMC_Photo").ResolveObject()), &Priority));
    EXPECT_EQ(Priority, 100);
    // The view follows the camera while the world is paused.
    EXPECT_TRUE(PC()->PlayerCameraManager->GetCameraLocation().Equals(Camera()->GetActorLocation(), 1e-3));
    EXPECT_NEAR(PC()->PlayerCameraManager->GetCameraRotation().Pitch, -20.0, 1e-3);
}

TEST_F(PhotomodeTest, ThePauseConsoleValueForcesZeroOrOneAndOtherwiseDefersToTheSettings)
{
    struct FCase
    {
        int32 Console;
        bool bSettings;
        bool bPaused;
    };
    // The values -1 and 2 appear with both settings and must follow them. The values 0 and 1 are
    // paired with the opposite setting, so {0, true} has to stay running and {1, false} has to
    // pause, and neither result can come from the setting by chance.
    for (const FCase& Case : {FCase{-1, true, true}, FCase{-1, false, false}, FCase{2, true, true}, FCase{2, false, false}, FCase{0, true, false},
                              FCase{1, false, true}})
    {
        SCOPED_TRACE(testing::Message() << "console " << Case.Console << ", settings " << Case.bSettings);
        // Set before entering, because the pause is applied on the way in.
        VantrelSystemCVars::PhotomodeShouldPauseGame = Case.Console;
        Settings->bShouldPauseGame = Case.bSettings;
        EXPECT_EQ(UVantrelPhotomodeSubsystem::ShouldPhotomodePauseGame(), Case.bPaused);
        EnterReady();
        EXPECT_EQ(Paused(), Case.bPaused);
        Photomode()->DeactivatePhotomode();
        EXPECT_FALSE(Paused());
        Loop.Tick();
    }
}

TEST_F(PhotomodeTest, DistanceAndSpeedOverridesCountOnlyAbove0AndPhotoModeIsNeverEnabled)
{
    Settings->CameraMaxDistance = 1000.0f;
    Settings->CameraMovementSpeed = 2.0f;
    // Here 0 falls back to the settings as well, unlike the pause value, where 0 forces the game
    // to keep running.
    for (float Console : {-1.0f, 0.0f})
    {
        VantrelSystemCVars::PhotomodeCameraMaxDistance = Console;
        VantrelSystemCVars::PhotomodeCameraMovementSpeed = Console;
        EXPECT_EQ(UVantrelPhotomodeSubsystem::GetPhotomodeCameraMaxDistance(), 1000.0f);
        EXPECT_EQ(UVantrelPhotomodeSubsystem::GetPhotomodeCameraMovementSpeed(), 2.0f);
    }
    // Any value above 0 wins, even one smaller than the setting: 0.5 replaces both 1000 and 2.
    VantrelSystemCVars::PhotomodeCameraMaxDistance = 0.5f;
    VantrelSystemCVars::PhotomodeCameraMovementSpeed = 0.5f;
    EXPECT_EQ(UVantrelPhotomodeSubsystem::GetPhotomodeCameraMaxDistance(), 0.5f);
    EXPECT_EQ(UVantrelPhotomodeSubsystem::GetPhotomodeCameraMovementSpeed(), 0.5f);

    IConsoleVariable* Enabled = FConsoleManager::Get().FindVariable("ov.debug.PhotoMode.Enabled");
    ASSERT_NE(Enabled, nullptr);
    Enabled->Set("1");
    EXPECT_FALSE(UVantrelPhotomodeSubsystem::IsPhotoModeEnabled());
    // The variable lives in a global manager, so it is set back for the tests that follow.
    Enabled->Set("0");
}

TEST_F(PhotomodeTest, BlockersKeepDuplicatesAndOneRemovalTakesEveryOccurrence)
{
    UVantrelPhotomodeSubsystem* Subsystem = Photomode();
    EXPECT_TRUE(Subsystem->CanActivatePhotomode());
    Subsystem->AddPhotomodeBlocker("InvestigationComponent");
    Subsystem->AddPhotomodeBlocker("Menu");
    // The same name goes in twice with another between, so the list holds three entries. A single
    // removal must then take both copies and leave just "Menu".
    Subsystem->AddPhotomodeBlocker("InvestigationComponent");
    EXPECT_FALSE(Subsystem->CanActivatePhotomode());
    Subsystem->RemovePhotomodeBlocker("InvestigationComponent");
    EXPECT_THAT(Subsystem->GetPhotomodeBlockers(), testing::ElementsAre(FName("Menu")));
    Subsystem->RemovePhotomodeBlocker("Menu");
    EXPECT_TRUE(Subsystem->CanActivatePhotomode());

    // Cinematics block it from their start to their end.
    auto* Cinematics = World()->GetSubsystem<UTestCinematics>();
    ASSERT_NE(Cinematics, nullptr);
    // The photo-mode subsystem listens to these delegates and enters a blocker under a fixed name,
    // which the finishing broadcast takes out again.
    Cinematics->OnDialogueStarted.Broadcast();
    EXPECT_THAT(Subsystem->GetPhotomodeBlockers(), testing::ElementsAre(FName("CinematicSubsystem")));
    Cinematics->OnDialogueFinished.Broadcast(nullptr, true);
    EXPECT_TRUE(Subsystem->CanActivatePhotomode());

    // Outside Initialize..Deinitialize blockers are ignored and activation is refused.
    auto* Uninitialized = NewObject<UVantrelPhotomodeSubsystem>(World());
    Uninitialized->AddPhotomodeBlocker("InvestigationComponent");
    EXPECT_TRUE(Uninitialized->GetPhotomodeBlockers().empty());
    // The blocker list is empty here, so the refusal comes from the missing initialization and not
    // from a blocker.
    EXPECT_FALSE(Uninitialized->CanActivatePhotomode());
}

TEST_F(PhotomodeTest, ActivatingWhileActiveSpawnsNoSecondCameraAndDoesNotUnpause)
{
    EnterReady();
    APhotoCameraActor* First = Camera();
    ASSERT_TRUE(Paused());
    // A first activation lifts the pause, so a second one that ran the whole way again would leave
    // the world running and a second camera behind.
    Photomode()->ActivatePhotomode();
    EXPECT_EQ(Camera(), First);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(LiveCameras(), 1);
}

TEST_F(PhotomodeTest, TheKeyPLeavesThroughTheSubsystemSoTheWorldRunsAndTheNextActivationSpawnsOneCamera)
{
    // Set explicitly because the test is about a pause that leaving must lift.
    Settings->bShouldPauseGame = true;
    EnterReady();
    ASSERT_TRUE(Paused());
    // A raw key event, not an injected action: the exit is bound to the key itself and handled in
    // the next tick.
    PC()->InputKey(EKeys::P, EInputEvent::IE_Pressed);
    Loop.Tick();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Camera(), nullptr);
    EXPECT_FALSE(Photomode()->IsPhotomodeActive());
    EXPECT_EQ(PC()->GetViewTarget(), Character);
    // Undoes what activation did to the player's camera, which would otherwise go on ticking in
    // later pauses.
    EXPECT_FALSE(Character->Camera->IsTickableWhenPaused());
    EXPECT_EQ(LiveCameras(), 0);

    Photomode()->ActivatePhotomode();
    Loop.Tick();
    // A count of 1 shows both that a new camera was spawned and that the first one did not survive
    // the exit.
    EXPECT_EQ(LiveCameras(), 1);
    EXPECT_TRUE(Photomode()->IsPhotomodeActive());
    EXPECT_TRUE(Paused());
}

TEST_F(PhotomodeTest, TheReleaseActionHandsInputBackAndKeepsTheView)
{
    EnterReady();
    // Taken before the release, so that the stack can be searched for this very component
    // afterwards.
    UInputComponent* CameraInput = Camera()->InputComponent;
    Hold("IA_PhotoRelease", FInputActionValue(true));
    EXPECT_EQ(Camera()->GetState(), EPhotoModeState::PhotoMode);
    EXPECT_FALSE(PC()->IsInputComponentInStack(CameraInput));
    EXPECT_FALSE(Input()->HasMappingContext(Cast<UInputMappingContext>(Asset("IMC_Photo").ResolveObject())));
    // Only input goes back to the player; the photo camera stays the view target until photo mode
    // is left.
    EXPECT_EQ(PC()->GetViewTarget(), Camera());
    // Capturing again binds once more; the exit key still leaves once.
    Photomode()->CapturePlayerInput();
    EXPECT_EQ(Camera()->GetState(), EPhotoModeState::PhotoModeCameraInput);
    PC()->InputKey(EKeys::P, EInputEvent::IE_Pressed);
    Loop.Tick();
    EXPECT_EQ(Camera(), nullptr);
    EXPECT_FALSE(Paused());
}

TEST_F(PhotomodeTest, PitchIsStoredClampedTo89)
{
    EnterReady();
    // X turns the actor, so 30 appears as its yaw. Y acts on the stored pitch with the opposite
    // sign: -200 drives it up from 20, past the limit, where it stops at 89 and shows as -89 in
    // the view.
    Hold("IA_PhotoLook", FInputActionValue(FVector2D(30.0, -200.0)));
    Loop.Tick();
    EXPECT_EQ(Camera()->GetPitch(), 89.0f);
    EXPECT_NEAR(Camera()->GetActorRotation().Yaw, 30.0, 1e-3);
    EXPECT_NEAR(PC()->PlayerCameraManager->GetCameraRotation().Pitch, -89.0, 1e-3);
    // Coming from 89, a Y of 500 runs past the other end and stops at -89.
    Hold("IA_PhotoLook", FInputActionValue(FVector2D(0.0, 500.0)));
    Loop.Tick();
    EXPECT_EQ(Camera()->GetPitch(), -89.0f);
}

TEST_F(PhotomodeTest, ACameraBeyondTheSphereIsPulledBackAndOutwardInputSlidesAlongIt)
{
    VantrelSystemCVars::PhotomodeCameraMaxDistance = 100.0f;
    EnterReady();
    // With the pawn at the origin the sphere is centred there too, so distances can be read
    // straight from the coordinates.
    Character->SetActorLocation(FVector());
    Camera()->SetActorLocationAndRotation(FVector(500, 0, 0), FRotator());

    // Straight outward (forward is +X, away from the pawn): back onto the sphere, no further.
    Hold("IA_PhotoMove", FInputActionValue(FVector2D(0.0, 1.0)));
    Loop.Tick();
    EXPECT_TRUE(Camera()->GetActorLocation().Equals(FVector(100, 0, 0), 1e-3));

    // Outward and to the right: only the part along the sphere moves it.
    Camera()->SetActorLocation(FVector(500, 0, 0));
    // At (100, 0, 0) outward is +X: the forward half of the input is dropped and the right half,
    // along +Y, remains. X therefore stays at 100 while Y grows.
    Hold("IA_PhotoMove", FInputActionValue(FVector2D(1.0, 1.0)));
    Loop.Tick();
    const FVector Slid = Camera()->GetActorLocation();
    EXPECT_NEAR(Slid.X, 100.0, 1e-3);
    EXPECT_GT(Slid.Y, 1.0);

    // Upward beyond the sphere is outward too: the next input snaps back first.
    Camera()->SetActorLocation(FVector(0, 0, 300));
    // Starts 300 above the centre and ends at 100, so vertical input obeys the same limit as the
    // move action.
    Hold("IA_PhotoVertical", FInputActionValue(1.0f));
    Loop.Tick();
    EXPECT_NEAR(DistanceToCharacter(), 100.0, 1e-3);

    // Inside the sphere movement is free, scaled by the speed.
    Camera()->SetActorLocation(FVector(0, 0, 0));
    // The camera sits at the centre, at distance 0, so the upward input is not cut.
    Hold("IA_PhotoVertical", FInputActionValue(1.0f));
    Loop.Tick();
    EXPECT_GT(Camera()->GetActorLocation().Z, 1.0);
}

TEST_F(PhotomodeTest, WithoutAPlayerCameraOrPawnPhotoModeDoesNothingAndNeverFails)
{
    // No camera component on the player's pawn: nothing is entered, no camera waits, the game stays running.
    auto* Plain = World()->SpawnActor<APhotoTestPlainPawn>();
    PC()->Possess(Plain);
    Photomode()->ActivatePhotomode();
    EXPECT_FALSE(Photomode()->IsPhotomodeActive());
    EXPECT_EQ(Photomode()->GetPhotoCamera(), nullptr);
    EXPECT_EQ(PC()->GetViewTarget(), Plain);
    // A tick in which late assets would arrive, to show that no capture or pause follows
    // afterwards.
    Loop.Tick();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(LiveCameras(), 0);
    // Leaving a mode that was never entered must do no harm.
    Photomode()->DeactivatePhotomode();

    // Entered, then the controller loses its pawn: movement does nothing.
    PC()->Possess(Character);
    EnterReady();
    const FVector Before = Camera()->GetActorLocation();
    // The distance limit is measured from the pawn, so without one there is no sphere to hold the
    // camera to.
    PC()->UnPossess();
    Hold("IA_PhotoMove", FInputActionValue(FVector2D(1.0, 1.0)));
    Hold("IA_PhotoVertical", FInputActionValue(1.0f));
    Loop.Tick();
    EXPECT_TRUE(Camera()->GetActorLocation().Equals(Before, 1e-6));
    // Leaving must still work, and lift the pause, when there is no pawn to hand the view back to.
    Photomode()->DeactivatePhotomode();
    EXPECT_FALSE(Paused());
}
