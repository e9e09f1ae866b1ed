/*
 * Exercises the character development subsystem and its quick slots: buying, resetting, equipping
 * and unblocking traits, then handing the owned traits to a player pawn. A fixture installs
 * service doubles, starts the engine fixture, spawns an actor with an ability system and binds a
 * listener that writes trait events down as strings. Tests build traits in memory, call the
 * subsystem, and then compare levels, point totals, active effects and the order of the recorded
 * events. Much work is deferred to the frame loop or depends on the player component being handed
 * over, so many tests need UsePlayer first or a loop tick before they look at the result.
 */
#include "CharDevAttributeSet.h"
#include "EngineTestFixture.h"
#include "FocusAbilityBase.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "ProgressionDoubles.h"
#include "QuestSystemDouble.h"
#include "Items/ItemUsableDataAssets.h"
#include "SaveSystemDouble.h"
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Settings/VantrelSystemSettings.h"
#include "VantrelCharacterTags.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Effects of the test traits' levels, handed out in turn so no two levels share one.
#define QS_TRAIT_TEST_EFFECT(Name)                                                                                                                   \
    class Name : public UGameplayEffect                                                                                                              \
    {                                                                                                                                                \
        QS_CLASS(Name, UGameplayEffect)                                                                                                              \
    public:                                                                                                                                          \
        Name() { DurationPolicy = EGameplayEffectDurationType::Infinite; }                                                                           \
    };
// An infinite duration keeps an applied effect active until something removes it, so a later
// effect count tells whether a level is still applied.
QS_TRAIT_TEST_EFFECT(UTraitTestEffect1)
QS_TRAIT_TEST_EFFECT(UTraitTestEffect2)
QS_TRAIT_TEST_EFFECT(UTraitTestEffect3)
QS_TRAIT_TEST_EFFECT(UTraitTestEffect4)
QS_TRAIT_TEST_EFFECT(UTraitTestEffect5)
QS_TRAIT_TEST_EFFECT(UTraitTestEffect6)
QS_TRAIT_TEST_EFFECT(UTraitTestEffect7)
QS_TRAIT_TEST_EFFECT(UTraitTestEffect8)
#undef QS_TRAIT_TEST_EFFECT

class UTraitTestAbility : public UFocusAbilityBase
{
    QS_CLASS(UTraitTestAbility, UFocusAbilityBase)
};
class UTraitTestOtherAbility : public UFocusAbilityBase
{
    QS_CLASS(UTraitTestOtherAbility, UFocusAbilityBase)
};
class UTraitTestPassiveAbility : public UFocusAbilityBase
{
    QS_CLASS(UTraitTestPassiveAbility, UFocusAbilityBase)
public:
    // Passive abilities can be equipped, but the tests below expect them to be left out of the
    // quick slots and of the random pick.
    bool IsAbilityPassive() const override { return true; }
};

