// The processor kinds driven by callbacks: an AI event, a bump into an agent, an intruder in a guard area.
#include "Reactions/Processors/OstraAISituationProcessor_StubBumpedMe.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubEventReceived.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsInsideGuardArea.h"

#include "Actors/GuardArea.h"
#include "Cinematic/CinematicSubsystem.h"
#include "GuardAreaInterface.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

// Handles one kind of AI event. An event whose tag matches goes either to its recipient's own
// reactions or, with an Instigator tag set, to the registered agents in range of that recipient.
// During a cutscene it can be held and replayed afterwards.
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_StubEventReceived, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, EventTag);
    // Chooses the mode in OnEvent: unset, the recipient itself reacts; set, the recipient must
    // carry this tag and others react to it.
    QS_PROPERTY(C, Instigator);
    // When clear, events are handled at once even while a dialogue is running.
    QS_PROPERTY(C, bPostboneInCutscenes);
})
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_StubBumpedMe, "OstraAI", [](auto& C) { QS_PROPERTY(C, Instigator); })
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_StubIsInsideGuardArea, "OstraAI", [](auto& C) { QS_PROPERTY(C, Instigator); })

namespace
{
// The capsule of the tagged agent's character; none when either is missing. The agent is written even without one.
UCapsuleComponent* ResolveInstigatorCapsule(const UOstraAISubsystem* AI, const FGameplayTag& Tag, TWeakObjectPtr<UOstraAIStub>& OutInstigator)
{
    // Overwritten on every call, so a failed lookup also clears the agent found before. Callers
    // should test the returned capsule and the agent separately, since the agent can be valid
    // without a capsule.
    OutInstigator = AI ? AI->FindStubWithTag(Tag) : nullptr;
    const auto* Character = OutInstigator.IsValid() ? Cast<ACharacter>(OutInstigator->GetPawn()) : nullptr;
    return Character ? Character->GetCapsuleComponent() : nullptr;
}
} // namespace

// --- StubEventReceived ----------------------------------------------------------------------------------------------

void UOstraAISituationProcessor_StubEventReceived::Initialize()
{
    const UOstraAISubsystem* AI = GetAI();
    UWorld* World = AI ? AI->GetWorld() : nullptr;
    UCinematicSubsystem* Found = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // The handle test makes a repeated call harmless: a second binding would overwrite the handles
    // and leave the first one with no way to be removed.
    if (!Found || DialogueStartedHandle.IsValid())
    {
        return;
    }
    // Kept so that Deinitialize unbinds from this same subsystem without having to find it again
    // through the world.
    Cinematics = Found;
    DialogueStartedHandle = Found->OnDialogueStarted.AddUObject(this, &UOstraAISituationProcessor_StubEventReceived::OnCutsceneStart);
    DialogueFinishedHandle = Found->OnDialogueFinished.AddUObject(this, &UOstraAISituationProcessor_StubEventReceived::OnCutsceneEnd);
}

void UOstraAISituationProcessor_StubEventReceived::Deinitialize()
{
    if (UCinematicSubsystem* Found = Cinematics.Get())
    {
        Found->OnDialogueStarted.Remove(DialogueStartedHandle);
        Found->OnDialogueFinished.Remove(DialogueFinishedHandle);
    }
    // Reset even when the subsystem is already gone, because Initialize refuses to bind while
    // DialogueStartedHandle is valid.
    DialogueStartedHandle.Reset();
    DialogueFinishedHandle.Reset();
    Cinematics.Reset();
    const UOstraAISubsystem* AI = GetAI();
    if (UWorld* World = AI ? AI->GetWorld() : nullptr)
    {
        // A replay still waiting must not fire after the processor has been shut down.
        World->GetTimerManager().ClearTimer(ReplayTimer);
    }
}

void UOstraAISituationProcessor_StubEventReceived::OnCutsceneStart() { bInCutscene = true; }

void UOstraAISituationProcessor_StubEventReceived::OnCutsceneEnd(UCinematicDialogue* Dialogue, bool bKeepDialogueState)
{
    // A dialogue that ends but keeps its state leaves bInCutscene set, so events go on being held
    // until one ends without keeping it.
    if (bKeepDialogueState)
    {
        return;
    }
    bInCutscene = false;
    const UOstraAISubsystem* AI = GetAI();
    if (UWorld* World = AI ? AI->GetWorld() : nullptr)
    {
        // Runs once, a second after the end. The flag is already clear by then, so an event
        // arriving within that second is handled straight away, ahead of the held ones.
        World->GetTimerManager().SetTimer(ReplayTimer, this, &UOstraAISituationProcessor_StubEventReceived::ReplayPostponedEvents, 1.0f, false);
    }
}

