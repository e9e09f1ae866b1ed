// The game's cue manager and the visual-effect cue notifies: where a burst lands per creature type, what the
// duration notify spawns, releases and fires per activation (also after recycling), the attribute-driven
// parameter, and the arc position.
#include "CueTestFixture.h"
#include "Cues/GameplayCueNotify_Duration.h"
#include "Cues/GameplayCueNotify_OneShot.h"
#include "Cues/VantrelGameplayCueManager.h"
#include "VantrelCharacterTags.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayCueManager.h"
#include "Abilities/GameplayEffect.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/MeshComponent.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

// Burst is bound to a one-shot notify class and Aura to a duration notify actor, the two kinds of
// cue this fixture covers.
QS_DEFINE_NATIVE_TAG(TAG_CueNotifyTest_Burst, "GameplayCue.CueNotifyTest.Burst");
QS_DEFINE_NATIVE_TAG(TAG_CueNotifyTest_Aura, "GameplayCue.CueNotifyTest.Aura");
// Goes on the parent gameplay effect as an asset tag in the test of the early removal effect.
QS_DEFINE_NATIVE_TAG(TAG_CueNotifyTest_Ability, "ActiveFocusAbility.CueNotifyTest");

namespace
{
FCreatureTypeContainer Creatures(std::initializer_list<const char*> Names)
{
    FCreatureTypeContainer Container;
    for (const char* Name : Names)
    {
        // The names go into a set, so their order and any repeats make no difference.
        Container.Creatures.insert(FName(Name));
    }
    return Container;
}

FNiagaraParamVariant FloatParam(float Value)
{
    // Type keeps its default, which the tests read as a float: FloatParam(4.0f) under the name
    // Size is expected as "Float Size=4".
    FNiagaraParamVariant Param;
    Param.FloatValue = Value;
    return Param;
}
} // namespace

// A burst whose designer getters add one value of each kind.
class UCueTestBurst : public UGameplayCueNotify_OneShot
{
    QS_CLASS(UCueTestBurst, UGameplayCueNotify_OneShot)
public:
    // Takes its value from the cue parameters, which shows that they reach the getter: a raw
    // magnitude of 0.75 must arrive as "VariableFloat Strength=0.75". The other two getters return
    // constants.
    std::map<FName, float> GetVariablesToSet(const FGameplayCueParameters& Parameters) const override { return {{FName("Strength"), Parameters.RawMagnitude}}; }
    std::map<FName, FLinearColor> GetColorVariablesToSet(const FGameplayCueParameters&) const override { return {{FName("Tint"), FLinearColor(1, 0, 0, 1)}}; }
    std::map<FName, FVector> GetVectorVariablesToSet(const FGameplayCueParameters&) const override { return {{FName("Dir"), FVector(0, 0, 1)}}; }
};

// A duration notify that converts the attribute to a fraction of 100 and records its delayed action.
class ACueTestAura : public AGameplayCueNotify_Duration
{
    QS_CLASS(ACueTestAura, AGameplayCueNotify_Duration)
public:
    // Gives a fraction, not a value up to 100: an attribute of 50 becomes 0.5.
    float GetAttributeAsPercentage(float NewValue) override { return NewValue / 100.0f; }
    // The target's name is stored instead of its pointer, so the record can still be read whatever
    // happens to the actor later.
    void RemovalTickDelayedAction(AActor* MyTarget) override { DelayedActions.push_back(MyTarget ? MyTarget->GetName() : FString("none")); }
    // Static because the pooled notify instances share one record, in the order the actions ran.
    // It outlives a test, so SetUp() clears it.
    static std::vector<FString> DelayedActions;
};
std::vector<FString> ACueTestAura::DelayedActions;

QS_IMPLEMENT_CLASS(UCueTestBurst, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ACueTestAura, "VantrelCombatTests")

