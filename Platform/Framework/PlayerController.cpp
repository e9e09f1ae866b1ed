/*
 * Turns a player's input into control rotation, pawn facing and camera view. Input events go to
 * PlayerInput; each tick runs them through a stack of input components, applies the gathered
 * rotation input, advances force feedback and updates the camera manager last. Possession ties the
 * pawn's input component and the view target to the controller, and unpossession undoes the input
 * part. The rest keeps the HUD, cinematic mode, pause, screen projection and the meshes hidden
 * from this player's view, whose earlier render records are kept for restoring.
 */
#include "Framework/PlayerController.h"
#include "Framework/DebugCameraController.h"
#include "Framework/BackBuffer.h"
#include "Framework/ChildActorComponent.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameViewportClient.h"
#include "Framework/HUD.h"
#include "Framework/InputComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerInput.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Core/ConfigCache.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogPlayerController);
QS_DEFINE_LOG_CATEGORY(LogPlayerController, Log);

QS_IMPLEMENT_CLASS(APlayerController, "Engine", [](auto& C) {
    QS_PROPERTY(C, PlayerCameraManagerClass);
    QS_PROPERTY(C, bShowMouseCursor);
})

APlayerController::APlayerController()
{
    PrimaryActorTick.bCanEverTick = true;
    // Keeps input, force feedback and the camera running during a pause; PlayerTick itself holds
    // back what must stand still.
    PrimaryActorTick.bTickEvenWhenPaused = true;
    PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

void APlayerController::PostInitializeComponents()
{
    AController::PostInitializeComponents();
    if (UWorld* World = GetWorld())
    {
        World->AddController(this);
    }
    // The camera manager is made here, so a different PlayerCameraManagerClass must be set before
    // the components initialise.
    SpawnPlayerCameraManager();
}

void APlayerController::SpawnPlayerCameraManager()
{
    UWorld* World = GetWorld();
    // A manager that exists is kept, so a repeated call can't spawn a second one.
    if (!World || PlayerCameraManager)
    {
        return;
    }
    FActorSpawnParameters Params;
    // The manager finds its controller through its owner; without this GetOwningPlayerController
    // would answer null.
    Params.Owner = this;
    UClass* Class = PlayerCameraManagerClass ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
    PlayerCameraManager = Cast<APlayerCameraManager>(World->SpawnActor(Class, FTransform(), Params));
}

namespace
{
template <typename T>
UClass* ConfiguredInputClass(const char* Key)
{
    const auto Name = FConfigCache::Get().GetString("/Script/Engine.InputSettings", Key, "Input");
    // A missing or empty setting is normal and falls back to T's own class without a log line.
    if (!Name || Name->empty())
    {
        return T::StaticClass();
    }
    UClass* Class = TSoftClassPtr<T>(FSoftObjectPath(*Name)).LoadSynchronous();
    // An abstract class can't be instantiated, so it's refused like one that failed to load, and
    // input still works with the default class.
    if (!Class || Class->HasAnyClassFlags(EClassFlags::Abstract))
    {
        QS_LOG(LogPlayerController, Error, "%s: %s is not a %s class; using %s", Key, Name->c_str(), T::StaticClass()->GetName().c_str(),
               T::StaticClass()->GetName().c_str());
        return T::StaticClass();
    }
    return Class;
}
} // namespace

UClass* FInputSettings::GetDefaultPlayerInputClass() { return ConfiguredInputClass<UPlayerInput>("DefaultPlayerInputClass"); }
UClass* FInputSettings::GetDefaultInputComponentClass() { return ConfiguredInputClass<UInputComponent>("DefaultInputComponentClass"); }

void APlayerController::SetPlayer(ULocalPlayer* InPlayer)
{
    Player = InPlayer;
    if (InPlayer)
    {
        // Linked both ways before the input system is built, so code run by InitInputSystem and
        // ReceivedPlayer can go from either object to the other.
        InPlayer->PlayerController = this;
    }
    InitInputSystem();
    ReceivedPlayer();
}

void APlayerController::InitInputSystem()
{
    // A second SetPlayer keeps the existing input object.
    if (!PlayerInput)
    {
        PlayerInput = NewObject<UPlayerInput>(this, FInputSettings::GetDefaultPlayerInputClass(), FName("PlayerInput"));
    }
    SetupInputComponent();
}

void APlayerController::SetupInputComponent()
{
    // An InputComponent set beforehand is used as it is, and repeated calls add no second one.
    if (!InputComponent)
    {
        InputComponent = NewObject<UInputComponent>(this, FInputSettings::GetDefaultInputComponentClass(), FName("PC_InputComponent0"));
        AddOwnedComponent(InputComponent);
        InputComponent->RegisterComponent();
    }
}

void APlayerController::PushInputComponent(UInputComponent* Component)
{
    if (!Component)
    {
        return;
    }
    // Removing the component first makes a repeated push move it instead of listing it twice.
    // Dropping dead entries here also lets the loop below read Priority without a null check.
    std::erase_if(CurrentInputStack, [&](const TWeakObjectPtr<UInputComponent>& Entry) { return !Entry.IsValid() || Entry.Get() == Component; });
    // Above every pushed component of lower or equal priority.
    auto Position = CurrentInputStack.end();
    // The end of the vector is the top. Pushing priority 1 onto priorities 0, 1, 5 stops below the
    // 5 and gives 0, 1, 1, 5, with the new one above its equal.
    while (Position != CurrentInputStack.begin() && (Position - 1)->Get()->Priority > Component->Priority)
    {
        --Position;
    }
    CurrentInputStack.insert(Position, TWeakObjectPtr<UInputComponent>(Component));
}

bool APlayerController::PopInputComponent(UInputComponent* Component)
{
    if (!Component)
    {
        return false;
    }
    const size_t Before = CurrentInputStack.size();
    std::erase_if(CurrentInputStack, [&](const TWeakObjectPtr<UInputComponent>& Entry) { return Entry.Get() == Component; });
    // The size tells whether something was removed, so popping a component that isn't in the stack
    // answers false.
    return CurrentInputStack.size() != Before;
}

bool APlayerController::IsInputComponentInStack(const UInputComponent* Component) const
{
    return Component && std::any_of(CurrentInputStack.begin(), CurrentInputStack.end(),
                                    [&](const TWeakObjectPtr<UInputComponent>& Entry) { return Entry.Get() == Component; });
}

std::vector<UInputComponent*> APlayerController::GetPushedInputComponents() const
{
    std::vector<UInputComponent*> Result;
    for (const auto& Entry : CurrentInputStack)
    {
        // The stack holds weak pointers, so a component destroyed without being popped is passed
        // over until the next push clears it out.
        if (UInputComponent* Component = Entry.Get())
        {
            Result.push_back(Component);
        }
    }
    return Result;
}

void APlayerController::BuildInputStack(std::vector<UInputComponent*>& InputStack)
{
    // Filled from the bottom up: the pawn's component, the controller's own, then the pushed ones
    // in priority order. It only appends, so the caller clears the vector first.
    if (APawn* P = GetPawn(); P && IsValid(P->InputComponent))
    {
        InputStack.push_back(P->InputComponent);
    }
    if (IsValid(InputComponent))
    {
        InputStack.push_back(InputComponent);
    }
    for (const TWeakObjectPtr<UInputComponent>& Entry : CurrentInputStack)
    {
        if (UInputComponent* Component = Entry.Get())
        {
            InputStack.push_back(Component);
        }
    }
}

void APlayerController::ProcessPlayerInput(float DeltaTime, bool bGamePaused)
{
    if (!PlayerInput)
    {
        return;
    }
    // Kept between frames so that building the stack allocates nothing once it has grown.
    InputStackScratch.clear();
    BuildInputStack(InputStackScratch);
    PlayerInput->ProcessInputStack(InputStackScratch, DeltaTime, bGamePaused);
}

void APlayerController::FlushPressedKeys()
{
    // Counted even when there is no PlayerInput to flush.
    ++FlushPressedKeysCount;
    if (PlayerInput)
    {
        PlayerInput->FlushPressedKeys();
    }
}

bool APlayerController::InputKey(const FKey& Key, EInputEvent Event, float Amount) { return PlayerInput && PlayerInput->InputKey(Key, Event, Amount); }

bool APlayerController::InputAxis(const FKey& Key, float Value) { return PlayerInput && PlayerInput->InputAxis(Key, Value); }

namespace
{
// A look value too large for its scaling overflows to infinity on the way here; one such turn would leave the
// control rotation NaN for good, so it turns nothing.
double PlayerRotationInput(bool bIgnored, float Value) { return bIgnored || !std::isfinite(Value) ? 0.0 : double(Value); }
} // namespace

// Input adds up until UpdateRotation takes it. Ignored input is lost, not saved for when the block
// ends.
void APlayerController::AddYawInput(float Value) { RotationInput.Yaw += PlayerRotationInput(IsLookInputIgnored(), Value); }
void APlayerController::AddPitchInput(float Value) { RotationInput.Pitch += PlayerRotationInput(IsLookInputIgnored(), Value); }
void APlayerController::AddRollInput(float Value) { RotationInput.Roll += PlayerRotationInput(IsLookInputIgnored(), Value); }

void APlayerController::SetCinematicMode(bool bInCinematicMode, bool bHidePlayer, bool bAffectsHUD, bool bAffectsMovement, bool bAffectsTurning)
{
    bCinematicMode = bInCinematicMode;
    if (MyHUD && bAffectsHUD)
    {
        MyHUD->bShowHUD = !bCinematicMode;
    }
    // Counted once per mode change, so leaving releases exactly what entering took.
    if (bAffectsMovement && bCinematicMode != bCinemaDisableInputMove)
    {
        SetIgnoreMoveInput(bCinematicMode);
        bCinemaDisableInputMove = bCinematicMode;
    }
    // Turning has its own flag, so a mode that blocked only one of the two releases only that one.
    // The leaving call must pass the same bAffects flags as the entering one, or the block stays
    // held.
    if (bAffectsTurning && bCinematicMode != bCinemaDisableInputLook)
    {
        SetIgnoreLookInput(bCinematicMode);
        bCinemaDisableInputLook = bCinematicMode;
    }
    // Leaving cinematic mode shows the pawn again whatever bHidePlayer says.
    const bool bHide = bCinematicMode && bHidePlayer;
    // Acts on a change only, so a call that neither hides nor unhides leaves alone a pawn that
    // other code has hidden.
    if (APawn* P = GetPawn(); P && bHide != bHidePawnInCinematicMode)
    {
        P->SetActorHiddenInGame(bHide);
    }
    bHidePawnInCinematicMode = bHide;
}

void APlayerController::ClientSetHUD(TSubclassOf<AHUD> HUDClass)
{
    // The old HUD goes even when no new one can follow, so passing no class simply removes it.
    if (MyHUD)
    {
        MyHUD->Destroy();
        MyHUD = nullptr;
    }
    UWorld* World = GetWorld();
    if (!World || !HUDClass)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = this;
    MyHUD = Cast<AHUD>(World->SpawnActor(HUDClass.Get(), FTransform(), Params));
}

bool APlayerController::SetPause(bool bPause)
{
    UWorld* World = GetWorld();
    AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
    // Pausing is the game mode's decision; without a world or a game mode the request fails.
    if (!GameMode)
    {
        return false;
    }
    if (bPause)
    {
        return GameMode->SetPause(this);
    }
    return GameMode->ClearPause();
}

bool APlayerController::IsPaused() const
{
    UWorld* World = GetWorld();
    return World && World->IsPaused();
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    if (PlayerCameraManager)
    {
        // This is the view of the last UpdateCamera. Since the camera updates last in the tick,
        // code run by this tick's input still gets the previous view.
        OutLocation = PlayerCameraManager->GetCameraLocation();
        OutRotation = PlayerCameraManager->GetCameraRotation();
        return;
    }
    // Without a manager the eye is the pawn's, or the world origin when there is no pawn either.
    OutLocation = GetPawn() ? GetPawn()->GetPawnViewLocation() : FVector();
    OutRotation = GetControlRotation();
}

bool APlayerController::ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& OutScreenLocation, bool) const
{
    FVector2D Size;
    // A zero size would break the aspect ratio division below.
    if (!Player || !Player->ViewportClient || !Player->ViewportClient->GetViewportSize(Size) || Size.X <= 0.0 || Size.Y <= 0.0)
    {
        return false;
    }
    FVector EyeLocation;
    FRotator EyeRotation;
    GetPlayerViewPoint(EyeLocation, EyeRotation);
    const float FOV = PlayerCameraManager ? PlayerCameraManager->GetFOVAngle() : 90.0f;
    // In the eye's frame: X ahead, Y right, Z up.
    const FVector View = EyeRotation.UnrotateVector(WorldLocation - EyeLocation);
    // A point beside or behind the eye has no place on the screen, and dividing by its depth would
    // mirror it or blow up.
    if (View.X <= FMath::SmallNumber)
    {
        return false;
    }
    // Half the horizontal field of view; at 90 degrees this is 1, so a point as far right as it is
    // ahead lies on the screen's right edge.
    const double TanHalf = std::tan(FMath::DegreesToRadians(double(FOV)) * 0.5);
    const double NdcX = View.Y / View.X / TanHalf;
    // The field of view is horizontal, so the vertical axis is stretched by the aspect ratio. At
    // 1920 by 1080 and 90 degrees, a point 100 ahead, 50 right and 28.125 up gives 0.5 on both
    // axes.
    const double NdcY = View.Z / View.X / TanHalf * (Size.X / Size.Y);
    // Maps -1..1 to pixels, with Y flipped because screens count downwards: 0.5 and 0.5 become
    // 1440 and 270. A point ahead but outside the frame still answers true, with coordinates
    // beyond the viewport.
    OutScreenLocation = FVector2D((NdcX + 1.0) * 0.5 * Size.X, (1.0 - NdcY) * 0.5 * Size.Y);
    return true;
}