// A plain actor with an ability system, not a pawn. Its component reaches the subsystem through
// UsePlayer, without the pawn set-up path that ATraitTestPawn goes through.
class ATraitTestPlayer : public AActor, public IAbilitySystemInterface
{
    QS_CLASS(ATraitTestPlayer, AActor)
public:
    ATraitTestPlayer()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        // The slot limits are attributes of this set, so without it SetSlotLimit would have
        // nothing to write to.
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDevAttributeSet"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Stands in for the player's pawn in SetupPlayerPawn. It owns its own component, separate from the
// one on ATraitTestPlayer, so effects found on it must have been put there by the set-up.
class ATraitTestPawn : public APawn, public IAbilitySystemInterface, public ICharacterDevelopmentPawn
{
    QS_CLASS(ATraitTestPawn, APawn)
public:
    ATraitTestPawn()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDevAttributeSet"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    // Counts the calls instead of noting a flag, so a test can tell a repeated set-up from a
    // single one.
    void OnCharacterDevelopmentSetup() override { ++SetUps; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    int32 SetUps = 0;
};

// Notes the trait events as "Event trait level".
class UTraitTestListener : public UObject
{
    QS_CLASS(UTraitTestListener, UObject)
public:
    void Bought(UTraitAsset* Trait) { Heard.push_back("Bought " + Trait->Skill_ID.ToString()); }
    void BoughtConfirmed(UTraitAsset* Trait, int32 Level) { Heard.push_back("BoughtConfirmed " + Trait->Skill_ID.ToString() + " " + std::to_string(Level)); }
    void Equipped(UTraitAsset* Trait, bool bEquipped, int32 Slot)
    {
        // The slot follows the trait's id in both directions, so "Unequipped First 1" names the
        // slot that was given up.
        Heard.push_back(std::string(bEquipped ? "Equipped " : "Unequipped ") + Trait->Skill_ID.ToString() + " " + std::to_string(Slot));
    }
    // The fourth argument is ignored; an expected string therefore says nothing about it.
    void Available(UTraitAsset* Trait, int32 Level, bool bUnlocked, bool) { Heard.push_back("Available " + Trait->Skill_ID.ToString() + " " + std::to_string(Level) + (bUnlocked ? " unlocked" : " unblocked")); }
    void Video(UMediaSource* Video) { Heard.push_back("Video " + Video->FilePath); }
    void BindTo(UCharacterDevelopmentSubsystem& Dev)
    {
        // Adding uniquely keeps a repeated BindTo from recording the same event twice.
        Dev.OnTraitBought.AddUnique(TScriptDelegate<void(UTraitAsset*)>::Create(this, FName("Bought"), &UTraitTestListener::Bought));
        Dev.OnTraitBoughtConfirmed.AddUnique(TScriptDelegate<void(UTraitAsset*, int32)>::Create(this, FName("BoughtConfirmed"), &UTraitTestListener::BoughtConfirmed));
        Dev.OnTraitEquippedChanged.AddUnique(TScriptDelegate<void(UTraitAsset*, bool, int32)>::Create(this, FName("Equipped"), &UTraitTestListener::Equipped));
        Dev.OnTraitLevelAvailable.AddUnique(TScriptDelegate<void(UTraitAsset*, int32, bool, bool)>::Create(this, FName("Available"), &UTraitTestListener::Available));
        Dev.OnPlayVideo.AddUnique(TScriptDelegate<void(UMediaSource*)>::Create(this, FName("Video"), &UTraitTestListener::Video));
    }
    // Grows over the whole test. The expectations compare the complete list in order, so a test
    // clears it just before the step it wants to examine, or leaves it alone to cover everything
    // since SetUp.
    std::vector<std::string> Heard;
};
} // namespace

QS_IMPLEMENT_CLASS(UTraitTestEffect1, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestEffect2, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestEffect3, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestEffect4, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestEffect5, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestEffect6, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestEffect7, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestEffect8, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestAbility, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestOtherAbility, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(UTraitTestPassiveAbility, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(ATraitTestPlayer, "VantrelCharacterDevelopmentTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UTraitTestListener, "VantrelCharacterDevelopmentTests", [](auto&) {})
QS_IMPLEMENT_CLASS(ATraitTestPawn, "VantrelCharacterDevelopmentTests", [](auto& C) {
    // The interfaces are named in the class registration as well as in the C++ base list; a new
    // interface on this pawn belongs in both places.
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICharacterDevelopmentPawn>();
})

class Traits : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles and the content root go in before the base set-up, and GameInstance() and
        // World() are used only after it. Keep that order when adding steps.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCharacterDevelopment/Tests/Content");
        FEngineTest::SetUp();
        Listener = NewObject<UTraitTestListener>(GameInstance());
        // Bound before a test can make a trait, so no event of the test is missed.
        Listener->BindTo(*Dev());
        Player = World()->SpawnActor<ATraitTestPlayer>();
        // The actor is both owner and avatar of its component. The subsystem does not know the
        // component yet; a test that needs effects or abilities on the player calls UsePlayer.
        Player->AbilitySystem->InitAbilityActorInfo(Player, Player);
    }
    void TearDown() override
    {
        // Mirrors SetUp in reverse: the engine goes down while the doubles are still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UCharacterDevelopmentSubsystem* Dev() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>(); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }

    // A trait whose levels cost (points, time) each, every level with an effect of its own.
    UTraitAsset* MakeTrait(const char* Id, std::vector<std::pair<int32, int32>> Costs, ECharacterDevelopmentMode Tree = ECharacterDevelopmentMode::Shared)
    {
        // Levels are numbered from 1 in the subsystem's calls but stored from 0, so level 1 of the
        // trait is Levels[0].
        auto* Trait = NewObject<UTraitAsset>(GameInstance());
        Trait->Skill_ID = FName(Id);
        Trait->SkillTree = Tree;
        Trait->SkillType = ECharacterDevelopmentAbilityType::Combat;
        const UClass* Effects[] = {UTraitTestEffect1::StaticClass(), UTraitTestEffect2::StaticClass(), UTraitTestEffect3::StaticClass(),
                                   UTraitTestEffect4::StaticClass(), UTraitTestEffect5::StaticClass(), UTraitTestEffect6::StaticClass(),
                                   UTraitTestEffect7::StaticClass(), UTraitTestEffect8::StaticClass()};
        for (size_t I = 0; I < Costs.size(); ++I)
        {
            FTraitLevel Level;
            Level.SkillPointsCost = Costs[I].first;
            Level.TimeCost = Costs[I].second;
            // The counter runs on across the traits of a test. Costs of three, one and two levels
            // take effects 1 to 3, 4, and 5 to 6. There are eight effects, so a ninth level in one
            // test would share the first level's effect and blur EffectCount.
            Level.LevelEffect = TSubclassOf<UGameplayEffect>(const_cast<UClass*>(Effects[NextEffect++ % std::size(Effects)]));
            Trait->Levels.push_back(Level);
        }
        Trait->MaxTraitLevel = int32(Costs.size());
        // The subsystem works with this same asset: tests go on changing its fields after this
        // call and expect the change to count, and later they refer to it by Skill_ID alone.
        Dev()->AddTrait(Trait);
        return Trait;
    }
    UTraitAsset* MakeAbilityTrait(const char* Id, UClass* Ability)
    {
        // Two levels at one point each and no time. MakeTrait sets the type to Combat, so the
        // trait competes for the combat slots unless a test changes SkillType.
        UTraitAsset* Trait = MakeTrait(Id, {{1, 0}, {1, 0}});
        Trait->CombatFocusAbility = TSubclassOf<UGameplayAbility>(Ability);
        return Trait;
    }
    void UsePlayer() { Dev()->SetPlayerAbilitySystemComponent(Player->AbilitySystem); }
    // Sets how many combat slots there are. Slots count from 0, so a limit of 2 allows slots 0 and
    // 1.
    void SetSlotLimit(float Limit) { Player->AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetSwordFocusAbilitiesPreparedLimitAttribute(), Limit); }
    // Looks the effect up through the trait's level, so it gives a meaningful count only while
    // that level's LevelEffect is unchanged. The null argument leaves the count unfiltered by
    // instigator.
    int32 EffectCount(const UTraitAsset* Trait, int32 Level) const { return Player->AbilitySystem->GetGameplayEffectCount(Trait->GetLevel(Level).LevelEffect, nullptr); }
    bool Granted(const UClass* Ability) const { return Player->AbilitySystem->FindAbilitySpecFromClass(Ability) != nullptr; }
    std::vector<std::string>& Heard() { return Listener->Heard; }

    UTraitTestListener* Listener = nullptr;
    ATraitTestPlayer* Player = nullptr;
    size_t NextEffect = 0;
};

// --- buying ---

TEST_F(Traits, EveryUnmetRequirementIsReportedAndRefusesTheBuy)
{
    // Sets which Tier counts as ultimate. The traits here leave Tier alone, and no case expects
    // the ultimate reason.
    ChangeDefaults<UVantrelCharacterDevelopmentSettings>()->UltimateTier = 4;
    UTraitAsset* Parent = MakeTrait("Parent", {{1, 0}});
    struct FCase
    {
        const char* Name;
        // Changes the trait after it is made, so a case differs from the affordable two-point
        // trait just by the requirement it breaks.
        std::function<void(UTraitAsset&)> Shape;
        // A mask of reason bits; 0 means the trait can be bought. The quest case expects two bits,
        // because a quest trait's first level also counts as blocked until it is owned.
        uint8 Expected;
    };
    using R = ETraitUnavailableReason;
    // Parent is never bought in the loop, so its requirement stays unmet. The first case spends 2
    // points in the shared tree, far below the 100 that the third case asks for.
    const FCase Cases[] = {
        {"available", [](UTraitAsset&) {}, 0},
        {"too dear", [](UTraitAsset& T) { T.Levels[0].SkillPointsCost = 9; }, uint8(R::AvailableTraitPoints)},
        {"tree not spent", [](UTraitAsset& T) { T.Levels[0].SPToAccess = 100; }, uint8(R::TraitPointsSpent)},
        {"parent missing", [&](UTraitAsset& T) { T.ParentSkills = {Parent->Skill_ID}; }, uint8(R::TraitParent)},
        {"hidden", [](UTraitAsset& T) { T.DescriptionHidden = true; }, uint8(R::TraitIsHidden)},
        {"blocked", [](UTraitAsset& T) { T.Levels[0].Blocked = true; }, uint8(R::TraitLevelIsBlocked)},
        {"quest", [](UTraitAsset& T) { T.UnlockWithQuest = true; }, uint8(R::TraitLevelIsBlocked) | uint8(R::UnlockableWithQuest)},
    };
    for (const FCase& Case : Cases)
    {
        UTraitAsset* Trait = MakeTrait(Case.Name, {{2, 0}});
        Case.Shape(*Trait);
        // Refills the purse for each case, since a successful buy would otherwise leave 3 points
        // to the next one.
        Dev()->SetTraitPointsAmount(5);
        // Starts with all bits set, so the check fails if IsTraitAvailable adds to the reasons
        // instead of replacing them.
        auto Reasons = FTraitUnavailableReasons::FromBits(0xFF);
        EXPECT_EQ(Dev()->IsTraitAvailable(Trait, 1, Reasons), Case.Expected == 0) << Case.Name;
        EXPECT_EQ(Reasons.GetBits(), Case.Expected) << Case.Name;
        EXPECT_EQ(Dev()->TryBuyTrait(Trait, 1, true), Case.Expected == 0) << Case.Name;
        // A buy pays 2 of 5 and leaves 3; a refused one must leave all 5.
        EXPECT_EQ(Dev()->GetTraitPointAmount(), Case.Expected == 0 ? 3 : 5) << Case.Name;
    }
    FTraitUnavailableReasons Reasons;
    // Parent has a single level, so asking for level 2 must give the missing level as the sole
    // reason.
    EXPECT_FALSE(Dev()->IsTraitAvailable(Parent, 2, Reasons));
    EXPECT_EQ(Reasons, R::TraitLevelDoesntExist);
}

// Follows one purchase through points, time, effect, fact and events, then checks that refused
// purchases leave them untouched.
TEST_F(Traits, ABuyPaysPointsAndTimeAndOnlyAnAppliedLevelIsBought)
{
    UsePlayer();
    UTraitAsset* Trait = MakeTrait("Zeal", {{2, 3}, {1, 0}});
    // The tag is registered here so that RequestGameplayTag can find it below. Buying the level is
    // expected to raise the fact of that tag to 1.
    Trait->Levels[0].AddedTags = FGameplayTagContainer::CreateFromArray({UGameplayTagsManager::Get().AddTag("Fact.Test.Zeal", "", EGameplayTagSourceType::DataTable, FName("Tests"))});
    // Level 1 costs 2 points and 3 time, so 5 of each leaves 3 points and 2 time, with 2 points
    // noted as spent.
    Dev()->SetTraitPointsAmount(5);
    Dev()->ReceiveTimePoints(5);
    // Drops what was recorded during preparation; the list below must hold the events of the buy
    // alone.
    Heard().clear();
    EXPECT_TRUE(Dev()->TryBuyTrait(Trait, 1, true));
    EXPECT_EQ(Dev()->GetTraitLevel(Trait), 1);
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 3);
    EXPECT_EQ(Dev()->GetSpentTraitPointAmount(), 2);
    EXPECT_EQ(Dev()->GetTimePointAmount(), 2);
    EXPECT_EQ(EffectCount(Trait, 1), 1);
    EXPECT_EQ(Facts()->FactGetInt(FGameplayTag::RequestGameplayTag(FName("Fact.Test.Zeal"))), 1);
    EXPECT_EQ(Dev()->GetUnlockedTraitPointCosts(ECharacterDevelopmentMode::Shared), 2);
    EXPECT_THAT(Heard(), testing::ElementsAre("Bought Zeal", "BoughtConfirmed Zeal 1"));

    // The owned level again, and a level without an effect: refused, nothing paid, nothing fired.
    Trait->Levels[1].LevelEffect = {};
    Heard().clear();
    // Level 2 costs 1 point and no time, with 3 points at hand, so it is the empty LevelEffect
    // that has to refuse it and not the price.
    EXPECT_FALSE(Dev()->TryBuyTrait(Trait, 1, true));
    EXPECT_FALSE(Dev()->TryBuyTrait(Trait, 2, true));
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 3);
    EXPECT_THAT(Heard(), testing::IsEmpty());
}