void UOstraAISituationProcessor_StubEventReceived::ReplayPostponedEvents()
{
    // A dialogue that started meanwhile holds them on.
    if (bInCutscene)
    {
        return;
    }
    // Taken out of the member before the loop, because OnEvent may append to PostponedEvents again
    // if a reaction starts a dialogue, and that would invalidate an iteration over the member.
    // Such events wait for the next replay.
    const std::vector<FOstraAIEvent> Held = std::move(PostponedEvents);
    PostponedEvents.clear();
    for (const FOstraAIEvent& Event : Held)
    {
        OnEvent(Event);
    }
}

void UOstraAISituationProcessor_StubEventReceived::OnEvent(const FOstraAIEvent& Event)
{
    // An exact comparison: an event with a child of EventTag does not match.
    if (Event.EventTag != EventTag)
    {
        return;
    }
    if (bInCutscene && bPostboneInCutscenes)
    {
        PostponedEvents.push_back(Event);
        return;
    }
    FExecuteReactionParams Params;
    // Points at the caller's event rather than a copy, so Params must not outlive this call.
    Params.Event = &Event;
    UOstraAIStub* Recipient = Event.Recipient.Get();
    if (!Instigator.IsValid())
    {
        const auto Found = Recipient ? RegisteredReactions.find(Recipient) : RegisteredReactions.end();
        if (Found != RegisteredReactions.end())
        {
            // Copied out of the map, so the entry stays usable if a reaction registers or
            // unregisters agents while it runs.
            const FOstraAIRegisteredReaction Registered = Found->second;
            TryReact(Registered, Registered.HandledSituations, Params);
        }
        return;
    }
    if (!Recipient || !Recipient->HasTag(Instigator))
    {
        return;
    }
    // The roles turn round here: the recipient is now the one being reacted to, and the registered
    // agents are those that react.
    Params.Instigator = Recipient;
    // Once per entry within its activation distance, nearest first.
    std::vector<std::pair<double, FOstraAIRegisteredReaction>> Candidates;
    for (const auto& [Key, Registered] : RegisteredReactions)
    {
        const UOstraAIStub* Stub = Registered.Stub.Get();
        if (!Stub)
        {
            continue;
        }
        const double Distance = FVector::Dist(Stub->GetStubLocation(), Recipient->GetStubLocation());
        for (const FOstraAIHandledSituations* Entry : Registered.HandledSituations)
        {
            if (Entry && PassesActivationDistance(*Entry, *Stub, *Recipient))
            {
                // Added per passing entry, not per agent: an agent with two of three entries in
                // range appears twice. Storing copies also keeps the second loop clear of changes
                // that reactions make to the map.
                Candidates.emplace_back(Distance, Registered);
            }
        }
    }
    // Stable, so equal distances, including repeated entries of one agent, keep the order in which
    // they were collected. Distances 300, 120, 300 become 120 and then the two 300s as they came.
    std::stable_sort(Candidates.begin(), Candidates.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& [Distance, Registered] : Candidates)
    {
        TryReact(Registered, Registered.HandledSituations, Params);
    }
}

// --- StubBumpedMe ---------------------------------------------------------------------------------------------------

void UOstraAISituationProcessor_StubBumpedMe::Initialize()
{
    UOstraAISubsystem* AI = GetAI();
    if (!AI)
    {
        return;
    }
    // A second source of bumps beside the capsule's hit callback. The lambda captures this, so
    // Deinitialize has to unregister the listener. It stays silent until OnStubRegistered has
    // found the instigator and drops events with another payload type.
    BumpListener = AI->RegisterTagListener(this, FGameplayTagContainer(TAG_OstraAI_Event_Bypassing_Bumped), [this](const FOstraAIEvent& Event) {
        const auto* Payload = Event.Payload.GetPtr<FOstraAI_WithStub_Payload>();
        if (InstigatorPtr.IsValid() && Payload)
        {
            HandleBumpedStub(Payload->Stub.Get());
        }
    });
}

