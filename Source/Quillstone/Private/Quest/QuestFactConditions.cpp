/*
 * Answers quest conditions about facts, objectives, the tracked quest, quest levels and pings, and
 * wakes the waiting node when something they depend on changes. EvaluateCondition reads current
 * state from the facts database or the journal, while observers are attached when evaluation
 * starts and detached when it stops. Pings leave no state to read back, so their controller
 * latches the match and the condition reads that latch. The remembered database or journal
 * pointer, a delegate handle or a flag shows that a subscription exists, which keeps a repeated
 * start from subscribing twice. Controllers also unsubscribe in their destructors, in case they
 * are destroyed without a stop.
 */
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Interfaces/QuestExtensionBlueprintLibrary.h"
#include "Journal.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"
#include "Quest/Conditions/QuestConditionEnemyLevelDiffType.h"
#include "Quest/Conditions/QuestConditionFactIntType.h"
#include "Quest/Conditions/QuestConditionObjectiveType.h"
#include "Quest/Conditions/QuestConditionQuestStateTypes.h"
#include "QuestHelperInterface.h"
#include "QuestSystemInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionFactIntType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Fact);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, Value);
})
QS_IMPLEMENT_CLASS(UQuestConditionCompareFactsIntType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Fact1);
    QS_PROPERTY(C, Fact2);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_CLASS(UQuestConditionCompareFactsIntType_Controller, "Quillstone")

namespace
{
UFactsDB* FactsOf(const UQuestConditionType& Condition)
{
    const UQuestSystemInterface* Quests = Condition.GetQuestSystem();
    return Quests ? Quests->GetFactsDB() : nullptr;
}

// Fact conditions answer only where a node tests them: under a branch or a pause node.
bool IsFactConditionHost(const UQuestConditionType& Condition) { return Condition.IsOwnedByBranchNode() || Condition.IsOwnedByPauseNode(); }
} // namespace

// A missing database or an invalid tag reads as 0, the same as a fact whose value is 0. An
// equality test against 0 therefore holds for a condition with no fact set.
int32 QuestConditionFactValue(const UQuestConditionType& Condition, const FFactRequest& Fact)
{
    const UFactsDB* Facts = FactsOf(Condition);
    return Facts && Fact.Tag.IsValid() ? Facts->FactGetInt(Fact.Tag) : 0;
}

// Under any other kind of owner the answer is false, whatever the fact's value.
bool UQuestConditionFactIntType::EvaluateCondition() const
{
    return IsFactConditionHost(*this) && CompareConditionValue(Condition, QuestConditionFactValue(*this, Fact), Value);
}

void UQuestConditionFactIntType::BeginEvaluation(FQuestRunContext&, UQuestGraphInstance*)
{
    UFactsDB* Facts = FactsOf(*this);
    // A valid ObservedFacts means an observer is already registered, so a second call adds none.
    // An invalid tag is never observed.
    if (!Facts || ObservedFacts.IsValid() || !Fact.Tag.IsValid())
    {
        return;
    }
    Facts->AddFactObserver(Fact.Tag, FFactObserverDelegate::Create(this, FName("ObservedFactChanged"), &UQuestConditionFactIntType::ObservedFactChanged));
    // Remembered so that EndEvaluation detaches from the database that was actually observed
    // rather than looking one up again.
    ObservedFacts = Facts;
}

void UQuestConditionFactIntType::EndEvaluation(FQuestRunContext&)
{
    if (UFactsDB* Facts = ObservedFacts.Get())
    {
        // No handle is stored: the delegate is rebuilt from the same object, name and function as
        // in BeginEvaluation, so the two must be kept identical. Fact.Tag must also still be the
        // tag that was registered.
        Facts->RemoveFactObserver(Fact.Tag, FFactObserverDelegate::Create(this, FName("ObservedFactChanged"), &UQuestConditionFactIntType::ObservedFactChanged));
    }
    ObservedFacts.Reset();
}

// Wakes the owner on every reported change without testing the comparison, which is left to
// EvaluateCondition.
void UQuestConditionFactIntType::ObservedFactChanged(FGameplayTag) { WakeConditionOwner(*this); }

UClass* UQuestConditionCompareFactsIntType::GetControllerClass() const { return UQuestConditionCompareFactsIntType_Controller::StaticClass(); }

bool UQuestConditionCompareFactsIntType::EvaluateCondition() const
{
    return IsFactConditionHost(*this) && CompareConditionValue(Condition, QuestConditionFactValue(*this, Fact1), QuestConditionFactValue(*this, Fact2));
}

