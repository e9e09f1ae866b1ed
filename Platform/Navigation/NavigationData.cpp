/*
 * Holds the parts of navigation data that do not depend on how the mesh is built: the area table,
 * the query filters made from it and a weak list of the paths found. The constructor fills the
 * table and the default filter, and the filters of filter classes start as copies of that one.
 * Searches go through a replaceable function pointer. Paths are registered under a lock, but
 * invalidated with that lock released, so that their observers can search again.
 */
#include "Navigation/NavigationData.h"
#include "Core/Log.h"
#include "Framework/NavigationSystem.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(ANavigationData, "NavigationSystem")

QS_DECLARE_LOG_CATEGORY(LogNavigationData);
QS_DEFINE_LOG_CATEGORY(LogNavigationData, Log);

ANavigationData::ANavigationData() { BuildAreaTable(); }
ANavigationData::~ANavigationData() = default;

// Destroyed and BeginDestroy both report to the system before the base class runs, while the data
// is still whole for the searches that read it. An actor that is destroyed and later collected can
// be reported twice.
void ANavigationData::Destroyed()
{
    if (UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        System->OnNavDataDestroyed(*this);
    }
    AActor::Destroyed();
}

void ANavigationData::BeginDestroy()
{
    // A world that tears down has dropped and waited for its requests already.
    if (UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        System->OnNavDataDestroyed(*this);
    }
    AActor::BeginDestroy();
}

void ANavigationData::BuildAreaTable()
{
    // Ids are fixed by the registered classes alone (their names), so that every mesh of every run agrees.
    std::vector<const UClass*> Others;
    for (const UClass* Class : UClass::GetAllClasses())
    {
        if (Class->IsChildOf(UNavArea::StaticClass()) && Class != UNavArea::StaticClass() && Class != UNavArea_Null::StaticClass() &&
            Class != UNavArea_Default::StaticClass())
        {
            Others.push_back(Class);
        }
    }
    std::sort(Others.begin(), Others.end(), [](const UClass* A, const UClass* B) { return A->GetPathName() < B->GetPathName(); });
    // ID indexes two fixed arrays without a range check, so it must lie between 0 and MaxAreas -
    // 1.
    const auto Add = [this](const UClass* Class, int32 ID) {
        SupportedAreas.push_back({Class, ID});
        AreaClassByID[size_t(ID)] = Class;
        AreaIDByClass[Class] = ID;
        const UNavArea* Defaults = GetDefault<UNavArea>(Class);
        AreaFlagsByID[size_t(ID)] = Defaults ? Defaults->AreaFlags : 0;
    };
    Add(UNavArea_Null::StaticClass(), NullAreaID);
    for (size_t Index = 0; Index < Others.size(); ++Index)
    {
        // Ids 1 to 62 are free for these classes, as 0 and 63 are taken. Others[61] gets 62; Index
        // 62 would reach 63, so that class and the rest stay out of the table and GetAreaID
        // answers -1 for them.
        if (int32(Index) + 1 >= DefaultAreaID)
        {
            QS_LOG(LogNavigationData, Error, "%s: %d area classes beyond the %d a navigation data holds, from %s on, count as the default area",
                   __func__, int32(Others.size() - Index), MaxAreas, Others[Index]->GetPathName().c_str());
            break;
        }
        Add(Others[Index], int32(Index) + 1);
    }
    Add(UNavArea_Default::StaticClass(), DefaultAreaID);

    auto Filter = std::make_shared<FNavigationQueryFilter>();
    for (const FSupportedAreaData& Area : SupportedAreas)
    {
        const UNavArea* Defaults = GetDefault<UNavArea>(Area.AreaClass);
        if (Defaults)
        {
            Filter->SetAreaCost(uint8(Area.AreaID), Defaults->DefaultCost);
            Filter->SetFixedAreaEnteringCost(uint8(Area.AreaID), Defaults->FixedAreaEnteringCost);
        }
    }
    Filter->SetExcludedArea(uint8(NullAreaID));
    DefaultQueryFilter = std::move(Filter);
}

int32 ANavigationData::GetAreaID(const UClass* AreaClass) const
{
    if (!AreaClass)
    {
        return DefaultAreaID;
    }
    const auto Found = AreaIDByClass.find(AreaClass);
    return Found == AreaIDByClass.end() ? -1 : Found->second;
}

const UClass* ANavigationData::GetAreaClass(int32 AreaID) const { return AreaID >= 0 && AreaID < MaxAreas ? AreaClassByID[size_t(AreaID)] : nullptr; }

uint16 ANavigationData::GetAreaFlags(int32 AreaID) const { return AreaID >= 0 && AreaID < MaxAreas ? AreaFlagsByID[size_t(AreaID)] : 0; }

