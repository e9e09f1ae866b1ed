/*
 * Hides HLOD actors of one managed layer when the camera is far from them. Tick walks the world's
 * HLOD actors in batches and remembers in NextActorIndex where the next frame continues, which
 * spreads the bounds checks over several frames. Deinitialize makes the actors visible again.
 */
#include "HLOD/HLODScalabilitySubsystem.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionHLOD.h"
#include "Object/ClassRegistration.h"
#include "WorldSubsystemRule.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UHLODScalabilitySubsystem, "VantrelWorld")

const FString UHLODScalabilitySubsystem::ManagedLayerName = "Rivoruze_Dadivu_HLODLayer_Instanced_Without_Nanite";

namespace
{
const FConsoleVariableHandle HLODHideRangeVariable("ov.HLODScalabilitySubsystem.Range");

float HLODHideRange() { return HLODHideRangeVariable.GetFloat(250000.0f); }

// The squared distance from the point to the box, 0 inside it.
float SquaredDistanceToBox(const FVector& Point, const FVector& Origin, const FVector& Extent)
{
    // Gives the squared gap along one axis. With centre 10 and half size 4 the box starts at 6, so
    // a point at 0 yields 36 and a point at 7 yields 0.
    const auto Outside = [](double Value, double Centre, double Half) {
        const double Low = Centre - Half;
        const double High = Centre + Half;
        const double Beyond = Value < Low ? Low - Value : (Value > High ? Value - High : 0.0);
        return Beyond * Beyond;
    };
    return float(Outside(Point.X, Origin.X, Extent.X) + Outside(Point.Y, Origin.Y, Extent.Y) + Outside(Point.Z, Origin.Z, Extent.Z));
}
} // namespace

bool UHLODScalabilitySubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    return UTickableWorldSubsystem::ShouldCreateSubsystem(Outer) && IsWorldObjectsGameWorld(Outer);
}

void UHLODScalabilitySubsystem::Deinitialize()
{
    // Covers the live HLOD actors of every layer, not just the managed one.
    for (const TWeakObjectPtr<AWorldPartitionHLOD>& Entry : AWorldPartitionHLOD::GetWorldActors(GetWorld()))
    {
        AWorldPartitionHLOD* Actor = Entry.Get();
        if (IsValid(Actor) && !Actor->IsActorBeingDestroyed())
        {
            Actor->SetVisibilityFromDistance(true);
        }
    }
    UTickableWorldSubsystem::Deinitialize();
}

void UHLODScalabilitySubsystem::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    const APlayerCameraManager* Camera = Player ? Player->PlayerCameraManager : nullptr;
    // Without a camera the pass is paused: NextActorIndex keeps its value, and the walk resumes
    // from there.
    if (!Camera)
    {
        return;
    }
    const FVector CameraLocation = Camera->GetCameraLocation();
    const float Range = HLODHideRange();
    int32 Position = 0;
    int32 Handled = 0;
    // Only the world's HLOD actors, in actor order: the batch position counts the live ones.
    const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>>& Actors = AWorldPartitionHLOD::GetWorldActors(World);
    for (size_t Slot = 0; Slot < Actors.size(); ++Slot)
    {
        AWorldPartitionHLOD* HLOD = Actors[Slot].Get();
        if (!IsValid(HLOD) || HLOD->IsActorBeingDestroyed())
        {
            continue;
        }
        const int32 Index = Position++;
        if (Index < NextActorIndex)
        {
            continue;
        }
        // The layer name may stand anywhere in the actor's name, in upper or lower case.
        if (QS::FindIgnoreCase(HLOD->GetName(), ManagedLayerName) != FString::npos)
        {
            bool bVisible = true;
            // Until play has begun, managed actors are kept visible whatever their distance.
            if (bWorldBegunPlay)
            {
                FVector Origin;
                FVector Extent;
                HLOD->GetActorBounds(false, Origin, Extent, false);
                // Comparing squares avoids a square root. The distance runs to the nearest point
                // of the bounds, so a large actor stays visible while any part of its box is
                // within range.
                bVisible = Range * Range > SquaredDistanceToBox(CameraLocation, Origin, Extent);
            }
            HLOD->SetVisibilityFromDistance(bVisible);
        }
        // Actors of other layers count towards the batch too. With a batch of 10, the first frame
        // handles positions 0 to 9 and the next starts at 10.
        if (++Handled == ActorsPerFrame)
        {
            NextActorIndex = Index + 1;
            return;
        }
    }
    // The end of the list was reached, so the next frame starts over. If the last batch ended
    // exactly on the last actor, one frame passes here without handling any.
    NextActorIndex = 0;
}
