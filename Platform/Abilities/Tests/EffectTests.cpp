/*
 * Applies effects to a test character and compares attribute values, tags, stacks and events with
 * expected results. The fixture builds effects in code, and its listeners and recording component
 * write into the call log of the character's attribute set, so attribute hooks, delegates and
 * component calls form one ordered sequence. A test has to listen before it applies, and clears
 * the log between phases it checks separately. Blood starts at 10 and Health at 100, and many
 * expected numbers rest on that. Tests whose cases would leave listeners or timers behind rebuild
 * the fixture between cases.
 */
#include "AbilityTestTypes.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Core/Log.h"
#include "Framework/EngineTypes.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Buff_Magic is a child of Buff, so queries and removals by Buff also match effects that carry
// only the child. Burning is granted to the target by the recorded effects.
QS_DEFINE_NATIVE_TAG(TAG_EffectTest_Buff, "EffectTest.Buff");
QS_DEFINE_NATIVE_TAG(TAG_EffectTest_Buff_Magic, "EffectTest.Buff.Magic");
QS_DEFINE_NATIVE_TAG(TAG_EffectTest_Burning, "EffectTest.Burning");

using Set = UAbilityTestAttributeSet;
using testing::ElementsAre;

namespace
{
FGameplayModifierInfo Modifier(const FGameplayAttribute& Attribute, EGameplayModOp Op, float Magnitude)
{
    return FGameplayModifierInfo{Attribute, Op, FScalableFloat(Magnitude)};
}

FString Describe(const FOnAttributeChangeData& Change)
{
    // GEModData is set while a modifier is being executed and null for other changes, such as a
    // direct base write or a recomputed aggregate. Printing the spec's duration also shows which
    // effect was executing: 0 for an instant one, 3 for the periodic one below.
    FString Source = "null";
    if (Change.GEModData)
    {
        Source = QS::Printf("spec duration %g", Change.GEModData->EffectSpec.GetDuration());
    }
    return QS::Printf("Event %s %g->%g %s", Change.Attribute.GetName().c_str(), Change.OldValue, Change.NewValue, Source.c_str());
}
} // namespace

class EffectTest : public AbilityWorldTest
{
public:
    void SetUp() override
    {
        AbilityWorldTest::SetUp();
        Character = SpawnCharacter();
    }
    UAbilitySystemComponent& System() const { return *Character->AbilitySystem; }
    UAbilityTestAttributeSet& Attributes() const { return *Character->Attributes; }
    // Hands out the attribute set's own log by reference, so what the listeners add falls between
    // the lines the set writes itself. The log belongs to the current character and is gone after
    // TearDown.
    std::vector<FString>& Calls() const { return Attributes().Calls; }
    // Each call creates a separate definition. Effects from two calls therefore do not stack with
    // each other, even when their settings are equal.
    UGameplayEffect* MakeEffect(EGameplayEffectDurationType Policy, std::vector<FGameplayModifierInfo> Modifiers, float Duration = 0.0f, float Period = 0.0f)
    {
        auto* Effect = NewObject<UGameplayEffect>(World);
        Effect->DurationPolicy = Policy;
        Effect->DurationMagnitude = FScalableFloat(Duration);
        Effect->Period = FScalableFloat(Period);
        Effect->Modifiers = std::move(Modifiers);
        return Effect;
    }
    // The character is both source and target. An instant effect gives an invalid handle, because
    // it leaves no active entry to refer to.
    FActiveGameplayEffectHandle Apply(const UGameplayEffect* Effect, float Level = 1.0f)
    {
        return System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, System().MakeEffectContext(), Level));
    }
    // Listens on every event the fixture's effects raise, into the set's log.
    void ListenToEverything()
    {
        for (const FGameplayAttribute& Attribute : {Set::GetDamageAttribute(), Set::GetBloodAttribute(), Set::GetHealthAttribute()})
        {
            System().GetGameplayAttributeValueChangeDelegate(Attribute).AddLambda([this](const FOnAttributeChangeData& Change) { Calls().push_back(Describe(Change)); });
        }
        System().RegisterGameplayTagEvent(TAG_EffectTest_Burning).AddLambda([this](FGameplayTag Tag, int32 Count) { Calls().push_back(QS::Printf("Tag %d", Count)); });
        System().OnGameplayEffectAppliedDelegateToSelf.AddLambda([this](UAbilitySystemComponent* Source, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle) {
            // Compares addresses and not contents: "found" means the handler was given the very
            // spec stored in the active entry. An instant effect has no entry and prints "none".
            const FActiveGameplayEffect* Entry = System().GetActiveGameplayEffect(Handle);
            Calls().push_back(QS::Printf("AppliedToSelf %s entry %s", Source == &System() ? "from self" : "from other", Entry && &Entry->Spec == &Spec ? "found" : "none"));
        });
        System().OnAnyGameplayEffectRemovedDelegate().AddLambda([this](const FActiveGameplayEffect& Effect) {
            // Recorded is read when the event fires, through the captured this, so
            // ListenToEverything may run before Recording has created the effect.
            Calls().push_back(QS::Printf("AnyRemoved %s stacks %d", Effect.Spec.Def == Recorded ? "recorded" : "other", Effect.GetStackCount()));
        });
    }
    UGameplayEffect* Recording(EGameplayEffectDurationType Policy, std::vector<FGameplayModifierInfo> Modifiers, float Duration = 0.0f, float Period = 0.0f)
    {
        Recorded = MakeEffect(Policy, std::move(Modifiers), Duration, Period);
        // The component keeps a pointer to the current character's log, so a recorded effect must
        // not be applied after the fixture has been rebuilt. The handler above recognises the
        // latest recorded effect by its pointer.
        Recorded->AddComponent<UAbilityTestRecordingEffectComponent>()->Log = &Calls();
        Recorded->AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_EffectTest_Burning);
        return Recorded;
    }

    AAbilityTestCharacter* Character = nullptr;
    UGameplayEffect* Recorded = nullptr;
};

