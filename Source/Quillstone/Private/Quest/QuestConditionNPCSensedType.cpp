/*
 * Tells whether an NPC currently sees or has heard the player, and wakes the quest when its
 * perception reports so. ResolveNPC turns the reference into a pawn, PerceptionOf finds its
 * perception component, and EvaluateCondition checks the stimuli held there for the first player's
 * pawn. During a wait the controller subscribes to perception updates and passes successful ones
 * of the wanted kind to the condition's handlers. These only wake the owner and latch nothing, so
 * the test must still hold when it is evaluated.
 */
#include "Quest/Conditions/QuestConditionNPCSensedType.h"

#include "AI/AIController.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/Perception/AISense_Hearing.h"
#include "AI/Perception/AISense_Sight.h"
#include "ActorStub.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "_New/QuestGraphInstance.h"

QS_IMPLEMENT_CLASS(UQuestConditionNPCSensedType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorReference);
    QS_PROPERTY(C, SenseCondition);
})
QS_IMPLEMENT_CLASS(UQuestConditionNPCSensedType_Controller, "Quillstone")

namespace
{
// The NPC's perception: its AI controller's, else a perception component of the pawn itself.
UAIPerceptionComponent* PerceptionOf(const APawn* Pawn)
{
    if (!Pawn)
    {
        return nullptr;
    }
    const auto* Controller = Cast<AAIController>(Pawn->GetController());
    UAIPerceptionComponent* Perception = Controller ? Controller->GetPerceptionComponent() : nullptr;
    return Perception ? Perception : Pawn->FindComponentByClass<UAIPerceptionComponent>();
}

// Senses the listener now and has visual confirmation of them.
bool HasSensed(const UAIPerceptionComponent& Perception, const AActor& Listener)
{
    const FActorPerceptionInfo* Info = Perception.FindActorPerceptionInfo(&Listener);
    const FAIStimulus* Sight = Info ? Info->Find(UAISense_Sight::StaticClass()) : nullptr;
    // IsSensed doesn't say which sense it was, so sight is checked as well; an NPC that only hears
    // the player fails here.
    return Info && Info->IsSensed() && Sight && Sight->WasSuccessfullySensed();
}

// Keeps a hearing of the listener that has not expired, and the listener stands within the hearing range of where
// it was heard.
bool HasHeard(const UAIPerceptionComponent& Perception, const AActor& Listener)
{
    const FActorPerceptionInfo* Info = Perception.FindActorPerceptionInfo(&Listener);
    const FAIStimulus* Hearing = Info ? Info->Find(UAISense_Hearing::StaticClass()) : nullptr;
    const auto* Config = Cast<UAISenseConfig_Hearing>(Perception.GetSenseConfig(UAISense_Hearing::StaticClass()));
    // Without a hearing configuration there is no range to compare with, so even a fresh stimulus
    // counts as not heard.
    if (!Hearing || !Hearing->IsValid() || Hearing->IsExpired() || !Config)
    {
        return false;
    }
    const double Range = Config->HearingRange;
    // Both sides are squared, which saves a square root. With a range of 1000, a player 600 from
    // the spot passes (360000 against 1000000), while one who has moved 1200 away fails (1440000)
    // even before the stimulus expires.
    return FVector::DistSquared(Listener.GetActorLocation(), Hearing->StimulusLocation) <= Range * Range;
}

bool IsPlayerControlled(const AActor* Actor)
{
    const auto* Pawn = Cast<APawn>(Actor);
    return Pawn && Pawn->IsPlayerControlled();
}
} // namespace

APawn* UQuestConditionNPCSensedType::ResolveNPC(UWorld* World) const
{
    const FActorReferenceResolveContext Context(World, ActorReference);
    if (Cast<UCommunityStubReferenceType>(ActorReference.ReferenceType))
    {
        // Only the first stub is considered. If it has no pawn the result is null, and no other
        // stub is tried.
        const UActorStub* Stub = Context.GetFirstStub();
        return Stub ? Stub->GetPawn() : nullptr;
    }
    APawn* Found = nullptr;
    Context.ResolveActors([&Found](AActor* Actor) -> uint8 {
        // Actors that aren't pawns leave Found null and the walk goes on; the first pawn returns 1
        // and ends it.
        Found = Cast<APawn>(Actor);
        return Found ? 1 : 0;
    });
    return Found;
}

