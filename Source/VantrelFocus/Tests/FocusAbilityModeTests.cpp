/*
 * Checks how the focus service marks characters for ability mode, holds their cooldowns still
 * while world time runs on, and releases them together or one at a time. The actors have to be
 * handed over first, as the service builds its list of ability components from them; switching the
 * tags on then tags and pauses those components, and switching them off reverses both. The
 * remaining tests cover instant abilities, the counter of targets under a spell and the filters by
 * view and direction. All tests share the class default of the test ability, so it is reset before
 * and after each one.
 */
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityTestTypes.h"
#include "OstraAITags.h"
#include "VantrelFocusTags.h"
#include "Content/AssetRegistry.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// A duration effect that marks an ability cooldown, which ability mode holds still.
class UFocusTestPausableCooldown : public UGameplayEffect
{
    QS_CLASS(UFocusTestPausableCooldown, UGameplayEffect)
public:
    UFocusTestPausableCooldown()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(10.0f));
        // The granted tag marks the effect as a cooldown and also shows whether it is still
        // running: the actor loses it when the effect ends.
        AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_Character_Debuff_AbilityCooldown);
    }
};

// The player (an instigator character it possesses) and an NPC target with an AI agent; the AI service is the
// recording double.
class FocusAbilityModeTest : public FFocusMapTest
{
public:
    void SetUp() override
    {
        // Has to come before the base set-up, so that the world's AI service is already the double
        // which AI() casts to.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FFocusMapTest::SetUp();
        GetMutableDefault<UFocusTestAbility>()->Reset();
        Player = Spawn(FVector(0.0, 0.0, 0.0));
        // The service is not given the player in every call. ApplyInstantAbility, for one, only
        // receives a target and must find the player by itself.
        World()->GetFirstPlayerController()->Possess(Player);
        Npc = Spawn(FVector(500.0, 0.0, 0.0));
        Agent = NewObject<UTestAIStub>(World());
        UTestStubComponent::AddTo(*Npc, Agent);
    }
    void TearDown() override
    {
        GetMutableDefault<UFocusTestAbility>()->Reset();
        FFocusMapTest::TearDown();
        // Undone last, in the reverse order of SetUp, so the double stays installed until the map
        // is torn down.
        FServiceDoubles::Uninstall();
    }
    AFocusTestCharacter* Spawn(const FVector& Location)
    {
        auto* Actor = World()->SpawnActor<AFocusTestCharacter>();
        Actor->SetActorLocation(Location);
        Actor->AbilitySystem->InitAbilityActorInfo(Actor, Actor);
        return Actor;
    }
    UTestAISubsystem* AI() const { return Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>()); }
    // Returns the count and not just whether the tag is there, so tagging a component twice would
    // show up as 2.
    static int32 Targeted(const AFocusTestCharacter* Character) { return Character->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility); }
    static float Remaining(const AFocusTestCharacter* Character, FActiveGameplayEffectHandle Handle)
    {
        return Character->AbilitySystem->GetActiveEffectRemainingTime(Handle);
    }
    FActiveGameplayEffectHandle ApplyCooldown(AFocusTestCharacter* Character) const
    {
        return Character->AbilitySystem->ApplyGameplayEffectToSelf(GetDefault<UFocusTestPausableCooldown>(), 1.0f, Character->AbilitySystem->MakeEffectContext());
    }

    AFocusTestCharacter* Player = nullptr;
    AFocusTestCharacter* Npc = nullptr;
    UTestAIStub* Agent = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UFocusTestPausableCooldown, "VantrelFocusTests")

TEST_F(FocusAbilityModeTest, TheModeTagsEachComponentOnceAndLeavesUntargetableOnesOut)
{
    AActor* Plain = World()->SpawnActor<AActor>();
    AFocusTestCharacter* Untargetable = Spawn(FVector(0.0, 300.0, 0.0));
    Untargetable->AbilitySystem->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Untargetable);
    // Six entries leave three components: the repeated player, the null and the plain actor
    // without an ability system drop out. The untargetable character stays in the list and is only
    // passed over when the tags are set.
    Focus()->SetAbilityModeActors({Player, Npc, Player, Plain, nullptr, Untargetable});
    EXPECT_EQ(Focus()->GetAbilityModeComponents().size(), 3u);

    Focus()->SetAbilityModeTags(true);
    EXPECT_EQ(Targeted(Player), 1);
    EXPECT_EQ(Targeted(Npc), 1);
    EXPECT_EQ(Targeted(Untargetable), 0);
    Focus()->SetAbilityModeTags(false);
    EXPECT_EQ(Targeted(Player), 0);
    EXPECT_EQ(Targeted(Npc), 0);
}