void UOstraAISituationProcessor_StubBumpedMe::Deinitialize()
{
    if (UOstraAISubsystem* AI = GetAI(); AI && BumpListener.IsValid())
    {
        AI->UnregisterTagListener(BumpListener);
    }
    BumpListener.Reset();
}

void UOstraAISituationProcessor_StubBumpedMe::OnStubRegistered(UOstraAIStub* Stub)
{
    // One binding serves all registered agents. While no valid capsule is held, each new
    // registration tries again, which covers an instigator whose character appears later.
    if (InstigatorCapsule.IsValid())
    {
        return;
    }
    UCapsuleComponent* Capsule = ResolveInstigatorCapsule(GetAI(), Instigator, InstigatorPtr);
    if (!Capsule)
    {
        return;
    }
    InstigatorCapsule = Capsule;
    HitHandle = Capsule->OnComponentHit.AddUObject(this, &UOstraAISituationProcessor_StubBumpedMe::OnHit);
}

void UOstraAISituationProcessor_StubBumpedMe::OnStubUnregistered(UOstraAIStub* Stub)
{
    // The hit binding is shared, so it is removed only once no agent is registered any more.
    if (!RegisteredReactions.empty())
    {
        return;
    }
    if (UCapsuleComponent* Capsule = InstigatorCapsule.Get())
    {
        Capsule->OnComponentHit.Remove(HitHandle);
    }
    HitHandle.Reset();
    InstigatorCapsule.Reset();
}

void UOstraAISituationProcessor_StubBumpedMe::OnHit(UPrimitiveComponent* HitComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse,
                                                   const FHitResult& Hit)
{
    // Whatever the capsule hits arrives here, walls included; HandleBumpedStub discards a null
    // agent.
    HandleBumpedStub(UOstraAISubsystem::GetAIStubFromActor(OtherActor));
}

void UOstraAISituationProcessor_StubBumpedMe::HandleBumpedStub(UOstraAIStub* Bumped)
{
    UOstraAIStub* Source = InstigatorPtr.Get();
    if (!Bumped || !Bumped->IsInitializedAndHasPawn())
    {
        return;
    }
    UOstraAIBoard* Board = Bumped->GetAIBoard();
    if (Board && Source && !Board->HasSensedObject(Source))
    {
        // Done before the reaction runs, so that reaction checks which ask the board for sensed
        // objects already find the instigator.
        Board->AddSensedObject(Source);
    }
    ExecuteForStub(Bumped, Source, false, FGameplayTag(), FInstancedStruct(), false);
}

// --- StubIsInsideGuardArea ------------------------------------------------------------------------------------------

void UOstraAISituationProcessor_StubIsInsideGuardArea::OnStubRegistered(UOstraAIStub* Stub)
{
    UOstraAISubsystem* AI = GetAI();
    if (InstigatorCapsule.IsValid() || !AI)
    {
        return;
    }
    UCapsuleComponent* Capsule = ResolveInstigatorCapsule(AI, Instigator, InstigatorPtr);
    if (!Capsule)
    {
        return;
    }
    InstigatorCapsule = Capsule;
    BeginHandle = Capsule->OnComponentBeginOverlap.AddUObject(this, &UOstraAISituationProcessor_StubIsInsideGuardArea::OnOverlapBegin);
    // The end callback is what takes areas off the list again, so both bindings are made and
    // removed together.
    EndHandle = Capsule->OnComponentEndOverlap.AddUObject(this, &UOstraAISituationProcessor_StubIsInsideGuardArea::OnOverlapEnd);
    // The areas the instigator stands in already raise no begin of their own.
    Capsule->UpdateOverlaps();
    std::vector<UPrimitiveComponent*> Overlapping;
    Capsule->GetOverlappingComponents(Overlapping);
    for (UPrimitiveComponent* Component : Overlapping)
    {
        if (auto* Area = Component ? Cast<AGuardArea>(Component->GetOwner()) : nullptr)
        {
            // The subsystem is told first because OnOverlapBegin finds the area by asking it which
            // area the component belongs to.
            AI->EnterGuardAreaComponent(Component, Area);
            // Called by hand with the arguments of a real overlap. If UpdateOverlaps has already
            // raised the same begin, the duplicate test there ignores this one.
            OnOverlapBegin(Capsule, Area, Component, 0, false, FHitResult());
        }
    }
}

void UOstraAISituationProcessor_StubIsInsideGuardArea::OnStubUnregistered(UOstraAIStub* Stub)
{
    if (RegisteredReactions.empty())
    {
        Unbind();
    }
}

