#include "FoliageLog.h"
#include "OstraFoliageRuntimeWorldSubsystem.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Framework/World.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneFoliage);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneFoliage, Log);

void QuillstoneFoliageLog::Report(UWorld* World)
{
    UOstraFoliageRuntimeWorldSubsystem* Foliage = World ? World->GetSubsystem<UOstraFoliageRuntimeWorldSubsystem>() : nullptr;
    if (!Foliage || Foliage->GetChunks().empty())
    {
        return;
    }
    // The chunk reads and the query run on workers: their results reach the game thread as posts, taken here so
    // that the listing never depends on how far the workers got. Every task is waited for, not the foliage's alone:
    // the drain hands over whatever is posted by then, and another worker's answer (a path search's) would otherwise
    // land here on one run and at the first frame on the next.
    FTasks::WaitUntilIdle();
    FGameThreadQueue::Drain();
    QS_LOG(LogQuillstoneFoliage, Display, "Foliage chunks loaded: %d of %d", int32(std::count_if(Foliage->GetChunks().begin(), Foliage->GetChunks().end(), [](const auto& Entry) {
               return Entry.second->Data.bLoaded;
           })),
           int32(Foliage->GetChunks().size()));
    QS_LOG(LogQuillstoneFoliage, Display, "Foliage near the player: %d instances", int32(Foliage->NearbyInstances.size()));
    for (const FOstraFoliageNearbyInstance& Instance : Foliage->NearbyInstances)
    {
        QS_LOG(LogQuillstoneFoliage, Display, "Foliage instance: chunk X=%d Y=%d #%d, %s at X=%.1f Y=%.1f, extent %d, %.1f away", Instance.ChunkKey.X,
               Instance.ChunkKey.Y, Instance.InstanceIndex, StaticEnum<EOstraFoliageMetadataType>()->GetNameStringByValue(int64(Instance.Type)).c_str(),
               Instance.Position.X, Instance.Position.Y, int32(Instance.Extent), std::sqrt(Instance.DistanceSquared));
    }
}