bool UQuestConditionNPCSensedType::EvaluateCondition() const
{
    UWorld* World = QuestConditionWorld(*this);
    const UAIPerceptionComponent* Perception = PerceptionOf(ResolveNPC(World));
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Listener = Player ? Player->GetPawn() : nullptr;
    // Either side may be absent, for instance while the NPC or the player has no pawn; the
    // condition is then false rather than an error.
    if (!Perception || !Listener)
    {
        return false;
    }
    switch (SenseCondition)
    {
    case ESenseConditionType::Heard: return HasHeard(*Perception, *Listener);
    case ESenseConditionType::Sensed: return HasSensed(*Perception, *Listener);
    case ESenseConditionType::HeardOrSensed: return HasHeard(*Perception, *Listener) || HasSensed(*Perception, *Listener);
    }
    return false;
}

UClass* UQuestConditionNPCSensedType::GetControllerClass() const { return UQuestConditionNPCSensedType_Controller::StaticClass(); }

void UQuestConditionNPCSensedType::OnNPCSensedHandler(AActor* Actor)
{
    // Perception reports other actors too, such as another NPC walking by, and those must not wake
    // the quest.
    if (IsPlayerControlled(Actor))
    {
        WakeConditionOwner(*this);
    }
}

void UQuestConditionNPCSensedType::OnNPCHeardHandler(AActor* Actor)
{
    if (IsPlayerControlled(Actor))
    {
        WakeConditionOwner(*this);
    }
}

UQuestConditionNPCSensedType_Controller::~UQuestConditionNPCSensedType_Controller() { Unbind(); }

void UQuestConditionNPCSensedType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionNPCSensedType>(GetOwner());
    // A live BoundPerception means the subscription exists; binding again would lose the handle of
    // the first.
    if (!Condition || BoundPerception.IsValid())
    {
        return;
    }
    UWorld* World = Context.World ? Context.World : QuestConditionWorld(*Condition);
    const auto* StubReference = Cast<UCommunityStubReferenceType>(Condition->ActorReference.ReferenceType);
    // Checked before ResolveNPC, whose null result can't tell a missing stub from a stub without a
    // pawn. Nothing is bound on this path, so a later Start can try again.
    if (StubReference && !FActorReferenceResolveContext(World, Condition->ActorReference).GetFirstStub())
    {
        const UQuestNode* Node = GetNode();
        ReportError(FText::FromString(QS::Printf("QuestNodePath: %s | No stub found in community entry: %s. It may not be activated / did not spawn stubs yet.",
                                                 Node ? Node->GetDebugName(GraphInstance.Get()).c_str() : "None",
                                                 StubReference->CommunityStubDefinition.RowName.ToString().c_str())));
        return;
    }
    APawn* Pawn = Condition->ResolveNPC(World);
    UAIPerceptionComponent* Perception = PerceptionOf(Pawn);
    if (!Perception)
    {
        return;
    }
    ObservedPawn = Pawn;
    BoundPerception = Perception;
    // Sight tells the sensed handler, hearing the heard one; the kind decides which of the two it listens to.
    const bool bSensed = Condition->SenseCondition != ESenseConditionType::Heard;
    // Heard gives bSensed false and bHeard true, Sensed the reverse, and HeardOrSensed sets both.
    // The lambda captures the two values, so a changed SenseCondition takes effect only at the
    // next Start.
    const bool bHeard = Condition->SenseCondition != ESenseConditionType::Sensed;
    Handle = Perception->OnTargetPerceptionUpdated.AddWeakLambda(this, [this, bSensed, bHeard](AActor* Actor, const FAIStimulus& Stimulus) {
        auto* Current = Cast<UQuestConditionNPCSensedType>(GetOwner());
        // An update may also say that a stimulus was lost, which is no reason to wake the owner.
        if (!Current || !Stimulus.WasSuccessfullySensed())
        {
            return;
        }
        // Any sense other than hearing takes the sensed branch, not just sight. The wake is
        // harmless for those, as HasSensed still asks for sight.
        if (Stimulus.Type == UAISense_Hearing::StaticClass())
        {
            if (bHeard)
            {
                Current->OnNPCHeardHandler(Actor);
            }
        }
        else if (bSensed)
        {
            Current->OnNPCSensedHandler(Actor);
        }
    });
}

void UQuestConditionNPCSensedType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionNPCSensedType_Controller::Unbind()
{
    // The pointer is weak, so a perception component destroyed along with its NPC is skipped and
    // only the fields are cleared.
    if (UAIPerceptionComponent* Perception = BoundPerception.Get())
    {
        Perception->OnTargetPerceptionUpdated.Remove(Handle);
    }
    // Clearing this lets Start bind again, and leaves the destructor nothing to remove after a
    // Stop.
    BoundPerception.Reset();
    ObservedPawn.Reset();
    Handle.Reset();
}