// An ultimate is a trait whose Tier equals UltimateTier. Two share a tree and a third sits in
// another one, which shows that the limit is kept per tree.
TEST_F(Traits, OneUltimatePerTreeUntilItIsReset)
{
    ChangeDefaults<UVantrelCharacterDevelopmentSettings>()->UltimateTier = 4;
    UTraitAsset* First = MakeTrait("First", {{1, 0}});
    UTraitAsset* Second = MakeTrait("Second", {{1, 0}});
    UTraitAsset* OtherTree = MakeTrait("OtherTree", {{1, 0}}, ECharacterDevelopmentMode::Human);
    for (UTraitAsset* Trait : {First, Second, OtherTree})
    {
        Trait->Tier = 4;
    }
    // Enough for all the buys below, so a refusal cannot come from a lack of points.
    Dev()->SetTraitPointsAmount(10);
    EXPECT_TRUE(Dev()->TryBuyTrait(First, 1, false));
    FTraitUnavailableReasons Reasons;
    EXPECT_FALSE(Dev()->IsTraitAvailable(Second, 1, Reasons));
    // Compares the whole set of reasons, so another unmet requirement would fail the test too.
    EXPECT_EQ(Reasons, ETraitUnavailableReason::UltimateAlreadyUnlocked);
    EXPECT_TRUE(Dev()->TryBuyTrait(OtherTree, 1, false));
    // Giving First back frees its tree's place, and the same buy of Second that was unavailable
    // before goes through.
    EXPECT_TRUE(Dev()->ResetTrait(First, 1, false));
    EXPECT_TRUE(Dev()->TryBuyTrait(Second, 1, false));
}