// --- aggregation ---

struct FAggregationCase
{
    const char* Name;
    std::vector<std::pair<EGameplayModOp, float>> Modifiers; // one infinite effect each, in application order
    // Applies to each modifier of the case: every effect is applied this many times, and each
    // application adds one stack to that effect's entry.
    int32 Stacks;
    bool bInhibitFirst;
    float Expected; // from a base of 100
};

class AggregationTest : public EffectTest, public testing::WithParamInterface<FAggregationCase>
{
};

TEST_P(AggregationTest, TheCurrentValueFollowsTheFormulaOverTheActiveEntries)
{
    // The expected values follow ((base + AddBase) * MultiplyAdditive / DivideAdditive *
    // MultiplyCompound) + AddFinal, whatever the order of application. The mixed case gives (100 +
    // 10) * 2 / 2 * 1.5 + 1 = 166.
    const FAggregationCase& Case = GetParam();
    System().SetNumericAttributeBase(Set::GetBloodAttribute(), 100.0f);
    std::vector<FActiveGameplayEffectHandle> Handles;
    for (const auto& [Op, Magnitude] : Case.Modifiers)
    {
        UGameplayEffect* Effect = MakeEffect(EGameplayEffectDurationType::Infinite, {Modifier(Set::GetBloodAttribute(), Op, Magnitude)});
        // Repeated applications of one effect become stacks of one entry, while the effects of
        // different modifiers keep entries of their own.
        Effect->StackingType = EGameplayEffectStackingType::AggregateByTarget;
        for (int32 Stack = 0; Stack < Case.Stacks; ++Stack)
        {
            // With three stacks the same handle is stored three times. The removal loop then meets
            // handles whose entry has already gone, which is harmless because removing one of
            // those just returns false.
            Handles.push_back(Apply(Effect));
        }
    }
    if (Case.bInhibitFirst)
    {
        // The first handle belongs to the first modifier. In the inhibited case its +5 drops out
        // and only the final +1 remains, so 100 becomes 101.
        System().SetActiveGameplayEffectInhibit(Handles.front(), true);
    }
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), Case.Expected);
    // Active entries shape the current value only. The base stays at 100, which is what lets the
    // removals below restore it without any reverse arithmetic.
    EXPECT_FLOAT_EQ(System().GetNumericAttributeBase(Set::GetBloodAttribute()), 100.0f);

    // Every entry gone, the base is back.
    for (const FActiveGameplayEffectHandle& Handle : Handles)
    {
        System().RemoveActiveGameplayEffect(Handle);
    }
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 100.0f);
}

using Op = EGameplayModOp;
// Two additive multipliers of 1.5 sum their excess over 1: 1 + 0.5 + 0.5 = 2, so 200 and not the
// 225 of a product. Compound factors do multiply: 2 * 3 gives 600. AddFinal is applied first in
// its case and still counts last: 100 * 2 + 7 = 207. An override replaces the whole result, so the
// AddBase beside it has no effect. Three stacks of 5 add 15.
INSTANTIATE_TEST_SUITE_P(Operations, AggregationTest,
                         testing::Values(FAggregationCase{"AddBase", {{Op::AddBase, 5}}, 1, false, 105},
                                         FAggregationCase{"MultiplyAdditiveSumsTheExcess", {{Op::MultiplyAdditive, 1.5f}, {Op::MultiplyAdditive, 1.5f}}, 1, false, 200},
                                         FAggregationCase{"DivideAdditive", {{Op::DivideAdditive, 2}}, 1, false, 50},
                                         FAggregationCase{"ADivisorNearZeroIsSkipped", {{Op::DivideAdditive, 1e-9f}}, 1, false, 100},
                                         FAggregationCase{"MultiplyCompoundMultiplies", {{Op::MultiplyCompound, 2}, {Op::MultiplyCompound, 3}}, 1, false, 600},
                                         FAggregationCase{"AddFinalComesLast", {{Op::AddFinal, 7}, {Op::MultiplyCompound, 2}}, 1, false, 207},
                                         FAggregationCase{"Mixed",
                                                          {{Op::AddBase, 10}, {Op::MultiplyAdditive, 2}, {Op::DivideAdditive, 2}, {Op::MultiplyCompound, 1.5f}, {Op::AddFinal, 1}},
                                                          1, false, 166},
                                         FAggregationCase{"TheLatestOverrideWins", {{Op::Override, 10}, {Op::AddBase, 5}, {Op::Override, 20}}, 1, false, 20},
                                         FAggregationCase{"StacksMultiplyMagnitudes", {{Op::AddBase, 5}}, 3, false, 115},
                                         FAggregationCase{"AnInhibitedEntryContributesNothing", {{Op::AddBase, 5}, {Op::AddFinal, 1}}, 1, true, 101},
                                         FAggregationCase{"AnUnknownOperationContributesNothing", {{Op::Max, 5}}, 1, false, 100}),
                         [](const testing::TestParamInfo<FAggregationCase>& Info) { return FString(Info.param.Name); });