TEST(VantrelCueManagerTest, IsTheProjectsCueManagerAndLoadsNoCueLibraryAhead)
{
    // The configured manager class is read from the project's config, so the project directory is
    // pointed at the source root and the cached config dropped. Both are undone afterwards, or
    // later tests would run with the project's settings. The check in between is an EXPECT, which
    // lets the restore run even when it fails.
    const FString SavedProjectDir = FPaths::ProjectDir();
    FPaths::SetProjectDir(FPaths::SourceRoot());
    FConfigCache::Get().Reset();
    EXPECT_EQ(UGameplayCueManager::GetConfiguredManagerClass(), UVantrelGameplayCueManager::StaticClass());
    FPaths::SetProjectDir(SavedProjectDir);
    FConfigCache::Get().Reset();
    // The engine's own manager answers true to the same question, so the false here comes from the
    // derived class.
    EXPECT_FALSE(GetDefault<UVantrelGameplayCueManager>()->ShouldAsyncLoadRuntimeObjectLibraries());
    EXPECT_TRUE(GetDefault<UGameplayCueManager>()->ShouldAsyncLoadRuntimeObjectLibraries());
}

class CueNotifyTest : public CueWorldTest
{
protected:
    void SetUp() override
    {
        CueWorldTest::SetUp();
        // Two separate systems let SpawnsOf() tell the looping or burst effect from the removal
        // effect.
        Effect = NewObject<UNiagaraSystem>(World(), nullptr, FName("FX_Burst"));
        Removal = NewObject<UNiagaraSystem>(World(), nullptr, FName("FX_Removal"));
        Manager()->AddGameplayCueNotifyClass(TAG_CueNotifyTest_Burst, UCueTestBurst::StaticClass());
        Manager()->AddGameplayCueNotifyClass(TAG_CueNotifyTest_Aura, ACueTestAura::StaticClass());
        ACueTestAura::DelayedActions.clear();
    }
    static UGameplayCueManager* Manager() { return UAbilitySystemGlobals::GetGameplayCueManager(); }
    // The class default the burst runs on, given back to later tests as constructed.
    UCueTestBurst* Burst() { return ChangeDefaults<UCueTestBurst>(); }
    // The aura notify the next add of the cue gets, configured by the test.
    ACueTestAura* NextAura(AActor* Target)
    {
        // A throwaway add and remove: the instance is looked up while the cue is active, then goes
        // back to the pool, where it can be configured.
        Manager()->AddGameplayCue_NonReplicated(Target, TAG_CueNotifyTest_Aura, FGameplayCueParameters());
        auto* Aura = Cast<ACueTestAura>(Manager()->FindExistingCueOnActor(Target, TAG_CueNotifyTest_Aura));
        Manager()->RemoveGameplayCue_NonReplicated(Target, TAG_CueNotifyTest_Aura, FGameplayCueParameters());
        // Drops what the trial run spawned, so that the counts in a test begin at zero.
        FNiagaraComponentPool::Get(World())->ClearSpawnRecords();
        return Aura;
    }
    // Configures every pooled aura instance alike (which one the next add takes is the manager's choice).
    template <typename F>
    void ConfigureAuras(AActor* Target, F&& Configure)
    {
        // Must be called while no aura is active. The pool lists idle instances alone (two while
        // one of three is in use), so an active one would miss the settings. The trial add and
        // remove come first so that there are pooled instances to configure.
        NextAura(Target);
        for (AGameplayCueNotify_Actor* Pooled : Manager()->GetPooledInstances(World(), ACueTestAura::StaticClass()))
        {
            Configure(*Cast<ACueTestAura>(Pooled));
        }
        // Instances configured by an earlier call may have recorded an action during the trial
        // run.
        ACueTestAura::DelayedActions.clear();
    }
    ACueTestAura* Add(AActor* Target, const FGameplayCueParameters& Parameters = FGameplayCueParameters())
    {
        Manager()->AddGameplayCue_NonReplicated(Target, TAG_CueNotifyTest_Aura, Parameters);
        // Returns the instance that now serves the target, or null if the manager finds none;
        // tests that depend on it assert that first.
        return Cast<ACueTestAura>(Manager()->FindExistingCueOnActor(Target, TAG_CueNotifyTest_Aura));
    }
    void Remove(AActor* Target) { Manager()->RemoveGameplayCue_NonReplicated(Target, TAG_CueNotifyTest_Aura, FGameplayCueParameters()); }

    UNiagaraSystem* Effect = nullptr;
    UNiagaraSystem* Removal = nullptr;
};

