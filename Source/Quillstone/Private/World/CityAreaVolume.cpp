/*
 * Switches global settings as the player enters and leaves an area. A volume within the city walls
 * changes the biome distance offset and the shadow multiplier and records a fact; another one
 * overrides two streaming ranges instead. Overlaps drive this in normal play, while a finished
 * load or an arrival by fast travel applies the registered volumes at the player's position. Since
 * the settings are shared by all volumes, the registry runs the leave effects before the enter
 * effects.
 */
#include "World/CityAreaVolume.h"
#include "BiomesDistanceOffset.h"
#include "Core/ConsoleManager.h"
#include "FactsDB.h"
#include "Framework/BoxComponent.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/TriggerVolume.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "MappinSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "CityAreaNotification.h"
#include "QuestSystemInterface.h"
#include "QuillstoneSharedHelpers.h"
#include "SaveSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(ACityAreaVolume, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bWithinCityWalls);
    QS_PROPERTY(C, OnOverlapAchievementTag);
    QS_PROPERTY(C, BrushComponent);
})

namespace
{
using QuillstoneShared::GameServiceOf;
using QuillstoneShared::IsPlayerCapsule;

const FName VeryCloseRangeName("VeryCloseRange");
const FName CloseRangeName("CloseRange");
// Held, so that switching the shadows costs no lookup by name.
const FConsoleVariableHandle CVarShadowMultiplierEnable("r.Shadow.ov.DistanceScaleMultiplier.Enable");

void SetShadowMultiplierEnabled(bool bEnabled)
{
    if (IConsoleVariable* Variable = CVarShadowMultiplierEnable.Get())
    {
        Variable->Set(bEnabled ? "1" : "0", EConsoleSetBy::Code);
    }
}

// True only while a save is being loaded; without a save system there is nothing to wait for.
bool IsRestoringSave()
{
    const USaveSystemInterface* Saves = GetSaveSystem();
    return Saves && Saves->IsLoadingGame();
}
} // namespace

ACityAreaVolume::ACityAreaVolume() : BrushComponent(ATriggerVolume::CreateTriggerBrush(*this)) {}

void ACityAreaVolume::BeginPlay()
{
    AVolume::BeginPlay();
    if (BrushComponent)
    {
        BeginOverlapHandle = BrushComponent->OnComponentBeginOverlap.AddScopedUObject(this, &ACityAreaVolume::OnBeginOverlap);
        EndOverlapHandle = BrushComponent->OnComponentEndOverlap.AddScopedUObject(this, &ACityAreaVolume::OnEndOverlap);
    }
    GetCityAreaVolumeRegistry().Add(*this);
    // Bound only when play begins during a load, as the player's final position is known only once
    // that load ends.
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && Saves->IsLoadingGame())
    {
        PostLoadHandle = Saves->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnGameLoaded(); }));
    }
    if (!bWithinCityWalls)
    {
        return;
    }
    const FBox Bounds = GetBrushBounds();
    if (UMappinSystemInterface* Mappins = GameServiceOf<UMappinSystemInterface>(this); Mappins && Bounds.bIsValid)
    {
        const FVector Extent = Bounds.GetExtent();
        // The last value is the length of the half extent: 3000, 4000 and 0 give 5000.
        Mappins->AddCityAreaBounds(Bounds.GetCenter(), Extent, Extent.Size());
    }
}

void ACityAreaVolume::EndPlay(EEndPlayReason Reason)
{
    // Taken off the list first, so that a later ApplyAt no longer reaches this volume.
    GetCityAreaVolumeRegistry().Remove(*this);
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && PostLoadHandle.IsValid())
    {
        Saves->UnbindOnGameLoaded(PostLoadHandle);
    }
    BeginOverlapHandle.Reset();
    EndOverlapHandle.Reset();
    PostLoadHandle.Reset();
    // Streaming overrides would outlast the volume, so they are reset here, except during a load,
    // whose end settles them.
    if (!bWithinCityWalls && !IsRestoringSave())
    {
        ApplyLeaveEffect();
    }
    AVolume::EndPlay(Reason);
}

void ACityAreaVolume::OnBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32, bool, const FHitResult&)
{
    if (IsPlayerCapsule(Other, OtherComponent))
    {
        ApplyEnterEffect();
    }
}

void ACityAreaVolume::OnEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32)
{
    // A save being restored moves the player about; the load's end decides what holds.
    if (IsPlayerCapsule(Other, OtherComponent) && (bWithinCityWalls || !IsRestoringSave()))
    {
        ApplyLeaveEffect();
    }
}