// --- resetting ---

TEST_F(Traits, OnlyTheTopLevelResetsAndARespecKeepsWhatCannotBeReset)
{
    // The component must be known before the unlocks, because the end of the test counts effects
    // level by level.
    UsePlayer();
    UTraitAsset* Quest = MakeTrait("Quest", {{1, 1}, {2, 0}, {3, 0}});
    Quest->UnlockWithQuest = true;
    // No field other than its id sets this trait apart from the ordinary ones, yet it can be reset
    // neither singly nor by a respec.
    UTraitAsset* Dovor = MakeTrait("dovor_Gift", {{1, 0}});
    UTraitAsset* Plain = MakeTrait("Plain", {{4, 2}, {1, 0}});
    // UnlockTrait hands out levels without payment. That matters for the refund further down,
    // where unpaid levels give points back as well.
    Dev()->UnlockTrait(Quest, 1, false, false, false, true);
    Dev()->UnlockTrait(Quest, 2, false, false, false, true);
    Dev()->UnlockTrait(Quest, 3, false, false, false, true);
    Dev()->UnlockTrait(Dovor, 1, false, false, false, true);
    // Set after the unlocks, so the sums start from a known 10. Plain takes 4 and then 1, leaving
    // 5, and its first level uses up both time points.
    Dev()->SetTraitPointsAmount(10);
    Dev()->ReceiveTimePoints(2);
    EXPECT_TRUE(Dev()->TryBuyTrait(Plain, 1, false));
    EXPECT_TRUE(Dev()->TryBuyTrait(Plain, 2, false));

    EXPECT_FALSE(Dev()->ResetTrait(Plain, 1, false)); // not the top level
    // Level 1 is this trait's top level, so the refusal is not the one about order that the line
    // before checks.
    EXPECT_FALSE(Dev()->ResetTrait(Dovor, 1, false));
    EXPECT_TRUE(Dev()->ResetTrait(Plain, 2, false));
    EXPECT_EQ(Dev()->GetTraitLevel(Plain), 1);
    // The reset returns level 2's single point: 5 + 1 = 6. Of the 5 points spent, 4 remain, and
    // the free unlocks never entered that sum.
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 6);
    EXPECT_EQ(Dev()->GetSpentTraitPointAmount(), 4);

    Dev()->ResetAllTraits();
    EXPECT_EQ(Dev()->GetTraitLevel(Quest), 1); // the quest's first level stays
    EXPECT_EQ(Dev()->GetTraitLevel(Dovor), 1);
    EXPECT_FALSE(Dev()->PlayerHasTrait(Plain->Skill_ID));
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 6 + 4 + 3 + 2); // every reset level refunds, however obtained
    // Both points come from Plain's first level. The time cost of Quest's first level is not
    // returned, because that level stays.
    EXPECT_EQ(Dev()->GetTimePointAmount(), 2);
    // The respec refunds 9 points although 4 were counted as spent; the count must end at 0 and
    // not at -5.
    EXPECT_EQ(Dev()->GetSpentTraitPointAmount(), 0);
    // This record keeps the highest level ever owned and does not fall with the respec, unlike
    // GetTraitLevel.
    EXPECT_EQ(Dev()->GetOnceBoughtTraitLevel(Quest), 3);
    EXPECT_EQ(EffectCount(Quest, 1), 1);
    EXPECT_EQ(EffectCount(Quest, 2), 0);
    EXPECT_EQ(EffectCount(Dovor, 1), 1);
    EXPECT_EQ(EffectCount(Plain, 1), 0);
}

// Guards the running totals against being added up again when owned traits are put back, as
// happens when a player component changes or a cached set is restored.
TEST_F(Traits, ReapplyingTheOwnedTraitsCountsEachLevelOnce)
{
    UsePlayer();
    ChangeDefaults<UVantrelCharacterDevelopmentSettings>()->UltimateTier = 4;
    UTraitAsset* Trait = MakeTrait("Zeal", {{2, 0}, {3, 0}});
    UTraitAsset* Gated = MakeTrait("Gated", {{1, 0}});
    // The threshold is chosen to expose double counting: the levels cost 2 + 3 = 5, which keeps
    // the gate shut, while counting them twice would give 10 and open it.
    Gated->Levels[0].SPToAccess = 10;
    Dev()->UnlockTrait(Trait, 1, false, false, false, true);
    Dev()->UnlockTrait(Trait, 2, false, false, false, true);
    // Takes the copy that RestoreCachedUnlockedTraits brings back, so it has to follow both
    // unlocks.
    Dev()->CacheUnlockedTraits();
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        Dev()->ReapplyOwnedTraits();
        Dev()->RestoreCachedUnlockedTraits();
    }
    EXPECT_EQ(Dev()->GetUnlockedTraitPointCosts(ECharacterDevelopmentMode::Shared), 5);
    // Counts traits, not levels: two levels of one trait make one.
    EXPECT_EQ(Dev()->GetBoughtAbilitiesCountByType(ECharacterDevelopmentAbilityType::Combat), 1);
    EXPECT_FALSE(Dev()->IsTraitLevelAvailableAtCurrentTraitPointSpent(Gated, 1));
    // An effect already active is not applied again.
    EXPECT_EQ(EffectCount(Trait, 1), 1);
    // Both levels' effects are active side by side; a higher level adds its effect and leaves the
    // lower one in place.
    EXPECT_EQ(EffectCount(Trait, 2), 1);
}

