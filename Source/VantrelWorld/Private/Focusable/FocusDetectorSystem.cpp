/*
 * Decides for each registered detector whether it lies within the player's focus range and tells
 * it when that changes. Detectors live in a reusable array of entries with cached boxes, so the
 * range test in each tick touches no component unless the focus flips. Moving detectors are marked
 * dirty at intervals, and a limited number of boxes is recomputed per tick, nearest first. The
 * player's pawn supplies source location and range. The end of focus mode triggers an extra pass
 * at once.
 */
#include "Focusable/FocusDetectorSystem.h"
#include "Core/ConsoleManager.h"
#include "Focusable/FocusDetectorComponent.h"
#include "Focusable/FocusModeInterface.h"
#include "Framework/Actor.h"
#include "Framework/DebugDraw.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SaveSystemInterface.h"
#include "WorldSubsystemRule.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(UFocusDetectorSystem, "VantrelWorld")

namespace
{
TAutoConsoleVariable<int32> CVarDrawFocusDetectorInfo("ov.debug.DrawFocusDetectorInfo", 0,
                                                      "0 - no debug drawing, 1 - draw scores, 2 - basic info, 3 - extended info, 4 - all info, 5 - also draw view cone");
TAutoConsoleVariable<float> CVarFocusDetectorInfoMaxRange("ov.debug.FocusDetectorInfoMaxRange", 1000.0f, FConsoleVariableRange{0.0, 10000000.0}, "in centimeters");

FVector OwnerRootLocation(const UFocusDetectorComponent& Component)
{
    const AActor* Owner = Component.GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

IFocusModeInterface* FocusSourceOf(APawn* Pawn) { return Cast<IFocusModeInterface>(Pawn); }
} // namespace

int32 UFocusDetectorSystem::GetDebugInfoLevel() { return CVarDrawFocusDetectorInfo.GetValueOnGameThread(); }

double UFocusDetectorSystem::GetDebugInfoMaxRange() { return CVarFocusDetectorInfoMaxRange.GetValueOnGameThread(); }

bool UFocusDetectorSystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsWorldObjectsGameWorld(Outer); }

void UFocusDetectorSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Brings up the spatial subsystem first, because RegisterDetector adds elements to it.
    Collection.InitializeDependency<UOstraSpatialSubsystem>();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // The player pawn is looked up only once the save system reports ready; until then focus
        // mode changes are not heard.
        SaveSystemReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateUObject(this, &ThisClass::OnSaveSystemReady));
    }
    Entries.reserve(ReservedEntries);
    DirtyIndices.reserve(ReservedEntries);
    DirtyQueue.reserve(ReservedEntries);
}

void UFocusDetectorSystem::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = SaveSystemReadyHandle.IsValid() ? GetSaveSystem() : nullptr)
    {
        SaveSystem->UnbindOnSaveSystemReady(SaveSystemReadyHandle);
    }
    SaveSystemReadyHandle.Reset();
    // Uses the pawn remembered at binding time, since the current player pawn may be a different
    // one that never held this handle.
    if (IFocusModeInterface* Source = FocusSourceOf(FocusSourcePawn.Get()))
    {
        Source->OnFocusModeChanged.Remove(FocusModeHandle);
    }
    FocusModeHandle.Reset();
    Super::Deinitialize();
}

void UFocusDetectorSystem::OnSaveSystemReady()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // The callback is needed once, so it removes itself before binding to the pawn.
        SaveSystem->UnbindOnSaveSystemReady(SaveSystemReadyHandle);
    }
    SaveSystemReadyHandle.Reset();
    APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    if (IFocusModeInterface* Source = FocusSourceOf(Pawn))
    {
        FocusSourcePawn = Pawn;
        FocusModeHandle = Source->OnFocusModeChanged.AddUObject(this, &ThisClass::OnFocusModeChanged);
    }
}

