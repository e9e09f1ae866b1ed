/*
 * Logs the life of population areas: starts, stops, the player crossing their outer boxes, and the
 * pawns spawned for their stubs. Watch creates a ticker object in the world that owns the weak
 * bindings to the area manager, the boxes and the population system, and the free Report functions
 * turn their events into lines. The ticker's own Tick watches something separate, the process-wide
 * table of loading ranges, and prints it when its text changes. Areas are gathered when Watch
 * runs, so boxes of areas added later are not followed.
 */
#include "PopulationAreaLog.h"
#include "ActorStub.h"
#include "Actors/PopulationArea.h"
#include "CommunityRow.h"
#include "CommunitySystemInterface.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/BoxComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/Tickable.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "PlayerCapsuleOverlap.h"
#include "PopulationAreaManagerInterface.h"
#include "PopulationSystemInterface.h"

#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstonePopulationArea);
QS_DEFINE_LOG_CATEGORY(LogQuillstonePopulationArea, Log);

namespace
{
// The stubs of one row of the area's community, in the entry's order.
std::vector<const UActorStub*> RowStubs(APopulationArea& Area, FName Row)
{
    std::vector<const UActorStub*> Stubs;
    // A handle of 0 means the area has no community at present; the list is then empty.
    if (Area.CommunitySystem && Area.CommunityHandle != 0)
    {
        Area.CommunitySystem->ForEachStubOfEntry(Area.CommunityHandle, Row, [&](UActorStub* Stub) -> uint8 {
            if (Stub)
            {
                Stubs.push_back(Stub);
            }
            return 0;
        });
    }
    return Stubs;
}

// Joins the table into one string, such as "First 100, Second 200", so that a plain string
// comparison can detect a change in a name, a value or their order.
FString NamedValuesText()
{
    FString Text;
    for (const auto& [Name, Value] : FWorldPartitionStreaming::ListLoadingRanges())
    {
        Text += QS::Printf("%s%s %d", Text.empty() ? "" : ", ", Name.ToString().c_str(), Value);
    }
    // Tick starts from the same word, so a table that is empty from the beginning prints nothing.
    return Text.empty() ? FString("none") : Text;
}

void ReportStart(APopulationArea* Area)
{
    if (!Area)
    {
        return;
    }
    const UWorld* World = Area->GetWorld();
    QS_LOG(LogQuillstonePopulationArea, Display, "Population area %s started at game time %.2f s: community %u, %zu rows, %zu dynamic spawn points, %zu dynamic action points",
           Area->GetName().c_str(), World ? World->GetTimeSeconds() : 0.0, Area->CommunityHandle, Area->RowNames.size(), Area->DynamicSpawnPoints.size(),
           Area->DynamicActionPoints.size());
    for (size_t Index = 0; Index < Area->RowNames.size(); ++Index)
    {
        // Entries run parallel to the row names but may be fewer. A row beyond them is still
        // printed, with "no entry", "no role" and quantity 0.
        const FPopulationAreaEntry* Entry = Index < Area->ActiveEntries.size() ? &Area->ActiveEntries[Index] : nullptr;
        FString Stubs;
        for (const UActorStub* Stub : RowStubs(*Area, Area->RowNames[Index]))
        {
            // The separator goes before each id but the first, so stubs 4 and 9 read "4, 9".
            Stubs += QS::Printf("%s%u", Stubs.empty() ? "" : ", ", Stub->GetStubId());
        }
        QS_LOG(LogQuillstonePopulationArea, Display, "Population area %s row %s: %s, %s, quantity %u, stubs %s", Area->GetName().c_str(),
               Area->RowNames[Index].ToString().c_str(),
               Entry ? StaticEnum<EPopulationAreaEntryBehavior>()->GetNameStringByValue(int64(Entry->Behavior)).c_str() : "no entry",
               Entry ? StaticEnum<ENPCRole>()->GetNameStringByValue(int64(Entry->NPCRole)).c_str() : "no role", Entry ? Entry->Quantity : 0u,
               Stubs.empty() ? "none" : Stubs.c_str());
    }
}

void ReportCrossing(const APopulationArea& Area, const AActor* Other, const UPrimitiveComponent* OtherComponent, bool bEntered)
{
    const UWorld* World = Area.GetWorld();
    // The boxes report whatever overlaps them; anything but the player's capsule is dropped, so
    // other actors and the player's other components make no line.
    if (!World || !PopulationOverlaps::IsPlayerCapsule(Other, OtherComponent))
    {
        return;
    }
    if (bEntered)
    {
        QS_LOG(LogQuillstonePopulationArea, Display, "Population area %s: the player entered at game time %.2f s", Area.GetName().c_str(), World->GetTimeSeconds());
    }
    else
    {
        QS_LOG(LogQuillstonePopulationArea, Display, "Population area %s: the player left at game time %.2f s; it stops %.0f s later unless the player comes back",
               Area.GetName().c_str(), World->GetTimeSeconds(), double(APopulationArea::LeaveDelay));
    }
}

void ReportStop(APopulationArea* Area)
{
    // The world is taken in the condition, so a null area and an area without a world both end
    // here.
    if (const UWorld* World = Area ? Area->GetWorld() : nullptr)
    {
        // The handle is read as the stop is announced: one that is not 0 shows that the area still
        // holds its community.
        QS_LOG(LogQuillstonePopulationArea, Display, "Population area %s stopped at game time %.2f s, %s", Area->GetName().c_str(), World->GetTimeSeconds(),
               Area->CommunityHandle != 0 ? QS::Printf("keeping community %u for its saved entries", Area->CommunityHandle).c_str() : "its community released");
    }
}
} // namespace

