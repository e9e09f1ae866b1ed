/*
 * Follows the dialogues of a world by listening to the cinematic subsystem and writes what happens
 * to the log. Watch makes one UDialogueWorldWatch, whose handlers turn the subsystem's events into
 * Start, ChoiceSelected and Finish. Each start creates a UDialogueRunWatch, which binds itself to
 * the dialogue's own line and choice events and to the facts its nodes write. The run collects
 * participants, choice texts and observed facts as it goes, and End reads them for the closing
 * report before clearing them. A run is found again by its dialogue pointer, so Finish has to look
 * it up before End resets that pointer.
 */
#include "DialogueLog.h"
#include "Animation/AnimSequence.h"
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/MovieSetRestrictedArea.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/FlowNode_AddIntValueToFact.h"
#include "Cinematic/Nodes/FlowNode_SetFactInt.h"
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"
#include "Core/Log.h"
#include "Core/ScriptDelegate.h"
#include "Core/StringUtils.h"
#include "FactsDB.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/SphereComponent.h"
#include "Framework/World.h"
#include "Nodes/FlowNode.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "QuestSystemInterface.h"

#include <algorithm>
#include <utility>
#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneDialogue);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneDialogue, Log);

namespace
{
// One decimal per axis, so (12.34, 0, -5.67) prints as (12.3, 0.0, -5.7).
FString Vector(const FVector& V) { return QS::Printf("(%.1f, %.1f, %.1f)", V.X, V.Y, V.Z); }

// The stage a cinematic dialogue got: its class and place, and the slot each participant stands in.
void LogStage(const FString& Name, const UCinematicDialogue& Dialogue)
{
    const ADialogueMovieSet* Stage = Dialogue.GetStagedMovieSet();
    // A dialogue without a stage still gets a line, so the log tells this case apart from a
    // playback that was never reported.
    if (!Stage)
    {
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: no movie set", Name.c_str());
        return;
    }
    const FRotator Rotation = Stage->GetActorRotation();
    QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: movie set %s at %s rotation (%.1f, %.1f, %.1f)", Name.c_str(), Stage->GetClass()->GetName().c_str(),
           Vector(Stage->GetActorLocation()).c_str(), Rotation.Pitch, Rotation.Yaw, Rotation.Roll);
    for (const FDialogueSequenceActor& Participant : Dialogue.Spawners)
    {
        FTransform Slot;
        const FString SlotName = Stage->GetSlotDisplayName(Participant.Slot.Guid);
        // An empty name ends the test before the transform is asked for, and Slot is read only
        // after the lookup reported success. A participant whose slot the stage cannot resolve
        // gets no line.
        if (!SlotName.empty() && Stage->GetSlotWorldTransform(Participant.Slot.Guid, Slot))
        {
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s stands in slot %s at %s facing %.1f", Name.c_str(), Participant.IdentityTag.ToString().c_str(),
                   SlotName.c_str(), Vector(Slot.GetLocation()).c_str(), Slot.Rotator().Yaw);
        }
    }
}

FString PhaseName(ECinematicDialoguePhase Phase) { return StaticEnum<ECinematicDialoguePhase>()->GetNameStringByValue(int64(Phase)); }
FString MovementModeName(EMovementMode Mode) { return StaticEnum<EMovementMode>()->GetNameStringByValue(int64(Mode)); }

// The face and eye idles on the character's head, "none" without a head instance or idles.
FString HeadIdles(const ACinematicCharacter& Character)
{
    const UCinematicAnimInstanceBase* Head = Character.GetCinematicHeadAnimInstance();
    FString Idles;
    // This list fixes the order in the output, and the separator is added only from the second
    // entry on. A type that has params but a null A is skipped.
    for (const ECinematicIdleType Type : {ECinematicIdleType::FaceIdle, ECinematicIdleType::EyeIdle, ECinematicIdleType::FaceIdleOverlay})
    {
        const FCinematicIdleParams* Params = Head ? Head->FindIdleParams(Type) : nullptr;
        if (Params && Params->A)
        {
            Idles += (Idles.empty() ? "" : ", ") + StaticEnum<ECinematicIdleType>()->GetNameStringByValue(int64(Type)) + " " + Params->A->GetName();
        }
    }
    return Idles.empty() ? FString("none") : Idles;
}

FString ModeName(EDialoguePlaybackMode Mode) { return StaticEnum<EDialoguePlaybackMode>()->GetNameStringByValue(int64(Mode)); }