TEST_F(FocusAbilityModeTest, ACooldownPausedForThreeSecondsOfWorldTimeEndsThreeSecondsLater)
{
    const FActiveGameplayEffectHandle Cooldown = ApplyCooldown(Npc);
    const FActiveGameplayEffectHandle Ignored = ApplyCooldown(Player);
    Loop.TickSeconds(2.0);
    Focus()->SetAbilityModeActors({Player, Npc});
    // The list of exceptions serves one pause only: switching the mode on uses it and leaves it
    // empty.
    Focus()->PauseEffectsToIgnore.push_back(Ignored);
    Focus()->SetAbilityModeTags(true);
    EXPECT_TRUE(Focus()->PauseEffectsToIgnore.empty());
    Loop.TickSeconds(3.0);
    // Two seconds ran before the pause, so 8 of 10 remain and stay at 8 for the three paused
    // seconds. The ignored cooldown ran through all five and has 5 left.
    EXPECT_NEAR(Remaining(Npc, Cooldown), 8.0f, 0.05f);
    EXPECT_NEAR(Remaining(Player, Ignored), 5.0f, 0.05f) << "an ignored effect keeps running";

    Focus()->SetAbilityModeTags(false);
    // The 8 remaining seconds start again here. After 7.9 the tag must still be there, and after
    // 8.1 it must be gone.
    Loop.TickSeconds(7.9);
    EXPECT_TRUE(Npc->AbilitySystem->HasMatchingGameplayTag(TAG_Character_Debuff_AbilityCooldown));
    Loop.TickSeconds(0.2);
    EXPECT_FALSE(Npc->AbilitySystem->HasMatchingGameplayTag(TAG_Character_Debuff_AbilityCooldown));
}

TEST_F(FocusAbilityModeTest, RememberingThePauseHoldsBackCooldownsThatBeganDuringIt)
{
    Focus()->SetAbilityModeActors({Npc});
    Focus()->SetAbilityModeEffectsPaused(false, true);
    Loop.TickSeconds(1.0);
    // Begins one second after the first call, so that call could not have paused it. Two more
    // seconds pass before the second call, which would leave 8; the expected 10 shows that the
    // time is given back.
    const FActiveGameplayEffectHandle During = ApplyCooldown(Npc);
    Loop.TickSeconds(2.0);
    Focus()->SetAbilityModeEffectsPaused(true, false);
    EXPECT_NEAR(Remaining(Npc, During), 10.0f, 0.05f);
}

TEST_F(FocusAbilityModeTest, AComponentLeavingTheModeIsUntaggedToldAndResumedAlone)
{
    const FActiveGameplayEffectHandle NpcCooldown = ApplyCooldown(Npc);
    const FActiveGameplayEffectHandle PlayerCooldown = ApplyCooldown(Player);
    Focus()->SetAbilityModeActors({Player, Npc});
    Focus()->SetAbilityModeTags(true);
    // Only the NPC is released: its cooldown runs on from 10 to 8 in the next two seconds, while
    // the player's stays at 10.
    Focus()->RemoveAscFromAbilityMode(Npc->AbilitySystem);
    EXPECT_EQ(Targeted(Npc), 0);
    EXPECT_EQ(Targeted(Player), 1);
    // Exactly one report, for the NPC's own agent; the player, still in the mode, causes none.
    ASSERT_EQ(AI()->Reported.size(), 1u);
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Agent);
    EXPECT_EQ(AI()->Reported[0].Event.EventTag, FGameplayTag(TAG_OstraAI_Event_ExitedVats));
    EXPECT_FALSE(AI()->Reported[0].Event.Payload.IsValid());
    Loop.TickSeconds(2.0);
    EXPECT_NEAR(Remaining(Npc, NpcCooldown), 8.0f, 0.05f);
    EXPECT_NEAR(Remaining(Player, PlayerCooldown), 10.0f, 0.05f);
    EXPECT_EQ(Focus()->GetAbilityModeComponents().size(), 2u) << "it stays in the list";
}

