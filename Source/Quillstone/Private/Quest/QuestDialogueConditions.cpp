// The dialogue and cinematic conditions: controller kinds over the cinematic subsystem's notifications.
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/SpecialChoiceShownTest.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCharacterFinishedDialoguesType.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionCinematicType.h"
#include "Quest/Conditions/QuestConditionDialogueChoiceSelectedType.h"
#include "Quest/Conditions/QuestConditionDialoguePlaybackStartedType.h"
#include "Quest/Conditions/QuestConditionSpecialChoiceShownType.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionCinematicType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, CinematicType);
})
QS_IMPLEMENT_CLASS(UQuestConditionCinematicType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionDialoguePlaybackStartedType, "Quillstone", [](auto& C) { QS_PROPERTY(C, WaitForDialogue); })
QS_IMPLEMENT_CLASS(UQuestConditionDialoguePlaybackStartedType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionDialogueChoiceSelectedType, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionDialogueChoiceSelectedType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionSpecialChoiceShownType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ChoiceType); })
QS_IMPLEMENT_CLASS(UQuestConditionSpecialChoiceShownType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionCharacterFinishedDialoguesType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActorRef); })
QS_IMPLEMENT_CLASS(UQuestConditionCharacterFinishedDialoguesType_Controller, "Quillstone")

namespace
{
// Prefers the world of the run and falls back to that of the owning condition. Null when neither
// has one, in which case the Start methods bind nothing.
UCinematicSubsystem* CinematicsOf(const FQuestRunContext& Context, const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    UWorld* World = Context.World ? Context.World : (Condition ? QuestConditionWorld(*Condition) : nullptr);
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}

UCinematicSubsystem* CinematicsOf(const UQuestConditionType& Condition)
{
    UWorld* World = QuestConditionWorld(Condition);
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}

// The list holds weak pointers, so entries whose dialogue has been destroyed must not count as
// running.
bool IsGameplayDialogueRunning(const UCinematicSubsystem& Cinematics)
{
    return std::ranges::any_of(Cinematics.ActiveGameplayDialogues, [](const TWeakObjectPtr<UCinematicDialogue>& Dialogue) { return Dialogue.IsValid(); });
}

// Two controllers below bind and unbind playback notifications under this name. Removal goes by
// object and name, so both sides have to use the same one.
const FName PlaybackStartedName("OnDialoguePlaybackStarted");
} // namespace

// Every kind here latches on its controller, false without one.
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionCinematicType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionDialoguePlaybackStartedType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionDialogueChoiceSelectedType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionSpecialChoiceShownType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionCharacterFinishedDialoguesType)

// --- cinematic ---

bool UQuestConditionCinematicType::EvaluateCondition() const
{
    using enum ECinematicConditionType;
    // InCinematic and OutOfCinematic ask about the present state and are read live. The other
    // choices ask whether something has happened since Start, which only the latch can tell.
    if (PauseUntil != InCinematic && PauseUntil != OutOfCinematic)
    {
        return ControllerLatch<UQuestConditionCinematicType_Controller>(*this);
    }
    const UCinematicSubsystem* Cinematics = CinematicsOf(*this);
    // A missing subsystem counts as nothing running, so OutOfCinematic is then met and InCinematic
    // is not.
    const bool bRunning = Cinematics && (CinematicType == ECinematicConditionFilter::CinematicGameplay ? IsGameplayDialogueRunning(*Cinematics)
                                                                                                        : Cinematics->IsDialogueActive());
    // With InCinematic both sides must be true; with OutOfCinematic both must be false. If nothing
    // runs, OutOfCinematic gives false == false and is met.
    return (PauseUntil == InCinematic) == bRunning;
}

UQuestConditionCinematicType_Controller::~UQuestConditionCinematicType_Controller() { Unbind(); }

// Binds just the one notification that can fulfil the condition, chosen by start or end and by the
// kind of dialogue.
void UQuestConditionCinematicType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionCinematicType>(GetOwner());
    UCinematicSubsystem* Found = CinematicsOf(Context, *this);
    if (!Condition || !Found)
    {
        return;
    }
    // Drops an earlier binding first, so a repeated Start does not leave two handlers. This comes
    // after the checks, so a failed Start leaves the old binding alone.
    Unbind();
    Cinematics = Found;
    using enum ECinematicConditionType;
    // The two live states also need a notification to wake the node: leaving a cinematic shares
    // the end event, being in one shares the start event. For them the latch set along the way is
    // not read.
    const bool bEnds = Condition->PauseUntil == CinematicEnds || Condition->PauseUntil == OutOfCinematic;
    if (Condition->CinematicType == ECinematicConditionFilter::CinematicGameplay)
    {
        (bEnds ? Found->OnGameplayDialogueFinished : Found->OnGameplayDialogueStarted)
            .AddUObject(this, bEnds ? &ThisClass::OnGameplayDialogueFinished : &ThisClass::OnGameplayDialogueStarted);
    }
    else if (bEnds)
    {
        Found->OnDialogueFinished.AddUObject(this, &ThisClass::OnDialogueFinished);
    }
    else
    {
        Found->OnDialogueStarted.AddUObject(this, &ThisClass::OnDialogueStarted);
    }
}