// Each step from world to facts database tolerates null, so callers test only the final result.
// The database is reached through the game instance and looked up anew at each use rather than
// kept.
UFactsDB* WorldFacts(const UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}

// One running dialogue as the run shows it; an object, since the playback start and the facts' observers are script
// events. It lives while the world does and lets go of everything when its dialogue ends.
class UDialogueRunWatch : public UObject
{
    QS_CLASS(UDialogueRunWatch, UObject)
public:
    // Weak, so the watch does not keep the dialogue alive. It is also the key by which
    // UDialogueWorldWatch::Find recognises the run, which is why End resets it last.
    TWeakObjectPtr<UCinematicDialogue> Dialogue;
    // Copied once in Begin, from the template asset if there is one, so later lines can print it
    // without reaching the dialogue.
    FString Name;
    // Filled in OnPlaybackStarted with the speakers then in cinematic mode, and read in End to
    // report those that have left it. It stays empty if no playback start arrives.
    std::vector<TWeakObjectPtr<ACinematicCharacter>> Participants;
    // The presenting choice node and its lines' texts by GUID (the node is gone once the run ends).
    FGuid ChoiceNodeGuid;
    // Holds the latest choice node only: each new node replaces the list together with
    // ChoiceNodeGuid, because End needs the two to match when it asks for used choices.
    std::vector<std::pair<FGuid, FString>> ChoiceTexts;
    // One entry for each observer registered, without duplicates, so End can remove exactly what
    // ObserveFacts added.
    std::vector<FGameplayTag> ObservedFacts;
    // Set by the first line that finds an area, so a dialogue of ten lines reports its area once.
    bool bAreaLogged = false;

    // Falls back to the GUID's own text when no stored line matches, so an unknown choice still
    // prints something that can be traced.
    FString ChoiceText(const FGuid& Guid) const
    {
        for (const auto& [Line, Text] : ChoiceTexts)
        {
            if (Line == Guid)
            {
                return Text;
            }
        }
        return Guid.ToString();
    }

