/*
 * Prints what community members do as log lines, one per change rather than one per frame. Watch
 * hangs a ticker on the world and binds two event sources, section jumps and population spawns,
 * which print as they fire. The ticker polls the rest: it walks the members of each community
 * volume and hands the stub, with the record kept under its id, to four report methods. These
 * first compare cheap sources such as pointers, flags and slots, then build a text and print it if
 * it differs from the last one. The four use separate parts of the record, so none depends on
 * another.
 */
#include "CommunityLog.h"
#include "AI/BlackboardComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "ActorStub.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BehaviorTree/BTTask_BaseUseActionPoint.h"
#include "CommunityController.h"
#include "OstraAIBoard.h"
#include "OstraAIService.h"
#include "OstraAIStub.h"
#include "Framework/Character.h"
#include "Framework/StaticMeshComponent.h"
#include "PropAnimNotify.h"
#include "PropSubsystem.h"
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

#include <unordered_map>
#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneCommunity);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneCommunity, Log);

namespace
{
// The words for the object kind in an assignment line. A value outside the named kinds gives
// "nothing", which keeps it apart in the log from a real None, printed as "none".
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
    // Weak, so that the ticker stops being tickable once the world is gone. Watch sets it right
    // after construction; until then IsTickable answers false.
    TWeakObjectPtr<UWorld> World;
    UWorld* GetTickableGameObjectWorld() const override { return World.Get(); }
    bool IsTickable() const override { return World.IsValid(); }
    void Tick(float) override
    {
        UWorld* Live = World.Get();
        auto* Communities = Live ? Live->GetSubsystem<UCommunitySystemInterface>() : nullptr;
        // No record is touched on a frame without the community system; the next frame that has
        // one is compared with what was last seen.
        if (!Communities)
        {
            return;
        }
        Live->ForEachActor<ACommunityVolume>([&](ACommunityVolume* Volume) {
            Communities->ForEachMember(Volume->GetCommunityId(), [&](UActorStub* Stub) {
                // An id met for the first time gets an empty record here, and its unset seen flags
                // force the first texts to be made. The reference stays good through the four
                // reports, since none of them adds to the map.
                FMemberRecord& Record = Members[Stub->GetStubId()];
                Report(*Stub, Record);
                ReportPawn(*Stub, Record);
                ReportStateTrees(*Stub, Record);
                ReportActionPoint(*Stub, Record);
                return false;
            });
        });
    }

private:
    // What a member's lines were made of when they were last looked at. The lines are printed when their text
    // changes; the text is made only when one of these changes, not every frame.
    struct FPropSeen
    {
        // The three fields are compared as a whole through the defaulted operator==, so a prop
        // that is merely hidden or shown counts as a change too.
        TWeakObjectPtr<const UObject> Notify;
        TWeakObjectPtr<const UObject> Component;
        bool bVisible = false;
        bool operator==(const FPropSeen&) const = default;
    };
    struct FPawnState
    {
        // The last printed text of each kind. They start empty, so even "none" or "nothing"
        // differs and is printed once when the member's controller is first seen.
        FString Target, Current, Montage, Props;
        // Starts as "none" so that a member without a quest target prints no scripted line at
        // first. The first line comes with the first target, and "none" is printed when that is
        // cleared.
        FString ScriptedTarget = "none";
        bool bReached = false;
        // The controller whose move callback is already bound. ReportPawn runs each frame, and
        // without this it would add another binding, and so another printed line, per frame.
        TWeakObjectPtr<AQuillstoneAIControllerBase> MoveCallbackOf;
    };
    struct FMemberRecord
    {
        // The assignment.
        bool bAssignmentSeen = false;
        // The objects in this record are held weakly: it compares identities and must not keep an
        // object alive for the sake of a log line.
        TWeakObjectPtr<const UObject> Object;
        ECommunityObjectType ObjectType = ECommunityObjectType::None;
        int32 SlotIndex = 0;
        FName WorkCategory;
        FString Printed;
        // The controller and the pawn.
        bool bPawnSeen = false;
        TWeakObjectPtr<const UObject> Target;
        int32 TargetSlot = 0;
        TWeakObjectPtr<const UObject> Scripted;
        TWeakObjectPtr<const UObject> Current;
        TWeakObjectPtr<const UObject> Montage;
        std::vector<FPropSeen> Props;
        FPawnState Pawn;
        // The state trees' states.
        std::vector<FName> StateTreeStates;
        // The action-point record.
        bool bActionPointSeen = false;
        bool bAborted = false;
        bool bEntering = false;
        TWeakObjectPtr<const UObject> RecordMontage;
        TWeakObjectPtr<const UObject> EntryMontage;
        FString ActionPoint;
    };

