/*
 * Sends gameplay cues through an ability system, or directly through the cue manager, and checks
 * which notify receives them, how often and with what parameters. The notify classes defined here
 * append a line per call to one shared log, and the tests compare the whole log, so a missing,
 * extra or reordered call fails. The fixture registers the hit and aura notifies in the process's
 * manager and then empties the log. Actor notifies are also followed in and out of their pool. The
 * last test needs no world and checks only which manager class the configuration selects.
 */
#include "AbilityTestTypes.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayCueManager.h"
#include "Core/ConfigCache.h"
#include "Framework/CollisionQueries.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Hit_Blood has no notify of its own and falls back to the one for Hit, while no parent of
// Unrouted is registered either. Poison lies outside GameplayCue because it serves as an asset tag
// of an effect and not as a cue.
QS_DEFINE_NATIVE_TAG(TAG_CueTest_Hit, "GameplayCue.CueTest.Hit");
QS_DEFINE_NATIVE_TAG(TAG_CueTest_Hit_Blood, "GameplayCue.CueTest.Hit.Blood");
QS_DEFINE_NATIVE_TAG(TAG_CueTest_Unrouted, "GameplayCue.CueTest.Unrouted");
QS_DEFINE_NATIVE_TAG(TAG_CueTest_Aura, "GameplayCue.CueTest.Aura");
QS_DEFINE_NATIVE_TAG(TAG_CueTest_Poison, "CueTest.Effect.Poison");
QS_DEFINE_NATIVE_TAG(TAG_CueTest_Params, "GameplayCue.CueTest.Params");

namespace
{
std::vector<FString>& CueLog()
{
    // Shared by the notify classes and by successive tests, so the order of lines across classes
    // is kept and the fixture has to clear it.
    static std::vector<FString> Lines;
    return Lines;
}
} // namespace

class UCueTestHitNotify : public UGameplayCueNotify_Static
{
    QS_CLASS(UCueTestHitNotify, UGameplayCueNotify_Static)
public:
    bool OnExecute(AActor* Target, const FGameplayCueParameters& Parameters) const override
    {
        // IsTemplate tells whether the call runs on the class default object, and prints as 1
        // there. An empty tag container leaves nothing after "tags ", which is why one expected
        // line below ends in a space.
        CueLog().push_back(QS::Printf("Hit %s on %s, default object %d, tags %s", Target ? "executed" : "none", Target ? Target->GetName().c_str() : "none", IsTemplate(),
                                      Parameters.AggregatedSourceTags.ToStringSimple().c_str()));
        return true;
    }
};

class ACueTestAuraNotify : public AGameplayCueNotify_Actor
{
    QS_CLASS(ACueTestAuraNotify, AGameplayCueNotify_Actor)
public:
    ACueTestAuraNotify()
    {
        // Three instances are made ahead for the pool. With bAutoDestroyOnRemove the instance is
        // finished as soon as its cue is removed, and with the last flag off a second add raises
        // no further WhileActive.
        NumPreallocatedInstances = 3;
        bAutoDestroyOnRemove = true;
        bAllowMultipleWhileActiveEvents = false;
    }
    bool OnActive(AActor* Target, const FGameplayCueParameters&) override { return Record("OnActive"); }
    bool WhileActive(AActor* Target, const FGameplayCueParameters&) override { return Record("WhileActive"); }
    bool OnRemove(AActor* Target, const FGameplayCueParameters&) override { return Record("OnRemove"); }
    bool Recycle() override
    {
        // Clears what this class added before the base recycles the rest. If Seen were kept, a
        // reused instance would go on counting at 3 and the second half of the pool test would
        // fail.
        Seen = 0;
        return AGameplayCueNotify_Actor::Recycle();
    }
    bool Record(const char* Event)
    {
        // The count is printed before it is raised, so the first event of a fresh or recycled
        // instance shows 0.
        CueLog().push_back(QS::Printf("%s %s seen %d", GetName().c_str(), Event, Seen++));
        return true;
    }
    int32 Seen = 0;
};

// Tells what its parameters carry.
class UCueTestParamsNotify : public UGameplayCueNotify_Static
{
    QS_CLASS(UCueTestParamsNotify, UGameplayCueNotify_Static)
public:
    bool OnExecute(AActor*, const FGameplayCueParameters& Parameters) const override { return Record("Execute", Parameters); }
    bool OnActive(AActor*, const FGameplayCueParameters& Parameters) const override { return Record("Active", Parameters); }
    bool OnRemove(AActor*, const FGameplayCueParameters& Parameters) const override { return Record("Remove", Parameters); }
    // Both pointers can be null: the context may hold no hit and the parameters may name no
    // component. Each case prints "none" and is never dereferenced.
    static bool Record(const char* Event, const FGameplayCueParameters& Parameters)
    {
        const FHitResult* Hit = Parameters.EffectContext.GetHitResult();
        const USceneComponent* Attach = Parameters.TargetAttachComponent.Get();
        // The inner Printf returns a temporary string that lives until the end of the whole
        // statement, so its c_str stays valid while the outer call formats the line.
        CueLog().push_back(QS::Printf("%s magnitude %g attach %s hit %s", Event, Parameters.RawMagnitude, Attach ? Attach->GetName().c_str() : "none",
                                      Hit ? QS::Printf("at %g", Hit->ImpactPoint.X).c_str() : "none"));
        return true;
    }
};