TEST_F(EffectTest, ExecutedModifiersChangeTheBaseByTheirOperation)
{
    struct FCase
    {
        EGameplayModOp Op;
        float Magnitude;
        // Execution works on the base directly, so the two additions act alike, and so do the two
        // multiplications: 10 * 3 = 30. Dividing by 4 gives 2.5, while a divisor of 0 and the
        // operation Max leave 10 as it is.
        float Expected; // from a base of 10
    } const Cases[] = {{Op::AddBase, 5, 15},   {Op::AddFinal, 5, 15},        {Op::MultiplyAdditive, 3, 30}, {Op::MultiplyCompound, 3, 30},
                       {Op::DivideAdditive, 4, 2.5f}, {Op::DivideAdditive, 0, 10}, {Op::Override, 4, 4},           {Op::Max, 4, 10}};
    for (const FCase& Case : Cases)
    {
        // An executed change is permanent, so the base is put back before each case; otherwise the
        // results would build on one another.
        System().SetNumericAttributeBase(Set::GetBloodAttribute(), 10.0f);
        EXPECT_FALSE(Apply(MakeEffect(EGameplayEffectDurationType::Instant, {Modifier(Set::GetBloodAttribute(), Case.Op, Case.Magnitude)})).IsValid());
        EXPECT_FLOAT_EQ(System().GetNumericAttributeBase(Set::GetBloodAttribute()), Case.Expected) << int32(Case.Op);
        // No entry is active, so the current value has to equal the new base.
        EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), Case.Expected) << int32(Case.Op);
    }
}

// --- the orders of application, execution and removal ---

TEST_F(EffectTest, AnInstantHitExecutesWithItsSpecAndAResetInsidePostExecuteHasNone)
{
    ListenToEverything();
    // The hook runs inside PostExecute and writes the base again, so a whole change is nested
    // within the first one. The condition keeps it to Damage.
    Attributes().OnPostExecute = [this](const FGameplayEffectModCallbackData& Data) {
        if (Data.EvaluatedData.Attribute == Set::GetDamageAttribute())
        {
            // A meta attribute: consumed by a base write.
            System().SetNumericAttributeBase(Set::GetDamageAttribute(), 0.0f);
        }
    };
    EXPECT_FALSE(Apply(Recording(EGameplayEffectDurationType::Instant, {Modifier(Set::GetDamageAttribute(), Op::AddBase, 25)})).IsValid());
    // The nested reset, from 25 to 0, is complete before "Component Executed" is logged. Its event
    // says null because a plain base write carries no effect data, although an execution is still
    // under way around it.
    EXPECT_THAT(Calls(), ElementsAre("PreExecute Damage AddBase 25", "PreBaseChange Damage 25", "PreChange Damage 25", "PostChange Damage 0->25",
                                     "Event Damage 0->25 spec duration 0", "PostExecute Damage AddBase 25", "PreBaseChange Damage 0", "PreChange Damage 0",
                                     "PostChange Damage 25->0", "Event Damage 25->0 null", "Component Executed", "Component Applied",
                                     "AppliedToSelf from self entry none"));
    EXPECT_TRUE(System().GetActiveGameplayEffects().empty());
    // The recorded effect carries the component that grants Burning, but an instant effect never
    // becomes active and so grants no tag.
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_EffectTest_Burning));
}

TEST_F(EffectTest, AVetoSkipsItsModifierAndARewriteIsWhatExecutes)
{
    ListenToEverything();
    Attributes().OnPreExecute = [](FGameplayEffectModCallbackData& Data) {
        // Returning false drops this modifier alone. Health logs its PreExecute line and nothing
        // more, and the Blood modifier after it still runs.
        if (Data.EvaluatedData.Attribute == Set::GetHealthAttribute())
        {
            return false;
        }
        // Blood fills the current segment instead: add what the segment lacks.
        Data.EvaluatedData.ModifierOp = EGameplayModOp::AddBase;
        // The operation and the magnitude are changed together: 0.75 is added to 10, giving 10.75.
        // Had the multiplication by 0.5 been kept, Blood would have fallen to 5.
        Data.EvaluatedData.Magnitude = 1.0f - 0.25f;
        return true;
    };
    Apply(Recording(EGameplayEffectDurationType::Instant,
                    {Modifier(Set::GetHealthAttribute(), Op::AddBase, -10), Modifier(Set::GetBloodAttribute(), Op::MultiplyCompound, 0.5f)}));
    // PreExecute logs the modifier as it was authored and PostExecute as it was rewritten.
    // "Component Executed" still comes once for the effect, in spite of the vetoed modifier.
    EXPECT_THAT(Calls(), ElementsAre("PreExecute Health AddBase -10", "PreExecute Blood MultiplyCompound 0.5", "PreBaseChange Blood 10.75", "PreChange Blood 10.75",
                                     "PostChange Blood 10->10.75", "Event Blood 10->10.75 spec duration 0", "PostExecute Blood AddBase 0.75", "Component Executed",
                                     "Component Applied", "AppliedToSelf from self entry none"));
    EXPECT_FLOAT_EQ(Attributes().GetHealth(), 100.0f);
}