// Once a frame: the named values, printed as they change. The areas' starts and stops come as the area manager tells
// them, the player's crossings of their outer boxes as the boxes see them, and their pawns as the population spawns
// them. Owned by the world it follows.
class UPopulationAreaLogTicker : public UObject, public FTickableGameObject
{
    QS_CLASS(UPopulationAreaLogTicker, UObject)
public:
    TWeakObjectPtr<UWorld> World;
    // Weak, because the manager is found through the game instance and need not end together with
    // this world.
    TWeakObjectPtr<UPopulationAreaManagerInterface> Manager;
    FDelegateHandle StartHandle;
    FDelegateHandle StopHandle;

    UWorld* GetTickableGameObjectWorld() const override { return World.Get(); }
    // Ticking stops with the world it follows, even if this object has not been collected yet.
    bool IsTickable() const override { return World.IsValid(); }
    void Tick(float) override
    {
        UWorld* Live = World.Get();
        if (!Live)
        {
            return;
        }
        // One table for the process: a change is printed once, also across a load's new world.
        static FString NamedValues = "none";
        const FString Now = NamedValuesText();
        if (Now != NamedValues)
        {
            NamedValues = Now;
            QS_LOG(LogQuillstonePopulationArea, Display, "Named values: %s", Now.c_str());
        }
    }
    // Takes the two callbacks back if the manager still lives, since it may go on to serve another
    // world. The base call comes last, while the handles are still needed above.
    void BeginDestroy() override
    {
        if (UPopulationAreaManagerInterface* Live = Manager.Get())
        {
            Live->UnregisterPopulationAreaStartCallback(StartHandle);
            Live->UnregisterPopulationAreaStopCallback(StopHandle);
        }
        UObject::BeginDestroy();
    }