void UOstraAISituationProcessor_StubIsInsideGuardArea::Unbind()
{
    if (UCapsuleComponent* Capsule = InstigatorCapsule.Get())
    {
        Capsule->OnComponentBeginOverlap.Remove(BeginHandle);
        Capsule->OnComponentEndOverlap.Remove(EndHandle);
    }
    BeginHandle.Reset();
    EndHandle.Reset();
    // With the capsule cleared, the next OnStubRegistered looks up the instigator and binds
    // afresh.
    InstigatorCapsule.Reset();
}

void UOstraAISituationProcessor_StubIsInsideGuardArea::OnOverlapBegin(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                                                                      int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult)
{
    const UOstraAISubsystem* AI = GetAI();
    const auto* Area = AI ? Cast<IGuardAreaInterface>(AI->FindGuardAreaOfComponent(OtherComp)) : nullptr;
    const TWeakObjectPtr<UPrimitiveComponent> Weak(OtherComp);
    // Entries are components, not areas, so an area with several overlapping components is listed
    // once for each. The search keeps the same component from being listed twice, and an area that
    // is disabled at this moment is not listed.
    if (Area && Area->IsEnabled() && std::find(OverlappedAreas.begin(), OverlappedAreas.end(), Weak) == OverlappedAreas.end())
    {
        OverlappedAreas.push_back(Weak);
    }
}

void UOstraAISituationProcessor_StubIsInsideGuardArea::OnOverlapEnd(UPrimitiveComponent* InOverlappedComponent, AActor* InOtherActor, UPrimitiveComponent* InOtherComp,
                                                                    int32 InOtherBodyIndex)
{
    std::erase(OverlappedAreas, TWeakObjectPtr<UPrimitiveComponent>(InOtherComp));
    const UOstraAISubsystem* AI = GetAI();
    UObject* Area = AI ? AI->FindGuardAreaOfComponent(InOtherComp) : nullptr;
    const UOstraAIStub* Source = InstigatorPtr.Get();
    // The board is cleared here because the periodic check visits only listed components and would
    // no longer reach this one.
    if (UOstraAIBoard* Board = Source && Area ? Source->GetAIBoard() : nullptr)
    {
        Board->SetInGuardArea(Area, false);
    }
}

void UOstraAISituationProcessor_StubIsInsideGuardArea::OnPeriodicCheck()
{
    UOstraAIStub* Source = InstigatorPtr.Get();
    UOstraAIBoard* Board = Source ? Source->GetAIBoard() : nullptr;
    const UOstraAISubsystem* AI = GetAI();
    if (!Board || !AI)
    {
        return;
    }
    // Destroyed components are dropped here, so the list cannot fill up with dead entries.
    std::erase_if(OverlappedAreas, [](const TWeakObjectPtr<UPrimitiveComponent>& Component) { return !Component.IsValid(); });
    // A copy: reactions may move the instigator's capsule.
    const std::vector<TWeakObjectPtr<UPrimitiveComponent>> Areas = OverlappedAreas;
    for (const TWeakObjectPtr<UPrimitiveComponent>& Component : Areas)
    {
        UObject* AreaObject = AI->FindGuardAreaOfComponent(Component.Get());
        const auto* Area = Cast<IGuardAreaInterface>(AreaObject);
        if (!Area)
        {
            continue;
        }
        // An area without a member record has no members.
        const std::vector<TWeakObjectPtr<UOstraAIStub>>* Members = AI->GetGuardAreaMembers(AreaObject);
        // Overlapping the capsule is not enough: the instigator's own location must lie inside. A
        // capsule that touches the edge while its agent stands outside gives false, and so does an
        // area with no members.
        const bool bInside = Members && !Members->empty() && Area->IsInside(Source->GetStubLocation());
        // Written in both directions on every check, so the board follows the instigator as it
        // moves in and out while the overlap lasts.
        Board->SetInGuardArea(AreaObject, bInside);
        if (!bInside)
        {
            continue;
        }
        // Copied because a reaction may change the area's membership while the loop is still
        // running.
        const std::vector<TWeakObjectPtr<UOstraAIStub>> Guards = *Members;
        for (const TWeakObjectPtr<UOstraAIStub>& Member : Guards)
        {
            // The guard is the one that reacts and the instigator is its target, with one attempt
            // per member on each check.
            TryReactTo(Member.Get(), Source);
        }
    }
}