    // Sets Seen to Now and answers whether it was different (or never seen).
    template <typename T>
    static bool Update(T& Seen, const T& Now, bool& bChanged)
    {
        // The flag is raised here but not cleared, and the return value is that running flag, not
        // the result of this one comparison. A chain of calls sharing a flag can therefore be
        // tested by its last call: if the first finds a new object and the others find nothing
        // new, the last still answers true. Keep the calls as separate statements; joined with ||
        // they would stop at the first change and leave the later fields stale.
        if (!(Seen == Now))
        {
            Seen = Now;
            bChanged = true;
        }
        return bChanged;
    }

    // Frames without an object leave the record alone, so a member that lets go of an object and
    // takes the same one again, with the same slot and work, prints no second line.
    void Report(const UActorStub& Stub, FMemberRecord& Record)
    {
        const FStubCommunityAssignment& Assignment = Stub.Assignment;
        const ACommunityObject* Object = Assignment.Object.Get();
        if (!Object)
        {
            // Between two objects: the next one is printed once it is held.
            return;
        }
        // True on the first look whatever the fields hold, so an assignment that equals the
        // record's defaults is still printed.
        bool bChanged = !Record.bAssignmentSeen;
        Record.bAssignmentSeen = true;
        Update(Record.Object, TWeakObjectPtr<const UObject>(Object), bChanged);
        Update(Record.ObjectType, Assignment.ObjectType, bChanged);
        Update(Record.SlotIndex, int32(Assignment.Reservation.SlotIndex), bChanged);
        // The last call of the chain answers for all four fields.
        if (!Update(Record.WorkCategory, Assignment.WorkCategory, bChanged))
        {
            return;
        }
        const FString Text = QS::Printf("%s %s, slot %d, work %s", TypeName(Assignment.ObjectType), Object->GetName().c_str(), Assignment.Reservation.SlotIndex,
                                        Assignment.WorkCategory.IsNone() ? "none" : Assignment.WorkCategory.ToString().c_str());
        FString& Last = Record.Printed;
        // A changed source need not change the text: another object with the same kind, name, slot
        // and work makes an identical line, which is dropped here.
        if (Last != Text)
        {
            Last = Text;
            QS_LOG(LogQuillstoneCommunity, Display, "Community member %s (stub %u): %s", Stub.GetName().c_str(), Stub.GetStubId(), Text.c_str());
        }
    }

