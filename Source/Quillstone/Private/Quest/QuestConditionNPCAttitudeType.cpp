/*
 * Tests whether an NPC holds a given attitude and wakes the quest when it takes it on. A community
 * NPC is judged by the attitude in its combat component, other references by the AI subsystem's
 * attitude of their stub towards the player's. EvaluateCondition goes through the wait controller
 * if there is one, and both ways end in EvaluateAttitude. The controller's Start subscribes to the
 * source that fits the reference; those callbacks only wake the owner, and the answer is worked
 * out afresh from the current attitudes. Unbind drops the subscriptions.
 */
#include "Quest/Conditions/QuestConditionNPCAttitudeType.h"

#include "ActorStub.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Quest/Conditions/QuestConditionCheck.h"

QS_IMPLEMENT_CLASS(UQuestConditionNPCAttitudeType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Attitude);
})
QS_IMPLEMENT_CLASS(UQuestConditionNPCAttitudeType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, BoundCombatComponents); })

namespace
{
// The AI's attitude in the combat's terms: a neutral agent is passive; anything else is none.
ECharacterAttitude CharacterAttitudeOf(EOstraAIAttitude Attitude)
{
    switch (Attitude)
    {
    case EOstraAIAttitude::Friendly: return ECharacterAttitude::Friendly;
    case EOstraAIAttitude::Neutral: return ECharacterAttitude::Passive;
    case EOstraAIAttitude::Hostile: return ECharacterAttitude::Hostile;
    // A condition set to None is therefore met by any AI attitude other than the three above.
    default: return ECharacterAttitude::None;
    }
}

bool HasAttitudeTowardsPlayer(const UQuestConditionNPCAttitudeType& Condition, const UObject* Candidate)
{
    const auto* Stub = Cast<UOstraAIStub>(Candidate);
    const UOstraAIStub* Player = Stub ? UOstraAISubsystem::GetPlayerPawnStub(QuestConditionWorld(Condition)) : nullptr;
    // The order of the arguments matters: it asks for the NPC's attitude towards the player. If
    // either stub is missing the answer is false, even for a condition set to None.
    return Player && CharacterAttitudeOf(UOstraAISubsystem::GetAttitudeOfStubs(Stub, Player)) == Condition.Attitude;
}

// Evaluation and Start both branch on this test, so that the wait listens to the same source the
// answer is read from.
bool IsCommunityReference(const FActorReference& Reference) { return Cast<UBaseStubReference>(Reference.ReferenceType) != nullptr; }

UNPCCombatComponent* NpcCombatOf(const UActorStub* Stub)
{
    // A stub can exist without a pawn. That gives null here, just like a pawn without the
    // component, and callers report both in the same words.
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    return Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
}

void ReportMissingCombat(const UActorStub* Stub, const std::function<void(const FText&)>& Report)
{
    Report(FText::FromString(QS::Printf("Actor %s found but has no NPC combat component!", Stub ? Stub->GetName().c_str() : "None")));
}

// Walks the stubs the reference resolves to, up to the first that Visit accepts; reports "No Actor found!" when the
// walk fails or finds no stub without a match.
template <typename FVisit>
bool AnyResolvedStub(UWorld* World, const FActorReference& Reference, const std::function<void(const FText&)>& Report, FVisit&& Visit)
{
    bool bResolved = false;
    bool bMatched = false;
    const EActorReferenceResolveResult Result = FActorReferenceResolveContext(World, Reference).ResolveStubs([&](UActorStub* Stub) -> uint8 {
        bResolved = true;
        // Returning 1 ends the walk, so this holds the result of the last stub visited. If the
        // second of three stubs matches, the third is never visited and bMatched stays true.
        bMatched = Visit(Stub);
        return bMatched ? 1 : 0;
    });
    if (Result == EActorReferenceResolveResult::Failed || (!bResolved && !bMatched))
    {
        Report(FText::FromString("No Actor found!"));
    }
    return bMatched;
}

// The test itself: a community NPC's combat attitude, or through Matches an agent's attitude in the factions.
template <typename FMatches>
bool EvaluateAttitude(const UQuestConditionNPCAttitudeType& Condition, FMatches&& Matches)
{
    UQuestNode* Node = Condition.GetQuestNode();
    const auto Report = [Node](const FText& Text) {
        // Without a node the messages are dropped, but the test still runs.
        if (Node)
        {
            Node->ReportError(Text);
        }
    };
    if (!IsCommunityReference(Condition.ActorRef))
    {
        return AnyResolvedStub(QuestConditionWorld(Condition), Condition.ActorRef, Report, Matches);
    }
    return AnyResolvedStub(QuestConditionWorld(Condition), Condition.ActorRef, Report, [&](const UActorStub* Stub) {
        const UNPCCombatComponent* Combat = NpcCombatOf(Stub);
        // A stub without combat is reported and passed over; a later stub of the same reference
        // can still match.
        if (!Combat)
        {
            ReportMissingCombat(Stub, Report);
            return false;
        }
        return Combat->CurrentAttitude == Condition.Attitude;
    });
}
} // namespace

bool UQuestConditionNPCAttitudeType::EvaluateCondition() const
{
    if (auto* Controller = Cast<UQuestConditionNPCAttitudeType_Controller>(FindWaitController()))
    {
        return Controller->Evaluate();
    }
    return EvaluateAttitude(*this, [this](const UObject* Candidate) { return HasAttitudeTowardsPlayer(*this, Candidate); });
}

UClass* UQuestConditionNPCAttitudeType::GetControllerClass() const { return UQuestConditionNPCAttitudeType_Controller::StaticClass(); }