// Covers a controller destroyed without Stop; after a Stop the database pointer is already reset
// and this does nothing.
UQuestConditionCompareFactsIntType_Controller::~UQuestConditionCompareFactsIntType_Controller() { RemoveObservers(); }

void UQuestConditionCompareFactsIntType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionCompareFactsIntType>(GetOwner());
    UFactsDB* Facts = Condition ? FactsOf(*Condition) : nullptr;
    if (!Facts || ObservedFacts.IsValid())
    {
        return;
    }
    ObservedFacts = Facts;
    const FGameplayTag Tags[2] = {Condition->Fact1.Tag, Condition->Fact2.Tag};
    for (int32 Index = 0; Index < 2; ++Index)
    {
        if (Tags[Index].IsValid())
        {
            // Keeps the tag as it was at registration, so removal uses the same one even if the
            // condition's facts change later. If only Fact1 is valid, slot 0 is filled, slot 1
            // stays invalid, and RemoveObservers skips it.
            ObservedTags[Index] = Tags[Index];
            Facts->AddFactObserver(Tags[Index], FFactObserverDelegate::Create(this, FName("ObservedFactChanged"),
                                                                              &UQuestConditionCompareFactsIntType_Controller::ObservedFactChanged));
        }
    }
}

void UQuestConditionCompareFactsIntType_Controller::Stop(FQuestRunContext&) { RemoveObservers(); }

void UQuestConditionCompareFactsIntType_Controller::RemoveObservers()
{
    if (UFactsDB* Facts = ObservedFacts.Get())
    {
        for (FGameplayTag& Tag : ObservedTags)
        {
            if (Tag.IsValid())
            {
                Facts->RemoveFactObserver(Tag, FFactObserverDelegate::Create(this, FName("ObservedFactChanged"),
                                                                             &UQuestConditionCompareFactsIntType_Controller::ObservedFactChanged));
            }
            // Emptied so that a later Start which skips this slot doesn't leave an old tag to be
            // removed again.
            Tag = FGameplayTag();
        }
    }
    ObservedFacts.Reset();
}

void UQuestConditionCompareFactsIntType_Controller::ObservedFactChanged(FGameplayTag) { WakeUpQuestNode(FindOuterWaitingNode(this), -1); }

// --- quest state ---

QS_IMPLEMENT_CLASS(UQuestConditionObjectiveType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionTrackedQuestType, "Quillstone", [](auto& C) { QS_PROPERTY(C, QuestToTrack); })
QS_IMPLEMENT_CLASS(UQuestConditionTrackedQuestType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionQuestLevelDiffType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, LevelDifferenceEntryRow);
    QS_PROPERTY(C, bAcceptHigherDifferences);
})
QS_IMPLEMENT_CLASS(UQuestConditionQuestLevelDiffType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionPingType, "Quillstone", [](auto& C) { QS_PROPERTY(C, PingName); })
QS_IMPLEMENT_CLASS(UQuestConditionPingType_Controller, "Quillstone")

namespace
{
UJournal* JournalOf(const UQuestConditionType& Condition)
{
    const UQuestSystemInterface* Quests = Condition.GetQuestSystem();
    return Quests ? Quests->GetJournal() : nullptr;
}

// Wakes the controller's node when its condition holds now.
void WakeIfHolds(const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    // Tests before waking, so a journal or tracking change that doesn't satisfy the condition
    // leaves the node asleep.
    if (Condition && Condition->EvaluateCondition())
    {
        WakeUpQuestNode(Controller.GetNode(), -1);
    }
}

// The quest's suggested level above the player's development level.
int32 QuestLevelGapToPlayer(const UQuestConditionType& Condition, const UQuest& Quest)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    // Without a development subsystem the player counts as level 0, so the gap becomes the quest's
    // whole level requirement.
    const int32 PlayerLevel = Development ? Development->GetCurrentLevel() : 0;
    // Signed on purpose of the range test: requirement 12 against player level 9 gives 3, while
    // requirement 5 against level 9 gives -4.
    return int32(UQuestExtensionBlueprintLibrary::GetQuestLevelRequirement(GameInstance ? GameInstance->GetWorld() : nullptr, &Quest)) - PlayerLevel;
}
} // namespace

bool UQuestConditionObjectiveType::EvaluateCondition() const
{
    const UJournal* Journal = JournalOf(*this);
    return Journal && IsObjectiveConditionMet(*Journal);
}

UClass* UQuestConditionObjectiveType::GetControllerClass() const { return UQuestConditionObjectiveType_Controller::StaticClass(); }

