// The character-state quest nodes over real characters: damage with its modes
// and its never-kill floor, the vampire player's blood, heal and fatigue
// effects, mortality on stubs and characters, the kill's ragdoll and the
// player's blocked combat.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "BloodBarComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CommunitySystemInterface.h"
#include "Core/Log.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "ActorStubPS.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "PopulationDoubles.h"
#include "Quest/QuestNodeDamageCharacter.h"
#include "Quest/QuestNodeFatigueCharacter.h"
#include "Quest/QuestNodeHealCharacter.h"
#include "Quest/QuestNodeKillCharacter.h"
#include "Quest/QuestNodeModifyMinimumHealthAfterAA.h"
#include "Quest/QuestNodeSetCharacterMortality.h"
#include "Quest/QuestNodePutPlayerInCombatStance.h"
#include "Quest/QuestNodeSetCombatBlockedForPlayer.h"
#include "QuestNodeTestFixture.h"
#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelEffectTags.h"
#include "VantrelQuestSettings.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::FloatEq;

// Effects in force until removed that mark their target with one tag.
class UTaggedTestEffect : public UGameplayEffect
{
    QS_CLASS(UTaggedTestEffect, UGameplayEffect)
protected:
    // Runs in the constructor of each derived effect, so an instance carries its tag from the
    // moment it exists. Nothing else is set, so the effects change no attribute and show up only
    // by tag and by class.
    void Grant(const FGameplayTag& Tag)
    {
        // An instant effect would leave neither a tag nor an active effect behind, and the tests
        // check for both.
        DurationPolicy = EGameplayEffectDurationType::Infinite;
        auto* Tags = NewObject<UTargetTagsGameplayEffectComponent>(this, UTargetTagsGameplayEffectComponent::StaticClass(), FName("Tags"));
        Tags->GrantedTags.AddTag(Tag);
        GEComponents.push_back(Tags);
    }
};

// Two effect classes with different tags let a test tell which of two settings a node applied.
// Besides mortality, this pair also serves as heal and fatigue, as the two unarmed preferences
// and, with this one alone, as the minimum-health effect.
class UImmortalTestEffect : public UTaggedTestEffect
{
    QS_CLASS(UImmortalTestEffect, UTaggedTestEffect)
public:
    UImmortalTestEffect() { Grant(TAG_Effect_Immortality); }
};

class UInvulnerableTestEffect : public UTaggedTestEffect
{
    QS_CLASS(UInvulnerableTestEffect, UTaggedTestEffect)
public:
    UInvulnerableTestEffect() { Grant(TAG_Effect_Invulnerability); }
};

// Supplies real characters with known health and references to them. The mortality effects are set
// for the whole fixture, while tests of other settings fill those in themselves.
class QuestCharacterStateNodeTest : public FQuestNodeTest
{
protected:
    // Defines the one collision profile the kill test needs. The body is expected to carry the
    // profile name "Ragdoll" once it simulates, so the name here and the one in that test must
    // agree.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/"
                           "Engine.CollisionProfile]\n+Profiles=(Name=\"Ragdoll\","
                           "CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"PhysicsBody\")\n"}};
    }
    // Puts the community double behind the community interface, so the stubs that a test writes
    // into its rows are the ones a community reference resolves to.
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
        return {{UTestCommunity::StaticClass(), UCommunitySystemInterface::StaticClass()}};
    }
    void SetUp() override
    {
        FQuestNodeTest::SetUp();
        auto* Settings = ChangeDefaults<UVantrelQuestSettings>();
        Settings->ImmortalityEffectClass = UImmortalTestEffect::StaticClass();
        Settings->InvulnerabilityEffectClass = UInvulnerableTestEffect::StaticClass();
    }
    // Wraps a live actor in a new static reference. A default FActorReference has no reference
    // type at all, which is how the tests produce the case where no actor is found.
    FActorReference RefTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        return FActorReference{Static};
    }
    AQuillstoneCharacterBase* SpawnCharacter(float Health, float MaxHealth)
    {
        auto* Character = World()->SpawnActor<AQuillstoneCharacterBase>();
        // The maximum is written first, so health never stands above it while the two are being
        // set. Both are base values written directly, without an effect.
        Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), MaxHealth);
        Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), Health);
        return Character;
    }
    static float HealthOf(const AQuillstoneCharacterBase& Character)
    {
        // Reads the current value, with active effects counted in, and not the base value that
        // SpawnCharacter writes.
        return Character.AbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute());
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UTaggedTestEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UImmortalTestEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UInvulnerableTestEffect, "QuillstoneTests")