void APlayerController::UpdateRotation(float DeltaTime)
{
    FRotator Rotation = GetControlRotation();
    FRotator Delta = RotationInput;
    if (PlayerCameraManager)
    {
        // Works on copies. A manager may change or limit the turn, but what it leaves in Delta is
        // not carried into the next tick.
        PlayerCameraManager->ProcessViewRotation(DeltaTime, Rotation, Delta);
    }
    else
    {
        Rotation += Delta;
    }
    // Normalised before clamping: a pitch kept as 350 means -10, and clamped directly it would
    // snap to 89.9. The limit stops just short of straight up and down, where yaw and roll would
    // merge.
    Rotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(Rotation.Pitch), -89.9, 89.9);
    Rotation.Yaw = FRotator::ClampAxis(Rotation.Yaw);
    // Cleared once applied, or the same input would keep turning the view each tick.
    RotationInput = FRotator();
    SetControlRotation(Rotation);
    if (APawn* P = GetPawn())
    {
        // The pawn turns after the control rotation is stored, so both agree if its override reads
        // the controller.
        P->FaceRotation(Rotation, DeltaTime);
    }
}

void APlayerController::SetViewTarget(AActor* NewViewTarget, const FViewTargetTransitionParams& TransitionParams)
{
    // Without a camera manager the request is dropped and GetViewTarget answers null.
    if (PlayerCameraManager)
    {
        PlayerCameraManager->SetViewTarget(NewViewTarget, TransitionParams);
    }
}