void UQuestConditionCinematicType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// Clears all four notifications without asking which one Start chose, so it stays right even if
// the condition's settings have changed since.
void UQuestConditionCinematicType_Controller::Unbind()
{
    if (UCinematicSubsystem* Found = Cinematics.Get())
    {
        Found->OnDialogueStarted.RemoveAll(this);
        Found->OnDialogueFinished.RemoveAll(this);
        Found->OnGameplayDialogueStarted.RemoveAll(this);
        Found->OnGameplayDialogueFinished.RemoveAll(this);
    }
    Cinematics.Reset();
}

void UQuestConditionCinematicType_Controller::OnDialogueStarted()
{
    LatchAndWake();
}

// Start and finish handlers do the same work. Which event counts was settled when Start bound only
// one of them.
void UQuestConditionCinematicType_Controller::OnDialogueFinished(UCinematicDialogue*, bool) { OnDialogueStarted(); }

// The latch is assigned and not merely raised: a dialogue in another playback mode, or a null one,
// sets it to false and wakes nobody.
void UQuestConditionCinematicType_Controller::LatchGameplay(const UCinematicDialogue* Dialogue)
{
    SetLatched(Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay);
    if (IsLatched())
    {
        WakeUpQuestNode(FindOuterWaitingNode(this), -1);
    }
}

void UQuestConditionCinematicType_Controller::OnGameplayDialogueStarted(UCinematicDialogue* Dialogue) { LatchGameplay(Dialogue); }

void UQuestConditionCinematicType_Controller::OnGameplayDialogueFinished(UCinematicDialogue* Dialogue) { LatchGameplay(Dialogue); }

// --- dialogue playback started ---

bool UQuestConditionDialoguePlaybackStartedType::EvaluateCondition() const { return ControllerLatch<UQuestConditionDialoguePlaybackStartedType_Controller>(*this); }

UQuestConditionDialoguePlaybackStartedType_Controller::~UQuestConditionDialoguePlaybackStartedType_Controller() { Unbind(); }

// Listens to both ordinary and gameplay dialogues, since the chosen asset may be played either
// way. A dialogue already playing at this moment is not examined.
void UQuestConditionDialoguePlaybackStartedType_Controller::Start(FQuestRunContext& Context)
{
    UCinematicSubsystem* Found = CinematicsOf(Context, *this);
    if (!Found)
    {
        return;
    }
    Unbind();
    Cinematics = Found;
    Found->OnPlaybackStarted.AddUnique(decltype(Found->OnPlaybackStarted)::FDelegate::Create(this, PlaybackStartedName, &ThisClass::OnDialoguePlaybackStarted));
    Found->OnGameplayDialogueStarted.AddUObject(this, &ThisClass::OnGameplayDialoguePlaybackStarted);
}

void UQuestConditionDialoguePlaybackStartedType_Controller::Stop(FQuestRunContext&)
{
    // Forgets the match, so a later run of the same controller has to see the dialogue start
    // again. The other controllers in this file only unbind here.
    SetLatched(false);
    Unbind();
}

void UQuestConditionDialoguePlaybackStartedType_Controller::Unbind()
{
    if (UCinematicSubsystem* Found = Cinematics.Get())
    {
        Found->OnPlaybackStarted.Remove(this, PlaybackStartedName);
        Found->OnGameplayDialogueStarted.RemoveAll(this);
    }
    Cinematics.Reset();
}

// Both notifications end in the same test; the flag of this one plays no part.
void UQuestConditionDialoguePlaybackStartedType_Controller::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool) { OnGameplayDialoguePlaybackStarted(Dialogue); }

void UQuestConditionDialoguePlaybackStartedType_Controller::OnGameplayDialoguePlaybackStarted(UCinematicDialogue* Dialogue)
{
    const auto* Condition = Cast<UQuestConditionDialoguePlaybackStartedType>(GetOwner());
    // Without a chosen dialogue the condition is never met, rather than being met by whichever one
    // starts. Once latched, further starts do not wake the node again.
    if (IsLatched() || !Condition || !Dialogue || Condition->WaitForDialogue.IsNull())
    {
        return;
    }
    // A running dialogue is an instance of its asset: the template's path is the one the designer chose.
    const UObject* Asset = Dialogue->TemplateAsset ? static_cast<const UObject*>(Dialogue->TemplateAsset) : Dialogue;
    // Comparing paths avoids loading the chosen asset. A dialogue without a template is compared
    // by its own path.
    if (FSoftObjectPath(Asset) == Condition->WaitForDialogue.ToSoftObjectPath())
    {
        LatchAndWake();
    }
}