// Fills a complete entry and then stores it in a freed slot, if there is one, or at the end.
// Component.EntryIndex is the way back for UnregisterDetector.
void UFocusDetectorSystem::RegisterDetector(UFocusDetectorComponent& Component)
{
    const bool bCanMove = Component.CanEverMove();
    FFocusDetectorEntry Entry;
    static const FGameplayTagContainer LayerTags(TAG_OstraSpatialSystem_Layers_FocusDetectors.GetTag());
    if (UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get())
    {
        Entry.Element = Spatial->AddProxyElement(&Component, LayerTags);
    }
    int32 Index = int32(Entries.size());
    // The slot is chosen before the listener below is made, because the listener has to capture
    // its final index.
    if (!FreeIndices.empty())
    {
        Index = FreeIndices.back();
        FreeIndices.pop_back();
    }
    // The element's box is centred on the component and follows each of its moves; the entry keeps its centre as the
    // dirty key's location, so that keying the dirty entries reads no element or component.
    if (FOstraSpatialElement* Element = Entry.Element)
    {
        Entry.KeyLocation = Element->Bounds.GetCenter();
        // Captures the index and not the address of the entry, since the array moves its entries
        // when it grows. The element pointer stays usable until UnregisterDetector removes the
        // element together with this listener.
        Entry.TransformHandle = Component.TransformUpdated.AddLambda([this, Element, Index](USceneComponent*) {
            Element->UpdateBounds();
            Entries[size_t(Index)].KeyLocation = Element->Bounds.GetCenter();
        });
    }
    if (!bCanMove && Component.GetOwner())
    {
        // A detector that cannot move is not marked dirty again by UpdateEntries, so its box is
        // computed now and can be tested from the first tick.
        Entry.FocusBounds = Component.ComputeFocusBox();
    }
    Entry.Detector = &Component;
    Entry.bCanMove = bCanMove;
    Entry.bValid = true;
    // Taken from the component so that one registered again while in focus gets no second enter
    // event.
    Entry.bInFocus = Component.IsInFocus();
    if (size_t(Index) < Entries.size())
    {
        Entries[size_t(Index)] = std::move(Entry);
    }
    else
    {
        Entries.push_back(std::move(Entry));
    }
    Component.EntryIndex = Index;
    // Every new entry is queued once, movable or not. If the slot's former owner left the same
    // index in the list, the duplicate is dropped in Tick, which clears bDirty at the first
    // occurrence.
    Entries[size_t(Index)].bDirty = true;
    DirtyIndices.push_back(Index);
}

void UFocusDetectorSystem::UnregisterDetector(UFocusDetectorComponent& Component)
{
    const int32 Index = Component.EntryIndex;
    if (Index < 0 || size_t(Index) >= Entries.size())
    {
        return;
    }
    FFocusDetectorEntry& Entry = Entries[size_t(Index)];
    // The slot stays in the array because other components hold indices into it. Clearing bValid
    // is what makes the loops pass over it.
    Entry.bValid = false;
    RemoveSpatialElement(Entry.Element);
    Entry.Element = nullptr;
    Entry.Detector.Reset();
    Component.EntryIndex = -1;
    if (Entry.TransformHandle.IsValid())
    {
        // The listener holds the element and the index, both given up here, so it must be gone
        // before the slot is used again.
        Component.TransformUpdated.Remove(Entry.TransformHandle);
        Entry.TransformHandle.Reset();
    }
    FreeIndices.push_back(Index);
}

