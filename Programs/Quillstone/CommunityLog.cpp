#include "CommunityLog.h"
#include "ActorStub.h"
#include "Actors/CommunityObject.h"
#include "Actors/CommunityVolume.h"
#include "CommunitySystemInterface.h"
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/Tickable.h"
#include "Framework/World.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "PopulationSystemInterface.h"

#include <map>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneCommunity);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneCommunity, Log);

namespace
{
const char* TypeName(ECommunityObjectType Type)
{
    switch (Type)
    {
    case ECommunityObjectType::ActionPoint:
        return "action point";
    case ECommunityObjectType::WayPoint:
        return "way point";
    case ECommunityObjectType::SpawnPoint:
        return "spawn point";
    case ECommunityObjectType::None:
        return "none";
    default:
        return "nothing";
    }
}

} // namespace

// Once a frame, after the community system's tick: prints what changed, by stub id. Owned by the world it follows.
class UCommunityLogTicker : public UObject, public FTickableGameObject
{
    QS_CLASS(UCommunityLogTicker, UObject)
public:
    TWeakObjectPtr<UWorld> World;
    UWorld* GetTickableGameObjectWorld() const override { return World.Get(); }
    bool IsTickable() const override { return World.IsValid(); }
    void Tick(float) override
    {
        UWorld* Live = World.Get();
        auto* Communities = Live ? Live->GetSubsystem<UCommunitySystemInterface>() : nullptr;
        if (!Communities)
        {
            return;
        }
        Live->ForEachActor<ACommunityVolume>([&](ACommunityVolume* Volume) {
            Communities->ForEachMember(Volume->GetCommunityId(), [&](UActorStub* Stub) {
                Report(*Stub);
                return false;
            });
        });
    }

private:
    void Report(const UActorStub& Stub)
    {
        const FStubCommunityAssignment& Assignment = Stub.Assignment;
        const ACommunityObject* Object = Assignment.Object.Get();
        if (!Object)
        {
            // Between two objects: the next one is printed once it is held.
            return;
        }
        const FString Text = QS::Printf("%s %s, slot %d, work %s", TypeName(Assignment.ObjectType), Object->GetName().c_str(), Assignment.Reservation.SlotIndex,
                                        Assignment.WorkCategory.IsNone() ? "none" : Assignment.WorkCategory.ToString().c_str());
        FString& Last = Printed[Stub.GetStubId()];
        if (Last != Text)
        {
            Last = Text;
            QS_LOG(LogQuillstoneCommunity, Display, "Community member %s (stub %u): %s", Stub.GetName().c_str(), Stub.GetStubId(), Text.c_str());
        }
    }

    std::map<uint32, FString> Printed;
};
QS_IMPLEMENT_CLASS(UCommunityLogTicker, "QuillstoneGame")

void QuillstoneCommunityLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    auto* Ticker = NewObject<UCommunityLogTicker>(World);
    Ticker->World = World;
    auto* Population = World->GetSubsystem<UPopulationSystemInterface>();
    if (!Population)
    {
        return;
    }
    // The population's spawn events, as its listeners hear them at the end of its tick.
    Population->AddSpawnEventHandler([Ticker, Population](UPopulationSystemInterface::FOnSpawnEvent& Event) {
        return Event.AddWeakLambda(Ticker, [Population](ESpawnEventType Type, uint32 StubId) {
            const UActorStub* Stub = Population->FindStub(StubId);
            const APawn* Pawn = Population->GetStubPawn(StubId);
            QS_LOG(LogQuillstoneCommunity, Display, "Population %s: stub %u (%s), pawn %s", Type == ESpawnEventType::Spawn ? "spawn" : "despawn", StubId,
                   Stub ? Stub->GetName().c_str() : "gone", Pawn ? Pawn->GetName().c_str() : "none");
        });
    });
}