// --- equipping ---

TEST_F(Traits, EquippingIntoAnOccupiedSlotUnequipsItsTraitFirst)
{
    UsePlayer();
    SetSlotLimit(2);
    UTraitAsset* First = MakeAbilityTrait("First", UTraitTestAbility::StaticClass());
    UTraitAsset* Second = MakeAbilityTrait("Second", UTraitTestOtherAbility::StaticClass());
    // Auto-equip is not bound in this test, so the unlocked traits stay unequipped and the calls
    // below decide their slots.
    Dev()->UnlockTrait(First, 1, false, false, false, true);
    Dev()->UnlockTrait(Second, 1, false, false, false, true);
    Heard().clear();
    EXPECT_TRUE(Dev()->SetTraitEquipped(First, true, false, 1));
    EXPECT_TRUE(Granted(UTraitTestAbility::StaticClass()));
    EXPECT_TRUE(Dev()->SetTraitEquipped(Second, true, false, 1));
    EXPECT_FALSE(Dev()->IsTraitEquipped(First));
    // Unequipping must also take the ability off the player's component, not just free the slot.
    EXPECT_FALSE(Granted(UTraitTestAbility::StaticClass()));
    EXPECT_TRUE(Granted(UTraitTestOtherAbility::StaticClass()));
    EXPECT_EQ(Dev()->GetEquippedAbilityIdx(Second), 1);
    // The old trait's release is announced before the new trait's arrival, so a listener never
    // sees two traits in slot 1.
    EXPECT_THAT(Heard(), testing::ElementsAre("Equipped First 1", "Unequipped First 1", "Equipped Second 1"));

    // Without bForce an unchanged state is refused; with a full set of slots -1 finds none.
    EXPECT_FALSE(Dev()->SetTraitEquipped(Second, true, false, -1));
    // A slot of -1 asks for a free one. Second holds slot 1, so First lands in slot 0.
    EXPECT_TRUE(Dev()->SetTraitEquipped(First, true, false, -1));
    EXPECT_EQ(Dev()->GetEquippedAbilityIdx(First), 0);
    UTraitAsset* Third = MakeAbilityTrait("Third", UTraitTestPassiveAbility::StaticClass());
    Dev()->UnlockTrait(Third, 1, false, false, false, true);
    EXPECT_FALSE(Dev()->SetTraitEquipped(Third, true, false, -1));
    EXPECT_FALSE(Dev()->SetTraitEquipped(Third, true, false, 2)); // beyond the limit
    EXPECT_EQ(Dev()->GetEquippedAbilityTypeCount(ECharacterDevelopmentAbilityType::Combat), 2);
}

// Always-equipped traits are numbered from 4 upwards, apart from the limited slots, and are left
// out of the count of equipped abilities.
TEST_F(Traits, AlwaysEquippedTraitsTakeNoSlotAndCountFromFour)
{
    UsePlayer();
    UTraitAsset* Always = MakeAbilityTrait("Always", UTraitTestPassiveAbility::StaticClass());
    Always->AlwaysEquippedWithoutSlotCost = true;
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FCharDevAbilitySkillTabRow::StaticStruct());
    FCharDevAbilitySkillTabRow Row;
    Row.Trait = Always;
    Table->AddRow(FName("Always"), Row);
    // The row maps are built from the loaded table, so the table must hold its rows and be
    // assigned before BuildRowMaps runs, and all of this must come before the unlock that relies
    // on it.
    Dev()->LoadedAbilitySkillsTable = Table;
    Dev()->BuildRowMaps();
    Dev()->UnlockTrait(Always, 1, false, false, false, true); // equips itself on its first level
    EXPECT_TRUE(Dev()->IsTraitEquipped(Always));
    EXPECT_EQ(Dev()->GetEquippedAbilityIdx(Always), 4);
    EXPECT_EQ(Dev()->GetEquippedAbilityTypeCount(ECharacterDevelopmentAbilityType::Combat), 0);
    EXPECT_NE(Dev()->GetEquippedAbility(ECharacterDevelopmentAbilityType::Combat, 4), nullptr);
    // Starts with a real ability, so the null expected below proves that the call cleared it and
    // did not merely leave it alone. Level likewise goes from 0 to 1.
    UGameplayAbility* Random = Dev()->GetEquippedAbility(ECharacterDevelopmentAbilityType::Combat, 4);
    int32 Level = 0;
    Dev()->GetRandomEquippableAbility(ECharacterDevelopmentAbilityType::Combat, Random, Level);
    EXPECT_EQ(Random, nullptr); // always-equipped and passive abilities are never offered
    EXPECT_EQ(Level, 1);
}

// Covers auto-equip from both sides: an unlock takes a free slot if there is one, and a raised
// limit fills the slot it opens.
TEST_F(Traits, RaisingASlotLimitAutoEquipsTheNewestSlotOnly)
{
    UsePlayer();
    SetSlotLimit(1);
    UTraitAsset* First = MakeAbilityTrait("First", UTraitTestAbility::StaticClass());
    UTraitAsset* Second = MakeAbilityTrait("Second", UTraitTestOtherAbility::StaticClass());
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FCharDevAbilitySkillTabRow::StaticStruct());
    for (UTraitAsset* Trait : {First, Second})
    {
        FCharDevAbilitySkillTabRow Row;
        Row.Trait = Trait;
        Table->AddRow(Trait->Skill_ID, Row);
    }
    Dev()->LoadedAbilitySkillsTable = Table;
    Dev()->BuildRowMaps();
    // From here on unlocks and changes of the limit attribute equip traits by themselves. It comes
    // after the limit of 1 is set, so that first change is not part of what is tested.
    Dev()->SetBoundToAutoEquipEvents(true);
    Dev()->UnlockTrait(First, 1, false, false, false, true);
    Dev()->UnlockTrait(Second, 1, false, false, false, true); // no free slot left
    EXPECT_TRUE(Dev()->IsTraitEquipped(First));
    EXPECT_FALSE(Dev()->IsTraitEquipped(Second));
    // Going from 1 to 2 opens slot 1, and Second, left over from its unlock, takes it while First
    // keeps slot 0.
    SetSlotLimit(2);
    EXPECT_TRUE(Dev()->IsTraitEquipped(Second));
    EXPECT_EQ(Dev()->GetEquippedAbilityIdx(Second), 1);
    SetSlotLimit(0);
    EXPECT_TRUE(Dev()->IsTraitEquipped(First)); // lowering unequips nothing

    // A fact can switch auto-equip off even though the events are still bound.
    Facts()->FactSetInt(FGameplayTag::RequestGameplayTag(FName("Fact.CharDev.DisableActiveAbilitiesAutoEquip")), 1);
    EXPECT_FALSE(Dev()->CanAutoEquipAbilities());
}

