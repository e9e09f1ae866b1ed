// Effects, abilities and cue notifies defined by content documents, loaded through the ordinary content loader.
#include "AbilityTestTypes.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayCueManager.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Content/CurveTable.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

// The content documents refer to tags by these strings, and an unregistered tag name makes the
// loader refuse a document, so a string here and its uses in the documents have to change
// together. ContentCase.Never.Registered must stay undefined, because the refusal test relies on
// it being unknown.
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Poisoned, "ContentCase.Poisoned");
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Effect_Poison, "ContentCase.Effect.Poison");
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Cooldown, "ContentCase.Cooldown");
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Ability_Strike, "ContentCase.Ability.Strike");
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Striking, "ContentCase.Striking");
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Event_Strike, "ContentCase.Event.Strike");
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Spark, "GameplayCue.ContentCase.Spark");
QS_DEFINE_NATIVE_TAG(TAG_ContentCase_Aura, "GameplayCue.ContentCase.Aura");

using Set = UAbilityTestAttributeSet;

namespace
{
// The function-local static lives as long as the process, so lines would carry over from one test
// to the next if SetUp did not clear it.
std::vector<FString>& SparkLog()
{
    static std::vector<FString> Lines;
    return Lines;
}
} // namespace

// The native half of a content cue: tells its events with the label its document gives.
class UContentCaseSparkNotify : public UGameplayCueNotify_Static
{
    QS_CLASS(UContentCaseSparkNotify, UGameplayCueNotify_Static)
public:
    bool OnExecute(AActor*, const FGameplayCueParameters&) const override { return Record("executed"); }
    bool OnActive(AActor*, const FGameplayCueParameters&) const override { return Record("active"); }
    bool OnRemove(AActor*, const FGameplayCueParameters&) const override { return Record("removed"); }
    bool Record(const char* Event) const
    {
        // The class name and the label both come from the document's class, not from this native
        // one: GC_Spark with the label blue logs "GC_Spark_C blue executed". A notify running as
        // its bare native class would show up at once as a different line.
        SparkLog().push_back(QS::Printf("%s %s %s", GetClass()->GetName().c_str(), Label.c_str(), Event));
        return true;
    }
    FString Label;
};
// Label is registered as a property so that a document can set it by name. Without the
// registration the class defaults would keep an empty label and the expected "blue" could not
// appear.
QS_IMPLEMENT_CLASS(UContentCaseSparkNotify, "AbilitiesTests", [](auto& C) { QS_PROPERTY(C, Label); })