    // What the member's controller and its use of an action point show: the target it was given, its arrival,
    // the object it uses, the montage playing and the props in its hands.
    void ReportPawn(const UActorStub& Stub, FMemberRecord& Record)
    {
        auto* Character = Cast<ACharacter>(Stub.GetPawn());
        const ACommunityController* Controller = ACommunityController::GetCommunityController(Character);
        const UBlackboardComponent* Board = Controller ? Controller->GetBlackboardComponent() : nullptr;
        // The record is kept as it was, so when the member has a controller and a blackboard again
        // it is compared with what was last printed.
        if (!Board)
        {
            return;
        }
        FPawnState& State = Record.Pawn;
        const bool bFirst = !Record.bPawnSeen;
        Record.bPawnSeen = true;
        // The second gate of the lines below, after the comparison of their sources. Format must
        // hold exactly one %s, which takes the text.
        const auto Changed = [&](FString& Last, const FString& Now, const char* Format) {
            if (Last != Now)
            {
                Last = Now;
                QS_LOG(LogQuillstoneCommunity, Display, "Community controller of %s: %s", Character->GetName().c_str(), QS::Printf(Format, Now.c_str()).c_str());
            }
        };
        const ACommunityObject* Target = Controller->GetTargetCommunityObject();
        // The slot is read only beside a target. Without one it counts as 0, so a slot number left
        // on the blackboard cannot pass for a change.
        const int32 TargetSlot = Target ? Board->GetValueAsInt(CommunityBlackboardKeys::APSlotIndex) : 0;
        bool bTargetChanged = bFirst;
        Update(Record.Target, TWeakObjectPtr<const UObject>(Target), bTargetChanged);
        // Object and slot share one flag. On a move from slot 0 to slot 1 of the same object, the
        // object compares equal, the slot raises the flag, and the new text ends in "slot 1".
        if (Update(Record.TargetSlot, TargetSlot, bTargetChanged))
        {
            Changed(State.Target, Target ? QS::Printf("%s, slot %d", Target->GetName().c_str(), TargetSlot) : FString("none"), "target %s");
        }
        // The actor a quest sent the member to, and how each walk there ended (the controller's move callback).
        static const FName MovementTargetActorKey("MovementTargetActor");
        const UObject* Scripted = Board->GetValueAsObject(MovementTargetActorKey);
        bool bScriptedChanged = bFirst;
        if (Update(Record.Scripted, TWeakObjectPtr<const UObject>(Scripted), bScriptedChanged))
        {
            Changed(State.ScriptedTarget, Scripted ? Scripted->GetName() : FString("none"), "scripted target %s");
        }
        if (auto* Game = Cast<AQuillstoneAIControllerBase>(Character->GetController()); Game && State.MoveCallbackOf.Get() != Game)
        {
            State.MoveCallbackOf = Game;
            // Bound weakly to the ticker, so the callback falls silent with it. Game can be a
            // plain pointer because the delegate is its own member and is called through it.
            Game->OnMoveWithCallbackEnded.AddWeakLambda(this, [Game](EPathFollowingResult Result) {
                const APawn* Pawn = Game->GetPawn();
                const UBlackboardComponent* Live = Game->GetBlackboardComponent();
                // The goal is read when the move ends, not when it began. If the key is empty by
                // then, the line ends in "0 from nothing".
                const auto* Goal = Live ? Cast<AActor>(Live->GetValueAsObject(Game->MovementTargetActorBBKey)) : nullptr;
                if (!Pawn)
                {
                    return;
                }
                // The distance printed from here is flat: a goal straight above the pawn counts as
                // 0 away.
                const FVector At = Pawn->GetActorLocation();
                QS_LOG(LogQuillstoneCommunity, Display, "Community controller of %s: scripted move ended %s at X=%.0f Y=%.0f, %.0f from %s", Pawn->GetName().c_str(),
                       StaticEnum<EPathFollowingResult>()->GetNameStringByValue(int64(Result)).c_str(), At.X, At.Y,
                       Goal ? FVector::Dist2D(At, Goal->GetActorLocation()) : 0.0, Goal ? Goal->GetName().c_str() : "nothing");
            });
        }
        // Where the pawn stood as it arrived; the use may still move it onto its slot.
        const bool bReached = Controller->IsTargetCommunityObjectReached() && Target;
        // Target is part of bReached, so the name below comes from a real object. Only the turn to
        // true prints; the turn to false is stored without a line, which lets the next arrival
        // print.
        if (bReached != State.bReached)
        {
            State.bReached = bReached;
            const FVector At = Character->GetActorLocation();
            if (bReached)
            {
                QS_LOG(LogQuillstoneCommunity, Display, "Community controller of %s: reached %s at X=%.0f Y=%.0f", Character->GetName().c_str(), Target->GetName().c_str(), At.X, At.Y);
            }
        }
        const ACommunityObject* Current = Controller->GetCurrentCommunityObject();
        bool bCurrentChanged = bFirst;
        if (Update(Record.Current, TWeakObjectPtr<const UObject>(Current), bCurrentChanged))
        {
            Changed(State.Current, Current ? Current->GetName() : FString("nothing"), "current object %s");
        }
        // A character without a mesh or an animation instance reads as playing no montage.
        const UAnimInstance* Anim = Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
        const UAnimMontage* Montage = Anim ? Anim->GetCurrentActiveMontage() : nullptr;
        bool bMontageChanged = bFirst;
        if (Update(Record.Montage, TWeakObjectPtr<const UObject>(Montage), bMontageChanged))
        {
            Changed(State.Montage, Montage ? Montage->GetName() : FString("none"), "montage %s");
        }
        ReportProps(*Character, Record, bFirst, Changed);
    }