// --- unblocking ---

TEST_F(Traits, UnblockingGrowsToTheTargetCappedAtTheTraitAndNeverShrinks)
{
    // Blocked levels are counted from 1, and 0 from GetNextBlockedTraitLevel means that none is
    // left.
    UTraitAsset* Trait = MakeTrait("Books", {{1, 0}, {1, 0}, {1, 0}});
    for (FTraitLevel& Level : Trait->Levels)
    {
        Level.Blocked = true;
    }
    EXPECT_EQ(Dev()->GetNextBlockedTraitLevel(Trait), 1);
    // The target of 9 lies beyond the trait's three levels, so the result is 3.
    Dev()->UnblockTraitToLevel(Trait->Skill_ID, 9, false, true);
    EXPECT_EQ(Dev()->GetTraitUnblockedLevel(Trait->Skill_ID), 0); // the trait loads on a later frame
    Loop.Tick();
    EXPECT_EQ(Dev()->GetTraitUnblockedLevel(Trait->Skill_ID), 3);
    // A target below the level already reached must neither lower it nor fire an event.
    Dev()->UnblockTraitToLevel(Trait->Skill_ID, 1, false, true);
    Dev()->UnblockTraitNextLevel(Trait->Skill_ID, false, true); // nothing left: nothing fires
    Loop.Tick();
    EXPECT_EQ(Dev()->GetTraitUnblockedLevel(Trait->Skill_ID), 3);
    EXPECT_EQ(Dev()->GetNextBlockedTraitLevel(Trait), 0);
    // The jump from 0 to 3 gives one event with the final level, not one for each level passed.
    EXPECT_THAT(Heard(), testing::ElementsAre("Available Books 3 unblocked"));
    // A trait with nothing unblocked counts as viewed, so an unknown id does not show up as news.
    EXPECT_TRUE(Dev()->HasTraitUnblockBeenViewed(FName("Nothing"), 0));
    EXPECT_FALSE(Dev()->HasTraitUnblockBeenViewed(Trait->Skill_ID, 0));
    // Registering with level 0 covers what has been reached so far: level 3 counts as viewed
    // afterwards.
    Dev()->RegisterTraitUnblockAsViewed(Trait->Skill_ID, 0);
    EXPECT_TRUE(Dev()->HasTraitUnblockBeenViewed(Trait->Skill_ID, 3));
}

// Follows three books used in a row. A book unblocks its level when its own screen closes, so the
// levels arrive in the order the books were used, even with another trait's book in between.
TEST_F(Traits, BooksReadTogetherUnblockOneLevelEachAsTheirScreensCloseOldestFirst)
{
    UTraitAsset* First = MakeTrait("First", {{1, 0}, {1, 0}, {1, 0}});
    UTraitAsset* Second = MakeTrait("Second", {{1, 0}});
    for (UTraitAsset* Trait : {First, Second})
    {
        for (FTraitLevel& Level : Trait->Levels)
        {
            Level.Blocked = true;
        }
    }
    auto Book = [this](UTraitAsset* Trait, int32 Points) {
        auto* Item = NewObject<UItemCharDevDataAsset>(GameInstance());
        Item->LvlUnblockTraitID = Trait->Skill_ID;
        Item->TraitPointsAmount = Points;
        // Two readables per book, yet the queue below holds one entry per book: three books give
        // one screen shown and two waiting.
        Item->ReadableAssets = {NewObject<UReadableDataAsset>(GameInstance()), NewObject<UReadableDataAsset>(GameInstance())};
        return Item;
    };
    auto* Glossary = GameInstance()->GetSubsystem<UGlossarySubsystem>();
    // Asks for the readable shown at that moment on every call, so repeated calls walk through the
    // queue.
    const auto CloseReadable = [Glossary] { Glossary->OnCloseReadable(Glossary->GetShowedReadable()); };
    Dev()->OnCharDevItemUsed(Book(First, 2));
    Dev()->OnCharDevItemUsed(Book(Second, 0));
    Dev()->OnCharDevItemUsed(Book(First, 0));
    // The points of a book arrive as soon as it is used, without waiting for its screen to close.
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 2);
    EXPECT_NE(Glossary->GetShowedReadable(), nullptr);
    EXPECT_EQ(Glossary->GetShowReadableQueueLength(), 2u) << "one book's screen at a time, the others waiting";
    EXPECT_EQ(Dev()->GetTraitUnblockedLevel(First->Skill_ID), 2); // pending books count while their screens are open
    CloseReadable();
    Loop.Tick();
    // Still 2, but now made up of one level unblocked for good and one pending from the third
    // book.
    EXPECT_EQ(Dev()->GetTraitUnblockedLevel(First->Skill_ID), 2);
    EXPECT_EQ(Dev()->GetTraitUnblockedLevel(Second->Skill_ID), 1);
    CloseReadable();
    // Two screens close before the next tick, and both books must still be carried out.
    CloseReadable();
    Loop.Tick();
    EXPECT_EQ(Dev()->GetTraitUnblockedLevel(First->Skill_ID), 2);
    // Two books opened two of the three levels, so the third is next; Second has a single level
    // and nothing left to open.
    EXPECT_EQ(Dev()->GetNextBlockedTraitLevel(First), 3);
    EXPECT_EQ(Dev()->GetNextBlockedTraitLevel(Second), 0);
    EXPECT_THAT(Heard(), testing::ElementsAre("Available First 1 unblocked", "Available Second 1 unblocked", "Available First 2 unblocked"));
    // Without the player's inventory no book is judged useful.
    EXPECT_EQ(Dev()->GetNextBlockedTraitLevelWithBooks(Book(First, 0)), 0);
}