QS_IMPLEMENT_CLASS(UCueTestHitNotify, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UCueTestParamsNotify, "AbilitiesTests")
QS_IMPLEMENT_CLASS(ACueTestAuraNotify, "AbilitiesTests")

class CueTest : public AbilityWorldTest
{
protected:
    void SetUp() override
    {
        AbilityWorldTest::SetUp();
        Character = SpawnCharacter();
        // Registration goes to the process's manager and needs no notify instance, only the class.
        // The log is emptied last, so a test starts from its own calls.
        Manager()->AddGameplayCueNotifyClass(TAG_CueTest_Hit, UCueTestHitNotify::StaticClass());
        Manager()->AddGameplayCueNotifyClass(TAG_CueTest_Aura, ACueTestAuraNotify::StaticClass());
        CueLog().clear();
    }
    static UGameplayCueManager* Manager() { return UAbilitySystemGlobals::GetGameplayCueManager(); }
    UAbilitySystemComponent& System() const { return *Character->AbilitySystem; }

    AAbilityTestCharacter* Character = nullptr;
};

TEST_F(CueTest, ACueReachesTheStaticNotifyOfItsNearestRegisteredParentOnItsDefaultObject)
{
    // The lookup climbs from Hit.Blood to its parent Hit. For Unrouted it finds nothing on the way
    // up and returns null, and executing that cue later leaves no line in the log.
    EXPECT_EQ(Manager()->FindNotifyClass(TAG_CueTest_Hit_Blood), UCueTestHitNotify::StaticClass());
    EXPECT_EQ(Manager()->FindNotifyClass(TAG_CueTest_Unrouted), nullptr);
    System().ExecuteGameplayCue(TAG_CueTest_Hit_Blood, FGameplayEffectContextHandle());
    System().ExecuteGameplayCue(TAG_CueTest_Unrouted, FGameplayEffectContextHandle());
    EXPECT_THAT(CueLog(), testing::ElementsAre("Hit executed on " + Character->GetName() + ", default object 1, tags "));

    // An instant effect executes its cues with the effect spec's tags.
    UGameplayEffect* Poison = NewObject<UGameplayEffect>(World);
    // The cue tag says what to raise, and the asset tag added next describes the effect itself.
    // The notify sees the asset tag among its aggregated source tags, which the direct call above
    // left empty.
    Poison->GameplayCueTags.AddTag(TAG_CueTest_Hit_Blood);
    Poison->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_CueTest_Poison);
    CueLog().clear();
    System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Poison, System().MakeEffectContext()));
    EXPECT_THAT(CueLog(), testing::ElementsAre("Hit executed on " + Character->GetName() + ", default object 1, tags CueTest.Effect.Poison"));
}

TEST_F(CueTest, AnActorNotifyIsActivatedOnceWhileAddedAndRecycledIntoItsPoolAfterRemoval)
{
    System().AddGameplayCue(TAG_CueTest_Aura);
    AGameplayCueNotify_Actor* First = Manager()->FindExistingCueOnActor(Character, TAG_CueTest_Aura);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(Manager()->GetPooledInstances(World, ACueTestAuraNotify::StaticClass()).size(), 2u); // three made, one in use
    // The second add only raises the count to 2. The first removal lowers it to 1 and the same
    // actor stays; only the second removal reaches 0 and ends the cue.
    System().AddGameplayCue(TAG_CueTest_Aura);
    EXPECT_EQ(System().GetGameplayCueCount(TAG_CueTest_Aura), 2);
    System().RemoveGameplayCue(TAG_CueTest_Aura);
    EXPECT_EQ(Manager()->FindExistingCueOnActor(Character, TAG_CueTest_Aura), First);
    System().RemoveGameplayCue(TAG_CueTest_Aura);
    // The pointer can still be read after the removal because the instance went back to the pool
    // instead of being destroyed.
    const FString Name = First->GetName();
    EXPECT_THAT(CueLog(), testing::ElementsAre(Name + " OnActive seen 0", Name + " WhileActive seen 1", Name + " OnRemove seen 2"));
    EXPECT_EQ(Manager()->FindExistingCueOnActor(Character, TAG_CueTest_Aura), nullptr);
    const auto Pooled = Manager()->GetPooledInstances(World, ACueTestAuraNotify::StaticClass());
    EXPECT_EQ(Pooled.size(), 3u);
    // The returned instance is last in the pool and is the one the next add takes, so the effect
    // below is expected to bring back First and not one of the two unused instances.
    EXPECT_EQ(Pooled.back(), First);
    EXPECT_EQ(First->GetCueTarget(), nullptr);

    // Back from the pool, its state reset; a duration effect adds its cue while active.
    UGameplayEffect* Aura = NewObject<UGameplayEffect>(World);
    Aura->DurationPolicy = EGameplayEffectDurationType::Infinite;
    Aura->GameplayCueTags.AddTag(TAG_CueTest_Aura);
    CueLog().clear();
    const FActiveGameplayEffectHandle Handle = System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Aura, System().MakeEffectContext()));
    EXPECT_EQ(Manager()->FindExistingCueOnActor(Character, TAG_CueTest_Aura), First);
    System().RemoveActiveGameplayEffect(Handle);
    // The same three lines, again from 0, show that the recycled instance was reset and runs a
    // full cycle for the effect's single add and removal.
    EXPECT_THAT(CueLog(), testing::ElementsAre(Name + " OnActive seen 0", Name + " WhileActive seen 1", Name + " OnRemove seen 2"));
    EXPECT_EQ(System().GetGameplayCueCount(TAG_CueTest_Aura), 0);
}