class ContentClassTest : public AbilityWorldTest
{
public:
    void SetUp() override
    {
        // The content root is set before the base fixture starts and cleared after it has been
        // torn down, so it covers the whole life of the test world. The setting is global, which
        // is why TearDown has to undo it.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/Abilities/Tests/Content");
        AbilityWorldTest::SetUp();
        Character = SpawnCharacter();
        SparkLog().clear();
    }
    void TearDown() override
    {
        AbilityWorldTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // Takes both spellings used below: the full class path, such as
    // /Game/Effects/GE_Poison.GE_Poison_C, and the short document path, such as
    // /Game/Cues/GC_Spark. A refused document gives null, so a test asserts on the result before
    // using it.
    static UClass* Load(const char* Path) { return FContentLoader::ResolveClass(Path); }
    UAbilitySystemComponent& System() const { return *Character->AbilitySystem; }

    AAbilityTestCharacter* Character = nullptr;
};

TEST_F(ContentClassTest, AnEffectDocumentAppliesItsModifiersScaledByItsCurveRowAtTheSpecLevelWithItsTagsStackingAndCues)
{
    UClass* Poison = Load("/Game/Effects/GE_Poison.GE_Poison_C");
    ASSERT_NE(Poison, nullptr);
    ASSERT_TRUE(Poison->IsChildOf(UGameplayEffect::StaticClass()));
    UClass* Spark = Load("/Game/Cues/GC_Spark");
    ASSERT_NE(Spark, nullptr);
    // The tag is read from the defaults the document filled in, so the cue is routed only if the
    // document's own tag matches the one the poison effect raises.
    UAbilitySystemGlobals::GetGameplayCueManager()->AddGameplayCueNotifyClass(GetDefault<UGameplayCueNotify_Static>(Spark)->GameplayCueTag, Spark);

    // The row scales the value at the level: keys (1, 1) and (3, 2), held past the last.
    const FScalableFloat& PerPeriod = GetDefault<UGameplayEffect>(Poison)->Modifiers.at(0).ModifierMagnitude.ScalableFloatMagnitude;
    // The unscaled value is -4. Level 2 lies halfway between the keys, so the row gives 1.5 and
    // the result is -6; level 3 gives 2 and -8, and level 5 keeps that factor.
    for (const auto& [Level, Expected] : std::vector<std::pair<float, float>>{{1, -4}, {2, -6}, {3, -8}, {5, -8}})
    {
        EXPECT_FLOAT_EQ(PerPeriod.GetValueAtLevel(Level), Expected) << "level " << Level;
    }
    // Works on a copy, because PerPeriod refers into the class defaults and a changed row name
    // there would reach every later spec of the effect.
    FScalableFloat MissingRow = PerPeriod;
    MissingRow.Curve.RowName = "Missing";
    {
        FLogCapture Capture;
        // With no row to read, the plain value comes back unscaled: -4 at level 2, where the
        // intact row gives -6.
        EXPECT_FLOAT_EQ(MissingRow.GetValueAtLevel(2), -4.0f);
        EXPECT_TRUE(Capture.Contains("Missing")) << "a missing row is reported";
    }

    const FGameplayEffectSpecHandle Spec = System().MakeOutgoingSpec(Poison, 2.0f, System().MakeEffectContext());
    ASSERT_TRUE(Spec.IsValid());
    EXPECT_FLOAT_EQ(Spec.Data->GetDuration(), 3.0f);
    EXPECT_FLOAT_EQ(Spec.Data->GetPeriod(), 1.0f);
    const FActiveGameplayEffectHandle Handle = System().ApplyGameplayEffectSpecToSelf(*Spec.Data);
    ASSERT_NE(System().GetActiveGameplayEffect(Handle), nullptr);
    // The spec was made at level 2, so one execution takes 6 from a Health of 100.
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetHealthAttribute()), 94.0f); // executed on application
    EXPECT_TRUE(System().HasMatchingGameplayTag(TAG_ContentCase_Poisoned));
    EXPECT_EQ(System().GetActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyEffectTags(FGameplayTagContainer(TAG_ContentCase_Effect_Poison))),
              std::vector<FActiveGameplayEffectHandle>{Handle});
    // Applying the same spec again joins the existing entry and returns its handle. These are the
    // second and third applications, and the count stops at 2.
    EXPECT_EQ(System().ApplyGameplayEffectSpecToSelf(*Spec.Data), Handle);
    EXPECT_EQ(System().ApplyGameplayEffectSpecToSelf(*Spec.Data), Handle);
    EXPECT_EQ(System().GetActiveGameplayEffect(Handle)->GetStackCount(), 2); // its limit
    // No time has passed since the applications, so three seconds reach the end of the duration
    // whether or not stacking refreshed it. The periods at 1, 2 and 3 seconds all execute, the
    // last one together with the expiry.
    Advance(3.0f);
    EXPECT_EQ(System().GetActiveGameplayEffect(Handle), nullptr);
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_ContentCase_Poisoned));
    // Each execution, the first application's and one a period, runs the cue; the entry added it once while active.
    EXPECT_THAT(SparkLog(), testing::ElementsAre("GC_Spark_C blue executed", "GC_Spark_C blue active", "GC_Spark_C blue executed", "GC_Spark_C blue executed",
                                                 "GC_Spark_C blue executed", "GC_Spark_C blue removed"));
}

TEST_F(ContentClassTest, AnAbilityDocumentIsTriggeredByItsEventOwnsItsTagsAndCommitsItsCooldownDocument)
{
    UClass* Strike = Load("/Game/Abilities/GA_Strike");
    ASSERT_NE(Strike, nullptr);
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(Strike));
    ASSERT_TRUE(Handle.IsValid());
    // The instance is fetched before the first event, so it has to exist as soon as the ability is
    // granted. The handle was asserted valid above because the found spec is dereferenced without
    // a check.
    UGameplayAbility* Instance = System().FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance();
    EXPECT_EQ(Instance->GetClass(), Strike);

    // The return value counts the abilities the event triggered: 1 here, and 0 further down while
    // the cooldown blocks the same ability.
    EXPECT_EQ(System().HandleGameplayEvent(TAG_ContentCase_Event_Strike, nullptr), 1);
    EXPECT_TRUE(System().HasMatchingGameplayTag(TAG_ContentCase_Striking));
    EXPECT_TRUE(System().IsAnyActiveAbilityTagged(TAG_ContentCase_Ability_Strike));
    // Committing applies the cooldown effect, whose tag then sits on the character independently
    // of the ability. Ending the ability takes away the Striking tag, while the cooldown goes on
    // blocking the next event.
    EXPECT_TRUE(Instance->K2_CommitAbility());
    EXPECT_TRUE(System().HasMatchingGameplayTag(TAG_ContentCase_Cooldown));
    Instance->K2_EndAbility();
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_ContentCase_Striking));

    // Cooling down for the document's five seconds.
    EXPECT_EQ(System().HandleGameplayEvent(TAG_ContentCase_Event_Strike, nullptr), 0);
    Advance(5.0f);
    EXPECT_EQ(System().HandleGameplayEvent(TAG_ContentCase_Event_Strike, nullptr), 1);
}

