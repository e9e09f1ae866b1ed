/*
 * Registers the difficulty and follower damage data and works out how much damage a follower
 * deals. GetFollowerBaseDamage goes from the attacking actor through its AI stub to the follower's
 * and the player's boards, derives a full damage from a player attribute and a table multiplier,
 * and sums the health of the living hostiles. FollowerDamageWithinBudget then scales that damage
 * down as the followers' share of the fight grows. The dealt-damage totals are members of the
 * system that are only read here.
 */
#include <algorithm>
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/DataTable.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "PlayerAttributeSet.h"
#include "DifficultyConfig.h"
#include "Object/ClassRegistration.h"
#include "PlayerStatSystem.h"
#include "VantrelStatsSettings.h"

QS_IMPLEMENT_STRUCT(FVantrelActionDifficulty, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, AttackAnimationSpeedMultiplier);
    QS_PROPERTY(S, AttackParryCoverWindowMultiplier);
    QS_PROPERTY(S, ParryWindowMultipliers);
    QS_PROPERTY(S, AutoSelectBlockDirection);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsPerformingBestNodeInject);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsAttacking);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsInParryReaction);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsInBlockReaction);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsInOmniblockReaction);
    QS_PROPERTY(S, HelperTicketCooldownMultiplier);
    QS_PROPERTY(S, LowHealthHelperTicketCooldownMultiplier);
    QS_PROPERTY(S, HelperRangedAttackCooldownMultiplier);
    QS_PROPERTY(S, bBlockInputHasHigherPriorityThanAttack);
    QS_PROPERTY(S, bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits);
    QS_PROPERTY(S, bAlwaysRiposteAfterAttackParry);
    QS_PROPERTY(S, GlobalAILevelScaling);
    QS_PROPERTY(S, ElectricFieldDamageMultiplier);
})
QS_IMPLEMENT_STRUCT(FVantrelRPGDifficulty, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, HealthMultiplier);
    QS_PROPERTY(S, DamageMultiplier);
    QS_PROPERTY(S, PlayerCombatStaminaCostsMultiplier);
})
QS_IMPLEMENT_CLASS(UDifficultyConfig, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, DifficultyNames);
    QS_PROPERTY(C, ShortDifficultyDescriptions);
    QS_PROPERTY(C, DifficultyImage);
    QS_PROPERTY(C, ActionDifficulties);
    QS_PROPERTY(C, RPGDifficulties);
})
QS_IMPLEMENT_CLASS(UPlayerStatSystem, "VantrelStats", [](auto& C) { QS_PROPERTY(C, FollowerMultipliers); })

void UPlayerStatSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The table may be null if the setting names none; GetFollowerBaseDamage then keeps a
    // multiplier of 1.
    FollowerMultipliers = GetDefault<UVantrelStatsSettings>()->FollowersDamageMultipliers.LoadSynchronous();
}

QS_IMPLEMENT_STRUCT(FFollowerDamageMultiplierStat, "VantrelStats", [](auto& S) { QS_PROPERTY(S, Damage); })

namespace
{
// The damage a follower deals when its share is used up or when the AI data is incomplete.
constexpr float FollowerDamageFloor = 10.0f;

// The stub's pawn's attribute; 0 without the pawn, its ability system or the attribute's set.
float PawnAttribute(const UOstraAIStub& Stub, const FGameplayAttribute& Attribute)
{
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Stub.GetPawn());
    return Abilities && Abilities->HasAttributeSetForAttribute(Attribute) ? Abilities->GetNumericAttribute(Attribute) : 0.0f;
}
} // namespace