TEST_F(CueTest, ParametersReachTheNotifyAsGivenAndAnEffectsCueSeesTheHitOfItsContext)
{
    Manager()->AddGameplayCueNotifyClass(TAG_CueTest_Params, UCueTestParamsNotify::StaticClass());
    FGameplayCueParameters Parameters;
    Parameters.RawMagnitude = 0.4f;
    Parameters.TargetAttachComponent = Character->GetRootComponent();
    Manager()->ExecuteGameplayCue_NonReplicated(Character, TAG_CueTest_Params, Parameters);
    Manager()->AddGameplayCue_NonReplicated(Character, TAG_CueTest_Params, Parameters);
    // The removal gets empty parameters and the notify sees just those: magnitude 0 and no
    // component. What was given at the add is not handed over again.
    Manager()->RemoveGameplayCue_NonReplicated(Character, TAG_CueTest_Params, FGameplayCueParameters());

    // An effect's context keeps one hit; a second replaces it only when asked to.
    FGameplayEffectContextHandle Context = System().MakeEffectContext();
    FHitResult Hit;
    Hit.ImpactPoint = FVector(7, 0, 0);
    Context.AddHitResult(Hit);
    Hit.ImpactPoint = FVector(9, 0, 0);
    {
        // The capture is confined to this block, around the one call that is expected to complain.
        // The refused hit at 9 leaves the first at 7 in place.
        FLogCapture Capture;
        Context.AddHitResult(Hit);
        EXPECT_TRUE(Capture.Contains("AddHitResult: the effect context holds a hit already"));
    }
    UGameplayEffect* Strike = NewObject<UGameplayEffect>(World);
    Strike->GameplayCueTags.AddTag(TAG_CueTest_Params);
    System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Strike, Context));
    // With the second argument true the hit is replaced, so the same context shows 7 to the first
    // application and 9 to the second. The third application uses a new context and shows none.
    Context.AddHitResult(Hit, true);
    System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Strike, Context));
    System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Strike, System().MakeEffectContext()));
    const FString Root = Character->GetRootComponent()->GetName();
    EXPECT_THAT(CueLog(), testing::ElementsAre("Execute magnitude 0.4 attach " + Root + " hit none", "Active magnitude 0.4 attach " + Root + " hit none",
                                               "Remove magnitude 0 attach none hit none", "Execute magnitude 0 attach none hit at 7",
                                               "Execute magnitude 0 attach none hit at 9", "Execute magnitude 0 attach none hit none"));
    // A handle without a context answers null, so Record can ask for the hit of default parameters
    // without checking the handle first.
    EXPECT_EQ(FGameplayEffectContextHandle().GetHitResult(), nullptr);
}

// Adds no behaviour; it exists so that a configuration can name a manager class other than the
// default. The path uses the module from the registration below and the name without its U:
// /Script/AbilitiesTests.CueTestManager.
class UCueTestManager : public UGameplayCueManager
{
    QS_CLASS(UCueTestManager, UGameplayCueManager)
};
QS_IMPLEMENT_CLASS(UCueTestManager, "AbilitiesTests")

TEST(CueManagerClassTest, TheGameConfigurationNamesTheProcesssManagerClass)
{
    struct FCase
    {
        const char* Ini;
        UClass* Expected;
    };
    // The third class exists but is a notify and not a manager, and the fourth cannot be found.
    // Both fall back to the default class, just as an empty configuration does.
    const FCase Cases[] = {
        {"", UGameplayCueManager::StaticClass()},
        {"[/Script/GameplayAbilities.AbilitySystemGlobals]\nGlobalGameplayCueManagerClass=/Script/AbilitiesTests.CueTestManager\n", UCueTestManager::StaticClass()},
        {"[/Script/GameplayAbilities.AbilitySystemGlobals]\nGlobalGameplayCueManagerClass=/Script/AbilitiesTests.CueTestHitNotify\n", UGameplayCueManager::StaticClass()},
        {"[/Script/GameplayAbilities.AbilitySystemGlobals]\nGlobalGameplayCueManagerClass=/Script/Nowhere.Missing\n", UGameplayCueManager::StaticClass()},
    };
    for (const FCase& Case : Cases)
    {
        FConfigCache::Get().SetFileText("Game", Case.Ini);
        EXPECT_EQ(UGameplayCueManager::GetConfiguredManagerClass(), Case.Expected) << Case.Ini;
    }
    FConfigCache::Get().Reset();
}