TEST_F(CueNotifyTest, ABurstLandsOnTheBoneAndOffsetOfTheTargetsCreatureTypeWithItsParametersInMapOrder)
{
    UCueTestBurst& Notify = *Burst();
    Notify.OneShotEffect = Effect;
    // Ghoul is named in both entries and must get "spine", so the first matching entry wins. Wolf
    // matches the second alone and gets "head".
    Notify.CreaturesDefaultBoneNamesForGameplayCueVFX = {{Creatures({"Ghoul"}), FName("spine")}, {Creatures({"Wolf", "Ghoul"}), FName("head")}};
    // Has no entry for Wolf, which therefore falls back to the default offset of (5,0,0).
    Notify.CreaturesLocationOffsetForVfxSpawn = {{Creatures({"Ghoul"}), FVector(0, 0, 10)}};
    Notify.DefaultLocationOffsetForVfxSpawn = FVector(5, 0, 0);
    Notify.DefaultNiagaraParams = {{FName("Size"), FloatParam(1.0f)}};
    FNiagaraParamVariantToCreatureType GhoulParams;
    GhoulParams.Allowed = Creatures({"Ghoul"});
    FNiagaraParamVariant Count;
    Count.Type = ENiagaraVariantType::Int;
    Count.IntValue = 3;
    FNiagaraParamVariant Lit;
    Lit.Type = ENiagaraVariantType::Bool;
    Lit.BoolValue = true;
    // Size is also among the default parameters. A Ghoul must receive it once with the value 2,
    // while the other targets receive the default 1.
    GhoulParams.NiagaraParams = {{FName("Count"), Count}, {FName("Lit"), Lit}, {FName("Size"), FloatParam(2.0f)}};
    Notify.NiagaraParamsToCreatureTypeOverride = {GhoulParams};

    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    ACueTestCharacter* Wolf = SpawnCreature(FName("Wolf"));
    ACueTestProp* Prop = World()->SpawnActor<ACueTestProp>();
    struct FCase
    {
        AActor* Target;
        // The component the effect has to be attached to: the mesh for the two characters, the
        // root for the prop.
        USceneComponent* Parent;
        FName Bone;
        FVector Offset;
        FNiagaraParamMap Params;
    };
    const FCase Cases[] = {
        {Ghoul, Ghoul->GetMeshComponent(), FName("spine"), FVector(0, 0, 10), GhoulParams.NiagaraParams},
        {Wolf, Wolf->GetMeshComponent(), FName("head"), FVector(5, 0, 0), Notify.DefaultNiagaraParams},
        // No creature interface: the default bone, on the root of an actor that is no character.
        {Prop, Prop->GetRootComponent(), FName("root"), FVector(5, 0, 0), Notify.DefaultNiagaraParams},
    };
    for (const FCase& Case : Cases)
    {
        // Cleared for each case so that the single record checked below belongs to this target.
        FNiagaraComponentPool::Get(World())->ClearSpawnRecords();
        FGameplayCueParameters Parameters;
        Parameters.RawMagnitude = 0.75f;
        Manager()->ExecuteGameplayCue_NonReplicated(Case.Target, TAG_CueNotifyTest_Burst, Parameters);
        ASSERT_EQ(Spawns().size(), 1u) << Case.Target->GetName();
        const FNiagaraSpawnRecord& Spawn = *Spawns()[0];
        EXPECT_EQ(Spawn.System, Effect);
        EXPECT_TRUE(Spawn.bAttached);
        EXPECT_EQ(Spawn.AttachParent.Get(), Case.Parent);
        EXPECT_EQ(Spawn.AttachPointName, Case.Bone);
        EXPECT_TRUE(Spawn.Location.Equals(Case.Offset));
        EXPECT_EQ(Spawn.LocationType, EAttachLocation::KeepRelativeOffset);
        // A burst is not held by anyone after it starts, so it has to activate and clean up by
        // itself; the automatic pool release checked next belongs to the same arrangement.
        EXPECT_TRUE(Spawn.bAutoDestroy && Spawn.bAutoActivate && Spawn.bPreCullCheck);
        EXPECT_EQ(Spawn.PoolingMethod, ENCPoolMethod::AutoRelease);
        // The values from the getters are expected first, as float, color and vector, and the
        // creature's or default map follows in its own iteration order. The comparison below is of
        // the whole list, so order counts.
        std::vector<FString> Expected = {"VariableFloat Strength=0.75", "Color Tint=(1,0,0,1)", "Vector Dir=(0,0,1)"};
        for (const auto& [Name, Param] : Case.Params)
        {
            // The expected text is produced by the same Describe() that the recorded parameters go
            // through, so the test does not depend on how values are formatted.
            FNiagaraParameterSet Set;
            Set.Name = Name;
            Set.Float = Param.FloatValue;
            Set.Int = Param.IntValue;
            Set.Bool = Param.BoolValue;
            // Anything that is neither Int nor Bool is treated as a float, which fits the
            // parameters made by FloatParam().
            Set.Setter = Param.Type == ENiagaraVariantType::Int ? ENiagaraParameterSetter::Int : Param.Type == ENiagaraVariantType::Bool ? ENiagaraParameterSetter::Bool : ENiagaraParameterSetter::Float;
            Expected.push_back(Set.Describe());
        }
        EXPECT_EQ(Describe(Spawn.Parameters), Expected) << Case.Target->GetName();
    }

    // A none bone takes the root even of a character; detached, the effect is placed at the socket plus the offset.
    Notify.CreaturesDefaultBoneNamesForGameplayCueVFX = {{Creatures({"Ghoul"}), FName()}};
    Notify.bDetachFromBone = true;
    // Moves the actor off the origin so that a relative offset and a world position can be told
    // apart: the effect belongs at (100,0,10), not at (0,0,10).
    Ghoul->SetActorLocation(FVector(100, 0, 0));
    FNiagaraComponentPool::Get(World())->ClearSpawnRecords();
    Manager()->ExecuteGameplayCue_NonReplicated(Ghoul, TAG_CueNotifyTest_Burst, FGameplayCueParameters());
    ASSERT_EQ(Spawns().size(), 1u);
    EXPECT_FALSE(Spawns()[0]->bAttached);
    EXPECT_TRUE(Spawns()[0]->Location.Equals(Ghoul->GetRootComponent()->GetComponentLocation() + FVector(0, 0, 10)));
    EXPECT_EQ(Spawns()[0]->PoolingMethod, ENCPoolMethod::AutoRelease);

    // The records are not cleared before this run, so the count of one is the detached burst from
    // above and this call must add nothing.
    Notify.OneShotEffect = nullptr;
    Manager()->ExecuteGameplayCue_NonReplicated(Ghoul, TAG_CueNotifyTest_Burst, FGameplayCueParameters());
    EXPECT_EQ(Spawns().size(), 1u) << "nothing without an effect";
}