TEST_F(EffectTest, ADurationOrInfiniteEffectGrantsAggregatesAndOnRemovalUndoesThenTellsWithTheEntryReadable)
{
    // Both ways of ending share one body, since they must give the same sequence. Only the
    // premature flag differs: 0 for expiry and 1 for a removal by hand.
    for (const bool bExpires : {true, false})
    {
        SCOPED_TRACE(bExpires ? "expires" : "removed");
        ListenToEverything();
        const FActiveGameplayEffectHandle Handle =
            Apply(Recording(bExpires ? EGameplayEffectDurationType::HasDuration : EGameplayEffectDurationType::Infinite, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 5)}, 5.0f));
        // The tag is granted before the value changes. There is no PreBaseChange line because the
        // effect only aggregates, and the event says null because nothing was executed.
        EXPECT_THAT(Calls(), ElementsAre("Tag 1", "PreChange Blood 15", "PostChange Blood 10->15", "Event Blood 10->15 null", "Component Applied",
                                         "AppliedToSelf from self entry found"));
        Calls().clear();
        // The delegate belongs to this one entry, so it can be dereferenced only while the handle
        // is active. After the removal the same call returns null, as checked below.
        System().OnGameplayEffectRemoved_InfoDelegate(Handle)->AddLambda([&](const FGameplayEffectRemovalInfo& Info) {
            Calls().push_back(QS::Printf("Removed %s premature %d stacks %d", Info.ActiveEffect->Spec.Def == Recorded ? "recorded" : "other", Info.bPrematureRemoval,
                                         Info.StackCount));
            EXPECT_EQ(Info.ActiveEffect->Handle, Handle);
        });
        if (bExpires)
        {
            // Stops a quarter of a second before the end, to show that nothing is logged early;
            // the next step completes the five seconds.
            Advance(4.75f);
            EXPECT_TRUE(Calls().empty());
            Advance(0.25f);
        }
        else
        {
            EXPECT_TRUE(System().RemoveActiveGameplayEffect(Handle));
        }
        // The tag and the modifier are undone first, then the entry's own event is raised, and the
        // general one last. Handlers therefore see the restored value of 10 while the entry can
        // still be read.
        EXPECT_THAT(Calls(), ElementsAre("Tag 0", "PreChange Blood 10", "PostChange Blood 15->10", "Event Blood 15->10 null",
                                         QS::Printf("Removed recorded premature %d stacks 1", !bExpires), "AnyRemoved recorded stacks 1"));
        EXPECT_EQ(System().GetActiveGameplayEffect(Handle), nullptr);
        EXPECT_EQ(System().OnGameplayEffectRemoved_InfoDelegate(Handle), nullptr);
        EXPECT_FALSE(System().RemoveActiveGameplayEffect(Handle));
        // Rebuilding the fixture drops the listeners of this pass; otherwise the next pass would
        // log each event twice. The calls stay paired, because the framework runs one more
        // TearDown after the last SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(EffectTest, APeriodicEffectExecutesOnApplicationAndOncePerPeriodWithoutAggregating)
{
    ListenToEverything();
    const FActiveGameplayEffectHandle Handle = Apply(Recording(EGameplayEffectDurationType::HasDuration, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 1)}, 3.0f, 1.0f));
    // The first execution happens on application and takes the base from 10 to 11. The event names
    // a spec duration of 3, so the change is an execution and not an aggregate.
    EXPECT_THAT(Calls(), ElementsAre("Tag 1", "PreExecute Blood AddBase 1", "PreBaseChange Blood 11", "PreChange Blood 11", "PostChange Blood 10->11",
                                     "Event Blood 10->11 spec duration 3", "PostExecute Blood AddBase 1", "Component Executed", "Component Applied",
                                     "AppliedToSelf from self entry found"));
    Calls().clear();
    Advance(1.0f);
    EXPECT_THAT(Calls(), ElementsAre("PreExecute Blood AddBase 1", "PreBaseChange Blood 12", "PreChange Blood 12", "PostChange Blood 11->12",
                                     "Event Blood 11->12 spec duration 3", "PostExecute Blood AddBase 1", "Component Executed"));
    // Covers the periods at 2 and 3 seconds. The one that falls together with the expiry still
    // executes, so the base ends at 10 + 1 + 3 = 13.
    Advance(2.0f);
    EXPECT_EQ(System().GetActiveGameplayEffect(Handle), nullptr);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Component Executed"), 2);
    EXPECT_FLOAT_EQ(System().GetNumericAttributeBase(Set::GetBloodAttribute()), 13.0f);
    Calls().clear();
    // Time beyond the end shows that no period timer survives the entry.
    Advance(2.0f);
    EXPECT_TRUE(Calls().empty());

    // A period of 0 or less is no period: the effect aggregates instead.
    UGameplayEffect* Negative = MakeEffect(EGameplayEffectDurationType::Infinite, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 1)}, 0.0f, -1.0f);
    Apply(Negative);
    // The negative period leaves the base at 13 and adds 1 on top while the effect is active,
    // where a periodic effect would have raised the base itself.
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 14.0f);
    EXPECT_FLOAT_EQ(System().GetNumericAttributeBase(Set::GetBloodAttribute()), 13.0f);
}

// --- stacking ---