TEST(QuestNodeDamageCharacterRule, TheAmountIsFlatOrAShareAndNeverKillLeavesExactlyOne)
{
    using enum EDamageCharacterMode;
    // Half of a maximum of 200 is 100, so 80 becomes -20: without the floor the result is not
    // clamped at zero. With bDoNotKill the same row gives 1. Half of the current 80 is 40, which
    // leaves 40.
    const struct
    {
        EDamageCharacterMode Mode;
        float Amount, Current, Maximum;
        bool bDoNotKill;
        float Expected;
    } Cases[] = {
        {FlatValue, 30, 100, 200, false, 70},
        {PercentOfMaxHealth, 50, 80, 200, false, -20},
        {PercentOfCurrentHealth, 50, 80, 200, false, 40},
        {FlatValue, 500, 80, 200, true, 1},
        {PercentOfMaxHealth, 50, 80, 200, true, 1},
        // Exactly down to 1 is not above it; just short of it keeps the
        // difference.
        {FlatValue, 79, 80, 200, true, 1},
        {FlatValue, 78.5f, 80, 200, true, 1.5f},
    };
    for (const auto& Case : Cases)
    {
        // The function is static and works on plain numbers, so no character or world is needed.
        // The message names the mode, the amount and the current health to identify a failing row.
        EXPECT_FLOAT_EQ(UQuestNodeDamageCharacter::HealthAfterDamage(Case.Mode, Case.Amount, Case.Current, Case.Maximum, Case.bDoNotKill), Case.Expected)
            << int(Case.Mode) << " " << Case.Amount << " of " << Case.Current;
    }
}

TEST_F(QuestCharacterStateNodeTest, DamageSparesTheDeadTakesTheVampirePlayersBloodAndReportsNoActorAfterOut)
{
    AQuillstoneCharacterBase* Guard = SpawnCharacter(200, 200);
    AQuillstoneCharacterBase* Dead = SpawnCharacter(40, 200);
    // Only this tag marks the character as dead, as its health is still 40. If the node ignored
    // the tag, 60 percent of 200 would take 120 and the floor would leave 1, so an unchanged 40
    // proves that it was skipped.
    Dead->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    auto* Node = NewObject<UQuestNodeDamageCharacter>(World());
    Node->Mode = EDamageCharacterMode::PercentOfMaxHealth;
    Node->DamageAmount = 60;
    Node->bDoNotKill = true;
    for (AQuillstoneCharacterBase* Target : {Guard, Dead})
    {
        Node->Reference = RefTo(Target);
        // The first output fires for the dead target too, so a quest goes on even when no damage
        // was dealt.
        EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    }
    // 60 percent of the maximum of 200 is 120, which leaves 80. The floor of 1 is enabled but not
    // reached.
    EXPECT_FLOAT_EQ(HealthOf(*Guard), 80);
    EXPECT_FLOAT_EQ(HealthOf(*Dead), 40);

    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Bar = Cast<UBloodBarComponent>(Player->AddComponentByClass(UBloodBarComponent::StaticClass()));
    Bar->BloodBarSegments = {FBloodBarSegment(), FBloodBarSegment()}; // 200 blood
    UAbilitySystemComponent* Abilities = Player->AbilitySystemComponent;
    // The blood attribute lives in this set, so the set has to be on the ability component before
    // a blood value is written. The link back to the bar on the next line also comes first.
    Abilities->AddAttributeSetSubobject(Bar->VampireAttributeSet);
    Bar->VampireAttributeSet->BloodBarComponent = Bar;
    // The numbers keep the possible bases apart. 25 percent of the bar's 200 is 50, of the blood
    // present 37.5 and of the maximum health 25, so the remaining blood shows which one was used.
    Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), 150.0f);
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 90.0f);
    Abilities->AddLooseGameplayTag(FGameplayTag::RequestGameplayTag(FName("Player.IsVampire")));
    Node->Mode = EDamageCharacterMode::PercentOfMaxHealth;
    Node->DamageAmount = 25;
    Node->bDoNotKill = false;
    Node->Reference = RefTo(Player);
    RunNode(*Node);
    // 150 less 50 leaves 100, so the share is taken from the capacity of the bar. The health
    // checked next stays at 90, because a vampire player pays in blood instead.
    EXPECT_FLOAT_EQ(Abilities->GetNumericAttribute(UVampireAttributeSet::GetBloodAttribute()), 100.0f);
    EXPECT_FLOAT_EQ(Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()), 90.0f);

    FLogCapture Log;
    // An empty reference resolves to no actor. The node logs this and still fires its output, so a
    // missing target does not stall the quest.
    Node->Reference = FActorReference();
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("No actor found!"));
}