void UQuestConditionNPCAttitudeType::OnNPCAttitudeChanged(ECharacterAttitude NewAttitude)
{
    // Changes to another attitude don't wake the owner, as the evaluation could not succeed
    // because of them.
    if (NewAttitude == Attitude)
    {
        WakeConditionOwner(*this);
    }
}

UQuestConditionNPCAttitudeType_Controller::~UQuestConditionNPCAttitudeType_Controller() { Unbind(); }

void UQuestConditionNPCAttitudeType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionNPCAttitudeType>(GetOwner());
    // Either list having entries means a binding is in place. If an earlier Start found nothing to
    // bind, both are empty and this call tries again.
    if (!Condition || !BoundCombatComponents.empty() || !Listeners.empty())
    {
        return;
    }
    UWorld* InWorld = Context.World ? Context.World : QuestConditionWorld(*Condition);
    // Kept because Unbind must unregister the listeners from this same world's subsystem, and the
    // listeners look up the player in it.
    World = InWorld;
    // The tag listener isn't tied to this object's lifetime the way a weak lambda is, so it
    // captures a weak pointer and checks it on each event.
    const TWeakObjectPtr<UQuestConditionNPCAttitudeType_Controller> Self(this);
    const auto Report = [this](const FText& Text) { ReportError(Text); };
    if (IsCommunityReference(Condition->ActorRef))
    {
        FActorReferenceResolveContext(InWorld, Condition->ActorRef).ResolveStubs([&](UActorStub* Stub) -> uint8 {
            UNPCCombatComponent* Combat = NpcCombatOf(Stub);
            if (!Combat)
            {
                ReportMissingCombat(Stub, Report);
                return 0;
            }
            // Binding the lambda to this is what lets Unbind use RemoveAll(this). The visitor
            // returns 0 throughout, so each stub with combat is watched, not just the first.
            Combat->OnAttitudeChanged.AddWeakLambda(this, [this](ECharacterAttitude NewAttitude) {
                if (auto* Current = Cast<UQuestConditionNPCAttitudeType>(GetOwner()))
                {
                    Current->OnNPCAttitudeChanged(NewAttitude);
                }
            });
            BoundCombatComponents.emplace_back(Combat);
            return 0;
        });
        return;
    }
    auto* AI = InWorld ? InWorld->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI)
    {
        return;
    }
    FActorReferenceResolveContext(InWorld, Condition->ActorRef).ResolveStubs([&](UActorStub* Stub) -> uint8 {
        auto* Agent = Cast<UOstraAIStub>(Stub);
        // Only AI stubs can be listened to; others are skipped without a report.
        if (!Agent)
        {
            return 0;
        }
        Listeners.push_back(AI->RegisterTagListener(Agent, FGameplayTagContainer(TAG_OstraAI_Event_AttitudeChanged), [Self](const FOstraAIEvent& Event) {
            const auto* Current = Self.IsValid() ? Cast<UQuestConditionNPCAttitudeType>(Self->GetOwner()) : nullptr;
            const auto* Changed = Event.Payload.GetPtr<FOstraAI_AttitudeChanged_Payload>();
            // The payload carries the AI's attitude, so it is converted before comparing: a change
            // to Neutral becomes Passive and passes for a condition set to Passive, while Hostile
            // returns here.
            if (!Current || !Changed || CharacterAttitudeOf(Changed->NewAttitude) != Current->Attitude)
            {
                return;
            }
            // The agent may have changed its attitude towards anyone, and only the player matters.
            // The player's stub is looked up at the event, so a pawn replaced since Start is still
            // recognised.
            const UOstraAIStub* Player = UOstraAISubsystem::GetPlayerPawnStub(Self->World.Get());
            if (Player && Changed->OtherStub.Get() == Player)
            {
                WakeConditionOwner(*Current);
            }
        }));
        return 0;
    });
}

void UQuestConditionNPCAttitudeType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionNPCAttitudeType_Controller::Unbind()
{
    for (const TWeakObjectPtr<UNPCCombatComponent>& Weak : BoundCombatComponents)
    {
        // A component destroyed during the wait gives null and needs no removal.
        if (UNPCCombatComponent* Combat = Weak.Get())
        {
            Combat->OnAttitudeChanged.RemoveAll(this);
        }
    }
    BoundCombatComponents.clear();
    UWorld* Current = World.Get();
    // The listeners have to be unregistered before the list and World are cleared below, since
    // both are needed to reach them. If the world is already gone, the handles are simply dropped.
    if (auto* AI = Current ? Current->GetSubsystem<UOstraAISubsystem>() : nullptr)
    {
        for (const FOstraAITagListenerHandle& Listener : Listeners)
        {
            AI->UnregisterTagListener(Listener);
        }
    }
    Listeners.clear();
    World.Reset();
}

bool UQuestConditionNPCAttitudeType_Controller::Evaluate()
{
    const auto* Condition = Cast<UQuestConditionNPCAttitudeType>(GetOwner());
    return Condition && EvaluateAttitude(*Condition, [this](const UObject* Candidate) { return MatchesNPCAttitude(Candidate); });
}

bool UQuestConditionNPCAttitudeType_Controller::MatchesNPCAttitude(const UObject* Candidate)
{
    const auto* Condition = Cast<UQuestConditionNPCAttitudeType>(GetOwner());
    if (!Condition || !HasAttitudeTowardsPlayer(*Condition, Candidate))
    {
        return false;
    }
    // Reached only for references that aren't community ones, because EvaluateAttitude doesn't
    // call Matches for the others.
    bFound = true;
    return true;
}