void ACityAreaVolume::ApplyEnterEffect()
{
    if (!bWithinCityWalls)
    {
        FWorldPartitionStreaming::SetLoadingRangeOverride(VeryCloseRangeName, VeryCloseRange);
        FWorldPartitionStreaming::SetLoadingRangeOverride(CloseRangeName, CloseRange);
        return;
    }
    BiomesDistanceOffset::Set(WalledBiomesDistanceOffset);
    const UQuestSystemInterface* Quests = GameServiceOf<UQuestSystemInterface>(this);
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr; Facts && OnOverlapAchievementTag.IsValid())
    {
        // The fact stays set: leaving the area undoes the offset and the shadows but not this.
        Facts->FactSetInt(OnOverlapAchievementTag, 1);
    }
    SetShadowMultiplierEnabled(true);
}

// Resets the shared settings to fixed values instead of restoring earlier ones, so it also wipes
// what an overlapping volume of the same kind has set.
void ACityAreaVolume::ApplyLeaveEffect()
{
    if (!bWithinCityWalls)
    {
        FWorldPartitionStreaming::ResetLoadingRangeOverride(VeryCloseRangeName);
        FWorldPartitionStreaming::ResetLoadingRangeOverride(CloseRangeName);
        return;
    }
    BiomesDistanceOffset::Set(0.0f);
    SetShadowMultiplierEnabled(false);
}

bool ACityAreaVolume::Encloses(const UWorld* World, const FVector& Location) const
{
    // Starts at -1 so that a test which writes no distance can't pass the comparison with zero;
    // only a point inside the volume does.
    float Distance = -1.0f;
    return World && World == GetWorld() && EncompassesPoint(Location, 0.0f, &Distance) && Distance == 0.0f;
}

void ACityAreaVolume::OnGameLoaded()
{
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && PostLoadHandle.IsValid())
    {
        // Unbinding makes this a single run per load, and clearing the handle keeps EndPlay from
        // unbinding again.
        Saves->UnbindOnGameLoaded(PostLoadHandle);
    }
    PostLoadHandle = FDelegateHandle();
    UWorld* World = GetWorld();
    if (const APawn* Pawn = World ? UGameplayStatics::GetPlayerPawn(World, 0) : nullptr)
    {
        // Applies the whole registry rather than this volume alone, because end overlaps outside
        // the walls were ignored during the load.
        GetCityAreaVolumeRegistry().ApplyAt(World, Pawn->GetActorLocation());
    }
}

void FCityAreaVolumeRegistry::Add(ACityAreaVolume& Volume)
{
    // A fast travel tells where the player arrives: the towns apply there as a whole, leaving before entering.
    [[maybe_unused]] static const FDelegateHandle NotificationHandle =
        GetCityAreaNotification().AddLambda([this](const UWorld* World, const FVector& Location) { ApplyAt(World, Location); });
    if (std::none_of(Volumes.begin(), Volumes.end(), [&Volume](const auto& Listed) { return Listed.Get() == &Volume; }))
    {
        Volumes.emplace_back(&Volume);
    }
}

void FCityAreaVolumeRegistry::Remove(const ACityAreaVolume& Volume)
{
    // Entries whose volume has already been destroyed are swept out along with the given one.
    std::erase_if(Volumes, [&Volume](const auto& Listed) { return !Listed.IsValid() || Listed.Get() == &Volume; });
}

void FCityAreaVolumeRegistry::ApplyAt(const UWorld* World, const FVector& Location)
{
    const std::vector<ACityAreaVolume*> Listed = List();
    for (ACityAreaVolume* Volume : Listed)
    {
        // The world is compared separately because Encloses is also false for a volume of another
        // world, which would then be reset by mistake.
        if (Volume->GetWorld() == World && !Volume->Encloses(World, Location))
        {
            Volume->ApplyLeaveEffect();
        }
    }
    // A second pass, so that no leave effect follows an enter effect. Going from town A to town B
    // in one pass could enter B first and then set its offset back to 0 on leaving A.
    for (ACityAreaVolume* Volume : Listed)
    {
        if (Volume->Encloses(World, Location))
        {
            Volume->ApplyEnterEffect();
        }
    }
}

std::vector<ACityAreaVolume*> FCityAreaVolumeRegistry::List() const
{
    std::vector<ACityAreaVolume*> Live;
    for (const auto& Listed : Volumes)
    {
        if (ACityAreaVolume* Volume = Listed.Get())
        {
            Live.push_back(Volume);
        }
    }
    return Live;
}

FCityAreaVolumeRegistry& GetCityAreaVolumeRegistry()
{
    static FCityAreaVolumeRegistry Registry;
    return Registry;
}