TEST_F(QuestCharacterStateNodeTest, HealAndFatigueApplyTheirSettingsEffectToEveryCharacter)
{
    auto* Settings = ChangeDefaults<UVantrelQuestSettings>();
    // The two test effects stand in for healing and fatigue and are told apart by their tags. The
    // test therefore shows which effect class each node applies, not how much health or stamina
    // changes.
    Settings->FullHealEffectClass = UImmortalTestEffect::StaticClass();
    Settings->FullFatigueEffectClass = UInvulnerableTestEffect::StaticClass();
    AQuillstoneCharacterBase* Character = SpawnCharacter(10, 100);
    auto* Heal = NewObject<UQuestNodeHealCharacter>(World());
    Heal->Reference = RefTo(Character);
    auto* Fatigue = NewObject<UQuestNodeFatigueCharacter>(World());
    Fatigue->Reference = RefTo(Character);
    EXPECT_THAT(RunNode(*Heal), ElementsAre(0));
    EXPECT_THAT(RunNode(*Fatigue), ElementsAre(0));
    EXPECT_TRUE(Character->AbilitySystemComponent->HasMatchingGameplayTag(TAG_Effect_Immortality));
    EXPECT_TRUE(Character->AbilitySystemComponent->HasMatchingGameplayTag(TAG_Effect_Invulnerability));
}

TEST_F(QuestCharacterStateNodeTest, MortalitySwitchesTheEffectsAndCountsUnconsciousnessOnceEachWay)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter(100, 100);
    UAbilitySystemComponent* Abilities = Character->AbilitySystemComponent;
    auto* Node = NewObject<UQuestNodeSetCharacterMortality>(World());
    Node->Reference = RefTo(Character);
    // Runs one setting and returns the whole state after it. The character is shared by all the
    // calls, so each expectation depends on the ones before it and the order must be kept.
    auto Run = [&](EMortalitySetting Setting) {
        Node->MortalitySetting = Setting;
        EXPECT_THAT(RunNode(*Node), ElementsAre(0));
        // Active effects are counted by class and the tag by its count, not its presence. A second
        // application would otherwise look the same as the first.
        return std::tuple(Abilities->GetActiveEffectsOfClass(UImmortalTestEffect::StaticClass()).size(),
                          Abilities->GetActiveEffectsOfClass(UInvulnerableTestEffect::StaticClass()).size(),
                          Abilities->GetTagCount(TAG_OstraAI_Flag_WantUnconscious));
    };
    using enum EMortalitySetting;
    // (immortality effects, invulnerability effects, unconscious count) after
    // each setting, in turn.
    EXPECT_EQ(Run(Immortal), std::tuple(1u, 0u, 0));
    // Repeating a setting adds no second effect, so a single removal is enough later.
    EXPECT_EQ(Run(Immortal), std::tuple(1u, 0u, 0));
    // Unconsciousness does not replace the effect in force. It adds one to the tag count and
    // leaves immortality as it is.
    EXPECT_EQ(Run(WillBeUnconscious), std::tuple(1u, 0u, 1));
    // Immortality and invulnerability exclude each other: the new effect goes on and the old one
    // comes off. The unconscious count is not touched.
    EXPECT_EQ(Run(Invulnerable), std::tuple(0u, 1u, 1));
    // Unlike the effects, the tag does stack, so the same setting a second time raises the count
    // from 1 to 2.
    EXPECT_EQ(Run(WillBeUnconscious), std::tuple(0u, 1u, 2));
    // Mortal removes both effects at once but takes only one from the count. After two unconscious
    // settings it therefore takes two mortal ones to reach 0.
    EXPECT_EQ(Run(Mortal), std::tuple(0u, 0u, 1));
    EXPECT_EQ(Run(Mortal), std::tuple(0u, 0u, 0));

    FLogCapture Log;
    Node->Reference = FActorReference();
    RunNode(*Node);
    EXPECT_TRUE(Log.Contains("No actor nor Stub found!"));
}