    // The props in the member's hands, compared entry by entry in place; the line is made only on a change.
    template <typename FChanged>
    static void ReportProps(const ACharacter& Character, FMemberRecord& Record, bool bFirst, const FChanged& Changed)
    {
        const UPropSubsystem* Props = Character.GetWorld()->GetSubsystem<UPropSubsystem>();
        const std::vector<UPropSubsystem::FPropEntry>* Entries = Props ? Props->FindProps(Character.GetMesh()) : nullptr;
        const size_t Count = Entries ? Entries->size() : 0;
        // The count is compared before the resize, which would hide the difference. When the
        // second of two props goes, the first still matches its entry, and only the count, 1
        // against 2, tells of the change.
        bool bChanged = bFirst || Count != Record.Props.size();
        Record.Props.resize(Count);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            const UPropSubsystem::FPropEntry& Entry = (*Entries)[Index];
            const UStaticMeshComponent* Component = Entry.Component.Get();
            // Entries are matched by position, and a prop whose component is gone counts as not
            // visible.
            const FPropSeen Seen{Entry.Notify.Get(), Component, Component && Component->IsVisible()};
            Update(Record.Props[Index], Seen, bChanged);
        }
        if (!bChanged)
        {
            return;
        }
        FString Shown;
        // The conditional mixes an existing vector with a temporary, so the loop runs over a copy
        // of the entries that lives until it ends. The early return above keeps that copy from
        // being made on frames without a change.
        for (const UPropSubsystem::FPropEntry& Entry : Entries ? *Entries : std::vector<UPropSubsystem::FPropEntry>())
        {
            const UPropAnimNotify* Notify = Entry.Notify.Get();
            const UStaticMeshComponent* Component = Entry.Component.Get();
            // An entry that has lost its notify or its component adds nothing to the text; if no
            // other is left, the line reads "none".
            if (Notify && Component)
            {
                Shown += QS::Printf("%s%s at %s (%s)", Shown.empty() ? "" : ", ", Notify->Mesh.ToSoftObjectPath().GetAssetName().c_str(), Notify->Socket.ToString().c_str(),
                                    Component->IsVisible() ? "shown" : "hidden");
            }
        }
        Changed(Record.Pawn.Props, Shown.empty() ? FString("none") : Shown, "props %s");
    }

    // Each state the member's state-tree services enter (a tree that ends keeps its last state printed).
    void ReportStateTrees(const UActorStub& Stub, FMemberRecord& Record)
    {
        const auto* Agent = Cast<UOstraAIStub>(&Stub);
        std::vector<FName>& Last = Record.StateTreeStates;
        size_t Index = 0;
        // Trees are told apart by position: the first state-tree service visited is compared with
        // the first remembered state, the second with the second. This relies on VisitStateTrees
        // keeping the same order from frame to frame.
        VisitStateTrees(Agent ? Agent->GetCurrentAIService() : nullptr, [&](const FOstraAIService_StateTree& Service) {
            // Index grows by one per visit and Last does not shrink, so Index can reach its end
            // but not pass it, and one new element is enough.
            if (Index == Last.size())
            {
                Last.emplace_back();
            }
            const FName State = Service.GetActiveStateName();
            // A tree without an active state prints nothing, but the empty name is stored below. A
            // tree that goes from a state to none and back again therefore prints that state a
            // second time.
            if (!State.IsNone() && State != Last[Index])
            {
                QS_LOG(LogQuillstoneCommunity, Display, "State tree: %s enters %s", Stub.GetName().c_str(), State.ToString().c_str());
            }
            Last[Index++] = State;
        });
    }
    // The action-point record the use task keeps on the member's AI board, whenever its state or montage changes
    // (its tick time changes every frame and is left out; the record stays as it was once the use ends). The record
    // names the slot's montage; while the member enters, the montage it plays then (its entry animation) is named
    // instead, the slot's when it only turns, and the tick between an entry's end and the use's start prints nothing.
    void ReportActionPoint(const UActorStub& Stub, FMemberRecord& Member)
    {
        const auto* Agent = Cast<UOstraAIStub>(&Stub);
        const UOstraAIBoard* Board = Agent ? Agent->GetAIBoard() : nullptr;
        const APawn* Pawn = Stub.GetPawn();
        // A tick time of zero or less is taken as no record, and the member's last line stands.
        if (!Board || !Pawn || Board->ActionPoint.LastAPTickTime <= 0.0f)
        {
            return;
        }
        const FOstraAIBoardFragment_DebugAP& Record = Board->ActionPoint;
        const UObject* Montage = Record.LastUsedAPMontage.Get();
        const UAnimMontage* Entry = nullptr;
        // The playing montage matters only during an entry. Leaving Entry null otherwise keeps
        // montage changes during the use from raising the flag below.
        if (Record.bIsEnteringAP && !Record.bIsAborted)
        {
            const auto* Character = Cast<ACharacter>(Pawn);
            const UAnimInstance* Animation = Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
            Entry = Animation ? Animation->GetCurrentActiveMontage() : nullptr;
        }
        // The same record as the last frame's makes the same line, or none.
        bool bChanged = !Member.bActionPointSeen;
        Member.bActionPointSeen = true;
        Update(Member.bAborted, bool(Record.bIsAborted), bChanged);
        Update(Member.bEntering, bool(Record.bIsEnteringAP), bChanged);
        Update(Member.RecordMontage, TWeakObjectPtr<const UObject>(Montage), bChanged);
        if (!Update(Member.EntryMontage, TWeakObjectPtr<const UObject>(Entry), bChanged))
        {
            return;
        }
        FString& Last = Member.ActionPoint;
        // While an entry montage E plays, the line is "entering, montage E". If E is over but the
        // entering flag still stands, Entry is null and Last begins with "entering", so nothing
        // prints. Once the flag falls, "using, montage M" follows with the slot's montage M. For a
        // member that goes from using to entering without an entry montage, Last does not begin
        // with "entering", and M is named in "entering, montage M".
        if (Record.bIsEnteringAP && !Record.bIsAborted)
        {
            if (Entry)
            {
                Montage = Entry;
            }
            else if (QS::StartsWith(Last, "entering", false))
            {
                return;
            }
        }
        // Aborted is tested first, so it wins when both flags are set, and it names no montage.
        const FString Text = Record.bIsAborted      ? FString("aborted")
                             : Record.bIsEnteringAP ? QS::Printf("entering, montage %s", Montage ? Montage->GetName().c_str() : "none")
                                                    : QS::Printf("using, montage %s", Montage ? Montage->GetName().c_str() : "none");
        if (Last != Text)
        {
            Last = Text;
            QS_LOG(LogQuillstoneCommunity, Display, "AI action point: %s %s", Pawn->GetName().c_str(), Text.c_str());
        }
    }

    // Goes depth first, a service before its children, and ReportStateTrees counts on that order.
    // A null service ends its branch, which also covers a stub that has no current service.
    template <typename FVisit>
    static void VisitStateTrees(const FOstraAIService* Service, const FVisit& Visit)
    {
        if (!Service)
        {
            return;
        }
        // The static_cast has no check of its own, so ServiceType has to vouch for it. A service
        // without a type is not visited itself, but its children still are.
        if (Service->ServiceType && Service->ServiceType->IsChildOf(FOstraAIService_StateTree::StaticStruct()))
        {
            Visit(static_cast<const FOstraAIService_StateTree&>(*Service));
        }
        for (const FInstancedStruct& Child : Service->ChildServices)
        {
            VisitStateTrees(Child.GetPtr<FOstraAIService>(), Visit);
        }
    }

    // Kept by stub id rather than by pawn, so a member's record outlives a change of pawn. Entries
    // are not removed: a stub that leaves its community and comes back unchanged prints nothing
    // new.
    std::unordered_map<uint32, FMemberRecord> Members;
};
QS_IMPLEMENT_CLASS(UCommunityLogTicker, "QuillstoneGame")

void QuillstoneCommunityLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    // The world is the ticker's outer. Each call makes another ticker with empty records, so call
    // this once per world; a second ticker would print the same lines again.
    auto* Ticker = NewObject<UCommunityLogTicker>(World);
    Ticker->World = World;
    // Each section a member's use of an action point jumps to: its loops, and its way out.
    UBTTask_BaseUseActionPoint::AddSectionJumpObserver(UBTTask_BaseUseActionPoint::FSectionJumpObserver::CreateWeakLambda(
        Ticker, [](const FBTUseActionPointMemory& Memory, FAnimMontageInstance& Instance, uint8 Section, float Start, bool bRestart) {
            // The memory's controller or its pawn may be missing, in which case the jump is still
            // printed, for "none".
            const ACommunityController* Controller = Memory.Controller.Get();
            const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
            QS_LOG(LogQuillstoneCommunity, Display, "Community controller of %s: section %s of %s at %.2f s%s", Pawn ? Pawn->GetName().c_str() : "none",
                   Instance.GetMontage()->GetSectionName(Section).ToString().c_str(), Instance.GetMontage()->GetName().c_str(), Start, bRestart ? ", restarted" : "");
            return true;
        }));
    auto* Population = World->GetSubsystem<UPopulationSystemInterface>();
    // The ticker and the section observer are already in place here and work without a population;
    // only the spawn lines are missing.
    if (!Population)
    {
        return;
    }
    // The population's spawn events, as its listeners hear them at the end of its tick.
    Population->AddSpawnEventHandler([Ticker, Population](UPopulationSystemInterface::FOnSpawnEvent& Event) {
        return Event.AddWeakLambda(Ticker, [Population](ESpawnEventType Type, uint32 StubId) {
            // Looked up by id when the event is heard. The stub or its pawn may not be found by
            // then, and the line says "gone" or "none" in its place.
            const UActorStub* Stub = Population->FindStub(StubId);
            const APawn* Pawn = Population->GetStubPawn(StubId);
            QS_LOG(LogQuillstoneCommunity, Display, "Population %s: stub %u (%s), pawn %s", Type == ESpawnEventType::Spawn ? "spawn" : "despawn", StubId,
                   Stub ? Stub->GetName().c_str() : "gone", Pawn ? Pawn->GetName().c_str() : "none");
        });
    });
}