void UFocusDetectorSystem::Tick(float DeltaTime)
{
    // If the player pawn is not a focus source, the location and range of the last tick stay in
    // use.
    if (IFocusModeInterface* Source = FocusSourceOf(UGameplayStatics::GetPlayerPawn(this, 0)))
    {
        FocusSourceLocation = Source->GetFocusModeSourceLocation();
        FocusRange = Source->GetFocusModeActiveRange();
    }
    UpdatesThisFrame = 0;
    // Runs before the queue is built so that entries turning dirty now can be refreshed in this
    // same tick. The focus test therefore uses boxes from earlier refreshes.
    UpdateEntries(DeltaTime, FocusRange * FocusRange);

    // The dirty entries are taken nearest to the source first until ten refreshes counted: a heap of their squared
    // distances, keyed once per tick. Entries without a key (invalid, gone) come last and tie among themselves, so
    // that the order stays a strict weak ordering.
    DirtyQueue.clear();
    for (const int32 Index : DirtyIndices)
    {
        double Key = 0.0;
        DirtyQueue.emplace_back(DirtyKey(Index, Key) ? Key : std::numeric_limits<double>::infinity(), Index);
    }
    // The standard heap keeps the largest element in front, so the reversed comparison puts the
    // nearest there. Keys 900, 100 and 400 come out as 100, 400, 900.
    const auto Farther = [](const std::pair<double, int32>& A, const std::pair<double, int32>& B) { return A.first > B.first; };
    std::make_heap(DirtyQueue.begin(), DirtyQueue.end(), Farther);
    // Only recomputed boxes count towards the limit, so more entries than that may leave the queue
    // in one tick.
    while (!DirtyQueue.empty() && UpdatesThisFrame < MaxRefreshesPerFrame)
    {
        std::pop_heap(DirtyQueue.begin(), DirtyQueue.end(), Farther);
        const int32 Index = DirtyQueue.back().second;
        DirtyQueue.pop_back();
        // Catches the second occurrence of an index that was queued twice.
        if (Index < 0 || size_t(Index) >= Entries.size() || !Entries[size_t(Index)].bDirty)
        {
            continue;
        }
        FFocusDetectorEntry& Entry = Entries[size_t(Index)];
        // The cooldown restarts even if the box turns out not to need an update, so a resting
        // detector also waits a full interval before it is looked at again.
        Entry.RefreshCooldown = RefreshInterval;
        Entry.bDirty = false;
        const UFocusDetectorComponent* Component = Entry.Detector.Get();
        if (!Component)
        {
            Entry.bValid = false;
        }
        if (!Entry.bValid)
        {
            continue;
        }
        const FVector OwnerLocation = OwnerRootLocation(*Component);
        // Measures the distance from the place of the last recomputation, not from the last check.
        // Small steps therefore add up until they reach the threshold, and a box is not left
        // behind by slow movement.
        if (FVector::DistSquared(OwnerLocation, Entry.LastOwnerLocation) >= MinRefreshMoveSquared)
        {
            Entry.FocusBounds = Component->ComputeFocusBox();
            Entry.LastOwnerLocation = OwnerLocation;
            ++UpdatesThisFrame;
        }
    }
    DirtyIndices.clear();
    for (const auto& [Key, Index] : DirtyQueue)
    {
        // Whatever the limit left over goes into the next tick. These entries still have bDirty
        // set, so UpdateEntries does not queue them twice. Their keys are dropped, because the
        // source may have moved by then.
        DirtyIndices.push_back(Index);
    }
    DrawDebug();
}

// Gives the squared distance used to order the refreshes. False means there is no key, and OutKey
// is then untouched; Tick puts such entries at infinity.
bool UFocusDetectorSystem::DirtyKey(int32 Index, double& OutKey) const
{
    if (Index < 0 || size_t(Index) >= Entries.size() || !Entries[size_t(Index)].bValid)
    {
        return false;
    }
    const FFocusDetectorEntry& Entry = Entries[size_t(Index)];
    if (Entry.Element)
    {
        OutKey = FVector::DistSquared(FocusSourceLocation, Entry.KeyLocation);
        return true;
    }
    // Without a spatial layer nothing follows the component's moves. A detector that is gone is found when its entry
    // comes out of the queue, and counts no refresh.
    const UFocusDetectorComponent* Component = Entry.Detector.Get();
    if (!Component)
    {
        return false;
    }
    OutKey = FVector::DistSquared(FocusSourceLocation, Component->GetComponentLocation());
    return true;
}