    // Called once by UDialogueWorldWatch::Start. Dialogue and Name are set first because the
    // handlers bound at the end rely on them.
    void Begin(UCinematicDialogue& Running)
    {
        Dialogue = &Running;
        Name = Running.TemplateAsset ? Running.TemplateAsset->GetName() : Running.GetName();
        FString Speakers;
        // The separator depends on whether the text is still empty, and a tag bound to no actor
        // prints "nobody". Two speakers, the second unbound, read like "Tag.One ActorName, Tag.Two
        // nobody".
        Running.ForEachBoundSpeaker([&Speakers](const FGameplayTag& Tag, AActor* Actor) {
            Speakers += QS::Printf("%s%s %s", Speakers.empty() ? "" : ", ", Tag.ToString().c_str(), Actor ? Actor->GetName().c_str() : "nobody");
        });
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: started by the game (%s), phase %s, speakers %s", Name.c_str(),
               ModeName(Running.PlaybackMode).c_str(), PhaseName(Running.Phase).c_str(), Speakers.empty() ? "none yet" : Speakers.c_str());
        // Bound after the start line is logged, so no spoken line, choice or fact of this run can
        // appear ahead of it.
        WatchLines(Running);
        ObserveFacts(Running);
    }

    // Each spoken line as it starts and ends, with its speaker, and each choice node's lines.
    void WatchLines(UCinematicDialogue& Running)
    {
        // Shared by both voice handlers and copied into them by value, since this local is gone
        // when they fire. The captured this holds because AddWeakLambda ties the handlers to the
        // watch object.
        auto LogLine = [this](UCinematicDialogue* Source, const FCinematicLine& Line, const FText& Text, const char* What) {
            const AActor* Speaker = Source ? Source->FindBoundCharacter(Line.SpeakerTag) : nullptr;
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: line \"%s\" by %s (%s) %s", Name.c_str(), Text.ToString().c_str(),
                   Speaker ? Speaker->GetName().c_str() : "nobody", Line.SpeakerTag.ToString().c_str(), What);
        };
        Running.OnVoicePlaybackStarted.AddWeakLambda(this, [this, LogLine](UCinematicDialogue* Source, const FCinematicLine& Line, const FText& Text) {
            // The area fitted itself around the speakers as the line's node began.
            const AMovieSetRestrictedArea* Area = Source ? Source->RestrictedArea.Get() : nullptr;
            // The flag is set only when an area was found, so a line without one leaves the next
            // line to try again.
            if (Area && !bAreaLogged)
            {
                bAreaLogged = true;
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: restricted area at %s radius %.1f", Name.c_str(), Vector(Area->GetActorLocation()).c_str(),
                       Area->HardHideSphere->GetUnscaledSphereRadius());
            }
            LogLine(Source, Line, Text, "starts");
        });
        Running.OnVoicePlaybackFinished.AddWeakLambda(this, [LogLine](UCinematicDialogue* Source, const FCinematicLine& Line, const FText& Text) {
            LogLine(Source, Line, Text, "ends");
        });
        Running.OnChoiceNodeStarted.AddWeakLambda(this, [this](UCinematicNode_Choice* Node) {
            ChoiceNodeGuid = Node->NodeGuid;
            // Cleared before the refill, so a GUID of an earlier node cannot match in
            // ChoiceSelected or be paired with the new ChoiceNodeGuid in End.
            ChoiceTexts.clear();
            FString Lines;
            for (const FCinematicChoiceLine& Line : Node->Choices)
            {
                ChoiceTexts.emplace_back(Line.Guid, Line.SpokenText.ToString());
                // Availability is asked as the node starts; a change while the choice is on screen
                // is not logged.
                const FString Availability = StaticEnum<EChoiceAvailability>()->GetNameStringByValue(int64(Node->GetAvailability(Line.Guid)));
                Lines += (Lines.empty() ? "" : ", ") + Line.SpokenText.ToString() + " [" + Availability + "]";
            }
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: Choice: %s", Name.c_str(), Lines.c_str());
        });
    }

    // The facts the dialogue's fact nodes write, told as they are written.
    void ObserveFacts(const UCinematicDialogue& Running)
    {
        UFactsDB* Facts = WorldFacts(Running.GetWorld());
        // Without a database ObservedFacts stays empty, so End finds nothing to remove.
        if (!Facts)
        {
            return;
        }
        // Goes through every node of the dialogue, because at the start it is not known which
        // branches will run. The observer is attached to the tag, not to the node that writes it.
        for (const auto& [Guid, Node] : Running.Nodes)
        {
            const FGameplayTag* Tag = nullptr;
            if (const auto* Set = Cast<UFlowNode_SetFactInt>(Node))
            {
                Tag = &Set->FactTag;
            }
            else if (const auto* Add = Cast<UFlowNode_AddIntValueToFact>(Node))
            {
                Tag = &Add->FactToChange;
            }
            // Several nodes may write the same fact, and one registration is enough for them:
            // nodes on tags A, B and A give two observers. Nodes of other types leave Tag null and
            // are passed over.
            if (Tag && Tag->IsValid() && std::find(ObservedFacts.begin(), ObservedFacts.end(), *Tag) == ObservedFacts.end())
            {
                ObservedFacts.push_back(*Tag);
                // No handle is kept. End builds the delegate again from the same object, function
                // name and method to remove it, so the two places have to change together.
                Facts->AddFactObserver(*Tag, FFactObserverDelegate::Create(this, FName("OnFactWritten"), &UDialogueRunWatch::OnFactWritten));
            }
        }
    }

    void OnFactWritten(FGameplayTag Fact)
    {
        const UCinematicDialogue* Running = Dialogue.Get(true);
        const UFactsDB* Facts = WorldFacts(Running ? Running->GetWorld() : nullptr);
        // The delegate carries only the tag, so the value is read back from the database; 0 is
        // printed when the database cannot be reached.
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: fact %s = %d", Name.c_str(), Fact.ToString().c_str(), Facts ? Facts->FactGetInt(Fact) : 0);
    }

    // A cinematic dialogue's playback: its stage, startup tasks and the participants it took into cinematic mode.
    void OnPlaybackStarted(UCinematicDialogue* Running, bool)
    {
        // Every run binds to the same subsystem event, so each one has to drop the playback of a
        // dialogue that is not its own.
        if (!Running || Running != Dialogue.Get())
        {
            return;
        }
        LogStage(Name, *Running);
        for (const UDialogueStartupTaskBase* Task : Running->StartupTasks)
        {
            if (Task)
            {
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: startup task %s started and finished", Name.c_str(), Task->GetClass()->GetName().c_str());
            }
        }
        Running->ForEachBoundSpeaker([this](const FGameplayTag& Tag, AActor* Actor) {
            auto* Character = Cast<ACinematicCharacter>(Actor);
            // Speakers of another class, or not in cinematic mode at this moment, are passed over.
            // Those added here are the ones End checks for having left it.
            if (Character && Character->IsInCinematicMode())
            {
                Participants.emplace_back(Character);
                FString Stored;
                // Only the struct type of each stored state is named, not its contents. End later
                // asks whether this same list is empty to tell restored states from those still
                // stored.
                for (const FInstancedStruct& State : Character->GetStoredCharacterStates())
                {
                    Stored += (Stored.empty() ? "" : ", ") + State.GetScriptStruct()->GetName();
                }
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s (%s) entered cinematic mode, storing %s", Name.c_str(), Actor->GetName().c_str(),
                       Tag.ToString().c_str(), Stored.empty() ? "nothing" : Stored.c_str());
                if (Character->GetCinematicHeadAnimInstance())
                {
                    QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s head idles %s", Name.c_str(), Actor->GetName().c_str(), HeadIdles(*Character).c_str());
                }
            }
        });
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: phase %s", Name.c_str(), PhaseName(Running->Phase).c_str());
    }

    // Reached through UDialogueWorldWatch::ChoiceSelected, which has already matched the GUID
    // against ChoiceTexts, so the line's text is printed rather than the GUID.
    void OnChoiceSelected(const FGuid& ChoiceGuid, bool bForced) const
    {
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: Choice selected: %s%s", Name.c_str(), ChoiceText(ChoiceGuid).c_str(), bForced ? " (forced)" : "");
    }

    // Reports what the dialogue left behind, then undoes the run's fact registrations. World and
    // exit are read from Ended, and the collected lists are read before they are cleared.
    void End(const UCinematicDialogue& Ended, const char* How)
    {
        // The text brings its own separator, since the format below puts none before it: an exit
        // named Out gives "finished (gameplay dialogue) at exit Out", and no exit gives "finished
        // (gameplay dialogue), stopped before an exit".
        const FString Exit = Ended.bHasFinishInputName ? " at exit " + Ended.FinishInputName.ToString() : FString(", stopped before an exit");
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: finished (%s)%s", Name.c_str(), How, Exit.c_str());
        for (const TWeakObjectPtr<ACinematicCharacter>& Weak : Participants)
        {
            // A character that no longer exists or is still in cinematic mode gets no line here.
            if (const ACinematicCharacter* Character = Weak.Get(); Character && !Character->IsInCinematicMode())
            {
                const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
                const FString Mode = Movement ? MovementModeName(Movement->MovementMode) : FString("none");
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s left cinematic mode, %s (movement mode %s)", Name.c_str(), Character->GetName().c_str(),
                       Character->GetStoredCharacterStates().empty() ? "states restored" : "states still stored", Mode.c_str());
                if (Character->GetCinematicHeadAnimInstance())
                {
                    QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s head keeps %s until its next dialogue", Name.c_str(), Character->GetName().c_str(),
                           HeadIdles(*Character).c_str());
                }
            }
        }
        Participants.clear();
        const UCinematicSubsystem* Subsystem = Ended.GetWorld() ? Ended.GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr;
        // The texts and ChoiceNodeGuid both describe the last choice node shown, so lines of an
        // earlier node in the same dialogue are not listed.
        for (const auto& [Line, Text] : ChoiceTexts)
        {
            if (Subsystem && Subsystem->IsChoiceUsed(ChoiceNodeGuid, Line))
            {
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: used choice %s", Name.c_str(), Text.c_str());
            }
        }
        if (UFactsDB* Facts = WorldFacts(Ended.GetWorld()))
        {
            for (const FGameplayTag& Fact : ObservedFacts)
            {
                Facts->RemoveFactObserver(Fact, FFactObserverDelegate::Create(this, FName("OnFactWritten"), &UDialogueRunWatch::OnFactWritten));
            }
        }
        ObservedFacts.clear();
        // Once this is empty, Find no longer matches the run.
        Dialogue.Reset();
    }
};