TEST_F(CueNotifyTest, TheDurationNotifyKeepsTheEngineSettingsItsContentReliesOn)
{
    const auto* Defaults = GetDefault<AGameplayCueNotify_Duration>();
    EXPECT_TRUE(Defaults->bAutoDestroyOnRemove);
    EXPECT_FALSE(Defaults->bAllowMultipleWhileActiveEvents);
    // With three instances made ahead, the pool counts below follow: 3 - 1 = 2 while one aura is
    // active and 3 again after its removal.
    EXPECT_EQ(Defaults->NumPreallocatedInstances, 3);
    EXPECT_EQ(Defaults->DefaultBoneForVfxSpawn, FName("root"));
    EXPECT_EQ(Defaults->DefaultBoneForRemovalVfxSpawn, FName("root"));
    EXPECT_EQ(Defaults->AttributeBasedNiagaraProperty.TimeToReachTheValue, 0.5f);
    ASSERT_NE(Defaults->GetRootComponent(), nullptr);
    EXPECT_EQ(Defaults->GetRootComponent()->GetName(), "RootComponent");

    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    // Added without any configuration, so there is neither an attribute to blend nor a time before
    // the end to wait for, and the actor has no reason to tick.
    ACueTestAura* Aura = Add(Ghoul);
    ASSERT_NE(Aura, nullptr);
    EXPECT_FALSE(Aura->IsActorTickEnabled()) << "nothing to watch or blend";
    EXPECT_EQ(Manager()->GetPooledInstances(World(), ACueTestAura::StaticClass()).size(), 2u);
    Remove(Ghoul);
    // The count returns to three although bAutoDestroyOnRemove is set, so removal puts the actor
    // back in the pool instead of destroying it.
    EXPECT_EQ(Manager()->GetPooledInstances(World(), ACueTestAura::StaticClass()).size(), 3u) << "finished and recycled at removal";
}