TEST_F(EffectTest, StackingRulesDecideEntriesStacksAndTheirRefreshedDuration)
{
    // Serves as a second source. Its effects are applied to the fixture's character, so the
    // entries are counted there.
    auto* Other = SpawnCharacter();
    struct FCase
    {
        const char* Name;
        EGameplayEffectStackingType Stacking;
        int32 Limit;
        // With stacking by source and a limit of 2, the sequence 0, 1, 0, 0 gives the character
        // three applications capped at 2 and the other one a single stack, hence {2, 1}. Without
        // stacking, each application makes an entry of its own.
        std::vector<int32> Sources; // 0: self, 1: the other character, one application each, a second apart
        std::vector<int32> ExpectedStacks;
    } const Cases[] = {
        {"None", EGameplayEffectStackingType::None, 0, {0, 0, 1}, {1, 1, 1}},
        {"ByTargetUpToItsLimit", EGameplayEffectStackingType::AggregateByTarget, 3, {0, 1, 0, 1}, {3}},
        {"ByTargetWithoutLimit", EGameplayEffectStackingType::AggregateByTarget, 0, {0, 1, 0, 1}, {4}},
        {"BySource", EGameplayEffectStackingType::AggregateBySource, 2, {0, 1, 0, 0}, {2, 1}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UGameplayEffect* Effect = MakeEffect(EGameplayEffectDurationType::HasDuration, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 1)}, 10.0f);
        Effect->StackingType = Case.Stacking;
        Effect->StackLimitCount = Case.Limit;
        std::vector<FActiveGameplayEffectHandle> Handles;
        for (const int32 Source : Case.Sources)
        {
            // The context decides who counts as the source; the target is the same in all cases.
            const UAbilitySystemComponent* From = Source == 0 ? &System() : Other->AbilitySystem;
            Handles.push_back(System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, From->MakeEffectContext())));
            Advance(1.0f);
        }
        std::vector<int32> Stacks;
        int32 Total = 0;
        for (const FActiveGameplayEffect* Entry : System().GetActiveGameplayEffects())
        {
            Stacks.push_back(Entry->GetStackCount());
            Total += Entry->GetStackCount();
        }
        EXPECT_EQ(Stacks, Case.ExpectedStacks);
        // Each stack adds 1 to a base of 10, so the value must agree with the sum of the stacks,
        // however they are spread over entries.
        EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 10.0f + float(Total));
        // Declared outside the branch because the handler below captures it by reference and stays
        // attached to the entry until RemoveActiveEffects at the end of the pass, when it runs.
        int32 Removed = 0;
        // Counts stacks and not entries. The null source sets no restriction, so stacks from both
        // characters are included.
        EXPECT_EQ(System().GetGameplayEffectCount(UGameplayEffect::StaticClass(), nullptr), Total);
        if (Case.Stacking == EGameplayEffectStackingType::AggregateByTarget)
        {
            // One entry, one handle, its duration counted from the last application.
            EXPECT_THAT(Handles, testing::Each(Handles.front()));
            // The last application refreshed the ten seconds and one second has passed since. This
            // holds in the limited case too, where the fourth application added no stack.
            EXPECT_FLOAT_EQ(System().GetActiveEffectRemainingTime(Handles.front()), 9.0f);

            // One stack less: recomputed, no removed event.
            System().OnGameplayEffectRemoved_InfoDelegate(Handles.front())->AddLambda([&](const FGameplayEffectRemovalInfo&) { ++Removed; });
            // The second argument limits the removal to one stack. The entry stays active and
            // keeps its handle, and each case has at least three stacks here, so one remains to be
            // read.
            EXPECT_TRUE(System().RemoveActiveGameplayEffect(Handles.front(), 1));
            EXPECT_EQ(System().GetActiveGameplayEffect(Handles.front())->GetStackCount(), Total - 1);
            EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 10.0f + float(Total - 1));
            EXPECT_EQ(Removed, 0);
        }
        // An empty query matches every entry. The fixture is not rebuilt in this test, so the next
        // case depends on this clean-up.
        System().RemoveActiveEffects(FGameplayEffectQuery());
        EXPECT_TRUE(System().GetActiveGameplayEffects().empty());
        EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 10.0f);
    }
}

// --- re-entrant handlers ---

TEST_F(EffectTest, ABuffOverTheLimitRemovesTheOldestFromInsideTheAppliedHandlerBeforeItIsListed)
{
    UGameplayEffect* Buff = MakeEffect(EGameplayEffectDurationType::Infinite, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 1)});
    Buff->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_EffectTest_Buff_Magic);
    // The buffs carry the child tag Buff.Magic, and a query by its parent Buff finds them.
    const FGameplayEffectQuery Magical = FGameplayEffectQuery::MakeQuery_MatchAnyEffectTags(FGameplayTagContainer(TAG_EffectTest_Buff));
    std::vector<FActiveGameplayEffectHandle> Applied;
    std::vector<FString> Log;
    System().OnAnyGameplayEffectRemovedDelegate().AddLambda([&](const FActiveGameplayEffect& Effect) {
        // Turns the removed handle into its position in application order, so the log does not
        // depend on handle values. The applied handler stores a handle before it removes anything,
        // so the search finds it.
        Log.push_back(QS::Printf("Removed %d", int32(std::find(Applied.begin(), Applied.end(), Effect.Handle) - Applied.begin())));
    });
    System().OnGameplayEffectAppliedDelegateToSelf.AddLambda([&](UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle Handle) {
        Applied.push_back(Handle);
        std::vector<FActiveGameplayEffectHandle> Listed = System().GetActiveEffects(Magical);
        // The new entry is already listed when its handler runs, so a fourth buff shows up as size
        // 4. The front is the oldest, and the new entry, at the back, survives.
        if (Listed.size() > 3)
        {
            System().RemoveActiveGameplayEffect(Listed.front());
            // Listed is a copy taken before the removal, so it has to be read again. The new entry
            // is still in it, so back() below has an element to return.
            Listed = System().GetActiveEffects(Magical);
        }
        Log.push_back(QS::Printf("Listed %d, newest %s", int32(Listed.size()), Listed.back() == Handle ? "new" : "old"));
    });
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Apply(Buff);
    }
    // On the fourth application "Removed 0" comes before the last "Listed" line, because the
    // removal event fires inside the applied handler and not after it.
    EXPECT_THAT(Log, ElementsAre("Listed 1, newest new", "Listed 2, newest new", "Listed 3, newest new", "Removed 0", "Listed 3, newest new"));
    EXPECT_EQ(System().GetActiveEffects(Magical), (std::vector<FActiveGameplayEffectHandle>{Applied[1], Applied[2], Applied[3]}));
    // Three of the four buffs remain, each adding 1 to a base of 10.
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 13.0f);
}