// UnlockWithQuest blocks the first level without its Blocked flag being set, and owning the trait
// lifts that.
TEST_F(Traits, AQuestFirstLevelIsBlockedUntilOwned)
{
    UTraitAsset* Trait = MakeTrait("Quest", {{1, 0}, {1, 0}});
    Trait->UnlockWithQuest = true;
    EXPECT_TRUE(Dev()->IsTraitLevelBlocked(Trait, 1));
    EXPECT_EQ(Dev()->GetNextBlockedTraitLevel(Trait), 1);
    FQuestSkillReward Reward;
    Reward.Skill = FPrimaryAssetId(UTraitAsset::PrimaryAssetType(), Trait->Skill_ID);
    Reward.TargetLevel = 1;
    Reward.bObtain = true;
    // An additive reward counts TargetLevel from the level owned: 0 + 1, then 1 + 1 = 2. Taken as
    // a fixed target, the second copy would leave the trait at level 1.
    Reward.bIsAdditive = true;
    Dev()->ReceiveQuestSkillRewards({Reward, Reward}); // the second is additive: one level more
    EXPECT_EQ(Dev()->GetTraitLevel(Trait), 2);
    EXPECT_FALSE(Dev()->IsTraitLevelBlocked(Trait, 1));
}

TEST_F(Traits, UnblockVideosPlayAtMostOnceATenthOfASecond)
{
    auto* Video = NewObject<UMediaSource>(GameInstance());
    Video->FilePath = "Combat.mp4";
    // Empties the configured list, so the video loaded by hand below is the one that can play.
    ChangeDefaults<UVantrelCharacterDevelopmentSettings>()->TraitUnblockVideos.clear();
    UTraitAsset* Trait = MakeTrait("Books", {{1, 0}});
    // The tree picks the key: Shared plays the combat videos.
    Dev()->LoadedTraitUnblockVideos[ECharacterDevelopmentAbilityType::Combat].Videos = {Video};
    // Four requests in all: the second comes at the same moment and the third 0.05 s later, both
    // inside the tenth of a second, so they are dropped and not put off.
    Dev()->TryPlayTraitUnblockVideo(Trait);
    Dev()->TryPlayTraitUnblockVideo(Trait);
    Loop.TickFrames(3); // 0.05 s
    Dev()->TryPlayTraitUnblockVideo(Trait);
    // Twelve frames are 0.2 s, long enough to pass the limit whether it is counted from the first
    // request or from the dropped third one.
    Loop.TickFrames(12);
    Dev()->TryPlayTraitUnblockVideo(Trait);
    EXPECT_THAT(Heard(), testing::ElementsAre("Video Combat.mp4", "Video Combat.mp4"));
}

// --- quick slots ---

class Quickslots : public Traits
{
protected:
    UCharacterDevelopmentQuickslotSubsystem* Slots() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>(); }
    UTestSaveSystem* Saves() const { return GEngine->GetEngineSubsystem<UTestSaveSystem>(); }
    // Equippable through the ability-skill table, with auto-equip on and two combat slots.
    UTraitAsset* Equippable(const char* Id, UClass* Ability, ECharacterDevelopmentAbilityType Type)
    {
        UTraitAsset* Trait = MakeAbilityTrait(Id, Ability);
        // Replaces the Combat type that MakeAbilityTrait gives, and must do so before the trait is
        // unlocked and equipped.
        Trait->SkillType = Type;
        FCharDevAbilitySkillTabRow Row;
        Row.Trait = Trait;
        // The table keeps the rows of earlier calls, so the maps are rebuilt over all traits made
        // so far.
        Table->AddRow(Trait->Skill_ID, Row);
        Dev()->LoadedAbilitySkillsTable = Table;
        Dev()->BuildRowMaps();
        return Trait;
    }
    void SetUp() override
    {
        // Comes first because the table needs the game instance and UsePlayer needs the spawned
        // player.
        Traits::SetUp();
        Table = NewObject<UDataTable>(GameInstance());
        Table->SetRowStruct(FCharDevAbilitySkillTabRow::StaticStruct());
        UsePlayer();
        SetSlotLimit(2);
        // SetSlotLimit covers one limit only; the other two are set here so that traits of other
        // types have slots as well.
        Player->AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetMorheskFocusAbilitiesPreparedLimitAttribute(), 2);
        Player->AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetSpellFocusAbilitiesPreparedLimitAttribute(), 2);
        // The game is started and the save system reported ready before auto-equip is bound, so
        // the traits a test unlocks meet a running subsystem.
        Dev()->StartGame();
        Saves()->RaiseSaveSystemReady();
        Dev()->SetBoundToAutoEquipEvents(true);
    }
    std::vector<int32> Values(int32 Preset) const
    {
        // Bounds-checked access: asking for a preset that does not exist throws instead of reading
        // past the array.
        const FQuickslotPreset& P = Slots()->Presets.at(size_t(Preset));
        // The order is Left, Top, Right, Bottom; the expected lists below depend on it.
        return {P.Left, P.Top, P.Right, P.Bottom};
    }
    UDataTable* Table = nullptr;
};