TEST_F(FocusAbilityModeTest, AnInstantSelfAbilityTargetsThePlayerWhateverTargetIsGiven)
{
    // This is the shared class default, and the changes to its levels last until TearDown resets
    // it.
    UFocusTestAbility* Ability = GetMutableDefault<UFocusTestAbility>();
    Ability->Levels.resize(1);
    Ability->Levels[0].TargetingType = ECombatFocusTargetingType::Self;
    TWeakObjectPtr<AActor> EventTarget;
    Player->AbilitySystem->GenericGameplayEventCallbacks(TAG_Abilities_InstantApply).AddLambda([&EventTarget](const FGameplayEventData* Data) {
        EventTarget = Data->Target;
    });
    bool bCooldownSkipped = false;
    // Looks at the tag at the moment of activation, because it is only held during the call and is
    // gone again afterwards.
    Player->AbilitySystem->AbilityActivatedCallbacks.AddLambda([this, &bCooldownSkipped](UGameplayAbility*) {
        bCooldownSkipped = Player->AbilitySystem->HasMatchingGameplayTag(TAG_Abilities_InstantApply);
    });
    Focus()->ApplyInstantAbility(Npc, Ability, 2);
    EXPECT_TRUE(bCooldownSkipped);
    EXPECT_EQ(EventTarget.Get(), Player);
    EXPECT_FALSE(Player->AbilitySystem->HasMatchingGameplayTag(TAG_Abilities_InstantApply));
    const FGameplayAbilitySpec* Spec = Player->AbilitySystem->FindAbilitySpecFromClass(UFocusTestAbility::StaticClass());
    ASSERT_NE(Spec, nullptr);
    EXPECT_EQ(Spec->Level, 2);
    EXPECT_TRUE(Spec->bRemoveAfterActivation) << "given for one activation";
}

TEST_F(FocusAbilityModeTest, TheTargetsUnderSpellCountFollowsItsCounter)
{
    UFocusAbilitiesSubsystem::ChangeTargetsUnderSpellCount(Player, 1);
    UFocusAbilitiesSubsystem::ChangeTargetsUnderSpellCount(Player, 1);
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(TAG_Character_HasTargetsUnderSpell), 2);
    // The change is added to the counter, so one call with -2 takes back both earlier steps, and
    // the tag goes when the count reaches 0.
    UFocusAbilitiesSubsystem::ChangeTargetsUnderSpellCount(Player, -2);
    EXPECT_FALSE(Player->AbilitySystem->HasMatchingGameplayTag(TAG_Character_HasTargetsUnderSpell));
}

TEST_F(FocusAbilityModeTest, TargetsOutsideTheViewConeOrTheDirectionAreDropped)
{
    Player->SetActorRotation(FRotator(0.0, 0.0, 0.0));
    // The body faces +X, where the NPC stands, and the control rotation faces +Y. Using the body's
    // rotation by mistake would keep the NPC and drop the character ahead.
    World()->GetFirstPlayerController()->SetControlRotation(FRotator(0.0, 90.0, 0.0));
    AFocusTestCharacter* Ahead = Spawn(FVector(0.0, 500.0, 0.0));
    AFocusTestCharacter* Behind = Spawn(FVector(0.0, -500.0, 0.0));
    std::vector<AActor*> Targets = {Ahead, nullptr, Behind, Npc};
    // A character looks along its control rotation (yaw 90: +Y); 60 degrees either side.
    UFocusAbilitiesSubsystem::ValidateTargetsInAngle(Player, Targets, 1.0472f);
    EXPECT_THAT(Targets, testing::ElementsAre(Ahead));

    Targets = {Ahead, nullptr, Behind, Npc};
    UFocusAbilitiesSubsystem::ValidateTargetsInDirection(Player, FVector(1.0, 0.0, 0.0), Targets, 0.5f);
    // Unlike the view cone filter, this one leaves null entries in place, so its callers still
    // have to expect them. The other two stand at right angles to +X and are dropped.
    EXPECT_THAT(Targets, testing::ElementsAre(nullptr, Npc));
}
