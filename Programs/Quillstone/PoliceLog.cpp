/*
 * Logs thefts, police chases and the dialogue that follows a catch. Watch creates one
 * UPoliceLogWatch per call and connects it to the AI's theft event, a repeating timer and the
 * start and finish of cinematic dialogues. Chases are found by polling the agents and comparing
 * with the previous set, dialogues by comparing with the police system's active one. A dialogue's
 * outcome is read as it finishes but printed on the next tick, together with the state the police
 * are in by then.
 */
#include "PoliceLog.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Police/PoliceSystem.h"
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstonePolice);
QS_DEFINE_LOG_CATEGORY(LogQuillstonePolice, Log);

namespace
{
const char* YesNo(bool bValue) { return bValue ? "yes" : "no"; }

// Prefers the pawn's name; an agent without a pawn goes by the name of its stub.
FString AgentName(const UOstraAIStub& Agent)
{
    const APawn* Pawn = Agent.GetPawn();
    return Pawn ? Pawn->GetName() : Agent.GetName();
}

bool Chases(const UOstraAIStub& Agent)
{
    // An agent that is not ready counts as not chasing, and its board is not asked for.
    const UOstraAIBoard* Board = Agent.IsReady() ? Agent.GetAIBoard() : nullptr;
    // A chase is recognised by the exact type of the running reaction's parameters, so a type
    // derived from it would not match.
    return Board && Board->GetRunningReactionParamsType() == FOstraAIParams_Reaction_ChaseAndCatch::StaticStruct();
}
} // namespace

// Owned by its world: the listener and the bindings go with it.
class UPoliceLogWatch : public UObject
{
    QS_CLASS(UPoliceLogWatch, UObject)
public:
    void OnItemStolen(const FOstraAIEvent& Event) const
    {
        // Null when the event carries another payload; the theft is still printed, with "no" for
        // both answers.
        const auto* Stolen = Event.Payload.GetPtr<FOstraAI_ItemStolen_Payload>();
        QS_LOG(LogQuillstonePolice, Display, "Theft: the player stole (at risk of punishment %s, extra police %s)",
               YesNo(Stolen && Stolen->bAtRiskOfPunishment), YesNo(Stolen && Stolen->bAllowExtraPoliceSpawning));
    }

    // Each frame: the agents whose chase began or ended since the last one.
    void UpdateChasers()
    {
        // Without an AI subsystem the new set stays empty, so agents still alive from the last one
        // are reported as done.
        const UOstraAISubsystem* AI = World.IsValid() ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
        std::vector<TWeakObjectPtr<UOstraAIStub>> Now;
        for (UOstraAIStub* Agent : AI ? AI->GetRegisteredStubs() : std::vector<UOstraAIStub*>())
        {
            if (Agent && Chases(*Agent))
            {
                // Added before the search, so that Now.back() is the weak pointer to look for
                // among the earlier chasers.
                Now.emplace_back(Agent);
                if (std::find(Chasers.begin(), Chasers.end(), Now.back()) == Chasers.end())
                {
                    QS_LOG(LogQuillstonePolice, Display, "Chase: %s chases the player", AgentName(*Agent).c_str());
                }
            }
        }
        for (const TWeakObjectPtr<UOstraAIStub>& Before : Chasers)
        {
            // An agent destroyed during its chase has no name left to print, so it drops out of
            // the set silently.
            if (const UOstraAIStub* Agent = Before.Get(); Agent && std::find(Now.begin(), Now.end(), Before) == Now.end())
            {
                QS_LOG(LogQuillstonePolice, Display, "Chase over: %s", AgentName(*Agent).c_str());
            }
        }
        // The new set replaces the old one after both comparisons. If the old one held A and B and
        // the new one B and C, the lines are that C chases and A is over, with nothing for B.
        Chasers = std::move(Now);
    }

    void OnDialogueStarted()
    {
        // A chase that began this frame shows before its catch.
        UpdateChasers();
        const UPoliceSystem* Police = World.IsValid() ? World->GetSubsystem<UPoliceSystem>() : nullptr;
        UCinematicDialogue* Caught = Police ? Police->GetActiveChaseDialogueInstance() : nullptr;
        // Dialogues of every kind arrive here, so the police system decides whether this is a
        // catch. The second test keeps another dialogue, starting while the same catch still runs,
        // from printing it and binding its lines again.
        if (Caught && Caught != CaughtDialogue.Get())
        {
            CaughtDialogue = Caught;
            QS_LOG(LogQuillstonePolice, Display, "Caught: the caught dialogue %s starts", Caught->GetName().c_str());
            Caught->OnVoicePlaybackStarted.AddWeakLambda(this, [](UCinematicDialogue* Running, const FCinematicLine& Line, const FText& Text) {
                const AActor* Speaker = Running ? Running->FindBoundCharacter(Line.SpeakerTag) : nullptr;
                QS_LOG(LogQuillstonePolice, Display, "Caught dialogue line: \"%s\" by %s", Text.ToString().c_str(),
                       Speaker ? Speaker->GetName().c_str() : "nobody");
            });
        }
    }