TEST_F(EffectTest, TheAddedEventTellsOfEachNewEntryWithItReadableBeforeItsFirstExecutionAndNeverOfAStack)
{
    ListenToEverything();
    System().OnActiveGameplayEffectAddedDelegateToSelf.AddLambda([this](UAbilitySystemComponent* Source, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle) {
        const FActiveGameplayEffect* Entry = System().GetActiveGameplayEffect(Handle);
        Calls().push_back(QS::Printf("Added %s entry %s", Source == &System() ? "from self" : "from other", Entry && &Entry->Spec == &Spec ? "found" : "none"));
    });
    // Filters the shared log by prefix, so the Added lines can be checked without spelling out the
    // calls around them. It reads the log anew each time, including what came in since the last
    // call.
    auto Heard = [this](const char* Prefix) {
        std::vector<FString> Lines;
        std::copy_if(Calls().begin(), Calls().end(), std::back_inserter(Lines), [Prefix](const FString& Line) { return Line.starts_with(Prefix); });
        return Lines;
    };
    Apply(MakeEffect(EGameplayEffectDurationType::Instant, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 1)}));
    EXPECT_THAT(Heard("Added"), testing::IsEmpty());

    UGameplayEffect* Bleed = Recording(EGameplayEffectDurationType::HasDuration, {Modifier(Set::GetBloodAttribute(), Op::AddBase, -1)}, 5.0f, 1.0f);
    Bleed->StackingType = EGameplayEffectStackingType::AggregateByTarget;
    // Only the log is cleared; the listeners stay. The first three lines afterwards belong to this
    // application.
    Calls().clear();
    const FActiveGameplayEffectHandle Handle = Apply(Bleed);
    // Makes the range of three lines below valid. A shorter log would otherwise be read past its
    // end.
    ASSERT_GE(Calls().size(), 3u);
    // The tag is granted first, then the event tells of the entry, and only then does the first
    // execution start. A handler can therefore still act before an attribute has been touched.
    EXPECT_THAT(std::vector<FString>(Calls().begin(), Calls().begin() + 3), ElementsAre("Tag 1", "Added from self entry found", "PreExecute Blood AddBase -1"));
    auto* Other = SpawnCharacter();
    // Stacking by target joins applications from different sources, so the other character gets
    // the existing handle back. The count rises to 2 and no second Added line appears.
    EXPECT_EQ(Other->AbilitySystem->ApplyGameplayEffectSpecToTarget(FGameplayEffectSpec(Bleed, Other->AbilitySystem->MakeEffectContext()), &System()), Handle);
    EXPECT_EQ(System().GetActiveGameplayEffect(Handle)->GetStackCount(), 2);
    EXPECT_THAT(Heard("Added"), ElementsAre("Added from self entry found"));

    // An effect without modifiers still makes an entry of its own, and so raises the event once
    // more.
    Apply(MakeEffect(EGameplayEffectDurationType::Infinite, {}));
    EXPECT_THAT(Heard("Added"), ElementsAre("Added from self entry found", "Added from self entry found"));
}

TEST_F(EffectTest, AnEffectRemovedByTheHandlerOfItsOwnApplicationStaysGone)
{
    ListenToEverything();
    // Removed when it becomes active: its periodic execution and the later steps do not run.
    const FDelegateHandle OnAdded = System().OnActiveGameplayEffectAddedDelegateToSelf.AddLambda(
        [this](UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle Handle) { System().RemoveActiveGameplayEffect(Handle); });
    const FActiveGameplayEffectHandle Stale = Apply(Recording(EGameplayEffectDurationType::HasDuration, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 1)}, 3.0f, 1.0f));
    // The handle says that an entry was made, not that it is still there, so a caller has to look
    // the entry up to learn whether it is active.
    EXPECT_TRUE(Stale.IsValid());
    EXPECT_EQ(System().GetActiveGameplayEffect(Stale), nullptr);
    // Neither an execution nor a Component Applied or AppliedToSelf line follows. The tag was
    // granted before the handler ran, so the removal has to take it back.
    EXPECT_THAT(Calls(), ElementsAre("Tag 1", "Tag 0", "AnyRemoved recorded stacks 1"));
    // Without this the handler would remove the next effect when it is added, and the applied
    // handler below would never be reached.
    System().OnActiveGameplayEffectAddedDelegateToSelf.Remove(OnAdded);

    // Removed by the applied handler: the entry was readable there, and is gone after.
    Calls().clear();
    System().OnGameplayEffectAppliedDelegateToSelf.AddLambda(
        [this](UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle Handle) { System().RemoveActiveGameplayEffect(Handle); });
    const FActiveGameplayEffectHandle Again = Apply(Recording(EGameplayEffectDurationType::Infinite, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 5)}));
    EXPECT_EQ(System().GetActiveGameplayEffect(Again), nullptr);
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_EffectTest_Burning));
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 10.0f);
    // Exactly one removal is reported, although the removal happens in the middle of the
    // application.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "AnyRemoved recorded stacks 1"), 1);
    // Runs past the three-second duration of the first effect as well. A period timer left over
    // from it would have raised the base above 10.
    Advance(5.0f);
    EXPECT_FLOAT_EQ(System().GetNumericAttributeBase(Set::GetBloodAttribute()), 10.0f);
}

TEST_F(EffectTest, HandlersMayApplyAndRemoveEffectsInsideRemovalAndValueEvents)
{
    UGameplayEffect* Follow = MakeEffect(EGameplayEffectDurationType::Infinite, {Modifier(Set::GetHealthAttribute(), Op::AddBase, -50)});
    UGameplayEffect* First = MakeEffect(EGameplayEffectDurationType::Infinite, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 5)});
    System().OnAnyGameplayEffectRemovedDelegate().AddLambda([&](const FActiveGameplayEffect& Effect) {
        // Restricts the reaction to First. Follow is removed further down the same chain, and
        // without this check its removal would apply it again.
        if (Effect.Spec.Def == First)
        {
            Apply(Follow);
        }
    });
    System().GetGameplayAttributeValueChangeDelegate(Set::GetHealthAttribute()).AddLambda([&](const FOnAttributeChangeData& Change) {
        // Dying clears every effect, the one being applied too.
        if (Change.NewValue <= 50.0f)
        {
            System().RemoveActiveEffects(FGameplayEffectQuery());
        }
    });
    // Everything happens inside this one call: First is removed, its event applies Follow, the
    // drop in Health clears all effects, and Follow is gone before its own application has
    // finished.
    System().RemoveActiveGameplayEffect(Apply(First));
    EXPECT_TRUE(System().GetActiveGameplayEffects().empty());
    EXPECT_FLOAT_EQ(Attributes().GetHealth(), 100.0f);
}