std::shared_ptr<const FNavigationQueryFilter> ANavigationData::GetQueryFilter(TSubclassOf<UNavigationQueryFilter> FilterClass) const
{
    const UClass* Class = FilterClass.Get();
    if (!Class)
    {
        return DefaultQueryFilter;
    }
    std::lock_guard Lock(FiltersMutex);
    // The lock covers the making as well, so two threads asking for the same class get one filter.
    // InitializeFilter must not ask this data for a filter by class in turn: the mutex is not
    // recursive.
    std::shared_ptr<const FNavigationQueryFilter>& Cached = FiltersByClass[Class];
    if (!Cached)
    {
        auto Made = std::make_shared<FNavigationQueryFilter>(*DefaultQueryFilter);
        if (const auto* Defaults = GetDefault<UNavigationQueryFilter>(Class))
        {
            Defaults->InitializeFilter(*this, nullptr, *Made);
        }
        Cached = std::move(Made);
    }
    return Cached;
}

FVector ANavigationData::GetDefaultQueryExtent() const { return FNavigationSystem::DefaultQueryExtent; }

FPathFindingResult ANavigationData::FindPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query) const
{
    if (!FindPathImplementation)
    {
        QS_LOG(LogNavigationData, Warning, "%s: %s has no search function", __func__, GetName().c_str());
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    return FindPathImplementation(AgentProperties, Query);
}

void ANavigationData::RegisterActivePath(const std::shared_ptr<FNavigationPath>& Path, bool bJustMade) const
{
    if (!Path)
    {
        return;
    }
    std::lock_guard Lock(ActivePathsMutex);
    std::weak_ptr<FNavigationPath>* Expired = nullptr;
    if (bJustMade)
    {
        // Taking a released path's place also lets its bookkeeping go back for the next path made.
        constexpr size_t Looks = 4;
        // At most 4 places are tried, going on where the last call stopped: from cursor 0 in a
        // list of 10 with none free, this call tries 1 to 4 and the next one starts at 5. The cost
        // does not grow with the list.
        for (size_t Look = 0; Look < Looks && Look < ActivePaths.size(); ++Look)
        {
            // A sweep can leave the cursor beyond the end; the test then sends it back to 0.
            ActivePathsCursor = ActivePathsCursor + 1 < ActivePaths.size() ? ActivePathsCursor + 1 : 0;
            if (ActivePaths[ActivePathsCursor].expired())
            {
                Expired = &ActivePaths[ActivePathsCursor];
                break;
            }
        }
    }
    else
    {
        // By owner, not by locking each: no reference count is touched.
        for (std::weak_ptr<FNavigationPath>& Active : ActivePaths)
        {
            if (!Active.owner_before(Path) && !Path.owner_before(Active))
            {
                return;
            }
            // The loop goes on past a free place, since the path itself may be listed further
            // along and must not be entered twice.
            if (!Expired && Active.expired())
            {
                Expired = &Active;
            }
        }
    }
    if (Expired)
    {
        *Expired = Path;
        return;
    }
    if (ActivePaths.size() >= ActivePathsSweepAt)
    {
        std::erase_if(ActivePaths, [](const std::weak_ptr<FNavigationPath>& Active) { return Active.expired(); });
        // Doubling the survivors spaces the sweeps out: 40 live paths set the next one at 80,
        // while 10 set it at the minimum of 64.
        ActivePathsSweepAt = std::max<size_t>(64, ActivePaths.size() * 2);
    }
    ActivePaths.push_back(Path);
}

// Adds to OutPaths without clearing it; the strong references keep each path alive for the caller
// once the lock is released.
void ANavigationData::GetActivePaths(std::vector<std::shared_ptr<FNavigationPath>>& OutPaths) const
{
    std::lock_guard Lock(ActivePathsMutex);
    for (const std::weak_ptr<FNavigationPath>& Active : ActivePaths)
    {
        if (std::shared_ptr<FNavigationPath> Path = Active.lock())
        {
            OutPaths.push_back(std::move(Path));
        }
    }
}

void ANavigationData::InvalidateActivePaths(const std::function<bool(const FNavigationPath&)>& Affected) const
{
    // The kept list serves the outermost call; a call from an observer's reaction lists into its own.
    std::vector<std::shared_ptr<FNavigationPath>> Nested;
    // A nested call that cleared or grew the outer list would break the loop still running over it
    // further up the stack.
    const bool bOutermost = !bInvalidatingPaths;
    std::vector<std::shared_ptr<FNavigationPath>>& Paths = bOutermost ? InvalidatingPaths : Nested;
    bInvalidatingPaths = true;
    Paths.clear();
    GetActivePaths(Paths);
    // Observers run outside the lock: they may search again and register new paths.
    for (const std::shared_ptr<FNavigationPath>& Path : Paths)
    {
        // Asked at each path's turn, because an observer told earlier in the loop may have
        // invalidated this one already.
        if (Path->IsUpToDate() && Affected(*Path))
        {
            Path->Invalidate();
        }
    }
    if (bOutermost)
    {
        // The room stays; the paths are not held.
        Paths.clear();
        bInvalidatingPaths = false;
    }
}
