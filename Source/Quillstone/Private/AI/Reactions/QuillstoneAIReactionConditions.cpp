#include "AI/Reactions/QuillstoneAIReactionConditions.h"

#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Population/QuillstonePopulationAreaTrigger.h"
#include "QuestSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsInstigatorInsideArea, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, AreaType);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsIntFactCheck, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, CheckType);
    QS_PROPERTY(S, FactTag);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsNight, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_NoEnemiesNearby, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Distance);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_TimeIsBetween, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, From);
    QS_PROPERTY(S, To);
    QS_PROPERTY(S, bInvert);
})

namespace
{
UGameInstance* GameInstanceOf(const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    return World ? World->GetGameInstance() : nullptr;
}

const UTimeSystemInterface* ClockOf(const UOstraAIStub* Owner)
{
    const UGameInstance* GameInstance = GameInstanceOf(Owner);
    return GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}

float HoursOf(const FDayTime& Time) { return float(Time.Hour) + float(Time.Minute) * 0.016666668f + float(Time.Second) * 0.00027777778f; }
} // namespace

#define QUILLSTONE_AI_CONDITION_CHECK(Kind)                                                                            \
    bool Kind::Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator,\
                     const UOstraAIStub* AbilityTarget, const FGameplayTag& SignalSituation) const

bool QuillstoneIsTimeBetween(const FDayTime& From, const FDayTime& To, const FDayTime& Now)
{
    const float F = HoursOf(From);
    const float T = HoursOf(To);
    const float N = HoursOf(Now);
    return F <= T ? F < N && N < T : N > F || N < T;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsInstigatorInsideArea)
{
    const UOstraAIBoard* Board = Instigator ? Instigator->GetAIBoard() : nullptr;
    const UClass* Area = AreaType.Get();
    if (!Board || !Area || !Area->IsChildOf(AQuillstonePopulationAreaTrigger::StaticClass()))
    {
        return false;
    }
    const bool bInside = std::any_of(Board->OverlappedPopulationTriggers.begin(), Board->OverlappedPopulationTriggers.end(),
                                     [Area](const TWeakObjectPtr<AActor>& Trigger) { return Trigger.IsValid() && Trigger->IsA(Area); });
    return bInside != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsIntFactCheck)
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UGameInstance* GameInstance = GameInstanceOf(AI);
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    if (!Facts || !FactTag.IsValid())
    {
        return false;
    }
    const int32 Fact = Facts->FactGetInt(FactTag);
    switch (CheckType)
    {
    case FQuillstoneAIReactionCondition_ValueCheckType::Equal: return Value == Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::Greater: return Value > Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::GreaterEqual: return Value >= Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::Less: return Value < Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::LessEqual: return Value <= Fact;
    }
    return false;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsNight)
{
    const UTimeSystemInterface* Clock = ClockOf(Owner);
    return Clock && Clock->IsNight();
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_NoEnemiesNearby)
{
    bool bEnemies = false;
    if (const UOstraAISubsystem* AI = UOstraAISubsystem::Get(); AI && Owner)
    {
        std::vector<UOstraAIStub*> Enemies;
        // The query only reads the owner.
        AI->GetEnemyStubsInRange(const_cast<UOstraAIStub*>(Owner), Distance, Enemies);
        bEnemies = !Enemies.empty();
    }
    return !bEnemies != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_TimeIsBetween)
{
    const UTimeSystemInterface* Clock = ClockOf(Owner);
    return Clock && QuillstoneIsTimeBetween(From, To, GameTime::ToDayTime(Clock->GetCurrentTime())) != bInvert;
}

#undef QUILLSTONE_AI_CONDITION_CHECK