// Ages the cooldown of moving detectors, queues those that are due, and tests each valid entry's
// box against the range. It works with squared distances to avoid a root: at range 500 a box 400
// away gives 160000 against 250000 and is in focus.
void UFocusDetectorSystem::UpdateEntries(float DeltaSeconds, double RangeSquared)
{
    // Inlined into one loop with the source in registers: this runs for every detector every frame.
    const FVector Source = FocusSourceLocation;
    FFocusDetectorEntry* const First = Entries.data();
    const int32 Count = int32(Entries.size());
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FFocusDetectorEntry& Entry = First[Index];
        if (!Entry.bValid)
        {
            continue;
        }
        if (Entry.bCanMove)
        {
            if (Entry.RefreshCooldown > 0.0f)
            {
                Entry.RefreshCooldown -= DeltaSeconds;
            }
            // With 0.02 s left and frames of 0.016 s, the first leaves 0.004 and the second goes
            // below zero and queues the entry. The bDirty test keeps an entry that is still
            // waiting from being queued every frame.
            if (Entry.RefreshCooldown <= 0.0f && !Entry.bDirty)
            {
                Entry.bDirty = true;
                DirtyIndices.push_back(Index);
            }
        }
        // A source inside the box has distance zero and is in range even when the range is zero.
        const bool bInRange = Entry.FocusBounds.ComputeSquaredDistanceToPoint(Source) <= RangeSquared;
        if (Entry.bInFocus != bInRange)
        {
            FlipFocus(Entry, bInRange);
        }
    }
}

void UFocusDetectorSystem::FlipFocus(FFocusDetectorEntry& Entry, bool bInRange)
{
    UFocusDetectorComponent* Component = Entry.Detector.Get();
    if (!Component)
    {
        // The detector was destroyed without unregistering, so the entry is retired and not tested
        // again.
        Entry.bValid = false;
        return;
    }
    if (bInRange)
    {
        Component->EnterFocus();
    }
    else
    {
        Component->LeaveFocus();
    }
    // Reads the state back from the component instead of assuming it. If an override leaves the
    // flag unchanged, the mismatch remains and the next pass calls it again.
    Entry.bInFocus = Component->IsInFocus();
}

void UFocusDetectorSystem::OnFocusModeChanged(bool bActive)
{
    // A repeated notification with the same state must not run the extra pass below.
    if (bActive == bFocusModeActive)
    {
        return;
    }
    bFocusModeActive = bActive;
    if (!bActive)
    {
        FocusRange = 0.0;
        // Delivers the leave events now instead of at the next tick. The zero time step keeps the
        // cooldowns from ageing an additional time in this frame. Switching focus mode on needs no
        // such pass, as Tick reads the new range itself.
        UpdateEntries(0.0f, 0.0);
    }
}

void UFocusDetectorSystem::DrawDebug() const
{
    const int32 Level = GetDebugInfoLevel();
    if (Level < 2)
    {
        return;
    }
    // Recorded, never drawn: the focus sphere and the focus bounds of the detectors within the range (in focus green);
    // from 3 each detector's owner and focus, from 4 also its refresh state.
    const double MaxRange = GetDebugInfoMaxRange();
    const UWorld* World = GetWorld();
    DrawDebugSphere(World, FocusSourceLocation, float(FocusRange), FColor{0, 255, 255, 255});
    for (const FFocusDetectorEntry& Entry : Entries)
    {
        const UFocusDetectorComponent* Component = Entry.bValid ? Entry.Detector.Get() : nullptr;
        // The limit applies to the component's location, not to its box, so a large box that
        // reaches into the range is left out if its component lies beyond it.
        if (!Component || !Entry.FocusBounds.bIsValid || FVector::DistSquared(Component->GetComponentLocation(), FocusSourceLocation) > MaxRange * MaxRange)
        {
            continue;
        }
        const FColor Color = Component->IsInFocus() ? FColor{0, 255, 0, 255} : FColor{255, 0, 0, 255};
        DrawDebugBox(World, Entry.FocusBounds.GetCenter(), Entry.FocusBounds.GetExtent(), FQuat::Identity(), Color);
        if (Level >= 3)
        {
            FString Text = (Component->GetOwner() ? Component->GetOwner()->GetName() : FString("?")) + (Component->IsInFocus() ? " in focus" : " out of focus");
            if (Level >= 4)
            {
                // A remaining time below zero is shown as 0.
                Text += Entry.bDirty ? ", waiting for a refresh" : ", refresh in " + std::to_string(std::max(0.0f, Entry.RefreshCooldown)) + " s";
            }
            DrawDebugString(World, Entry.FocusBounds.GetCenter(), Text, Color);
        }
    }
}
