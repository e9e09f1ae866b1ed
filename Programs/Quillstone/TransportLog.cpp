/*
 * Logs the formation group behind each transport in the world. Watch visits the transports present
 * at the call, logs restored members at once and binds two events per transport: the spawned event
 * reaches a listener object that counts the finished formation, and the group's area event reaches
 * a lambda that logs its tag. Both hold the transport weakly, so they do not keep it alive.
 */
#include "TransportLog.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroup_PawnData.h"
#include "Tags/GameplayTagContainer.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneTransportGroup);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneTransportGroup, Log);

// Hears one transport's spawned event; owned by the transport.
class UTransportLogListener : public UObject
{
    QS_CLASS(UTransportLogListener, UObject)
public:
    TWeakObjectPtr<AQuillstoneTransportActor> Transport;
    // Once every member has its pawn: the event comes with each spawn once all are asked for.
    void Spawned()
    {
        AQuillstoneTransportActor* Watched = Transport.Get();
        const UQuillstoneFormationGroup* Group = Watched ? Watched->GroupFormation : nullptr;
        if (!Group || !Group->IsFormationSpawned())
        {
            return;
        }
        // Type 0 counts as a guard, other types as transport members, and a null entry adds 0.
        // Types 0, 0, 1 and a null give guards 2, members 1.
        int32 Guards = 0, Members = 0;
        for (const UOstraFormationGroup_PawnData* Data : Group->FormationPawnsData)
        {
            (Data && Data->Type == 0 ? Guards : Members) += Data ? 1 : 0;
        }
        // The slots are stored per type, so the total is the sum of the lists: lists of 2 and 3
        // give 5.
        size_t Slots = 0;
        for (const auto& [Type, OfType] : Group->SlotPositions)
        {
            Slots += OfType.size();
        }
        QS_LOG(LogQuillstoneTransportGroup, Display, "Transport group: %s guards %d, transport members %d, slots %zu", Watched->GetName().c_str(), Guards,
               Members, Slots);
    }
};
QS_IMPLEMENT_CLASS(UTransportLogListener, "QuillstoneGame")

void QuillstoneTransportLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    World->ForEachActor<AQuillstoneTransportActor>([](AQuillstoneTransportActor* Transport) {
        UQuillstoneFormationGroup* Group = Transport->GetFormationGroup();
        if (Group->RestoredMembers > 0)
        {
            QS_LOG(LogQuillstoneTransportGroup, Display, "Transport group: %s restored %d members", Transport->GetName().c_str(), Group->RestoredMembers);
        }
        auto* Listener = NewObject<UTransportLogListener>(Transport);
        Listener->Transport = Transport;
        Transport->OnTransportSpawned.Add(FOnTransportEvent::FDelegate::Create(Listener, "Spawned", &UTransportLogListener::Spawned));
        TWeakObjectPtr<AQuillstoneTransportActor> Weak(Transport);
        // Tied to Group, so the binding lapses with it. The transport is checked separately, and
        // "gone" stands for its name once it is no longer valid.
        Group->OnAreaEvent.AddWeakLambda(Group, [Weak](const FGameplayTag& Event) {
            QS_LOG(LogQuillstoneTransportGroup, Display, "Transport group: %s %s", Weak.IsValid() ? Weak->GetName().c_str() : "gone", Event.ToString().c_str());
        });
    });
}