// --- dialogue choice selected ---

bool UQuestConditionDialogueChoiceSelectedType::EvaluateCondition() const { return ControllerLatch<UQuestConditionDialogueChoiceSelectedType_Controller>(*this); }

UQuestConditionDialogueChoiceSelectedType_Controller::~UQuestConditionDialogueChoiceSelectedType_Controller() { Unbind(); }

// Waits for a choice in whichever dialogue it is made. The condition has no settings, so the
// details of the choice are ignored by the handler.
void UQuestConditionDialogueChoiceSelectedType_Controller::Start(FQuestRunContext& Context)
{
    UCinematicSubsystem* Found = CinematicsOf(Context, *this);
    if (!Found)
    {
        return;
    }
    Unbind();
    Cinematics = Found;
    ChoiceHandle = Found->OnChoiceSelected.AddUObject(this, &ThisClass::OnChoiceSelected);
}

void UQuestConditionDialogueChoiceSelectedType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionDialogueChoiceSelectedType_Controller::Unbind()
{
    if (UCinematicSubsystem* Found = Cinematics.Get())
    {
        Found->OnChoiceSelected.Remove(ChoiceHandle);
    }
    Cinematics.Reset();
    ChoiceHandle.Reset();
}

void UQuestConditionDialogueChoiceSelectedType_Controller::OnChoiceSelected(const FGuid&, int32, bool)
{
    // Only the first choice wakes the node; later ones arrive while the binding lasts but change
    // nothing.
    if (IsLatched())
    {
        return;
    }
    LatchAndWake();
}

// --- special choice shown ---

bool UQuestConditionSpecialChoiceShownType::EvaluateCondition() const { return ControllerLatch<UQuestConditionSpecialChoiceShownType_Controller>(*this); }

UQuestConditionSpecialChoiceShownType_Controller::~UQuestConditionSpecialChoiceShownType_Controller() { Unbind(); }

// Watches in two stages: playback notifications reveal new dialogues, and each of those is then
// followed for its choice nodes.
void UQuestConditionSpecialChoiceShownType_Controller::Start(FQuestRunContext& Context)
{
    UCinematicSubsystem* Found = CinematicsOf(Context, *this);
    if (!Found)
    {
        return;
    }
    Unbind();
    Cinematics = Found;
    if (UCinematicDialogue* Playing = Found->GetActiveDialogue())
    {
        // The choice may already be on screen, and its notification would then have gone out
        // before this controller was bound. The current node is therefore tested directly; if it
        // is no choice node, the cast gives null and the handler ignores it.
        OnChoicesRevealed(Cast<UCinematicNode_Choice>(Playing->GetActiveCinematicNode()));
        // The same dialogue may reach further choices later, so it is followed even though its
        // current node has just been tested.
        FollowChoices(Playing);
    }
    Found->OnPlaybackStarted.AddUnique(decltype(Found->OnPlaybackStarted)::FDelegate::Create(this, PlaybackStartedName, &ThisClass::OnDialoguePlaybackStarted));
}

void UQuestConditionSpecialChoiceShownType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionSpecialChoiceShownType_Controller::Unbind()
{
    if (UCinematicSubsystem* Found = Cinematics.Get())
    {
        Found->OnPlaybackStarted.Remove(this, PlaybackStartedName);
    }
    // Followed dialogues hold bindings of their own, apart from the subsystem's, so each one still
    // alive has to be released before the list is cleared.
    for (const TWeakObjectPtr<UCinematicDialogue>& Followed : FollowedDialogues)
    {
        if (UCinematicDialogue* Dialogue = Followed.Get())
        {
            Dialogue->OnChoiceNodeStarted.RemoveAll(this);
        }
    }
    FollowedDialogues.clear();
    Cinematics.Reset();
}

void UQuestConditionSpecialChoiceShownType_Controller::FollowChoices(UCinematicDialogue* Dialogue)
{
    // A dialogue can come by more than once, from Start and again from a playback notification.
    // Binding it twice would run the handler twice for each choice.
    if (!Dialogue || std::ranges::find(FollowedDialogues, TWeakObjectPtr<UCinematicDialogue>(Dialogue)) != FollowedDialogues.end())
    {
        return;
    }
    // Destroyed dialogues are dropped whenever a new one is added, so the list does not keep
    // growing over a long wait.
    std::erase_if(FollowedDialogues, [](const TWeakObjectPtr<UCinematicDialogue>& Followed) { return !Followed.IsValid(); });
    Dialogue->OnChoiceNodeStarted.AddUObject(this, &ThisClass::OnChoicesRevealed);
    FollowedDialogues.push_back(Dialogue);
}

