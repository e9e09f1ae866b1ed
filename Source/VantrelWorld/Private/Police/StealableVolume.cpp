/*
 * Tracks whether each placed volume is active and decides whether something at a location counts
 * as stealable. A volume registers with the police system while it plays, and RefreshActive
 * recomputes its flag from scratch whenever the console switch or a required fact changes. The two
 * free functions work from an affection record whose counts the police system fills in for a
 * location. IsStealableAt refreshes that record first, while AllowsExtraPoliceSpawning reads it as
 * it stands.
 */
#include "Police/StealableVolume.h"
#include "Framework/WorldContextSubsystem.h"
#include "Police/PoliceSystem.h"
#include "FactsDB.h"
#include "QuestSystemInterface.h"
#include "Core/ConsoleManager.h"
#include "Framework/BoxComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FStealableVolumeAffection, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, bIgnoreStealableVolume);
    QS_PROPERTY(S, StealableVolumeCount);
    QS_PROPERTY(S, IgnoreStealableVolumeCount);
    QS_PROPERTY(S, bAllowExtraPoliceSpawning);
})
QS_IMPLEMENT_CLASS(UStealableVolumeAffectable, "VantrelWorld")
QS_IMPLEMENT_CLASS(AStealableVolume, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, bAllowExtraPoliceSpawning);
    QS_PROPERTY(C, RequiredFacts);
    QS_PROPERTY(C, BrushComponent);
})

namespace
{
TAutoConsoleVariable<bool> CVarStealableVolumesActive("stealable.VolumesActive", false, "Activate/Deactivate Stealable Volumes.");

// Used for both adding and removing, so that the removal names the same object and function as the
// registration did.
TScriptDelegate<void(FGameplayTag)> FactObserverOf(AStealableVolume* Volume)
{
    return TScriptDelegate<void(FGameplayTag)>::Create(Volume, FName("OnFactChanged"), &AStealableVolume::OnFactChanged);
}
} // namespace

UFactsDB* AStealableVolume::GetFacts() const
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(this);
    return Quests ? Quests->GetFactsDB() : nullptr;
}

// The order of the tests sets the priority. bIgnoreStealableVolume leaves the caller's own flag
// untouched, then one ignoring volume beats any number of stealable ones. For example,
// bIsStealable false with counts 1 stealable and 0 ignoring gives true, but 1 and 1 gives false.
// Without a police system the counts already in Affection decide.
bool IsStealableAt(bool bIsStealable, FStealableVolumeAffection& Affection, const FVector& Location)
{
    if (const UPoliceSystem* Police = UPoliceSystem::GetInstance())
    {
        Police->UpdateStealableVolumeAffection(Affection, Location);
    }
    if (Affection.bIgnoreStealableVolume)
    {
        return bIsStealable;
    }
    if (Affection.IgnoreStealableVolumeCount > 0)
    {
        return false;
    }
    return bIsStealable || Affection.StealableVolumeCount >= 1;
}

bool AllowsExtraPoliceSpawning(bool bAllowExtraPoliceSpawning, const FStealableVolumeAffection& Affection)
{
    // An ignoring volume forbids extra police even where a stealable volume there would allow it.
    // Only when neither count applies does the caller's own value stand.
    if (!Affection.bIgnoreStealableVolume && Affection.IgnoreStealableVolumeCount > 0)
    {
        return false;
    }
    if (!Affection.bIgnoreStealableVolume && Affection.StealableVolumeCount > 0)
    {
        return Affection.bAllowExtraPoliceSpawning;
    }
    return bAllowExtraPoliceSpawning;
}

AStealableVolume::AStealableVolume() : BrushComponent(CreateDefaultSubobject<UBoxComponent>(FName("BrushComponent")))
{
    BrushComponent->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    BrushComponent->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
    BrushComponent->SetGenerateOverlapEvents(false);
    SetRootComponent(BrushComponent);
}

void AStealableVolume::BeginPlay()
{
    Super::BeginPlay();
    bPlaying = true;
    // Measured before registration, so that the police system receives a volume whose bounds and
    // area are already filled in.
    CachedBounds = GetBrushBounds();
    HorizontalArea = GetBrushHorizontalArea();
    if (UPoliceSystem* Police = UPoliceSystem::GetInstance())
    {
        Police->RegisterStealableVolume(this);
    }
    RefreshActive();
    VolumesActiveChanged = CVarStealableVolumesActive->OnChanged().AddWeakLambda(this, [this](IConsoleVariable*) { RefreshActive(); });
    if (UFactsDB* Facts = RequiredFacts.empty() ? nullptr : GetFacts())
    {
        for (const auto& [Fact, Value] : RequiredFacts)
        {
            Facts->AddFactObserver(Fact, FactObserverOf(this));
        }
    }
}

void AStealableVolume::EndPlay(EEndPlayReason Reason)
{
    if (UPoliceSystem* Police = UPoliceSystem::GetInstance())
    {
        Police->UnregisterStealableVolume(this);
    }
    CVarStealableVolumesActive->OnChanged().Remove(VolumesActiveChanged);
    VolumesActiveChanged.Reset();
    if (UFactsDB* Facts = RequiredFacts.empty() ? nullptr : GetFacts())
    {
        for (const auto& [Fact, Value] : RequiredFacts)
        {
            Facts->RemoveFactObserver(Fact, FactObserverOf(this));
        }
    }
    Super::EndPlay(Reason);
    // RefreshActive can only give false once bPlaying is cleared, so the volume ends inactive
    // whatever the switch and the facts say.
    bPlaying = false;
    RefreshActive();
}

void AStealableVolume::OnFactChanged(FGameplayTag) { RefreshActive(); }

void AStealableVolume::RefreshActive()
{
    bool bActive = bPlaying && CVarStealableVolumesActive.GetValueOnGameThread();
    // Facts are looked up only if the volume could still be active. With no required facts the
    // loop is empty and the switch alone decides.
    if (const UFactsDB* Facts = bActive ? GetFacts() : nullptr)
    {
        for (const auto& [Fact, Value] : RequiredFacts)
        {
            // The match is exact, not a minimum: a fact required at 1 fails when it stands at 2.
            bActive = bActive && Facts->FactGetInt(Fact) == Value;
        }
    }
    bIsActive = bActive;
}

bool AStealableVolume::ContainsPoint(const FVector& Location) const
{
    // The cached box is a quick rejection before the brush test. The comparisons are strict, so
    // with Max.X at 100 a point at X 100 is already outside, and invalid bounds contain nothing.
    const bool bInsideBox = CachedBounds.bIsValid && Location.X > CachedBounds.Min.X && Location.X < CachedBounds.Max.X &&
                            Location.Y > CachedBounds.Min.Y && Location.Y < CachedBounds.Max.Y && Location.Z > CachedBounds.Min.Z &&
                            Location.Z < CachedBounds.Max.Z;
    return bInsideBox && EncompassesPoint(Location);
}