TEST_F(CueNotifyTest, ADurationCueSpawnsItsLoopingEffectAndReleasesItOnceThenFiresItsRemovalEffectOnce)
{
    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    ConfigureAuras(Ghoul, [&](ACueTestAura& Aura) {
        Aura.DurationEffect = Effect;
        Aura.RemovalEffect = Removal;
        // The two rotations differ, as do the bones and parameters further down, so a removal
        // effect that borrowed the looping effect's settings would be noticed.
        Aura.RotatorOffset = FRotator(0, 45, 0);
        Aura.RemovalEffectRotatorOffset = FRotator(0, 90, 0);
        Aura.CreaturesDefaultBoneNamesForRemovalGameplayCueVFX = {{Creatures({"Ghoul"}), FName("chest")}};
        Aura.DefaultNiagaraParams = {{FName("Size"), FloatParam(4.0f)}};
        Aura.RemovalEffectDefaultNiagaraParams = {{FName("Burst"), FloatParam(9.0f)}};
        Aura.bFireTickDelayedRemovalAction = true;
    });
    ACueTestAura* Aura = Add(Ghoul);
    // Keeps its own pointer to the component, because the notify clears its member on removal and
    // the release to the pool is checked after that.
    UNiagaraComponent* Looping = Aura->DurationEffectComponent;
    ASSERT_NE(Looping, nullptr);
    const FNiagaraSpawnRecord& Spawned = *Looping->GetSpawnRecord();
    EXPECT_TRUE(Spawned.bAttached);
    EXPECT_EQ(Spawned.AttachPointName, FName("root"));
    EXPECT_TRUE(Spawned.Rotation.Equals(FRotator(0, 45, 0)));
    EXPECT_EQ(Spawned.LocationType, EAttachLocation::KeepRelativeOffset);
    // The notify owns the looping component until removal: it switches it on itself and hands it
    // back by manual release. Automatic destruction or release would take the component away while
    // the notify still points to it.
    EXPECT_FALSE(Spawned.bAutoDestroy || Spawned.bAutoActivate);
    EXPECT_EQ(Spawned.PoolingMethod, ENCPoolMethod::ManualRelease);
    EXPECT_THAT(Describe(Spawned.Parameters), ElementsAre("Float Size=4"));
    EXPECT_TRUE(Looping->IsActive());
    // One activation and no reset show that the component was started a single time after its
    // parameters were set up.
    EXPECT_EQ(Looping->GetActivationCount(), 1);
    EXPECT_EQ(Looping->GetResetCount(), 0) << "activated without reset";
    EXPECT_TRUE(Looping->IsVisible());

    Remove(Ghoul);
    EXPECT_TRUE(Looping->IsInPool()) << "released to its pool";
    EXPECT_EQ(Aura->DurationEffectComponent, nullptr);
    const auto Removals = SpawnsOf(Removal);
    ASSERT_EQ(Removals.size(), 1u);
    EXPECT_EQ(Removals[0]->AttachPointName, FName("chest"));
    // No offset is configured, so the removal effect sits exactly on the bone.
    EXPECT_TRUE(Removals[0]->Location.Equals(FVector()));
    EXPECT_TRUE(Removals[0]->Rotation.Equals(FRotator(0, 90, 0)));
    EXPECT_EQ(Removals[0]->PoolingMethod, ENCPoolMethod::AutoRelease);
    EXPECT_THAT(Describe(Removals[0]->Parameters), ElementsAre("Float Burst=9"));
    EXPECT_TRUE(Aura->bWasRemovalEffectFired);
    // The removal effect fires within Remove(), but the delayed action waits for the next tick.
    // The first Frame() below runs it, and the second shows that it does not repeat.
    EXPECT_TRUE(ACueTestAura::DelayedActions.empty()) << "one tick later";
    Frame();
    EXPECT_THAT(ACueTestAura::DelayedActions, ElementsAre(Ghoul->GetName()));
    Frame();
    EXPECT_EQ(ACueTestAura::DelayedActions.size(), 1u);
}