float UPlayerStatSystem::GetFollowerBaseDamage(const AActor* Instigator) const
{
    // The follower's and the player's AI stubs with their boards decide the full damage and the hostiles' health;
    // without them a follower deals the floor.
    const UActorStubComponent* StubComponent = Instigator ? Instigator->FindComponentByClass<UActorStubComponent>() : nullptr;
    const UOstraAIStub* Follower = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
    const UOstraAIBoard* FollowerBoard = Follower ? Follower->GetAIBoard() : nullptr;
    // A follower board can exist only if Instigator was non-null, so dereferencing Instigator is
    // covered by this test.
    const UWorld* World = FollowerBoard ? Instigator->GetWorld() : nullptr;
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    const UOstraAIBoard* PlayerBoard = Player ? Player->GetAIBoard() : nullptr;
    // Checking the two boards is enough for the whole chain: each is non-null only if the stub it
    // came from is, so Follower and Player can be used freely below.
    if (!FollowerBoard || !PlayerBoard)
    {
        return FollowerDamageFloor;
    }

    // The follower's first quest tag names its row by the tag's last part.
    float Multiplier = 1.0f;
    const UCommunityNPCDefinitionBase* Definition = Follower->GetNPCDefinition();
    const FGameplayTagContainer QuestTags = Definition ? Definition->GetExtraTags() : FGameplayTagContainer();
    if (FollowerMultipliers && !QuestTags.IsEmpty())
    {
        const FString Name = QuestTags.GetGameplayTagArray().front().ToString();
        // A tag such as "A.B.Wolf" looks up the row "Wolf"; a tag without a dot is used whole.
        const size_t Dot = Name.rfind('.');
        const FName RowName(Dot == FString::npos ? Name : Name.substr(Dot + 1));
        // A missing row isn't an error: the multiplier stays 1 and the follower deals the plain
        // attribute value.
        if (const auto* Row = FollowerMultipliers->FindRow<FFollowerDamageMultiplierStat>(RowName, "UPlayerStatSystem::GetFollowerBaseDamage", false))
        {
            Multiplier = Row->Damage;
        }
    }

    // The health left in the hostiles of either side, each agent counted once.
    std::vector<const UOstraAIStub*> Hostiles;
    for (const UOstraAIBoard* Board : {PlayerBoard, FollowerBoard})
    {
        for (const TWeakObjectPtr<UOstraAIStub>& Entry : Board->GetHostileStubs())
        {
            const UOstraAIStub* Hostile = Entry.Get();
            // Entries are weak, so one may have gone stale. The search drops a hostile that stands
            // on both boards; counting it twice would inflate EnemyHealth and with it the budget.
            if (IsValid(Hostile) && !Hostile->IsPawnDead() && std::find(Hostiles.begin(), Hostiles.end(), Hostile) == Hostiles.end())
            {
                Hostiles.push_back(Hostile);
            }
        }
    }
    float EnemyHealth = 0.0f;
    for (const UOstraAIStub* Hostile : Hostiles)
    {
        EnemyHealth += PawnAttribute(*Hostile, UCharacterBaseAttributeSet::GetHealthAttribute());
    }
    // PawnAttribute gives 0 for a missing pawn or attribute set, so such a hostile adds no health,
    // and a player without the attribute makes Full 0.
    const float Full = PawnAttribute(*Player, UPlayerAttributeSet::GetBaseFollowerDamageAttribute()) * Multiplier;
    return FollowerDamageWithinBudget(Full, PlayerDealtDamage, FollowersDealtDamage, EnemyHealth);
}

// Compares what followers have dealt with a budget of 20% of the fight's total (damage dealt plus
// health left) plus half the player's own damage. Up to 80% of the budget they deal Full, beyond
// the budget Floor, and in between the damage falls off linearly. With 100 dealt by the player,
// 120 by followers and 250 health left, the budget is 94 + 50 = 144.
float UPlayerStatSystem::FollowerDamageWithinBudget(float Full, float PlayerDealt, float FollowersDealt, float EnemyHealth)
{
    constexpr float Floor = FollowerDamageFloor;
    const float Budget = static_cast<float>(0.2 * (static_cast<double>(FollowersDealt) + EnemyHealth + PlayerDealt)) + 0.5f * PlayerDealt;
    // With nothing dealt and no health left, both sides are 0 and Full is returned, so the
    // division below is never reached with a zero budget.
    if (Budget * 0.8f >= FollowersDealt)
    {
        return Full;
    }
    if (Budget < FollowersDealt)
    {
        return Floor;
    }
    // The fraction runs from 1 at 80% of the budget to 0 at the whole budget, which joins the two
    // outer cases without a jump. With a budget of 144, 120 dealt and Full 40, it is 24 / 28.8, so
    // the result is 10 + 30 * 0.833 = 35. The clamps absorb rounding and return Floor when Full
    // lies below it.
    return std::max(Floor, std::min(Full, Floor + (Full - Floor) * (Budget - FollowersDealt) / (Budget * 0.2f)));
}