void UQuestConditionSpecialChoiceShownType_Controller::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool)
{
    // Once latched there is nothing left to look for. Dialogues already followed stay bound until
    // Unbind, and the handler ignores their calls.
    if (!IsLatched())
    {
        FollowChoices(Dialogue);
    }
}

void UQuestConditionSpecialChoiceShownType_Controller::OnChoicesRevealed(UCinematicNode_Choice* ChoiceNode)
{
    const auto* Condition = Cast<UQuestConditionSpecialChoiceShownType>(GetOwner());
    // Being a choice node is not enough: it has to reveal a pickable choice of the configured
    // type. Otherwise the wait goes on to the next node.
    if (IsLatched() || !Condition || !ChoiceNode || !RevealsPickableSpecialChoice(*ChoiceNode, Condition->ChoiceType.Get()))
    {
        return;
    }
    LatchAndWake();
}

// --- character finished dialogues ---

bool UQuestConditionCharacterFinishedDialoguesType::TestCharacter() const
{
    // The reference is resolved anew on each test, so a character that appears later can still be
    // found.
    const auto* Character = Cast<ACinematicCharacter>(FActorReferenceResolveContext(QuestConditionWorld(*this), ActorRef).GetFirstActor());
    if (!Character)
    {
        // The error goes through the quest node because the test belongs to the condition; without
        // a node it fails silently. A missing character does not count as finished.
        if (UQuestNode* Node = GetQuestNode())
        {
            Node->ReportError(FText::FromString("Cinematic Character not found!"));
        }
        return false;
    }
    const UCinematicSubsystem* Cinematics = CinematicsOf(*this);
    // With no cinematic subsystem there is no dialogue to be in, so the character counts as
    // finished.
    return !Cinematics || !Cinematics->IsCharacterInAnyDialogue(Character);
}

bool UQuestConditionCharacterFinishedDialoguesType::EvaluateCondition() const
{
    // The live test lets the condition pass at once if the character is in no dialogue to begin
    // with. The latch keeps a success that Retest has seen, even if the character has entered
    // another dialogue by the time the node evaluates.
    return ControllerLatch<UQuestConditionCharacterFinishedDialoguesType_Controller>(*this) || TestCharacter();
}

UQuestConditionCharacterFinishedDialoguesType_Controller::~UQuestConditionCharacterFinishedDialoguesType_Controller() { Unbind(); }

void UQuestConditionCharacterFinishedDialoguesType_Controller::Start(FQuestRunContext& Context)
{
    UCinematicSubsystem* Found = CinematicsOf(Context, *this);
    if (!Found)
    {
        return;
    }
    Unbind();
    Cinematics = Found;
    // Both kinds of dialogue are watched, as the end of either may be the one that frees the
    // character. Each has its own handle because they are separate notifications.
    FinishedHandle = Found->OnDialogueFinished.AddUObject(this, &ThisClass::OnDialogueFinished);
    GameplayFinishedHandle = Found->OnGameplayDialogueFinished.AddUObject(this, &ThisClass::OnGameplayDialogueFinished);
}

void UQuestConditionCharacterFinishedDialoguesType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionCharacterFinishedDialoguesType_Controller::Unbind()
{
    if (UCinematicSubsystem* Found = Cinematics.Get())
    {
        Found->OnDialogueFinished.Remove(FinishedHandle);
        Found->OnGameplayDialogueFinished.Remove(GameplayFinishedHandle);
    }
    Cinematics.Reset();
    FinishedHandle.Reset();
    GameplayFinishedHandle.Reset();
}

// Some dialogue ending does not mean this character is free, so the full test is run again. If A
// ends while B still holds the character, the test fails and the node sleeps on; the end of B
// brings the next test.
void UQuestConditionCharacterFinishedDialoguesType_Controller::Retest()
{
    const auto* Condition = Cast<UQuestConditionCharacterFinishedDialoguesType>(GetOwner());
    // Sets the latch both ways: a finish that finds the character in a dialogue again also
    // withdraws an earlier success.
    SetLatched(Condition && Condition->TestCharacter());
    if (IsLatched())
    {
        WakeUpQuestNode(FindOuterWaitingNode(this), -1);
    }
}

// The dialogue that ended is ignored here and below, because the test asks about the character in
// all dialogues and not about this one.
void UQuestConditionCharacterFinishedDialoguesType_Controller::OnDialogueFinished(UCinematicDialogue*, bool) { Retest(); }

void UQuestConditionCharacterFinishedDialoguesType_Controller::OnGameplayDialogueFinished(UCinematicDialogue*) { Retest(); }
