/*
 * Drops a cloth asset's LOD 0 after load, counts the component's unsuspended ticks and records the
 * order in which a cloth joins its solver. One console variable gates the LOD removal, the other
 * picks how constraints are created. Both are read at the moment of use, so a change affects later
 * loads and adds and leaves earlier results as they are.
 */
#include "Animation/ChaosClothComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"

namespace
{
bool GClothAssetAllowRemoveLOD0OnLoad = false;
FAutoConsoleVariableRef CVarClothAssetAllowRemoveLOD0OnLoad("ov.ClothAsset.AllowRemoveLOD0OnLoad", GClothAssetAllowRemoveLOD0OnLoad,
                                                            "Allow remove LOD0 on load", uint32(EConsoleVariableFlags::Scalability));
TAutoConsoleVariable<int32> CVarClothParallelConstraintsCreation("ov.cloth.ParallelConstraintsCreation", 1, "Parallel cloth constraints creation");
} // namespace

QS_IMPLEMENT_CLASS(UChaosClothAsset, "ChaosClothAssetEngine", [](auto& C) {
    QS_PROPERTY(C, SectionMaterialIndices);
    QS_PROPERTY(C, bAllowRemoveLOD0);
    QS_PROPERTY(C, MinLod);
})
QS_IMPLEMENT_CLASS(UChaosClothComponent, "ChaosClothAssetEngine", [](auto& C) { QS_PROPERTY(C, bSuspendSimulation); })

void UChaosClothComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    if (!bSuspendSimulation)
    {
        ++SimulationTicks;
    }
}

void UChaosClothAsset::PostLoad()
{
    Super::PostLoad();
    RemoveLOD0IfAllowed();
}

void UChaosClothAsset::RemoveLOD0IfAllowed()
{
    if (!GClothAssetAllowRemoveLOD0OnLoad || !bAllowRemoveLOD0 || RenderLODs.size() < 2)
    {
        return;
    }
    // The entry stays in the array with its buffers marked released, so the other LODs keep their
    // indices; the first-LOD indices and MinLod move to 1 to point past it.
    RenderLODs[0].bBuffersReleased = true;
    CurrentFirstLODIdx = PendingFirstLODIdx = 1;
    MinLod = 1;
}

FClothSolverAddRecord UChaosClothComponent::AddToSolver() const
{
    FClothSolverAddRecord Record;
    const UChaosClothAsset* Asset = GetClothAsset();
    const int32 NumLODs = Asset ? int32(Asset->RenderLODs.size()) : 0;
    for (int32 LOD = NumLODs - 1; LOD >= 0; --LOD)
    {
        Record.Steps.push_back(QS::Printf("Particles %d", LOD));
    }
    // Two LODs in parallel record Particles 1, Particles 0, Constraints 0, Constraints 1, Complete
    // 0, Complete 1, Colliders; the serial path has no Complete steps. Without a cloth asset only
    // Colliders is recorded.
    Record.bParallelConstraints = CVarClothParallelConstraintsCreation.GetValueOnAnyThread() == 1 && NumLODs >= 2;
    if (Record.bParallelConstraints)
    {
        // Each task writes only its own LOD's entry; the join comes before any completion step.
        std::vector<FString> Created(NumLODs);
        // Results are appended after the join in LOD order, so the record does not depend on which
        // task finishes first.
        FTasks::ParallelFor(NumLODs, [&Created](int32 LOD) { Created[LOD] = QS::Printf("Constraints %d", LOD); }, 1);
        Record.Steps.insert(Record.Steps.end(), Created.begin(), Created.end());
        for (int32 LOD = 0; LOD < NumLODs; ++LOD)
        {
            Record.Steps.push_back(QS::Printf("Complete %d", LOD));
        }
    }
    else
    {
        for (int32 LOD = 0; LOD < NumLODs; ++LOD)
        {
            Record.Steps.push_back(QS::Printf("Constraints %d", LOD));
        }
    }
    Record.Steps.push_back("Colliders");
    return Record;
}
