/*
 * Holds the conditions that decide whether a reaction may run, judged by time, weather, facts,
 * formation, guard area and combat state. The helpers walk from a stub or the AI subsystem to the
 * needed service and give null when a link is missing. Each condition then picks its own answer
 * for missing data, and that answer differs between them. Where bInvert exists it flips the result
 * through a != comparison, often only after the missing-data test, so inverting does not always
 * turn a failure into a pass.
 */
#include "AI/Reactions/QuillstoneAIReactionConditions.h"

#include "AI/Reactions/QuillstoneAIReactionsController.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "CommunityRow.h"
#include "GuardAreaInterface.h"
#include "OstraAITags.h"
#include "OstraFormationGroup.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"

#include "FactsDB.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "SkyCreatorWeatherPreset.h"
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
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsRaining, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_NoEnemiesNearby, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Distance);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_TimeIsBetween, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, From);
    QS_PROPERTY(S, To);
    QS_PROPERTY(S, bInvert);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_BodyType, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, BodyType);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsCrowd, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_Limited, "Quillstone", [](auto& S) { QS_PROPERTY(S, Limit); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_CorvantAlertIsHigh, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsCombatModeActive, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsIntFactGreaterThan, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, FactTag);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_IsDay, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_Transport_IsDefeated, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_Transport_IsInState, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, State);
    QS_PROPERTY(S, bInvert);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_GuardArea_ReactionNotPlayedByOtherGuard, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_GuardArea_IsTheClosestGuard, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, bIgnoreIfAlreadyExecuted);
    QS_PROPERTY(S, bCheckOnlyIfGuardSeesInstigator);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_GuardArea_InvestigatorInsideArea, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_GuardArea_IsRestricted, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FQuillstoneTransport_ReactionCondition_CanTransportStartCombat, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneTransport_ReactionCondition_CanTransportStopCombat, "Quillstone")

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

const UFactsDB* FactsOf()
{
    // Starts from the global AI subsystem rather than the owner, so the fact conditions also work
    // when no owner is given.
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UGameInstance* GameInstance = GameInstanceOf(AI);
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}

UOstraFormationGroup* FormationOf(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board ? Board->Formation.Get() : nullptr;
}

// The owner's guard area with its object; none without board or area.
const IGuardAreaInterface* GuardAreaOf(const UOstraAIStub* Stub, const UObject** OutObject = nullptr)
{
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UObject* Object = Board ? Board->Combat.GuardArea.Get() : nullptr;
    // Written before the cast, so the caller can receive an object although the area returned is
    // null. Callers must test the returned interface first.
    if (OutObject)
    {
        *OutObject = Object;
    }
    return Cast<IGuardAreaInterface>(Object);
}

// The other live members of the owner's guard area.
std::vector<const UOstraAIStub*> OtherGuards(const UOstraAIStub& Owner, const UObject& Area)
{
    std::vector<const UOstraAIStub*> Guards;
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (const auto* Members = AI ? AI->GetGuardAreaMembers(&Area) : nullptr)
    {
        for (const TWeakObjectPtr<UOstraAIStub>& Member : *Members)
        {
            // Leaving out the owner matters to both guard conditions: they ask about other guards,
            // and the owner's own reaction must not count against it.
            if (Member.IsValid() && Member.Get() != &Owner)
            {
                Guards.push_back(Member.Get());
            }
        }
    }
    return Guards;
}

// The factors are 1/60 and 1/3600, which turn a time into hours as a decimal: 6:30:36 becomes 6 +
// 0.5 + 0.01 = 6.51.
float HoursOf(const FDayTime& Time) { return float(Time.Hour) + float(Time.Minute) * 0.016666668f + float(Time.Second) * 0.00027777778f; }
} // namespace

// Gives the definitions below one shared signature, which has to match the declarations in the
// header. It is undefined again at the end.
#define QUILLSTONE_AI_CONDITION_CHECK(Kind)                                                                            \
    bool Kind::Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator,\
                     const UOstraAIStub* AbilityTarget, const FGameplayTag& SignalSituation) const

bool QuillstoneIsTimeBetween(const FDayTime& From, const FDayTime& To, const FDayTime& Now)
{
    const float F = HoursOf(From);
    const float T = HoursOf(To);
    const float N = HoursOf(Now);
    // Both ends are excluded. A range from 22 to 6 wraps past midnight and takes the second
    // branch: 23 passes as later than 22, 5 passes as earlier than 6, and 12 fails both. With
    // equal ends the first branch applies and no time passes.
    return F <= T ? F < N && N < T : N > F || N < T;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsInstigatorInsideArea)
{
    UOstraAIBoard* Board = Instigator ? Instigator->GetAIBoard() : nullptr;
    const UClass* Area = AreaType.Get();
    // An unset class, or one that is not a population area trigger, fails here whatever bInvert
    // says.
    if (!Board || !Area || !Area->IsChildOf(AQuillstonePopulationAreaTrigger::StaticClass()))
    {
        return false;
    }
    return Board->IsInsidePopulationTriggerOfClass(Area) != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsIntFactCheck)
{
    const UFactsDB* Facts = FactsOf();
    if (!Facts || !FactTag.IsValid())
    {
        return false;
    }
    const int32 Fact = Facts->FactGetInt(FactTag);
    // The configured Value stands on the left of each comparison: with Value 5 and a fact of 3,
    // Greater and GreaterEqual hold while Less does not.
    switch (CheckType)
    {
    case FQuillstoneAIReactionCondition_ValueCheckType::Equal: return Value == Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::Greater: return Value > Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::GreaterEqual: return Value >= Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::Less: return Value < Fact;
    case FQuillstoneAIReactionCondition_ValueCheckType::LessEqual: return Value <= Fact;
    }
    // Reached only with a check type outside the cases above.
    return false;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsNight)
{
    const UTimeSystemInterface* Clock = ClockOf(Owner);
    // Without a clock it is neither night nor day: this condition and IsDay both fail.
    return Clock && Clock->IsNight();
}