// The world's dialogues: a watch for each one the game starts, found again by its dialogue when it ends.
class UDialogueWorldWatch : public UObject
{
    QS_CLASS(UDialogueWorldWatch, UObject)
public:
    // Weak and read again by each handler, so an event that arrives after the subsystem is gone
    // ends in a null check.
    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
    // An entry stays from Start to Finish. There can be several, as starting one dialogue does not
    // end the run of another.
    std::vector<UDialogueRunWatch*> Runs;

    UDialogueRunWatch* Find(const UCinematicDialogue* Running) const
    {
        for (UDialogueRunWatch* Run : Runs)
        {
            // The test on Running matters: a run whose weak pointer is empty would otherwise equal
            // a null argument and be returned for it.
            if (Running && Run->Dialogue.Get(true) == Running)
            {
                return Run;
            }
        }
        return nullptr;
    }
    void Start(UCinematicDialogue* Running)
    {
        // Two different start events lead here, so a dialogue that already has a run is ignored
        // instead of being logged twice. Null comes in when the subsystem has no active dialogue.
        if (!Running || Find(Running))
        {
            return;
        }
        auto* Run = NewObject<UDialogueRunWatch>(this);
        Runs.push_back(Run);
        Run->Begin(*Running);
        if (UCinematicSubsystem* Subsystem = Cinematics.Get())
        {
            // Bound by object and function name, the same pair Finish uses to remove it.
            Subsystem->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(Run, FName("OnPlaybackStarted"),
                                                                                                           &UDialogueRunWatch::OnPlaybackStarted));
        }
    }
    // Does nothing for a dialogue without a run, such as one that began before Watch was called or
    // whose end was already handled.
    void Finish(UCinematicDialogue* Ended, const char* How)
    {
        UDialogueRunWatch* Run = Find(Ended);
        if (!Run)
        {
            return;
        }
        if (UCinematicSubsystem* Subsystem = Cinematics.Get())
        {
            Subsystem->OnPlaybackStarted.Remove(Run, FName("OnPlaybackStarted"));
        }
        // End needs the run's lists, so it comes before the erase. It also empties the run's
        // dialogue pointer, which is why the entry is erased by the pointer found above and not
        // looked up again.
        Run->End(*Ended, How);
        std::erase(Runs, Run);
    }
    // The choice node tells its subsystem, which tells every listener: the running dialogue that shows the line.
    void ChoiceSelected(const FGuid& ChoiceGuid, bool bForced) const
    {
        for (const UDialogueRunWatch* Run : Runs)
        {
            // The event names only the line, not its dialogue, so the owner is the first run whose
            // latest choice node holds that GUID. A GUID that no run has shown is not logged.
            if (std::any_of(Run->ChoiceTexts.begin(), Run->ChoiceTexts.end(), [&](const auto& Entry) { return Entry.first == ChoiceGuid; }))
            {
                Run->OnChoiceSelected(ChoiceGuid, bForced);
                return;
            }
        }
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UDialogueRunWatch, "QuillstoneGame")
QS_IMPLEMENT_CLASS(UDialogueWorldWatch, "QuillstoneGame")