TEST_F(QuestCharacterStateNodeTest, MortalityOnAStubKeepsItsThreeFlagsInItsRecordOrWithoutOneOnTheStub)
{
    auto* Communities = World()->GetSubsystem<UTestCommunity>();
    auto* Village = NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName("DT_Village"));
    Communities->Communities[Village] = 3;
    // This stub gets no persistent record, so its flags have to be kept on the stub itself. The
    // other one points at a record and covers the second place.
    auto* Unrecorded = NewObject<UOstraAIStub>(World());
    auto* Recorded = NewObject<UOstraAIStub>(World());
    // The record's other flags stay as they are.
    FActorStubPS Record;
    Record.Flags = EActorStubRecordFlag::TorchLit;
    // The stub holds a plain pointer to a local variable, so the record must stay in scope until
    // the last run of the node.
    Recorded->PersistentRecord = &Record;
    // Both stubs stand in one row, so a single reference reaches both and each run of the node
    // covers the two ways of storing the flags.
    Communities->Rows[{Village, FName("Guards")}].Stubs = {Unrecorded, Recorded};
    auto* Type = NewObject<UCommunityStubReferenceType>(World());
    Type->CommunityStubDefinition.DataTable = Village;
    Type->CommunityStubDefinition.RowName = FName("Guards");
    auto* Node = NewObject<UQuestNodeSetCharacterMortality>(World());
    Node->Reference = FActorReference{Type};
    using enum EActorStubRecordFlag;
    // The rows build on each other and must run in this order. WantUnconscious, set in the second,
    // is still there in the third, and Mortal then clears it in one step, because a flag has no
    // count as the tag on a live character does.
    const struct
    {
        EMortalitySetting Setting;
        FActorStubRecordFlags Flags;
    } Cases[] = {
        {EMortalitySetting::Immortal, Immortal},
        {EMortalitySetting::WillBeUnconscious, {Immortal, WantUnconscious}},
        {EMortalitySetting::Invulnerable, {Invulnerable, WantUnconscious}},
        {EMortalitySetting::Mortal, {}},
    };
    for (const auto& Case : Cases)
    {
        Node->MortalitySetting = Case.Setting;
        RunNode(*Node);
        // TorchLit was set before the first run and must survive each one, including Mortal, whose
        // own flags are empty. A node that overwrote the record would lose it.
        EXPECT_EQ(Record.Flags, FActorStubRecordFlags(TorchLit) | Case.Flags) << int(Case.Setting);
        EXPECT_EQ(Unrecorded->UnrecordedPawnStates, Case.Flags) << int(Case.Setting);
        // A stub with a record keeps nothing on itself, so its flags exist in one place and cannot
        // disagree.
        EXPECT_TRUE(Recorded->UnrecordedPawnStates.IsEmpty()) << int(Case.Setting);
    }
}

TEST_F(QuestCharacterStateNodeTest, MortalityOfANamedCharacterAlsoGoesIntoTheRecordOfTheStubItsPawnHolds)
{
    // A placed character holding its stub: its reference names the character, not the stub.
    AQuillstoneCharacterBase* Placed = SpawnCharacter(100, 100);
    auto* Stub = NewObject<UOstraAIStub>(World());
    FActorStubPS Record;
    Stub->PersistentRecord = &Record;
    // The character must hold its stub before the node runs, since the reference leads to the
    // character and the record is reached through it.
    Placed->OnAssignedToStub(Stub);
    auto* Node = NewObject<UQuestNodeSetCharacterMortality>(World());
    Node->Reference = RefTo(Placed);
    Node->MortalitySetting = EMortalitySetting::Immortal;
    RunNode(*Node);
    EXPECT_EQ(Record.Flags, EActorStubRecordFlag::Immortal);
    // The effect is there once, although the setting went both to the character and into its
    // stub's record.
    EXPECT_EQ(Placed->AbilitySystemComponent->GetActiveEffectsOfClass(UImmortalTestEffect::StaticClass()).size(), 1u);
    // The next pawn of the stub (after a load) is immortal again, and a mortal setting is not undone by it.
    AQuillstoneCharacterBase* Next = SpawnCharacter(100, 100);
    // No node has run on this character. Its immortality can come only from the record of the stub
    // it has just been given.
    Next->OnAssignedToStub(Stub);
    EXPECT_TRUE(Next->AbilitySystemComponent->HasMatchingGameplayTag(TAG_Effect_Immortality));
    Node->Reference = RefTo(Next);
    // The record has to be cleared together with the effect. If only the effect went, another pawn
    // given this stub would become immortal again.
    Node->MortalitySetting = EMortalitySetting::Mortal;
    RunNode(*Node);
    EXPECT_TRUE(Record.Flags.IsEmpty());
    EXPECT_FALSE(Next->AbilitySystemComponent->HasMatchingGameplayTag(TAG_Effect_Immortality));
}