    // After the police acted on the outcome, which they hear from the dialogue itself.
    void OnDialogueFinished(UCinematicDialogue* Dialogue)
    {
        // Released as it finishes (garbage until the frame ends), so compared as it is.
        if (!Dialogue || CaughtDialogue.Get(true) != Dialogue || !World.IsValid())
        {
            return;
        }
        // Outcome and name are copied now because the dialogue may no longer exist when the timer
        // runs.
        const FString Outcome = Dialogue->bHasFinishInputName ? Dialogue->FinishInputName.ToString() : FString("none");
        const FString Name = Dialogue->GetName();
        // Forgotten at once, so that the next caught dialogue is taken as a new one.
        CaughtDialogue.Reset();
        const TWeakObjectPtr<UPoliceLogWatch> Self(this);
        // Waits one tick so that the police have handled the outcome. The watch is captured weakly
        // and everything else is looked up again, as the world may be going away in between.
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([Self, Outcome, Name] {
            UPoliceLogWatch* Watch = Self.Get();
            UWorld* InWorld = Watch ? Watch->World.Get() : nullptr;
            const UPoliceSystem* Police = InWorld ? InWorld->GetSubsystem<UPoliceSystem>() : nullptr;
            const UOstraAISubsystem* AI = InWorld ? InWorld->GetSubsystem<UOstraAISubsystem>() : nullptr;
            if (!Police)
            {
                return;
            }
            // Counted afresh from the agents rather than taken from Chasers, which may date from
            // before the outcome.
            int32 Chasing = 0;
            for (const UOstraAIStub* Agent : AI ? AI->GetRegisteredStubs() : std::vector<UOstraAIStub*>())
            {
                Chasing += Agent && Chases(*Agent) ? 1 : 0;
            }
            QS_LOG(LogQuillstonePolice, Display, "Caught dialogue %s ended: outcome %s, %d chases left, the police can catch again: %s", Name.c_str(),
                   Outcome.c_str(), Chasing, YesNo(!Police->IsCaughtDialogueLoadingOrActive()));
        }));
    }

    // Weak, as are the pointers below, so that the log keeps neither world, dialogue nor agents
    // alive.
    TWeakObjectPtr<UWorld> World;
    TWeakObjectPtr<UCinematicDialogue> CaughtDialogue;
    std::vector<TWeakObjectPtr<UOstraAIStub>> Chasers;
    // Kept with the watch, as is the timer's handle, for as long as the registration is needed.
    FOstraAITagListenerHandle TheftListener;
    FTimerHandle ChaseTimer;
};
QS_IMPLEMENT_CLASS(UPoliceLogWatch, "QuillstoneGame")

void QuillstonePoliceLog::Watch(UWorld* World)
{
    auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // All three systems are required before anything is created, so a world lacking one gets no
    // partial watch.
    if (!AI || !Cinematics || !World->GetSubsystem<UPoliceSystem>())
    {
        return;
    }
    auto* Watch = NewObject<UPoliceLogWatch>(World);
    // Must be set before the first callback, because the methods find their subsystems through it.
    Watch->World = World;
    const TWeakObjectPtr<UPoliceLogWatch> Weak(Watch);
    Watch->TheftListener = AI->RegisterTagListener(Watch, FGameplayTagContainer(TAG_OstraAI_Event_Item_Stolen), [Weak](const FOstraAIEvent& Event) {
        if (const UPoliceLogWatch* Current = Weak.Get())
        {
            Current->OnItemStolen(Event);
        }
    });
    // The period only limits how late a change is noticed; a run that finds the same chasers
    // prints nothing.
    World->GetTimerManager().SetTimer(Watch->ChaseTimer, FTimerDelegate::CreateWeakLambda(Watch, [Watch] { Watch->UpdateChasers(); }), 0.01f, true);
    Cinematics->OnDialogueStarted.AddWeakLambda(Watch, [Watch] { Watch->OnDialogueStarted(); });
    Cinematics->OnDialogueFinished.AddWeakLambda(Watch, [Watch](UCinematicDialogue* Dialogue, bool) { Watch->OnDialogueFinished(Dialogue); });
}