void QuillstoneDialogueLog::Watch(UWorld* World)
{
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!Cinematics)
    {
        return;
    }
    // The world is the outer, and the watch is the weak object of every binding below, so the
    // handlers stop with it. Their captured raw pointer relies on that.
    auto* Watch = NewObject<UDialogueWorldWatch>(World);
    Watch->Cinematics = Cinematics;
    // This event passes no dialogue, so it is taken from ActiveDialogue, which has to be set by
    // the time the event fires.
    Cinematics->OnDialogueStarted.AddWeakLambda(Watch, [Watch] {
        const UCinematicSubsystem* Subsystem = Watch->Cinematics.Get();
        Watch->Start(Subsystem ? Subsystem->ActiveDialogue.Get() : nullptr);
    });
    Cinematics->OnGameplayDialogueStarted.AddWeakLambda(Watch, [Watch](UCinematicDialogue* Dialogue) { Watch->Start(Dialogue); });
    // Only logs the phase reached. The run stays in place, since its end is reported by
    // OnDialogueFinished.
    Cinematics->OnPlaybackFinished.AddWeakLambda(Watch, [Watch] {
        const UCinematicSubsystem* Subsystem = Watch->Cinematics.Get();
        if (const UCinematicDialogue* Dialogue = Subsystem ? Subsystem->ActiveDialogue.Get() : nullptr)
        {
            if (const UDialogueRunWatch* Run = Watch->Find(Dialogue))
            {
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: phase %s", Run->Name.c_str(), PhaseName(Dialogue->Phase).c_str());
            }
        }
    });
    Cinematics->OnChoiceSelected.AddWeakLambda(Watch, [Watch](const FGuid& ChoiceGuid, int32, bool bForced) { Watch->ChoiceSelected(ChoiceGuid, bForced); });
    // The flag only picks the text; the run is ended either way.
    Cinematics->OnDialogueFinished.AddWeakLambda(Watch, [Watch](UCinematicDialogue* Dialogue, bool bKeepState) {
        Watch->Finish(Dialogue, bKeepState ? "state kept: yes" : "state kept: no");
    });
    Cinematics->OnGameplayDialogueFinished.AddWeakLambda(Watch, [Watch](UCinematicDialogue* Dialogue) { Watch->Finish(Dialogue, "gameplay dialogue"); });
}