TEST_F(QuestCharacterStateNodeTest, AKillWithoutAnyAnimationRagdollsTheBodyATenthOfASecondLaterUnlessItIsGone)
{
    auto* Body = World()->SpawnActor<AQuillstoneCharacterBase>();
    auto* Gone = World()->SpawnActor<AQuillstoneCharacterBase>();
    auto* Node = NewObject<UQuestNodeKillCharacter>(World());
    // With the default animation switched off and no other one set, the death has nothing to play,
    // which is the case where the body goes over to physics after the delay.
    Node->bPlayDefaultDeathAnimation = false;
    Node->bMuteDeathSound = true;
    // Both characters are killed the same way, so at this point both are waiting for their
    // ragdoll.
    for (AQuillstoneCharacterBase* Target : {Body, Gone})
    {
        Node->Reference = RefTo(Target);
        EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    }
    auto* Mesh = Cast<UPrimitiveComponent>(Body->GetMeshComponent());
    // An assertion and not an expectation, because the lines below dereference the mesh.
    ASSERT_TRUE(Mesh);
    EXPECT_TRUE(Body->AbilitySystemComponent->HasMatchingGameplayTag(TAG_Character_State_IsMuted));
    // Half of the tenth of a second has passed, so the body must not simulate yet.
    Loop.TickSeconds(0.05);
    EXPECT_FALSE(Mesh->IsSimulatingPhysics());
    // Destroyed between the kill and its delayed ragdoll. The next tick carries the time to 0.15
    // seconds, past the delay, and must get by without this body while the other one still falls.
    Gone->Destroy();
    Loop.TickSeconds(0.1);
    EXPECT_TRUE(Mesh->IsSimulatingPhysics());
    // The name matches the profile that GetConfig defines for this fixture.
    EXPECT_EQ(Mesh->GetCollisionProfileName(), FName("Ragdoll"));
}

TEST_F(QuestCharacterStateNodeTest, BlockingThePlayersCombatReportsAMissingPlayerOrEffectAfterOut)
{
    auto* Node = NewObject<UQuestNodeSetCombatBlockedForPlayer>(World());
    {
        // This capture ends with its block, before the player exists, so the second part reads
        // only the messages of its own run.
        FLogCapture Log;
        EXPECT_THAT(RunNode(*Node), ElementsAre(0));
        EXPECT_TRUE(Log.Contains("Player ASC not found!"));
    }
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    World()->GetFirstPlayerController()->Possess(Player);
    // With no combat config there is no effect class to apply. The player is found this time, so
    // the node gets as far as the second message, and its output fires again.
    ChangeDefaults<UVantrelCombatSettings>()->Config = TSoftObjectPtr<UCombatConfig>();
    FLogCapture Log;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("Effect to set not found (check None : BlockPlayerCombatEffectClass)!"));
}