TEST_F(CueNotifyTest, ARecycledNotifyRunsTheDelayedActionOncePerActivationForItsOwnTarget)
{
    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    ACueTestCharacter* Wolf = SpawnCreature(FName("Wolf"));
    ConfigureAuras(Ghoul, [&](ACueTestAura& Aura) {
        Aura.RemovalEffect = Removal;
        Aura.bFireTickDelayedRemovalAction = true;
    });
    ACueTestAura* First = Add(Ghoul);
    // No Frame() runs between this removal and the next add, so the Ghoul's delayed action is
    // still waiting when the instance is reused.
    Remove(Ghoul);
    // Taken back from the pool within the same tick: the earlier activation's action runs first, once.
    ACueTestAura* Second = Add(Wolf);
    // The manager hands out the same instance again, which is the situation the test needs; with
    // another one the checks below would prove nothing about recycling.
    EXPECT_EQ(Second, First);
    EXPECT_THAT(ACueTestAura::DelayedActions, ElementsAre(Ghoul->GetName()));
    // The flag has to be reset for the new activation, or the Wolf would get no removal effect.
    EXPECT_FALSE(Second->bWasRemovalEffectFired);
    // The call scheduled by the Ghoul's removal comes due on this frame. Its action already ran
    // during the reuse, so it must neither repeat for the Ghoul nor run for the Wolf.
    Frame();
    EXPECT_EQ(ACueTestAura::DelayedActions.size(), 1u) << "the stale next-tick call does nothing";
    Remove(Wolf);
    Frame();
    EXPECT_THAT(ACueTestAura::DelayedActions, ElementsAre(Ghoul->GetName(), Wolf->GetName()));
    // One removal effect for each of the two activations, even though both used the same instance.
    EXPECT_EQ(SpawnsOf(Removal).size(), 2u);
}

TEST_F(CueNotifyTest, ACueRemovedBeforeItsStartDelayNeverSpawnsTheLoopingEffectButStillItsRemovalEffect)
{
    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    ConfigureAuras(Ghoul, [&](ACueTestAura& Aura) {
        Aura.DurationEffect = Effect;
        Aura.RemovalEffect = Removal;
        Aura.DurationEffectStartDelay = 0.5f;
    });
    ACueTestAura* Aura = Add(Ghoul);
    EXPECT_TRUE(Aura->IsStartDelayPending());
    // 12 frames at 60 per second are 0.2 s, well inside the delay of 0.5 s.
    for (int32 Step = 0; Step < 12; ++Step)
    {
        Frame();
    }
    Remove(Ghoul);
    EXPECT_FALSE(Aura->IsStartDelayPending());
    // Another 60 frames bring the total to 1.2 s, so a start timer that survived the removal would
    // have gone off by now.
    for (int32 Step = 0; Step < 60; ++Step)
    {
        Frame();
    }
    EXPECT_TRUE(SpawnsOf(Effect).empty());
    // The removal effect does not depend on the looping effect having been spawned.
    EXPECT_EQ(SpawnsOf(Removal).size(), 1u);

    // Kept past the delay, it spawns.
    Aura = Add(Ghoul);
    // 35 frames are about 0.58 s, just past the delay of 0.5 s.
    for (int32 Step = 0; Step < 35; ++Step)
    {
        Frame();
    }
    EXPECT_EQ(SpawnsOf(Effect).size(), 1u);
    ASSERT_NE(Aura->DurationEffectComponent, nullptr);
}