TEST_F(ContentClassTest, AnActorCueDocumentFillsItsPoolWithInstancesOfItsOwnClassAndDefaults)
{
    UClass* Aura = Load("/Game/Cues/GC_Aura");
    ASSERT_NE(Aura, nullptr);
    UGameplayCueManager* Manager = UAbilitySystemGlobals::GetGameplayCueManager();
    // The pool is looked up by the loaded class, so the counts below speak for the document's
    // class and for the number of instances its defaults ask for.
    Manager->AddGameplayCueNotifyClass(TAG_ContentCase_Aura, Aura);
    System().AddGameplayCue(TAG_ContentCase_Aura);
    AGameplayCueNotify_Actor* Active = Manager->FindExistingCueOnActor(Character, TAG_ContentCase_Aura);
    ASSERT_NE(Active, nullptr);
    EXPECT_EQ(Active->GetClass(), Aura);
    EXPECT_EQ(Manager->GetPooledInstances(World, Aura).size(), 1u); // two made, one in use
    // One removal balances the single add. The instance leaves the actor and raises the pool from
    // 1 to 2, so it was returned and not destroyed.
    System().RemoveGameplayCue(TAG_ContentCase_Aura);
    EXPECT_EQ(Manager->FindExistingCueOnActor(Character, TAG_ContentCase_Aura), nullptr);
    EXPECT_EQ(Manager->GetPooledInstances(World, Aura).size(), 2u); // finished on removal, back in its pool
}

TEST_F(ContentClassTest, BrokenDocumentsAreRefusedWithTheFileAndTheProblem)
{
    struct FCase
    {
        const char* Path;
        // A part of the expected message, matched as a substring, so the wording around it may
        // change without breaking the case.
        const char* Problem;
    };
    // Each document fails for one reason of its own. GA_CooldownNotAnEffect points at GA_Strike, a
    // class that loads well in the ability test but is of the wrong kind, which separates a type
    // mismatch from the missing class of GA_MissingCooldown.
    const FCase Cases[] = {
        {"/Game/Broken/GE_BadAttribute", "not an attribute (SetName.Property): AbilityTestAttributeSet.Nope"},
        {"/Game/Broken/GE_BadOperation", "ModifierOp: not a value of EGameplayModOp: \"Explode\""},
        {"/Game/Broken/GE_BadExecution", "class is not a GameplayEffectExecutionCalculation: GameplayAbility"},
        {"/Game/Broken/GE_BadComponent", "GEComponents: class is not a GameplayEffectComponent: GameplayAbility"},
        {"/Game/Broken/GE_BadTag", "unknown gameplay tag \"ContentCase.Never.Registered\""},
        {"/Game/Broken/GA_MissingCooldown", "CooldownGameplayEffectClass: unknown class: /Game/Broken/GE_Missing.GE_Missing_C"},
        {"/Game/Broken/GA_CooldownNotAnEffect", "class is not a GameplayEffect: /Game/Abilities/GA_Strike.GA_Strike_C"},
        {"/Game/Broken/GA_UnknownParent", "unknown parent class NoSuchAbilityBase"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        // A new capture for each case keeps messages of earlier documents from satisfying a later
        // expectation.
        FLogCapture Capture;
        EXPECT_EQ(Load(Case.Path), nullptr);
        std::vector<FString> Messages;
        std::ranges::transform(Capture.GetLines(), std::back_inserter(Messages), &FLogLine::Message);
        // The text after the last slash becomes the file name: /Game/Broken/GE_BadTag gives
        // GE_BadTag.json.
        const FString File = FString(Case.Path).substr(FString(Case.Path).rfind('/') + 1) + ".json";
        // AllOf sits inside Contains, so a single message has to name both the file and the
        // problem. Two separate messages with one half each would not pass.
        EXPECT_THAT(Messages, testing::Contains(testing::AllOf(testing::HasSubstr(File), testing::HasSubstr(Case.Problem))));
    }
}

TEST_F(ContentClassTest, TheCueLibraryRegistersEachNotifyUnderTheConfiguredPathsByItsOwnTagAndNothingElse)
{
    struct FCase
    {
        const char* Paths;
        UClass* Spark;
        UClass* Aura;
    };
    UClass* Spark = Load("/Game/Cues/GC_Spark");
    UClass* Aura = Load("/Game/Cues/GC_Aura");
    // The second case names a parent folder, which takes in effects, abilities and the broken
    // documents as well, and both cues must still be found. The last case configures no path and
    // expects an empty library.
    const FCase Cases[] = {
        {"+GameplayCueNotifyPaths=/Game/Cues\n", Spark, Aura},
        {"+GameplayCueNotifyPaths=/Game\n", Spark, Aura},
        // Effects are content classes too, but no notifies.
        {"+GameplayCueNotifyPaths=/Game/Effects\n", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        FConfigCache::Get().SetFileText("Game", FString("[/Script/GameplayAbilities.AbilitySystemGlobals]\n") + Case.Paths);
        // A fresh manager per case starts without registrations, so a class found under one path
        // cannot hide a failure under the next. The configuration text has to be in place before
        // the library is initialised.
        auto* Manager = NewObject<UGameplayCueManager>(World);
        Manager->InitializeRuntimeObjectLibrary();
        EXPECT_EQ(Manager->FindNotifyClass(TAG_ContentCase_Spark), Case.Spark) << Case.Paths;
        EXPECT_EQ(Manager->FindNotifyClass(TAG_ContentCase_Aura), Case.Aura) << Case.Paths;
    }
    // The configuration cache is shared by the process. The checks in the loop are EXPECTs, which
    // do not leave the test, so this reset is also reached after a failed case.
    FConfigCache::Get().Reset();
}