TEST_F(QuestCharacterStateNodeTest, TheCombatStanceTakesTheCurrentFormsUnarmedPreferenceAndLeavesNoSkipTag)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    World()->GetFirstPlayerController()->Possess(Player);
    auto* Config = NewObject<UCombatConfig>(GameInstance());
    // Each form gets a different effect, so the tag found on the player tells which of the two
    // preferences the node picked.
    Config->HumanPreferUnarmedEffectClass = UImmortalTestEffect::StaticClass();
    Config->VampirePreferUnarmedEffectClass = UInvulnerableTestEffect::StaticClass();
    ChangeDefaults<UVantrelCombatSettings>()->Config = TSoftObjectPtr<UCombatConfig>(Config);
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Player);
    ASSERT_NE(Abilities, nullptr);
    // The effect of the form the player is in, never the other's.
    const bool bVampire = Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire);
    // The expected tag follows the form the player really has after spawning, so the test holds
    // whichever form that is.
    const FGameplayTag Ours = bVampire ? FGameplayTag(TAG_Effect_Invulnerability) : FGameplayTag(TAG_Effect_Immortality);
    const FGameplayTag Theirs = bVampire ? FGameplayTag(TAG_Effect_Immortality) : FGameplayTag(TAG_Effect_Invulnerability);
    auto* Node = NewObject<UQuestNodePutPlayerInCombatStance>(World());
    Node->bUnarmedCombat = true;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(Ours));
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(Theirs));
    // The preference stays on the player, but the tag that skips the draw animation must not. Left
    // behind, it would still be there for later draws.
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(TAG_Abilities_WeaponDraw_SkipAnim));
    // The same node with the option off takes the preference away again.
    Node->bUnarmedCombat = false;
    RunNode(*Node);
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(Ours));
}

TEST_F(QuestCharacterStateNodeTest, TheMinimumHealthAfterAnAbilityIsAShareOfTheHealthOrOfTheVampiresWholeBloodBar)
{
    auto* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    // The effect class is handed over as already loaded, so the test does not depend on an asset
    // load having finished.
    Focus->LoadedMinHealthAfterCastEffect = UImmortalTestEffect::StaticClass();
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    World()->GetFirstPlayerController()->Possess(Player);
    auto* Bar = Cast<UBloodBarComponent>(Player->AddComponentByClass(UBloodBarComponent::StaticClass()));
    Bar->BloodBarSegments = {FBloodBarSegment(), FBloodBarSegment(), FBloodBarSegment{}};
    Bar->BloodBarSegments[2].BloodAmount = 50.0f; // a bar of 250, of which only 120 is filled
    UAbilitySystemComponent* Abilities = Player->AbilitySystemComponent;
    Abilities->AddAttributeSetSubobject(Bar->VampireAttributeSet);
    Bar->VampireAttributeSet->BloodBarComponent = Bar;
    // The values differ enough to reveal a wrong base. 10 percent of the maximum health gives 30
    // and of the current health 4. 20 percent of the bar gives 50 and of the blood present 24.
    Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), 120.0f);
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 300.0f);
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 40.0f);
    auto* Node = NewObject<UQuestNodeModifyMinimumHealthAfterAA>(World());
    // Returns the floor of each active effect, read from the magnitude its caller set under the
    // tag. Two stacked effects would give two values, so a one-element match also proves that the
    // old effect was replaced.
    auto Applied = [&] {
        std::vector<float> Values;
        for (const FActiveGameplayEffectHandle& Handle : Abilities->GetActiveEffectsOfClass(UImmortalTestEffect::StaticClass()))
        {
            Values.push_back(Abilities->GetActiveGameplayEffect(Handle)->Spec.GetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue));
        }
        return Values;
    };

    // A human's floor is a share of its maximum health, never of what it has left.
    Abilities->SetLooseGameplayTagCount(TAG_Player_IsVampire, 0);
    Node->bSetNewValue = true;
    Node->MinimumHealthPercentageAfterAACast = 10.0f;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    EXPECT_THAT(Applied(), ElementsAre(FloatEq(30.0f)));
    // A vampire's floor is a share of its whole bar, every segment at its size, not of the blood in it; the earlier
    // effect is replaced, not stacked.
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    Node->MinimumHealthPercentageAfterAACast = 20.0f;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    // The segments hold 100, 100 and 50, so 20 percent of 250 is 50. The 30 of the human floor is
    // gone from the list.
    EXPECT_THAT(Applied(), ElementsAre(FloatEq(50.0f)));
    // Without a new value the node only takes the floor away.
    Node->bSetNewValue = false;
    EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    // The percentage is still 20 on the node, but with bSetNewValue off it is not applied.
    EXPECT_TRUE(Applied().empty());
}