TEST_F(CueNotifyTest, TheRemovalEffectFiresBeforeTheParentEffectEndsOncePerActivationAlsoAfterRecycling)
{
    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    ConfigureAuras(Ghoul, [&](ACueTestAura& Aura) {
        Aura.RemovalEffect = Removal;
        // With the parent's duration of 5 s the effect is due at 5 - 1 = 4 s.
        Aura.TimeBeforeEndToFireRemovalEffect = 1.0f;
    });
    UGameplayEffect* Parent = NewObject<UGameplayEffect>(World());
    Parent->DurationPolicy = EGameplayEffectDurationType::HasDuration;
    Parent->DurationMagnitude = FScalableFloat(5.0f);
    Parent->FindOrAddComponent<UAssetTagsGameplayEffectComponent>().AssetTags.AddTag(TAG_CueNotifyTest_Ability);
    // Applying the effect adds the cue through this tag, so the notify starts with a parent effect
    // whose remaining time it can follow.
    Parent->GameplayCueTags.AddTag(TAG_CueNotifyTest_Aura);

    // The second round repeats everything after the first aura has been recycled; a fired flag or
    // parent handle left over from the first activation would break it.
    for (int32 Activation = 0; Activation < 2; ++Activation)
    {
        FNiagaraComponentPool::Get(World())->ClearSpawnRecords();
        Ghoul->AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Parent, Ghoul->AbilitySystem->MakeEffectContext()));
        auto* Aura = Cast<ACueTestAura>(Manager()->FindExistingCueOnActor(Ghoul, TAG_CueNotifyTest_Aura));
        ASSERT_NE(Aura, nullptr);
        EXPECT_TRUE(Aura->ParentEffectHandle.IsValid()) << Activation;
        // The actor has to tick in order to notice the moment before the parent's end.
        EXPECT_TRUE(Aura->IsActorTickEnabled());
        float FiredAt = -1.0f;
        // The limit of 330 frames is 5.5 s, beyond the parent's 5 s. An effect that came only with
        // the removal would be caught at about 5 s, and one that never came would leave FiredAt at
        // -1; both fail the check.
        for (int32 Step = 1; Step <= 330 && FiredAt < 0.0f; ++Step)
        {
            Frame();
            if (!SpawnsOf(Removal).empty())
            {
                FiredAt = Step / 60.0f;
            }
        }
        // Frame 240 gives 240 / 60 = 4.0. The tolerance of 0.05 s allows three frames either way.
        EXPECT_NEAR(FiredAt, 4.0f, 0.05f) << Activation;
        // Runs the remaining second or so until the parent expires and takes the cue with it. The
        // count afterwards still has to be one, and the next round needs the cue to be gone.
        while (Manager()->FindExistingCueOnActor(Ghoul, TAG_CueNotifyTest_Aura))
        {
            Frame();
        }
        EXPECT_EQ(SpawnsOf(Removal).size(), 1u) << "not again at removal, activation " << Activation;
    }

    // An infinite parent has no end to fire before: the removal effect waits for the removal.
    Parent->DurationPolicy = EGameplayEffectDurationType::Infinite;
    FNiagaraComponentPool::Get(World())->ClearSpawnRecords();
    const FActiveGameplayEffectHandle Handle = Ghoul->AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Parent, Ghoul->AbilitySystem->MakeEffectContext()));
    Frame();
    EXPECT_TRUE(SpawnsOf(Removal).empty());
    Ghoul->AbilitySystem->RemoveActiveGameplayEffect(Handle);
    EXPECT_EQ(SpawnsOf(Removal).size(), 1u);
}

TEST_F(CueNotifyTest, TheAttributeParameterJumpsOnSmallChangesAndBlendsOnLargerOnes)
{
    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    ConfigureAuras(Ghoul, [&](ACueTestAura& Aura) {
        Aura.DurationEffect = Effect;
        Aura.RemovalEffect = Removal;
        Aura.AttributeBasedNiagaraProperty.Attribute = UCueTestAttributeSet::GetEssenceAttribute();
        Aura.AttributeBasedNiagaraProperty.NiagaraFloatPropertyName = FName("Fill");
        // Sends the attribute through GetAttributeAsPercentage(), so the starting value of 50
        // reaches the effect as 0.5.
        Aura.AttributeBasedNiagaraProperty.bGetPercentage = true;
        Aura.AttributeBasedNiagaraProperty.bSmoothAttributeChange = true;
    });
    UAbilitySystemComponent& System = *Ghoul->AbilitySystem;
    ACueTestAura* Aura = Add(Ghoul);
    UNiagaraComponent* Looping = Aura->DurationEffectComponent;
    ASSERT_NE(Looping, nullptr);
    EXPECT_TRUE(Aura->IsActorTickEnabled());
    // Bound at 50: 0 to 0.5 blends over half a second.
    for (int32 Step = 0; Step < 31; ++Step)
    {
        Frame();
    }
    EXPECT_NEAR(*Looping->GetFloatParameter(FName("Fill")), 0.5f, 1e-5f);

    // A reference, not a copy: the checks below read the live values of the notify as the
    // attribute changes.
    const FAttributeBasedNiagaraProperty& Property = Aura->AttributeBasedNiagaraProperty;
    // The fraction moves by 0.01, from 0.5 to 0.51, and must be applied at once; no frame runs
    // before it is checked.
    System.SetNumericAttributeBase(UCueTestAttributeSet::GetEssenceAttribute(), 51.0f);
    EXPECT_NEAR(Property.CurrentPropertyValue, 0.51f, 1e-5f) << "jumps";
    EXPECT_NEAR(*Looping->GetFloatParameter(FName("Fill")), 0.51f, 1e-5f);
    // The fraction moves by 0.09, from 0.51 to 0.6, which is large enough to blend. The value
    // therefore stays at 0.51 until the next tick.
    System.SetNumericAttributeBase(UCueTestAttributeSet::GetEssenceAttribute(), 60.0f);
    EXPECT_NEAR(Property.CurrentPropertyValue, 0.51f, 1e-5f) << "blends from here";
    // 15 frames are half of the 0.5 s blend, so the value should be 0.51 + 0.09 / 2 = 0.555.
    for (int32 Step = 0; Step < 15; ++Step)
    {
        Frame();
    }
    EXPECT_NEAR(Property.CurrentPropertyValue, 0.555f, 1e-4f) << "half way on the ease";
    // Together with the 15 frames above this makes 31, one more than the blend needs.
    for (int32 Step = 0; Step < 16; ++Step)
    {
        Frame();
    }
    EXPECT_NEAR(*Looping->GetFloatParameter(FName("Fill")), 0.6f, 1e-5f);

    Remove(Ghoul);
    ASSERT_EQ(SpawnsOf(Removal).size(), 1u);
    // The order inside the removal matters: the effect has to receive 0.6 before unbinding sets
    // the value back to 0.
    EXPECT_THAT(Describe(SpawnsOf(Removal)[0]->Parameters), ElementsAre("Float Fill=0.6")) << "the removal effect gets the last value";
    EXPECT_FALSE(Aura->IsActorTickEnabled());
    EXPECT_EQ(Property.CurrentPropertyValue, 0.0f) << "unbound";
    // A binding that outlived the removal would set the target value of the pooled instance to
    // 0.1.
    System.SetNumericAttributeBase(UCueTestAttributeSet::GetEssenceAttribute(), 10.0f);
    EXPECT_EQ(Property.TargetPropertyValue, 0.0f) << "no binding left";
}