void APlayerController::SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime, EViewTargetBlendFunction BlendFunc, float BlendExp, bool bLockOutgoing)
{
    FViewTargetTransitionParams Params;
    Params.BlendTime = BlendTime;
    Params.BlendFunction = BlendFunc;
    Params.BlendExp = BlendExp;
    Params.bLockOutgoing = bLockOutgoing;
    SetViewTarget(NewViewTarget, Params);
}

AActor* APlayerController::GetViewTarget() const { return PlayerCameraManager ? PlayerCameraManager->GetViewTarget() : nullptr; }

void APlayerController::PlayerTick(float DeltaTime)
{
    const bool bGamePaused = IsPaused();
    // Runs before UpdateRotation, so look input turns the view in the same tick, and also while
    // paused, with the flag passed on for PlayerInput to act on.
    ProcessPlayerInput(DeltaTime, bGamePaused);
    if (!bGamePaused)
    {
        UpdateRotation(DeltaTime);
    }
    // Called during a pause too, for effects that play while paused.
    UpdateForceFeedback(bGamePaused);
}

void APlayerController::ClientPlayForceFeedback(UForceFeedbackEffect* Effect, FForceFeedbackParameters Parameters)
{
    if (!Effect)
    {
        return;
    }
    if (!Parameters.Tag.IsNone())
    {
        // A tag names a slot: a new effect replaces the one playing under the same tag. Effects
        // without a tag play side by side.
        std::erase_if(ActiveForceFeedbackEffects, [&](const FActiveForceFeedbackEffect& Active) { return Active.Parameters.Tag == Parameters.Tag; });
    }
    ActiveForceFeedbackEffects.push_back({Effect, Parameters, 0.0f});
}