    // A spawned pawn of a started area's stub: where it stands and the navigation mesh below it.
    void ReportSpawn(uint32 StubId) const
    {
        UWorld* Live = World.Get();
        auto* Population = Live ? Live->GetSubsystem<UPopulationSystemInterface>() : nullptr;
        const APawn* Pawn = Population ? Population->GetStubPawn(StubId) : nullptr;
        // The event carries just a stub id; without a pawn for it there is no location to report.
        if (!Pawn)
        {
            return;
        }
        Live->ForEachActor<APopulationArea>([&](APopulationArea* Area) {
            // The started flag stands in the loop's condition, so an area that has not started is
            // passed over without its rows being read.
            for (size_t Row = 0; Area->bStarted && Row < Area->RowNames.size(); ++Row)
            {
                for (const UActorStub* Stub : RowStubs(*Area, Area->RowNames[Row]))
                {
                    // Stub ids are matched against the rows of each started area. A pawn whose
                    // stub belongs to none of them prints nothing.
                    if (Stub->GetStubId() != StubId)
                    {
                        continue;
                    }
                    const FVector At = Pawn->GetActorLocation();
                    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(Live);
                    FNavLocation Ground;
                    // The extent is measured from the centre, so the search reaches 50 to each
                    // side and 200 up and down. For a pawn at Z=300, mesh between Z=100 and Z=500
                    // can be found, which leaves room for the pawn's location being above its
                    // feet.
                    const bool bOnMesh = Navigation && Navigation->ProjectPointToNavigation(At, Ground, FVector(50.0, 50.0, 200.0));
                    QS_LOG(LogQuillstonePopulationArea, Display, "Population area %s: stub %u of row %zu spawned at X=%.0f Y=%.0f, %s", Area->GetName().c_str(), StubId,
                           Row, At.X, At.Y,
                           bOnMesh ? QS::Printf("on the navigation mesh at Z=%.0f", Ground.Location.Z).c_str() : "off the navigation mesh");
                    // Leaves the lambda for this area after its first match; ForEachActor still
                    // visits the others.
                    return;
                }
            }
        });
    }
};
QS_IMPLEMENT_CLASS(UPopulationAreaLogTicker, "QuillstoneGame")

void QuillstonePopulationAreaLog::Watch(UWorld* World)
{
    // A null world or a game instance without a manager ends the watch before anything is created.
    UPopulationAreaManagerInterface* Manager = World ? GetPopulationAreaManager(World->GetGameInstance()) : nullptr;
    if (!Manager)
    {
        return;
    }
    auto* Ticker = NewObject<UPopulationAreaLogTicker>(World);
    Ticker->World = World;
    // World and manager are set before registering, because the callbacks, Tick and BeginDestroy
    // work through them.
    Ticker->Manager = Manager;
    // The handles are kept for BeginDestroy, which passes them back to the manager. The weak
    // binding also keeps a callback from running for a ticker that is gone.
    Ticker->StartHandle = Manager->RegisterPopulationAreaStartCallback(FPopulationAreaDelegate::CreateWeakLambda(Ticker, [](APopulationArea* Area) { ReportStart(Area); }));
    Ticker->StopHandle = Manager->RegisterPopulationAreaStopCallback(FPopulationAreaDelegate::CreateWeakLambda(Ticker, [](APopulationArea* Area) { ReportStop(Area); }));
    // Printed as the area hears it: its stop comes LeaveDelay after the player left. An area that started as the map
    // began play (a loaded game's) is shown at once.
    World->ForEachActor<APopulationArea>([Ticker](APopulationArea* Area) {
        // Its start was announced before the callback above was registered, so it would otherwise
        // have no start line.
        if (Area->bStarted)
        {
            ReportStart(Area);
        }
        // An area without an outer box still has its start, stop and spawns logged; just the
        // crossings are left out.
        if (UBoxComponent* Outer = Area->OuterCollisionComponent)
        {
            // Begin and end share ReportCrossing and differ in the last argument. The ticker
            // guards the binding, while the area captured raw is the one whose box sends the
            // event.
            Outer->OnComponentBeginOverlap.AddWeakLambda(Ticker, [Area](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32, bool,
                                                                        const FHitResult&) { ReportCrossing(*Area, Other, OtherComponent, true); });
            Outer->OnComponentEndOverlap.AddWeakLambda(Ticker, [Area](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32) {
                ReportCrossing(*Area, Other, OtherComponent, false);
            });
        }
    });
    if (auto* Population = World->GetSubsystem<UPopulationSystemInterface>())
    {
        // The system passes its event to this function, which adds the real handler and returns
        // the handle from that.
        Population->AddSpawnEventHandler([Ticker](UPopulationSystemInterface::FOnSpawnEvent& Event) {
            return Event.AddWeakLambda(Ticker, [Ticker](ESpawnEventType Type, uint32 StubId) {
                // Other kinds of spawn event share this delegate and are ignored.
                if (Type == ESpawnEventType::Spawn)
                {
                    Ticker->ReportSpawn(StubId);
                }
            });
        });
    }
}