TEST_F(CueNotifyTest, ATargetThatHidesCueEffectsGetsTheLoopingEffectSpawnedButHidden)
{
    ACueTestCharacter* Ghoul = SpawnCreature(FName("Ghoul"));
    ConfigureAuras(Ghoul, [&](ACueTestAura& Aura) { Aura.DurationEffect = Effect; });
    // The tag has to be on the target before the cue is added, because visibility is checked right
    // after the add.
    Ghoul->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_HideGameplayCueVFX);
    ACueTestAura* Aura = Add(Ghoul);
    ASSERT_NE(Aura->DurationEffectComponent, nullptr);
    // Hiding affects visibility alone: the component is spawned and running as usual.
    EXPECT_TRUE(Aura->DurationEffectComponent->IsActive());
    EXPECT_FALSE(Aura->DurationEffectComponent->IsVisible());
}

TEST(CueArcTest, ThePositionEasesAlongTheLineBulgesAtMidFlightAndArrivesAtTheEnd)
{
    const FVector Start(0, 0, 0);
    const FVector End(100, 0, 0);
    struct FCase
    {
        float Elapsed;
        float TravelTime;
        float Exponent;
        FVector Expected;
    };
    // The third case is half way, so x is 50 and the bulge is at its full 20 on Y and 10 on Z. In
    // the fourth, exponent 1 makes the motion linear: x is 25, and the bulge is scaled by the sine
    // of a quarter of pi, 0.7071, giving about 14.14 and 7.07. Time before the start stays at
    // Start.
    const FCase Cases[] = {
        {0.0f, 1.0f, 2.0f, Start},
        {-0.5f, 1.0f, 2.0f, Start},
        {0.5f, 1.0f, 2.0f, FVector(50, 20, 10)},
        {0.25f, 1.0f, 1.0f, FVector(25, 20 * 0.70710678f, 10 * 0.70710678f)},
        {1.0f, 1.0f, 2.0f, End},
        // Beyond the travel time, and with no travel time at all: there, never a negative power.
        {1.5f, 1.0f, 2.5f, End},
        {0.3f, 0.0f, 2.5f, End},
        {0.3f, -1.0f, 2.5f, End},
    };
    for (const FCase& Case : Cases)
    {
        // The 10 is the height on Z and the 20 the sideways bulge on Y, with the easing exponent
        // between them; swapping the two would still compile, as all three are floats.
        const FVector Position = AGameplayCueNotify_Duration::GetUpdatedPosition(Start, End, Case.Elapsed, Case.TravelTime, 10.0f, Case.Exponent, 20.0f);
        EXPECT_TRUE(Position.Equals(Case.Expected, 1e-3)) << Case.Elapsed << " of " << Case.TravelTime << ": " << Position.X << "," << Position.Y << "," << Position.Z;
    }
}