void APlayerController::ClientStopForceFeedback(UForceFeedbackEffect* Effect, FName Tag)
{
    std::erase_if(ActiveForceFeedbackEffects, [&](const FActiveForceFeedbackEffect& Active) {
        // A null effect or an empty tag matches everything on its side, so leaving out both stops
        // all effects.
        return (!Effect || Active.Effect.Get() == Effect) && (Tag.IsNone() || Active.Parameters.Tag == Tag);
    });
}

void APlayerController::UpdateForceFeedback(bool bGamePaused)
{
    const UWorld* World = GetWorld();
    // The predicate also advances each effect's time; erase_if calls it exactly once per entry, so
    // no effect is moved on twice.
    std::erase_if(ActiveForceFeedbackEffects, [&](FActiveForceFeedbackEffect& Active) {
        const UForceFeedbackEffect* Effect = Active.Effect.Get();
        if (!Effect)
        {
            return true;
        }
        if (bGamePaused && !Active.Parameters.bPlayWhilePaused)
        {
            // Kept with its play time frozen, so it goes on from there after the pause.
            return false;
        }
        // An effect that plays through a pause or ignores time dilation counts real time; others
        // follow game time. Without a world nothing advances.
        const float Delta = !World ? 0.0f : Active.Parameters.bIgnoreTimeDilation || bGamePaused ? World->GetDeltaRealTimeSeconds() : World->GetDeltaSeconds();
        Active.PlayTime += Delta;
        // A looping effect is never ended by its play time; it ends when it is stopped or its
        // effect object is gone.
        return !Active.Parameters.bLooping && Active.PlayTime >= Effect->Duration;
    });
}