UQuestConditionObjectiveType_Controller::~UQuestConditionObjectiveType_Controller()
{
    if (UJournal* Journal = BoundJournal.Get())
    {
        Journal->OnJournalChanged.Remove(JournalHandle);
    }
}

void UQuestConditionObjectiveType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    UJournal* Journal = Condition ? JournalOf(*Condition) : nullptr;
    // Here the handle, not the journal pointer, tells whether a subscription exists, so Stop has
    // to reset it before Start can bind again.
    if (Journal && !JournalHandle.IsValid())
    {
        JournalHandle = Journal->OnJournalChanged.AddUObject(this, &UQuestConditionObjectiveType_Controller::OnJournalChanged);
        BoundJournal = Journal;
    }
}

void UQuestConditionObjectiveType_Controller::Stop(FQuestRunContext&)
{
    if (UJournal* Journal = BoundJournal.Get())
    {
        Journal->OnJournalChanged.Remove(JournalHandle);
    }
    JournalHandle.Reset();
    BoundJournal.Reset();
}

void UQuestConditionObjectiveType_Controller::OnJournalChanged(bool) { WakeIfHolds(*this); }

bool UQuestConditionTrackedQuestType::EvaluateCondition() const
{
    const UJournal* Journal = JournalOf(*this);
    const UQuest* Tracked = Journal ? Journal->GetTrackedQuest() : nullptr;
    // QuestToTrack may be the running instance itself or the asset it was made from. An unset
    // QuestToTrack never matches, not even when no quest is tracked.
    return QuestToTrack && Tracked && (Tracked == QuestToTrack || Tracked->QuestAssetPtr == QuestToTrack);
}

UClass* UQuestConditionTrackedQuestType::GetControllerClass() const { return UQuestConditionTrackedQuestType_Controller::StaticClass(); }

UQuestConditionTrackedQuestType_Controller::~UQuestConditionTrackedQuestType_Controller()
{
    if (UJournal* Journal = BoundJournal.Get())
    {
        Journal->OnQuestTracked.RemoveAll(this);
    }
}

void UQuestConditionTrackedQuestType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    // Yields null when the owner is not a condition or a journal is already bound, so either case
    // skips the subscription.
    if (UJournal* Journal = Condition && !BoundJournal.IsValid() ? JournalOf(*Condition) : nullptr)
    {
        Journal->OnQuestTracked.AddUnique(TScriptDelegate<void(UQuest*, const FGuid&, bool)>::Create(
            this, FName("OnQuestTracked"), &UQuestConditionTrackedQuestType_Controller::OnQuestTracked));
        BoundJournal = Journal;
    }
}

void UQuestConditionTrackedQuestType_Controller::Stop(FQuestRunContext&)
{
    if (UJournal* Journal = BoundJournal.Get())
    {
        // Removes by object, so unlike the objective controller this one keeps no delegate handle.
        Journal->OnQuestTracked.RemoveAll(this);
    }
    BoundJournal.Reset();
}

void UQuestConditionTrackedQuestType_Controller::OnQuestTracked(UQuest*, const FGuid&, bool) { WakeIfHolds(*this); }

// Both bounds are inclusive, and bAcceptHigher drops only the upper one. With Minimum 2 and
// Maximum 4, a gap of 4 passes and 5 passes only with bAcceptHigher, while 1 fails either way.
bool QuestLevelGapPasses(int32 Gap, int32 Minimum, int32 Maximum, bool bAcceptHigher) { return bAcceptHigher ? Gap >= Minimum : Minimum <= Gap && Gap <= Maximum; }

bool UQuestConditionQuestLevelDiffType::EvaluateCondition() const
{
    const UDataTable* Table = LevelDifferenceEntryRow.DataTable;
    const auto* Row = Table ? Table->FindRow<FQuestLevelDifferenceRow>(LevelDifferenceEntryRow.RowName, "UQuestConditionQuestLevelDiffType", false) : nullptr;
    const UJournal* Journal = JournalOf(*this);
    // Without a row there is no range to test against, so the condition is false rather than open
    // to every quest.
    if (!Row || !Journal)
    {
        return false;
    }
    std::vector<UQuest*> Quests;
    Journal->GetOpenedQuests(Quests);
    // One opened quest within the range is enough; with no opened quests the result is false.
    return std::any_of(Quests.begin(), Quests.end(), [&](const UQuest* Quest) {
        return Quest && QuestLevelGapPasses(QuestLevelGapToPlayer(*this, *Quest), Row->Minimum, Row->Maximum, bAcceptHigherDifferences);
    });
}