// --- time ---

TEST_F(EffectTest, DurationsFollowStartShiftsDurationWritesAndPauses)
{
    struct FCase
    {
        const char* Name;
        float Duration;
        float Period;
        // Changes the time of the active effect in its own way and may move the clock. The
        // expected values hold at the moment it returns.
        std::function<void(EffectTest&, FActiveGameplayEffectHandle)> Act;
        float ExpectedRemaining;
        int32 ExpectedExecutions; // periods executed during Act
    };
    // A small helper without captures, copied into the cases that pause timers. It takes the world
    // from the test passed in, because the fixture is rebuilt between cases.
    auto Timers = [](EffectTest& Test) -> FTimerManager& { return Test.World->GetTimerManager(); };
    const FCase Cases[] = {
        {"ProlongedByHalfItsDuration", 10, 0, [](EffectTest& T, FActiveGameplayEffectHandle H) {
             T.Advance(6);
             // Six seconds have gone by and the start is unchanged, so a duration of 15 leaves 9.
             T.System().SetActiveEffectDuration(H, 10 + 5);
         }, 9, 0},
        {"ProlongedWithTheStartMovedToNow", 10, 0, [](EffectTest& T, FActiveGameplayEffectHandle H) {
             T.Advance(6);
             // The remaining time is read before the duration is written: 4 + 5 = 9. Moving the
             // start forward by the six elapsed seconds then leaves all 9 to run. Without that
             // shift only 3 would be left.
             T.System().SetActiveEffectDuration(H, T.System().GetActiveEffectRemainingTime(H) + 5);
             T.System().ModifyActiveEffectStartTime(H, float(T.World->GetTimeSeconds() - T.System().GetActiveGameplayEffect(H)->StartWorldTime));
             EXPECT_FLOAT_EQ(T.System().GetActiveGameplayEffect(H)->GetDuration(), 9.0f);
         }, 9, 0},
        {"ACooldownShiftedEarlier", 10, 0, [](EffectTest& T, FActiveGameplayEffectHandle H) {
             T.Advance(4);
             // Moving the start back by 2 makes 4 elapsed seconds count as 6, which leaves 4 of
             // 10.
             T.System().ModifyActiveEffectStartTime(H, -2);
         }, 4, 0},
        {"PausedForThreeSeconds", 10, 1, [Timers](EffectTest& T, FActiveGameplayEffectHandle H) {
             T.Advance(2);
             const FActiveGameplayEffect* Effect = T.System().GetActiveGameplayEffect(H);
             // Duration and period run on separate timers, so both have to be paused. With only
             // the first one stopped, the effect would go on executing.
             Timers(T).PauseTimer(Effect->DurationHandle);
             Timers(T).PauseTimer(Effect->PeriodHandle);
             // By now the effect has executed three times: once on application and at 1 and 2
             // seconds. The count must not move during the pause, and the remaining time stays at
             // 8.
             const int32 Before = int32(std::count(T.Calls().begin(), T.Calls().end(), "PostExecute Blood AddBase 1"));
             T.Advance(3);
             EXPECT_EQ(std::count(T.Calls().begin(), T.Calls().end(), "PostExecute Blood AddBase 1"), Before);
             EXPECT_TRUE(Timers(T).IsTimerPaused(Effect->DurationHandle));
             Timers(T).UnPauseTimer(Effect->DurationHandle);
             Timers(T).UnPauseTimer(Effect->PeriodHandle);
         }, 8, 2},
        {"AStartShiftKeepsThePause", 10, 0, [Timers](EffectTest& T, FActiveGameplayEffectHandle H) {
             T.Advance(2);
             Timers(T).PauseTimer(T.System().GetActiveGameplayEffect(H)->DurationHandle);
             // Two seconds have elapsed and the shift adds one, which leaves 7. The timer has to
             // stay paused through the change, or the three seconds that follow would be taken off
             // too.
             T.System().ModifyActiveEffectStartTime(H, -1);
             EXPECT_TRUE(Timers(T).IsTimerPaused(T.System().GetActiveGameplayEffect(H)->DurationHandle));
             T.Advance(3);
             Timers(T).UnPauseTimer(T.System().GetActiveGameplayEffect(H)->DurationHandle);
         }, 7, 0},
        {"AWorldPauseStopsDurationAndPeriod", 10, 1, [](EffectTest& T, FActiveGameplayEffectHandle) {
             T.Advance(2);
             T.World->SetPaused(true);
             T.Advance(3);
             T.World->SetPaused(false);
         }, 8, 2},
        {"WorldTimeDilatedToHalf", 10, 1, [](EffectTest& T, FActiveGameplayEffectHandle) {
             UGameplayStatics::SetGlobalTimeDilation(T.World, 0.5f);
             T.Advance(4); // two seconds of world time
             // Restored before the common checks, which advance by the remaining time and count on
             // one second of world time per second.
             UGameplayStatics::SetGlobalTimeDilation(T.World, 1.0f);
         }, 8, 2},
        {"RestoredFromASavedStart", 60, 0, [](EffectTest& T, FActiveGameplayEffectHandle H) {
             const double SavedStart = 100.0, RealTimeNow = 130.0;
             // The difference is taken in double and only then narrowed to float. It is -30, so
             // half of the sixty seconds counts as spent.
             T.System().ModifyActiveEffectStartTime(H, float(SavedStart - RealTimeNow));
         }, 30, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FActiveGameplayEffectHandle Handle =
            Apply(MakeEffect(EGameplayEffectDurationType::HasDuration, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 1)}, Case.Duration, Case.Period));
        Case.Act(*this, Handle);
        EXPECT_FLOAT_EQ(System().GetActiveEffectRemainingTime(Handle), Case.ExpectedRemaining);
        // A periodic effect executes once on application, before Act runs, so that one is added to
        // the expected periods. Without a period the modifier aggregates and never executes.
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "PostExecute Blood AddBase 1"), Case.Period > 0 ? 1 + Case.ExpectedExecutions : 0);
        // It ends when its remaining time is up, not a frame earlier.
        Advance(Case.ExpectedRemaining - 0.25f);
        EXPECT_NE(System().GetActiveGameplayEffect(Handle), nullptr);
        Advance(0.25f);
        EXPECT_EQ(System().GetActiveGameplayEffect(Handle), nullptr);
        // A new fixture per case drops the call log, the timers and the world's clock settings, so
        // counts and times start afresh.
        TearDown();
        SetUp();
    }
}

