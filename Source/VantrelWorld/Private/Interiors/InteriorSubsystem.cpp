/*
 * Keeps the stack of interior volumes the player stands in and tells listeners which one is on
 * top. Volumes push and pop their brush through EnterInterior, LeaveInterior and RemoveInterior;
 * the front of OverlappedInteriors is the current interior, and InteriorData holds the settings
 * stored for a brush. A finished game load empties both and lets volumes enter again, while a map
 * load marks the subsystem as not ready. When the day phase turns to night, the top interior may
 * send the player to its kick-out target.
 */
#include "Interiors/InteriorSubsystem.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "SaveSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UInteriorSubsystem, "VantrelWorld")

namespace
{
// How far below the kick-out target the floor is looked for.
constexpr double KickOutFloorSearch = 1000.0;

UTimeSystemInterface* InteriorClockOf(const UInteriorSubsystem& Interiors)
{
    UGameInstance* Instance = Interiors.GetGameInstance();
    return Instance ? Instance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}
} // namespace

void UInteriorSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Fetching the clock through the collection makes it a dependency, so it is initialised before
    // this subsystem binds to it.
    if (UTimeSystemInterface* Clock = Collection.InitializeDependency<UTimeSystemInterface>())
    {
        DayPhaseHandle = Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &UInteriorSubsystem::OnDayPhaseChanged));
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        GameLoadedHandle = SaveSystem->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnGameLoaded(); }));
    }
    if (UEngine* Engine = GetGameInstance() ? GetGameInstance()->GetEngine() : nullptr)
    {
        PreLoadMapHandle = Engine->OnPreLoadMap.AddWeakLambda(this, [this](const FString&) { OnPreLoadMap(); });
    }
}

void UInteriorSubsystem::Deinitialize()
{
    if (UEngine* Engine = GetGameInstance() ? GetGameInstance()->GetEngine() : nullptr)
    {
        Engine->OnPreLoadMap.Remove(PreLoadMapHandle);
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && GameLoadedHandle.IsValid())
    {
        SaveSystem->UnbindOnGameLoaded(GameLoadedHandle);
    }
    if (UTimeSystemInterface* Clock = InteriorClockOf(*this); Clock && DayPhaseHandle.IsValid())
    {
        Clock->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    PreLoadMapHandle = GameLoadedHandle = DayPhaseHandle = FDelegateHandle();
}

FInteriorVolumeData UInteriorSubsystem::GetTopmostInteriorData() const
{
    if (OverlappedInteriors.empty())
    {
        return FInteriorVolumeData::NoInterior();
    }
    // A front brush without data (forgotten by a load, or gone) is no interior.
    const auto Found = InteriorData.find(OverlappedInteriors.front().Get());
    return Found == InteriorData.end() ? FInteriorVolumeData::NoInterior() : Found->second;
}

void UInteriorSubsystem::EnterInterior(UPrimitiveComponent& Brush, const FInteriorVolumeData& Data)
{
    // Removing the brush first keeps it listed once: with [A, B] listed, entering B again gives
    // [B, A], and leaving B then brings A back on top.
    std::erase_if(OverlappedInteriors, [&Brush](const TWeakObjectPtr<UPrimitiveComponent>& Listed) { return Listed.Get() == &Brush; });
    OverlappedInteriors.insert(OverlappedInteriors.begin(), TWeakObjectPtr<UPrimitiveComponent>(&Brush));
    InteriorData[&Brush] = Data;
    BroadcastTopmost();
}

bool UInteriorSubsystem::Forget(const UPrimitiveComponent& Brush)
{
    // Read before the erase, which can change the front. The same erase also drops entries whose
    // brush is gone, so dead weak pointers do not pile up.
    const bool bWasTopmost = !OverlappedInteriors.empty() && OverlappedInteriors.front().Get() == &Brush;
    std::erase_if(OverlappedInteriors, [&Brush](const TWeakObjectPtr<UPrimitiveComponent>& Listed) { return Listed.Get() == &Brush || !Listed.IsValid(); });
    InteriorData.erase(&Brush);
    return bWasTopmost;
}

void UInteriorSubsystem::LeaveInterior(const UPrimitiveComponent& Brush)
{
    Forget(Brush);
    BroadcastTopmost();
}

void UInteriorSubsystem::RemoveInterior(const UPrimitiveComponent& Brush)
{
    // Unlike LeaveInterior, this stays silent when a lower or unlisted brush goes, since the front
    // entry is then another brush.
    if (Forget(Brush))
    {
        BroadcastTopmost();
    }
}

void UInteriorSubsystem::BroadcastTopmost()
{
    const FInteriorVolumeData Topmost = GetTopmostInteriorData();
    OnInteriorChangedDelegate.Broadcast(Topmost);
    OnTopmostInteriorChanged.Broadcast(Topmost);
}

void UInteriorSubsystem::OnGameLoaded()
{
    OverlappedInteriors.clear();
    InteriorData.clear();
    bReady = true;
    // Volumes answer this with EnterInterior, so the lists must be emptied before it; clearing
    // later would lose those entries. The broadcast after it covers the case where nobody enters,
    // so listeners still learn that the old interior is gone.
    OnInteriorSubsystemReady.Broadcast();
    BroadcastTopmost();
}

void UInteriorSubsystem::OnPreLoadMap() { bReady = false; }

void UInteriorSubsystem::OnDayPhaseChanged(EDayPhase Phase)
{
    // Only the top interior's flag counts; a flagged interior beneath an unflagged one does not
    // eject the player.
    if (Phase == EDayPhase::Night && GetTopmostInteriorData().bKickOutPlayerAtNight)
    {
        KickPlayerOutOfInterior();
    }
}

void UInteriorSubsystem::KickPlayerOutOfInterior()
{
    const FInteriorVolumeData Topmost = GetTopmostInteriorData();
    AActor* Target = Topmost.KickOutTargetActor.Get();
    UGameInstance* Instance = GetGameInstance();
    APlayerController* Controller = Instance ? Instance->GetFirstLocalPlayerController() : nullptr;
    APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    UWorld* World = Target ? Target->GetWorld() : nullptr;
    if (!Target || !Pawn || !World)
    {
        return;
    }
    const FVector From = Target->GetActorLocation();
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Pawn);
    FHitResult Hit;
    FVector Spot = From;
    if (World->LineTraceSingleByChannel(Hit, From, From - FVector(0, 0, KickOutFloorSearch), ECollisionChannel::ECC_Visibility, Params))
    {
        const auto* Character = Cast<ACharacter>(Pawn);
        const float HalfHeight = Character && Character->GetCapsuleComponent() ? Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0f;
        // The hit is the floor, but a character's location is its capsule centre, so it is raised
        // by the half height: floor at Z 120 and half height 90 give Z 210. When the trace hits
        // nothing, the target's own location is used.
        Spot = Hit.Location + FVector(0, 0, HalfHeight);
    }
    Pawn->TeleportTo(Spot, Target->GetActorRotation());
}
