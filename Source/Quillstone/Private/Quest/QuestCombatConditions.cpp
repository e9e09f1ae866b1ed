/*
 * Answers quest conditions about the state of combat, an escape from a fight, and the level gap
 * between opponents and the player. The answer comes from the live state of the combat subsystem
 * or from a latch set by an earlier event. Starting an evaluation binds a handler to a combat
 * event, the handler wakes the quest node, and stopping removes the binding, so each start needs
 * its stop. The first condition binds itself, while the other two leave that to a controller.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Actors/ActorReference.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionCombatType.h"
#include "Quest/Conditions/QuestConditionEnemyLevelDiffType.h"
#include "Quest/Conditions/QuestConditionEscapeFromCombatType.h"
#include "QuestSystemInterface.h"
#include "Subsystems/CombatSubsystem.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQuestConditionCombatType, "Quillstone", [](auto& C) { QS_PROPERTY(C, PauseUntil); })
QS_IMPLEMENT_CLASS(UQuestConditionEscapeFromCombatType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActorRef); })
QS_IMPLEMENT_CLASS(UQuestConditionEscapeFromCombatType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, BoundCombatComponents); })
QS_IMPLEMENT_STRUCT(FQuestLevelDifferenceRow, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Minimum);
    QS_PROPERTY(S, Maximum);
})
QS_IMPLEMENT_CLASS(UQuestConditionEnemyLevelDiffType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, LevelDifferenceTable);
    QS_PROPERTY(C, LevelDifferenceTableEntryName);
    QS_PROPERTY(C, LevelDifferenceThreshold);
    QS_PROPERTY(C, bOverrideLevel);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_CLASS(UQuestConditionEnemyLevelDiffType_Controller, "Quillstone")

UGameInstance* QuestConditionGameInstance(const UQuestConditionType& Condition)
{
    const UQuestSystemInterface* Quests = Condition.GetQuestSystem();
    return Quests ? Quests->GetGameInstance() : nullptr;
}

UWorld* QuestConditionWorld(const UQuestConditionType& Condition)
{
    const UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

UTimeSystemInterface* QuestConditionClock(const UQuestConditionType& Condition)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}

void WakeConditionOwner(const UQuestConditionType& Condition) { WakeUpQuestNode(Condition.GetQuestNode(), -1); }

// Climbs the outers for as long as each one is itself a condition. If A sits in B, B in C, and the
// outer of C is no condition, the result is C; a condition that stands alone gives itself back.
const UQuestConditionType& OutermostCondition(const UQuestConditionType& Condition)
{
    const UQuestConditionType* Outermost = &Condition;
    while (const auto* Outer = Cast<UQuestConditionType>(Outermost->GetOuter()))
    {
        Outermost = Outer;
    }
    return *Outermost;
}

// A nested condition wakes the node only when the whole tree around it holds. The caller must
// already have found its own condition true, because one that is itself outermost is not evaluated
// again here.
void WakeConditionOwnerWhenOutermostHolds(const UQuestConditionType& Condition)
{
    const UQuestConditionType& Outermost = OutermostCondition(Condition);
    if (&Outermost == &Condition || Outermost.EvaluateCondition())
    {
        WakeConditionOwner(Condition);
    }
}

namespace
{
UCombatSubsystem* CombatOf(const UQuestConditionType& Condition)
{
    const UWorld* World = QuestConditionWorld(Condition);
    return World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
}

// A character's level as the ability system holds it.
float CharacterLevel(const AQuillstoneCharacterBase& Character)
{
    const UAbilitySystemComponent* Abilities = Character.GetAbilitySystemComponent();
    return Abilities ? Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetLevelAttribute()) : 0.0f;
}

int32 LevelGap(const AQuillstoneCharacterBase& Other, const AQuillstoneCharacterBase& Base) { return QuestLevelGap(CharacterLevel(Other), CharacterLevel(Base)); }
} // namespace

// Subtracts in double and cuts towards zero, so part of a level does not count: 12.9 against 10
// gives 2, and 9.5 against 10 gives 0, not -1.
int32 QuestLevelGap(float Level, float BaseLevel) { return int32(std::trunc(double(Level) - double(BaseLevel))); }

// --- combat ---

bool UQuestConditionCombatType::EvaluateCondition() const
{
    switch (PauseUntil)
    {
    case ECombatConditionType::InCombat:
    case ECombatConditionType::OutOfCombat:
    {
        // The two state kinds ask the subsystem each time and ignore the latch. Without a
        // subsystem bInCombat is false, so OutOfCombat holds and InCombat does not.
        const UCombatSubsystem* Combat = CombatOf(*this);
        const bool bInCombat = Combat && Combat->GetIsInCombat();
        return PauseUntil == ECombatConditionType::InCombat ? bInCombat : !bInCombat;
    }
    case ECombatConditionType::CombatBegins:
    case ECombatConditionType::CombatEnds: return bLatched;
    }
    return false;
}

void UQuestConditionCombatType::BeginEvaluation(FQuestRunContext&, UQuestGraphInstance*)
{
    UCombatSubsystem* Combat = CombatOf(*this);
    if (!Combat)
    {
        return;
    }
    BoundCombat = Combat;
    const auto Handler = TScriptDelegate<void()>::Create(this, FName("OnConditionTriggered"), &UQuestConditionCombatType::OnConditionTriggered);
    // InCombat shares the start event and OutOfCombat the end event. For these two the event is
    // just a wake-up, since their answer is read live.
    const bool bStarts = PauseUntil == ECombatConditionType::CombatBegins || PauseUntil == ECombatConditionType::InCombat;
    (bStarts ? Combat->OnCombatStarted : Combat->OnCombatEnded).AddUnique(Handler);
}

void UQuestConditionCombatType::EndEvaluation(FQuestRunContext&)
{
    // Cleared even when the subsystem has gone, so that a fight seen in this run cannot satisfy
    // the next one.
    bLatched = false;
    if (UCombatSubsystem* Combat = BoundCombat.Get())
    {
        // Removing from both events keeps this independent of the value PauseUntil had at binding.
        Combat->OnCombatStarted.Remove(this, FName("OnConditionTriggered"));
        Combat->OnCombatEnded.Remove(this, FName("OnConditionTriggered"));
    }
    BoundCombat.Reset();
}

void UQuestConditionCombatType::OnConditionTriggered()
{
    // Latched before the wake, so an evaluation that the wake sets off already finds it true.
    bLatched = true;
    WakeConditionOwner(*this);
}

// --- escape from combat ---

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionEscapeFromCombatType)

bool UQuestConditionEscapeFromCombatType::EvaluateCondition() const { return ControllerLatch<UQuestConditionEscapeFromCombatType_Controller>(*this); }

UQuestConditionEscapeFromCombatType_Controller::~UQuestConditionEscapeFromCombatType_Controller() { Unbind(); }

void UQuestConditionEscapeFromCombatType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionEscapeFromCombatType>(GetOwner());
    // A filled list means an earlier Start has bound. Binding again would add a second handler to
    // the same components, so nothing happens until Unbind empties the list.
    if (!Condition || !BoundCombatComponents.empty())
    {
        return;
    }
    FActorReferenceResolveContext(Context.World, Condition->ActorRef).ResolveActors([this](AActor* Actor) -> uint8 {
        // Null actors and actors without an NPC combat component are passed over. If none
        // qualifies the list stays empty, and a later Start resolves the reference again.
        if (auto* Combat = Actor ? Actor->FindComponentByClass<UNPCCombatComponent>() : nullptr)
        {
            Combat->OnTargetEscapedFromCombat.AddUObject(this, &UQuestConditionEscapeFromCombatType_Controller::OnEscapedFromNPC);
            BoundCombatComponents.emplace_back(Combat);
        }
        return 0;
    });
}

void UQuestConditionEscapeFromCombatType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionEscapeFromCombatType_Controller::Unbind()
{
    for (const TWeakObjectPtr<UNPCCombatComponent>& Weak : BoundCombatComponents)
    {
        if (UNPCCombatComponent* Combat = Weak.Get())
        {
            Combat->OnTargetEscapedFromCombat.RemoveAll(this);
        }
    }
    BoundCombatComponents.clear();
}

void UQuestConditionEscapeFromCombatType_Controller::OnEscapedFromNPC()
{
    // An escape from one of the bound NPCs is enough, whichever reports first.
    SetLatched(true);
    WakeUpQuestNode(GetNode(), -1);
}

// --- enemy level difference ---

UClass* UQuestConditionEnemyLevelDiffType::GetControllerClass() const { return UQuestConditionEnemyLevelDiffType_Controller::StaticClass(); }

// Looks in a fixed order: the override, then the cached value, then the table row. NoThreshold
// stands for having none, and both callers treat it as a failed test.
int32 UQuestConditionEnemyLevelDiffType::ResolveThreshold() const
{
    if (bOverrideLevel)
    {
        return LevelDifferenceThreshold;
    }
    if (CachedThreshold != NoThreshold)
    {
        return CachedThreshold;
    }
    const UDataTable* Table = LevelDifferenceTable.LoadSynchronous();
    const auto* Row = Table ? Table->FindRow<FQuestLevelDifferenceRow>(LevelDifferenceTableEntryName, "UQuestConditionEnemyLevelDiffType", false) : nullptr;
    // A missing table or row is not cached, so the next call looks it up again.
    if (!Row)
    {
        return NoThreshold;
    }
    CachedThreshold = Row->Minimum;
    return CachedThreshold;
}

// One matching attacker is enough. For an opponent at level 15 and a player at 12 the gap is 3,
// and Condition decides how 3 is compared with the threshold.
bool UQuestConditionEnemyLevelDiffType::EvaluateCondition() const
{
    const int32 Threshold = ResolveThreshold();
    const UWorld* World = QuestConditionWorld(*this);
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const auto* Player = Controller ? Cast<AQuillstoneCharacterBase>(Controller->GetPawn()) : nullptr;
    if (Threshold == NoThreshold || !Combat || !Player)
    {
        return false;
    }
    for (const TWeakObjectPtr<UNPCCombatComponent>& Attacker : Combat->RegisteredAttackers)
    {
        const auto* Opponent = Attacker.IsValid() ? Cast<AQuillstoneCharacterBase>(Attacker->GetOwner()) : nullptr;
        if (Opponent && CompareConditionValue(Condition, LevelGap(*Opponent, *Player), Threshold))
        {
            return true;
        }
    }
    return false;
}

// Tests just the newly registered pair, with the player's side as the base level. Nothing is
// latched: a match wakes the node, and the answer still comes from EvaluateCondition and its walk
// over the registered attackers.
void UQuestConditionEnemyLevelDiffType::CheckEnemyLevelDifference(UOstraAIStub* Attacker, UOstraAIStub* Defender)
{
    if (!Attacker || !Defender || !Defender->IsPlayer())
    {
        return;
    }
    const int32 Threshold = ResolveThreshold();
    const auto* AttackerPawn = Cast<AQuillstoneCharacterBase>(Attacker->GetPawn());
    const auto* DefenderPawn = Cast<AQuillstoneCharacterBase>(Defender->GetPawn());
    if (Threshold != NoThreshold && AttackerPawn && DefenderPawn && CompareConditionValue(Condition, LevelGap(*AttackerPawn, *DefenderPawn), Threshold))
    {
        WakeConditionOwner(*this);
    }
}

void UQuestConditionEnemyLevelDiffType_Controller::Start(FQuestRunContext& Context)
{
    auto* Condition = Cast<UQuestConditionEnemyLevelDiffType>(GetOwner());
    if (UCombatSubsystem* Combat = Context.World && Condition ? Context.World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        // The delegate targets the condition, not this controller, so Stop must pass the condition
        // and the same function name to remove it. AddUnique keeps a repeated Start from binding
        // twice.
        Combat->OnNewAiAttackerRegistered.AddUnique(TScriptDelegate<void(UOstraAIStub*, UOstraAIStub*)>::Create(
            Condition, FName("CheckEnemyLevelDifference"), &UQuestConditionEnemyLevelDiffType::CheckEnemyLevelDifference));
    }
}

void UQuestConditionEnemyLevelDiffType_Controller::Stop(FQuestRunContext& Context)
{
    auto* Condition = Cast<UQuestConditionEnemyLevelDiffType>(GetOwner());
    if (UCombatSubsystem* Combat = Context.World && Condition ? Context.World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        Combat->OnNewAiAttackerRegistered.Remove(Condition, FName("CheckEnemyLevelDifference"));
    }
}