TEST_F(EffectTest, TheStateListsTagsAttributesEffectsAndAbilities)
{
    // Adds the tag with a count of 2 and without an effect, so the state has to list loose tags
    // next to those granted by effects.
    System().AddLooseGameplayTag(TAG_EffectTest_Buff, 2);
    UGameplayEffect* Burn = MakeEffect(EGameplayEffectDurationType::HasDuration, {Modifier(Set::GetBloodAttribute(), Op::AddBase, 5)}, 10.0f);
    Burn->AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_EffectTest_Burning);
    const FActiveGameplayEffectHandle Handle = Apply(Burn);
    Advance(1.0f);
    // Paused after one second, so the state should report 9 seconds left together with the paused
    // flag.
    World->GetTimerManager().PauseTimer(System().GetActiveGameplayEffect(Handle)->DurationHandle);

    const FAbilitySystemComponentState State = System().DescribeState();
    ASSERT_EQ(State.OwnedTags.size(), 2u);
    EXPECT_EQ(State.OwnedTags[0].Tag, TAG_EffectTest_Buff);
    EXPECT_EQ(State.OwnedTags[0].Count, 2);
    EXPECT_EQ(State.OwnedTags[1].Tag, TAG_EffectTest_Burning);
    ASSERT_EQ(State.Attributes.size(), 4u);
    // The size was asserted first because the entries are read by index. Blood is the last of four
    // attributes, and its active effect sets the current value of 15 apart from the base of 10.
    EXPECT_EQ(State.Attributes[3].Attribute, Set::GetBloodAttribute());
    EXPECT_FLOAT_EQ(State.Attributes[3].BaseValue, 10.0f);
    EXPECT_FLOAT_EQ(State.Attributes[3].CurrentValue, 15.0f);
    ASSERT_EQ(State.ActiveEffects.size(), 1u);
    EXPECT_EQ(State.ActiveEffects[0].Handle, Handle);
    EXPECT_EQ(State.ActiveEffects[0].Definition, Burn);
    EXPECT_EQ(State.ActiveEffects[0].StackCount, 1);
    EXPECT_FLOAT_EQ(State.ActiveEffects[0].RemainingTime, 9.0f);
    EXPECT_TRUE(State.ActiveEffects[0].bPaused);
    EXPECT_TRUE(State.Abilities.empty());
}

TEST_F(EffectTest, EffectsAreRemovedBySourceEffectAndByTags)
{
    auto* Other = SpawnCharacter();
    UGameplayEffect* Poison = MakeEffect(EGameplayEffectDurationType::Infinite, {Modifier(Set::GetBloodAttribute(), Op::AddBase, -1)});
    Poison->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_EffectTest_Buff_Magic);
    const FActiveGameplayEffectHandle Mine = System().ApplyGameplayEffectToSelf(Poison, 1.0f, System().MakeEffectContext());
    // Applied by the other character to this one. The returned handle names the target as its
    // owner, so it is of no use for looking the effect up on the source.
    const FActiveGameplayEffectHandle Theirs = Other->AbilitySystem->ApplyGameplayEffectSpecToTarget(FGameplayEffectSpec(Poison, Other->AbilitySystem->MakeEffectContext()), &System());
    EXPECT_EQ(Theirs.GetOwningAbilitySystemComponent(), &System());
    EXPECT_EQ(Other->AbilitySystem->GetActiveGameplayEffect(Theirs), nullptr); // a foreign handle names nothing there
    // The same definition from two sources makes two entries here, each taking 1 from a base of
    // 10.
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 8.0f);

    // Filters by who applied the effect. Both entries share a definition and an asset tag, so the
    // source alone decides that Mine stays.
    System().RemoveActiveGameplayEffectBySourceEffect(UGameplayEffect::StaticClass(), Other->AbilitySystem);
    EXPECT_EQ(System().GetActiveEffects(FGameplayEffectQuery()), std::vector<FActiveGameplayEffectHandle>{Mine});
    // Removing by the parent tag Buff reaches the effect tagged Buff.Magic. The return value
    // counts what was removed: the one entry that was left.
    EXPECT_EQ(System().RemoveActiveEffectsWithTags(FGameplayTagContainer(TAG_EffectTest_Buff)), 1);
    EXPECT_TRUE(System().GetActiveGameplayEffects().empty());
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetBloodAttribute()), 10.0f);
}