// A quick slot stores a loadout position, meaning a type and an index, and not the trait itself.
// That is why a binding can outlive the trait that was equipped there.
TEST_F(Quickslots, EquippedAbilitiesFillThePresetsOfTheirPhase)
{
    using T = ECharacterDevelopmentAbilityType;
    UTraitAsset* Sword = Equippable("Sword", UTraitTestAbility::StaticClass(), T::Combat);
    UTraitAsset* Claws = Equippable("Claws", UTraitTestOtherAbility::StaticClass(), T::Vampire);
    UTraitAsset* Calm = Equippable("Calm", UTraitTestPassiveAbility::StaticClass(), T::Combat);
    for (UTraitAsset* Trait : {Sword, Claws, Calm})
    {
        Dev()->UnlockTrait(Trait, 1, false, false, false, true);
    }
    // The index sits in the low byte and the type in the byte above it; -1 marks an empty quick
    // slot.
    const int32 SwordSlot = 0 | (int32(T::Combat) << 8);
    const int32 ClawsSlot = 0 | (int32(T::Vampire) << 8);
    EXPECT_THAT(Values(0), testing::ElementsAre(SwordSlot, -1, -1, -1)); // the passive one binds nowhere
    // Preset 1 serves the night and takes both active abilities in the order they were unlocked,
    // Left and then Top. Preset 0 leaves the vampire one out.
    EXPECT_THAT(Values(1), testing::ElementsAre(SwordSlot, ClawsSlot, -1, -1));
    EXPECT_EQ(Slots()->GetAbilityInSlot(EQuickslot::Top, EDayPhase::Night), Dev()->GetTraitGameplayAbility(Claws));

    // Binding a position to a second slot moves it there.
    Slots()->SetAbilityInSlot(EQuickslot::Bottom, {0, T::Combat}, EDayPhase::Night);
    // Sword's position leaves Left empty when it goes to Bottom, and Claws at Top is not
    // disturbed.
    EXPECT_THAT(Values(1), testing::ElementsAre(-1, ClawsSlot, -1, SwordSlot));
    // An unequipped trait leaves its binding, which resolves to none until another trait takes the position.
    Dev()->SetTraitEquipped(Claws, false, false, -1);
    EXPECT_EQ(Slots()->GetAbilityInSlot(EQuickslot::Top, EDayPhase::Night), nullptr);
    EXPECT_EQ(Slots()->GetLoadoutInfoInSlot(EQuickslot::Top, EDayPhase::Night), (FCharacterDevelopmentLoadoutSlotInfo{0, T::Vampire}));
    // An empty slot's -1 has all its bits set, so unpacking the two bytes gives 255 for the index
    // and 255 for the type.
    EXPECT_EQ(Slots()->GetLoadoutInfoInSlot(EQuickslot::Left, EDayPhase::Night), (FCharacterDevelopmentLoadoutSlotInfo{255, T(255)}));
}

// Night uses preset 1, so binding into a cleared array has to create preset 0 as well, and that
// one must come out empty rather than zeroed, since 0 would read as a real index.
TEST_F(Quickslots, APresetBeyondTheArrayGrowsItWithEmptyPresets)
{
    Slots()->Presets.clear();
    Slots()->TrySetAbilityInFirstFreeSlot({1, ECharacterDevelopmentAbilityType::Magic}, EDayPhase::Night);
    // Stops the test here on a wrong size, because Values would throw for a preset that is not
    // there.
    ASSERT_EQ(Slots()->Presets.size(), 2u);
    EXPECT_THAT(Values(0), testing::ElementsAre(-1, -1, -1, -1));
    // Index 1 of type 4 packs to 1 + 4 * 256 = 1025, placed in Left as the first free slot.
    EXPECT_THAT(Values(1), testing::ElementsAre(1 | (4 << 8), -1, -1, -1));
    EXPECT_EQ(Slots()->GetQuickslotPreset(EDayPhase::None), 0); // no vampire pawn
}

// --- the player pawn ---

TEST_F(Traits, ThePawnSetUpPutsTheOwnedTraitsOnItsComponentAndAResetEffectRespecs)
{
    // Changed before the pawn is set up, since the set-up is what should bring the cap into
    // PlayerLevelCap.
    ChangeDefaults<UVantrelBalanceSettings>()->LevelCap = 7;
    UTraitAsset* Trait = MakeTrait("Zeal", {{2, 0}});
    // Exactly the price of the trait, so the purse is empty after the buy and the 2 points at the
    // end can only be the refund.
    Dev()->SetTraitPointsAmount(2);
    EXPECT_TRUE(Dev()->TryBuyTrait(Trait, 1, false)); // before the pawn: no effect yet
    auto* Pawn = World()->SpawnActor<ATraitTestPawn>();
    Dev()->SetupPlayerPawn(Pawn);
    // The same pawn a second time: it is notified again, but the effect must not stack and the
    // trait's cost must not be added twice.
    Dev()->SetupPlayerPawn(Pawn);
    EXPECT_EQ(Dev()->GetPlayerASC(), Pawn->AbilitySystem);
    EXPECT_EQ(Dev()->PlayerLevelCap, 7);
    EXPECT_EQ(Pawn->SetUps, 2);
    EXPECT_EQ(Pawn->AbilitySystem->GetGameplayEffectCount(Trait->GetLevel(1).LevelEffect, nullptr), 1);
    EXPECT_EQ(Dev()->GetUnlockedTraitPointCosts(ECharacterDevelopmentMode::Shared), 2); // counted once

    FGameplayEffectSpecHandle Reset = Pawn->AbilitySystem->MakeOutgoingSpec(TSubclassOf<UGameplayEffect>(UGameplayEffect::StaticClass()), 1.0f,
                                                                            Pawn->AbilitySystem->MakeEffectContext());
    // The tag is attached to this one spec, not to the effect class, so the respec has to be
    // triggered by the tags the applied spec carries.
    Reset.Data->DynamicAssetTags.AddTag(TAG_Character_Development_Traits_Reset);
    Pawn->AbilitySystem->ApplyGameplayEffectSpecToSelf(*Reset.Data);
    EXPECT_FALSE(Dev()->PlayerHasTrait(Trait->Skill_ID));
    EXPECT_EQ(Dev()->GetTraitPointAmount(), 2);
    // The respec must take the effect off the pawn's component too, not just forget the level.
    EXPECT_EQ(Pawn->AbilitySystem->GetGameplayEffectCount(Trait->GetLevel(1).LevelEffect, nullptr), 0);
}