void APlayerController::Tick(float DeltaSeconds)
{
    AController::Tick(DeltaSeconds);
    PlayerTick(DeltaSeconds);
    if (PlayerCameraManager)
    {
        // Last, so the view is built from this tick's control rotation and pawn facing. Done
        // during a pause as well.
        PlayerCameraManager->UpdateCamera(DeltaSeconds);
    }
}

void APlayerController::OnPossess(APawn* InPawn)
{
    AController::OnPossess(InPawn);
    AcknowledgedPawn = InPawn;
    if (PlayerCameraManager)
    {
        PlayerCameraManager->SetViewTarget(InPawn);
    }
    // Only a local player feeds input to its pawn, and a pawn that already has an input component
    // keeps it and isn't asked to bind again.
    if (InPawn && IsLocalController() && !InPawn->InputComponent)
    {
        auto* PawnInput = NewObject<UInputComponent>(InPawn, FInputSettings::GetDefaultInputComponentClass(), FName("PawnInputComponent0"));
        InPawn->AddOwnedComponent(PawnInput);
        PawnInput->RegisterComponent();
        InPawn->InputComponent = PawnInput;
        // Called once the component is owned, registered and set on the pawn, so bindings made
        // here land on a component in its final place.
        InPawn->SetupPlayerInputComponent(PawnInput);
    }
}

void APlayerController::OnUnPossess()
{
    // Done before the base call, while GetPawn can still answer the pawn being left.
    if (APawn* Old = GetPawn(); Old && Old->InputComponent)
    {
        UInputComponent* PawnInput = Old->InputComponent;
        // Cleared before the component is destroyed, so the pawn never points at a dead one, and
        // so the next possession builds and binds a fresh one.
        Old->InputComponent = nullptr;
        PawnInput->DestroyComponent();
    }
    AcknowledgedPawn.Reset();
    AController::OnUnPossess();
}

void APlayerController::EndPlay(EEndPlayReason Reason)
{
    {
        // No view of this player hides anything any more.
        std::scoped_lock Lock(CameraHiddenActorsLock);
        // An empty list means nothing is hidden now, so each mesh still remembered gets its
        // earlier render record back.
        RestoreMeshesShownAgain({});
    }
    if (UWorld* World = GetWorld())
    {
        // Undoes the AddController of PostInitializeComponents.
        World->RemoveController(this);
    }
    AController::EndPlay(Reason);
}

// --- camera-hidden actors ------------------------------------------------------------------------------------

void APlayerController::AddCameraHiddenActor(AActor* Actor)
{
    if (!Actor)
    {
        return;
    }
    std::scoped_lock Lock(CameraHiddenActorsLock);
    // Lists an actor once however often it's added. The entry serves a single view, since
    // GatherHiddenPrimitives empties the list, so it has to be added again for each view that
    // hides it.
    if (std::none_of(CameraHiddenActors.begin(), CameraHiddenActors.end(), [Actor](const TWeakObjectPtr<AActor>& Listed) { return Listed.Get() == Actor; }))
    {
        CameraHiddenActors.emplace_back(Actor);
    }
}