std::optional<float> QuillstoneRainAmount(const UGameInstance* GameInstance)
{
    const UWorldStateSystemInterface* WorldState = GameInstance ? GameInstance->GetSubsystem<UWorldStateSystemInterface>() : nullptr;
    const auto* Weather = WorldState ? Cast<USkyCreatorWeatherPreset>(WorldState->GetWeatherPreset()) : nullptr;
    // An empty result means the weather is unknown, which callers can tell apart from a known
    // amount of 0.
    return Weather ? std::optional(Weather->WeatherFXSettings.RainAmount) : std::nullopt;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsRaining)
{
    const std::optional<float> Rain = QuillstoneRainAmount(GameInstanceOf(Owner));
    // Unknown weather fails with either setting of bInvert. With a known amount of 0 the plain
    // condition fails and the inverted one passes.
    return Rain && (*Rain > 0.0f) != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_NoEnemiesNearby)
{
    // Without the AI subsystem or an owner this stays false, so the condition passes unless
    // inverted.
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
    // No clock means failure, inverted or not; bInvert only flips the result of the range test, so
    // the inverted form also passes exactly at From and To.
    return Clock && QuillstoneIsTimeBetween(From, To, GameTime::ToDayTime(Clock->GetCurrentTime())) != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_BodyType)
{
    return Owner && (Owner->GetBodyTypeName() == BodyType) != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsCrowd)
{
    const FCommunityRow* Row = Owner ? Owner->GetCommunityRow() : nullptr;
    // A crowd member has exactly one phase, and that phase must be Crowd. A row with two phases
    // does not count even if both are Crowd. An owner without a row is no crowd member, so the
    // inverted condition passes for it.
    const bool bCrowd = Row && Row->Phases.size() == 1 && Row->Phases[0].CommunityBehavior == ECommunityBehavior::Crowd;
    return Owner && bCrowd != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_Limited)
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr;
    const UScriptStruct* Kind = Entry ? Entry->Reaction.GetScriptStruct() : nullptr;
    // Counts the running reactions of the same struct type as the entry. With Limit 2, one running
    // reaction still lets another start and two do not; a Limit of 0 lets none through. Without a
    // controller there is nothing to count and the condition passes.
    return !Reactions || Reactions->CountRunningReactions(Kind) < Limit;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_CorvantAlertIsHigh)
{
    const UQuillstoneAIReactionsController* Reactions = UQuillstoneAIReactionsController::Get();
    // Reads the stage cached in the controller's Tick, which is High when there is no court
    // subsystem.
    return Reactions && Reactions->CachedAlertStage == EAlertStage::High;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsCombatModeActive)
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    // A player still queued for combat counts at once, before the cached flag below has caught up.
    if (Player && AI->IsStubQueuedForCombat(Player))
    {
        return true;
    }
    const UQuillstoneAIReactionsController* Reactions = UQuillstoneAIReactionsController::Get();
    const bool bCached = Reactions && Reactions->bCachedPlayerInCombat;
    const UOstraAIBoard* Board = Player ? Player->GetAIBoard() : nullptr;
    // The live state only refines a cached yes. If the player has left combat since the
    // controller's last tick, this block is skipped and the cached yes still stands until the next
    // tick.
    if (bCached && Board && Player->IsInCombat())
    {
        const std::vector<UOstraAIStub*> Attackers = Board->GetAttackers();
        // Being in combat is not enough: at least one attacker must be targetable and the player
        // must not be in passive combat. An empty attacker list therefore gives false.
        return std::any_of(Attackers.begin(), Attackers.end(), [](const UOstraAIStub* Attacker) { return Attacker->IsTargetable(); }) &&
               !Board->HasTag(TAG_OstraAI_CharacterState_PassiveCombat);
    }
    return bCached;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsIntFactGreaterThan)
{
    const UFactsDB* Facts = FactsOf();
    // The fact stands on the left here, the reverse of IsIntFactCheck: with Value 5, a fact of 6
    // passes and 5 does not.
    return Facts && FactTag.IsValid() && Facts->FactGetInt(FactTag) > Value;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_IsDay)
{
    const UTimeSystemInterface* Clock = ClockOf(Owner);
    return Clock && Clock->IsDay();
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_Transport_IsDefeated)
{
    const UOstraFormationGroup* Formation = FormationOf(Owner);
    // A transport's formation group is found through its outer object, so a formation owned by
    // something else fails the condition, inverted or not.
    const auto* Transport = Formation ? Cast<AQuillstoneTransportActor>(Formation->GetOuter()) : nullptr;
    return Transport && Transport->IsDefeated() != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_Transport_IsInState)
{
    const UOstraFormationGroup* Formation = FormationOf(Owner);
    // An owner without a formation fails before bInvert is applied.
    return Formation && (Formation->GetFormationState() == State) != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_GuardArea_ReactionNotPlayedByOtherGuard)
{
    const UObject* AreaObject = nullptr;
    // Without a guard area there are no fellow guards to wait for, so the condition passes and
    // bInvert is not consulted.
    if (!GuardAreaOf(Owner, &AreaObject))
    {
        return true;
    }
    const std::vector<const UOstraAIStub*> Guards = OtherGuards(*Owner, *AreaObject);
    const bool bPlayed = std::any_of(Guards.begin(), Guards.end(), [Instigator](const UOstraAIStub* Guard) {
        const UOstraAIBoard* Board = Guard->GetAIBoard();
        const FOstraAIRunningReactionContext* Running = Board ? Board->GetRunningReaction() : nullptr;
        // Only a reaction to the same instigator counts; a guard busy with somebody else does not
        // hold the owner back.
        return Running && Running->Instigator.Get() == Instigator;
    });
    return !bPlayed != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_GuardArea_IsTheClosestGuard)
{
    const UObject* AreaObject = nullptr;
    const UOstraAIBoard* Board = Owner ? Owner->GetAIBoard() : nullptr;
    // The order matters: a guard area can only be found through the board, so once the first test
    // has passed, Board is not null and may be used in the last one. Each of the three cases
    // passes without regard to bInvert.
    if (!GuardAreaOf(Owner, &AreaObject) || !Instigator || (bIgnoreIfAlreadyExecuted && Board->GetRunningReaction()))
    {
        return true;
    }
    const UOstraAIBoard* InstigatorBoard = Instigator->GetAIBoard();
    const double Own = FVector::DistSquared(Owner->GetStubLocation(), Instigator->GetStubLocation());
    const std::vector<const UOstraAIStub*> Guards = OtherGuards(*Owner, *AreaObject);
    const bool bNearerGuard = std::any_of(Guards.begin(), Guards.end(), [&](const UOstraAIStub* Guard) {
        // With bCheckOnlyIfGuardSeesInstigator set, a guard counts only if it is among the
        // instigator's observers, so a nearer guard who has not noticed the instigator does not
        // take the reaction from the owner. If the instigator has no board, the observers are
        // unknown and each guard is compared.
        const bool bCompared = !bCheckOnlyIfGuardSeesInstigator || !InstigatorBoard ||
                               std::any_of(InstigatorBoard->Observers.begin(), InstigatorBoard->Observers.end(),
                                           [Guard](const TWeakObjectPtr<UOstraAIStub>& Observer) { return Observer.Get() == Guard; });
        // Squared distances keep the order of the real ones. The comparison is strict, so two
        // guards at the same distance both count as closest: if the owner is 3 away and another 2,
        // 4 < 9 rules the owner out, while 9 < 9 would not.
        return bCompared && FVector::DistSquared(Guard->GetStubLocation(), Instigator->GetStubLocation()) < Own;
    });
    return !bNearerGuard != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_GuardArea_InvestigatorInsideArea)
{
    const IGuardAreaInterface* Area = GuardAreaOf(Owner);
    if (!Area || !Instigator)
    {
        // A missing area or instigator is treated as outside, so the inverted condition passes,
        // unlike the conditions that fail on missing data.
        return bInvert;
    }
    return Area->IsInside(Instigator->GetStubLocation()) != bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneAIReactionCondition_GuardArea_IsRestricted)
{
    const IGuardAreaInterface* Area = GuardAreaOf(Owner);
    // No area is treated as not restricted, which again passes when inverted.
    return Area ? Area->IsRestricted() != bInvert : bInvert;
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneTransport_ReactionCondition_CanTransportStartCombat)
{
    // An owner outside combat, or no owner at all, passes straight away; only one already fighting
    // has to ask its formation.
    if (!Owner || !Owner->IsInCombat())
    {
        return true;
    }
    UOstraFormationGroup* Formation = FormationOf(Owner);
    return Formation && Formation->CanStartCombatBehaviour();
}

QUILLSTONE_AI_CONDITION_CHECK(FQuillstoneTransport_ReactionCondition_CanTransportStopCombat)
{
    // The mirror of the start condition: a fighting owner passes directly. One that is not
    // fighting passes only while its formation is still in the combat state, so the group can
    // leave combat after its member has.
    if (Owner && Owner->IsInCombat())
    {
        return true;
    }
    const UOstraFormationGroup* Formation = FormationOf(Owner);
    return Formation && Formation->GetFormationState() == EOstraFormationState::InCombat;
}

#undef QUILLSTONE_AI_CONDITION_CHECK