UClass* UQuestConditionQuestLevelDiffType::GetControllerClass() const { return UQuestConditionQuestLevelDiffType_Controller::StaticClass(); }

// The added quest is ignored and all opened quests are tested again, so the wake may be due to one
// that was already open.
void UQuestConditionQuestLevelDiffType::OnQuestAdded(UQuest*, bool)
{
    if (EvaluateCondition())
    {
        WakeConditionOwner(*this);
    }
}

UQuestConditionQuestLevelDiffType_Controller::~UQuestConditionQuestLevelDiffType_Controller()
{
    if (UJournal* Journal = BoundJournal.Get())
    {
        Journal->OnQuestAdded.Remove(BoundCondition.Get(), FName("OnQuestAdded"));
    }
}

void UQuestConditionQuestLevelDiffType_Controller::Start(FQuestRunContext&)
{
    auto* Condition = Cast<UQuestConditionQuestLevelDiffType>(GetOwner());
    if (UJournal* Journal = Condition && !BoundJournal.IsValid() ? JournalOf(*Condition) : nullptr)
    {
        // The delegate targets the condition, not this controller, since the handler is a method
        // of the condition.
        Journal->OnQuestAdded.AddUnique(
            TScriptDelegate<void(UQuest*, bool)>::Create(Condition, FName("OnQuestAdded"), &UQuestConditionQuestLevelDiffType::OnQuestAdded));
        BoundJournal = Journal;
        // Kept because removal must name the object the delegate was bound to, and that is the
        // condition.
        BoundCondition = Condition;
    }
}

void UQuestConditionQuestLevelDiffType_Controller::Stop(FQuestRunContext&)
{
    if (UJournal* Journal = BoundJournal.Get())
    {
        Journal->OnQuestAdded.Remove(BoundCondition.Get(), FName("OnQuestAdded"));
    }
    BoundJournal.Reset();
    BoundCondition.Reset();
}

// A ping is a momentary event, so the answer is whatever the controller latched in OnPing.
bool UQuestConditionPingType::EvaluateCondition() const { return ControllerLatch<UQuestConditionPingType_Controller>(*this); }

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionPingType)

namespace
{
UQuestHelperInterface* HelperOf(const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    UGameInstance* GameInstance = Condition ? QuestConditionGameInstance(*Condition) : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UQuestHelperInterface>() : nullptr;
}

// The helper's key of the condition's pings: the owning node's key.
FQuestNodeRuntimeId PingKeyOf(const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    const FQuestNodeRuntimeId Id = Condition ? Condition->GetRuntimeId() : FQuestNodeRuntimeId();
    // The last part is always -1 instead of the condition's own value, so conditions under one
    // node share a key. Registering and unregistering both build the key here and so agree on it.
    return {Id.PathHash, Id.NodeId, -1};
}
} // namespace

UQuestConditionPingType_Controller::~UQuestConditionPingType_Controller() { Unregister(); }

void UQuestConditionPingType_Controller::Start(FQuestRunContext&)
{
    UQuestHelperInterface* Helper = HelperOf(*this);
    if (Helper && !bListening)
    {
        Helper->RegisterBlueprintPingListener(PingKeyOf(*this), UQuestHelperInterface::FBlueprintPingListener::CreateUObject(this, &UQuestConditionPingType_Controller::OnPing));
        // Set only once a helper was found and registered with, so a Start without one leaves the
        // way open for a later Start.
        bListening = true;
    }
}

void UQuestConditionPingType_Controller::Stop(FQuestRunContext&) { Unregister(); }

void UQuestConditionPingType_Controller::Unregister()
{
    // The helper is looked up only while listening, so Stop followed by the destructor unregisters
    // once. The flag is cleared even when the helper is gone.
    if (UQuestHelperInterface* Helper = bListening ? HelperOf(*this) : nullptr)
    {
        Helper->UnregisterBlueprintPingListener(PingKeyOf(*this));
    }
    bListening = false;
}

void UQuestConditionPingType_Controller::OnPing(FName Ping)
{
    const auto* Condition = Cast<UQuestConditionPingType>(GetOwner());
    // An unset PingName matches nothing, not even a ping whose name is none.
    if (Condition && !Condition->PingName.IsNone() && Ping == Condition->PingName)
    {
        // Latched before the wake, because EvaluateCondition reads the latch and a node woken
        // first could still see false.
        SetLatched(true);
        WakeUpQuestNode(GetNode(), -1);
    }
}