std::vector<TWeakObjectPtr<AActor>> APlayerController::GetCameraHiddenActors() const
{
    std::scoped_lock Lock(CameraHiddenActorsLock);
    // A copy, so the caller can walk it without holding the lock.
    return CameraHiddenActors;
}

void APlayerController::GatherHiddenPrimitives(const FVector& ViewLocation, std::vector<const UPrimitiveComponent*>& OutHidden)
{
    // Before UpdateHiddenActors may mark the meshes it is about to hide, so that the record kept is the unhidden one.
    {
        std::scoped_lock Lock(CameraHiddenActorsLock);
        RememberHiddenMeshes(CameraHiddenActors, nullptr);
    }
    // Called without the lock, because an override may list actors through AddCameraHiddenActor,
    // which takes it.
    UpdateHiddenActors(ViewLocation);
    std::scoped_lock Lock(CameraHiddenActorsLock);
    for (const TWeakObjectPtr<AActor>& Listed : CameraHiddenActors)
    {
        if (const AActor* Actor = Listed.Get())
        {
            for (UActorComponent* Component : GetComponentsIncludingChildActors(Actor))
            {
                // A primitive that is already invisible needs no hiding and is left out.
                if (const auto* Primitive = Cast<UPrimitiveComponent>(Component); Primitive && Primitive->IsVisible())
                {
                    OutHidden.push_back(Primitive);
                }
            }
        }
    }
    // An actor UpdateHiddenActors listed itself is remembered only now, with what it marked already.
    std::vector<UMeshComponent*> HiddenNow;
    // Collects the meshes of all the listed actors, visible or not, so that the next step restores
    // only those no longer listed.
    RememberHiddenMeshes(CameraHiddenActors, &HiddenNow);
    RestoreMeshesShownAgain(HiddenNow);
    // The list starts empty for the next view, while MeshesHiddenLastView carries over to tell
    // what must be restored.
    CameraHiddenActors.clear();
}

void APlayerController::RememberHiddenMeshes(const std::vector<TWeakObjectPtr<AActor>>& Actors, std::vector<UMeshComponent*>* OutHiddenNow)
{
    for (const TWeakObjectPtr<AActor>& Listed : Actors)
    {
        const AActor* Actor = Listed.Get();
        if (!Actor)
        {
            continue;
        }
        for (UActorComponent* Component : GetComponentsIncludingChildActors(Actor))
        {
            auto* Mesh = Cast<UMeshComponent>(Component);
            if (!Mesh)
            {
                continue;
            }
            if (OutHiddenNow)
            {
                OutHiddenNow->push_back(Mesh);
            }
            // The first record wins. A mesh hidden over several views keeps the state from before
            // the first one, where a newer record would save the hidden state as the one to
            // restore.
            if (std::none_of(MeshesHiddenLastView.begin(), MeshesHiddenLastView.end(), [Mesh](const FHiddenMeshRecord& Record) { return Record.Mesh.Get() == Mesh; }))
            {
                MeshesHiddenLastView.push_back({Mesh, Mesh->GetRenderRecord()});
            }
        }
    }
}

void APlayerController::RestoreMeshesShownAgain(const std::vector<UMeshComponent*>& HiddenNow)
{
    std::erase_if(MeshesHiddenLastView, [&HiddenNow](const FHiddenMeshRecord& Record) {
        UMeshComponent* Mesh = Record.Mesh.Get();
        if (!Mesh)
        {
            // A destroyed mesh has nothing to restore, so its record is just dropped.
            return true;
        }
        if (std::find(HiddenNow.begin(), HiddenNow.end(), Mesh) != HiddenNow.end())
        {
            return false;
        }
        // Restored once and then forgotten, so the next hiding takes a fresh record. A mesh hidden
        // in views 1 and 2 but not in 3 is recorded in 1, kept in 2 and restored in 3.
        Mesh->RestoreRenderRecord(Record.Before);
        return true;
    });
}

QS_IMPLEMENT_CLASS(ADebugCameraController, "Engine")

bool ADebugCameraController::IsActiveInWorld(const UWorld* World)
{
    // Stays false for a null world; one debug camera controller found in the world is enough to
    // make it true.
    bool bActive = false;
    if (World)
    {
        World->ForEachActor<ADebugCameraController>([&bActive](ADebugCameraController*) { bActive = true; });
    }
    return bActive;
}
