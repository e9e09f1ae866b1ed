/*
 * Checks the game's AI structures in two ways: by their reflected bases and starting values, and
 * by asking two logic-tree filters about an agent built here. FReflectedInstance makes a structure
 * through its script struct, so the values read back are those reflection gives it.
 * UBlockChanceTestStub supplies an agent with a board and a level, and FAgentMain runs a
 * processing instance for it whose main context is handed to the filters. The tests equip the
 * agent before that context is made. The block-chance test also swaps the configuration in the
 * settings' default object, which outlives the test, so it puts the old one back.
 */
#include "AI/LogicTree/QuillstoneAILogicNode_Filter_BlockChance.h"
#include "AI/LogicTree/QuillstoneAILogicNode_Filter_MyRegionIs.h"
#include "AI/Reactions/QuillstoneAIReactionCondition_CreatureType.h"
#include "AI/Services/QuillstoneAIService_Combat.h"
#include "AI/Services/QuillstoneAIService_Indicator.h"
#include "AI/Services/QuillstoneAIService_RootMotionScaling.h"
#include "ActorStubDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/Curves.h"
#include "Framework/Actor.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"
#include "OstraAIBoard.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

// An agent whose board and ability system the test hands it.
class UBlockChanceTestStub : public UTestAIStub
{
    QS_CLASS(UBlockChanceTestStub, UTestAIStub)
public:
    // Gives the agent a fresh board and an ability system owned by a bare actor that is in no
    // world.
    void Equip(int32 Level)
    {
        Board = NewObject<UOstraAIBoard>(this);
        auto* Abilities = NewObject<UAbilitySystemComponent>(NewObject<AActor>());
        // The set has to be added before the base value is written, because the level attribute
        // lives in it.
        Abilities->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(Abilities));
        // The stored level is not a whole number: Equip(5) gives 5.7 and Equip(3) gives 3.7, which
        // are still 2 levels apart.
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), float(Level) + 0.7f);
        AbilitySystemRef = Abilities;
    }
};
QS_IMPLEMENT_CLASS(UBlockChanceTestStub, "QuillstoneTests")

namespace
{
// Made as the AI makes them: by reflection, from value-initialised memory, destroyed through the reflection too.
template <typename T>
struct FReflectedInstance
{
    FReflectedInstance()
    {
        // Looking the structure up by name must find the very object StaticStruct returns, which
        // shows it is registered under that name.
        const UScriptStruct* Struct = UScriptStruct::FindStruct(T::StaticStruct()->GetName());
        EXPECT_EQ(Struct, T::StaticStruct());
        Memory = ::operator new(sizeof(T), std::align_val_t(alignof(T)));
        // Zeroed first, so a field the initialisation does not touch reads as zero and not as
        // leftover bytes.
        std::memset(Memory, 0, sizeof(T));
        T::StaticStruct()->InitializeStruct(Memory);
    }
    ~FReflectedInstance()
    {
        // The structure is destroyed before its memory is released, and the release passes the
        // same alignment as the allocation.
        T::StaticStruct()->DestroyStruct(Memory);
        ::operator delete(Memory, std::align_val_t(alignof(T)));
    }
    T& operator*() const { return *static_cast<T*>(Memory); }
    T* operator->() const { return static_cast<T*>(Memory); }
    void* Memory = nullptr;
};

TEST(QuillstoneAIStructures, EachStructureSitsUnderItsAIBase)
{
    EXPECT_TRUE(FQuillstoneAIService_Combat::StaticStruct()->IsChildOf(FVantrelAIService_Combat::StaticStruct()));
    EXPECT_TRUE(FVantrelAIService_Combat::StaticStruct()->IsChildOf(FOstraAIService_Combat::StaticStruct()));
    EXPECT_TRUE(FOstraAIService_Combat::StaticStruct()->IsChildOf(FOstraAIService::StaticStruct()));
    EXPECT_TRUE(FQuillstoneAIService_RootMotionScaling::StaticStruct()->IsChildOf(FVantrelAIService_RootMotionScaling::StaticStruct()));
    EXPECT_TRUE(FQuillstoneAIService_Indicator::StaticStruct()->IsChildOf(FOstraAIService::StaticStruct()));
    // The negative check: the indicator service shares the service base with the combat services
    // but is not one of them.
    EXPECT_FALSE(FQuillstoneAIService_Indicator::StaticStruct()->IsChildOf(FOstraAIService_Combat::StaticStruct()));
    EXPECT_TRUE(FQuillstoneAILogicNode_Filter_MyRegionIs::StaticStruct()->IsChildOf(FOstraAILogicNode_Filter::StaticStruct()));
    EXPECT_TRUE(FQuillstoneAIReactionCondition_CreatureType::StaticStruct()->IsChildOf(FOstraAIReactionCondition::StaticStruct()));
}

TEST(QuillstoneAIStructures, AFreshIndicatorServiceShowsNothingIsEnabledAndDoesNotStartByItself)
{
    FReflectedInstance<FQuillstoneAIService_Indicator> Service;
    // Neither this -1 nor the true of bIsEnabled below can come from zeroed memory, so both show
    // that the structure's own initialisation ran.
    EXPECT_EQ(Service->IndicatorHandle, -1);
    EXPECT_EQ(Service->IndicatorValue, 0);
    EXPECT_FALSE(Service->bIndicatorShown);
    EXPECT_FALSE(Service->bIndicatorConfirmed);
    EXPECT_TRUE(Service->IndicatorEntries.empty());
    EXPECT_TRUE(Service->IndicatorTags.IsEmpty());
    EXPECT_FALSE(Service->WeakSpotLeftListenerHandle.IsValid());
    EXPECT_FALSE(Service->WeakSpotBottomListenerHandle.IsValid());
    EXPECT_TRUE(Service->bIsEnabled);
    EXPECT_FALSE(Service->bAutoStart);
    EXPECT_FALSE(Service->bRunning);
    EXPECT_EQ(Service->TickInterval, 0.0f);
    EXPECT_FALSE(Service->Tag.IsValid());
    EXPECT_TRUE(Service->SubscribedEvents.IsEmpty());
    EXPECT_TRUE(Service->ChildServices.empty());
}

TEST(QuillstoneAIStructures, AFreshFilterAndConditionHaveNoTagsTypesOrModes)
{
    FReflectedInstance<FQuillstoneAILogicNode_Filter_MyRegionIs> Filter;
    EXPECT_TRUE(Filter->RegionTags.IsEmpty());
    EXPECT_FALSE(Filter->bNot);
    EXPECT_FALSE(Filter->bAlwaysPass);

    FReflectedInstance<FQuillstoneAIReactionCondition_CreatureType> Condition;
    EXPECT_FALSE(Condition->bInvert);
    EXPECT_TRUE(Condition->CreatureType.Creatures.empty());

    FReflectedInstance<FQuillstoneAIService_RootMotionScaling> Scaling;
    EXPECT_EQ(Scaling->CapsuleComp, nullptr);
}

TEST(QuillstoneAIStructures, ACombatServiceStartsEmptyAndReleasesItsRegistrationWhenDestroyed)
{
    // A weak pointer declared outside the block, so it can tell whether the shared entry outlived
    // the service without keeping it alive.
    std::weak_ptr<FQuillstoneAICombatRegistration::FEntry> Held;
    {
        FReflectedInstance<FQuillstoneAIService_Combat> Service;
        EXPECT_TRUE(Service->CombatRegistration.IsEmpty());
        EXPECT_FALSE(Service->StunListenerHandle.IsValid());
        EXPECT_FALSE(Service->WeakSpotListenerHandle.IsValid());
        EXPECT_FALSE(Service->CombatTimerHandle.IsValid());
        auto Shared = std::make_shared<FQuillstoneAICombatRegistration::FEntry>();
        Held = Shared;
        // Moved, not copied, so that the registration is the entry's only owner. With a second
        // owner left in this block, the check inside it could pass without the service holding
        // anything.
        Service->CombatRegistration.Shared = std::move(Shared);
        Service->CombatRegistration.Owned = std::make_unique<FQuillstoneAICombatRegistration::FEntry>();

        // Copies, as instanced structures make them, have not started.
        FInstancedStruct Copy;
        // The copy is made from a service whose registration is filled, yet its own must be empty.
        // The entry must also still be alive afterwards, so copying neither shares the
        // registration nor takes it from the source.
        Copy.InitializeAs(FQuillstoneAIService_Combat::StaticStruct(), Service.Memory);
        EXPECT_TRUE(Copy.GetPtr<FQuillstoneAIService_Combat>()->CombatRegistration.IsEmpty());
        EXPECT_FALSE(Held.expired());
    }
    // Destroying the service through reflection has to reach the registration's destructor;
    // otherwise the entry would still be held.
    EXPECT_TRUE(Held.expired());

    // One that never started has nothing to release.
    FReflectedInstance<FQuillstoneAIService_Combat> Unstarted;
    EXPECT_TRUE(Unstarted->CombatRegistration.IsEmpty());
}

// MAIN of a processing instance run by the agent, torn down with it.
struct FAgentMain
{
    explicit FAgentMain(UOstraAIStub& Stub)
    {
        // The agent is set on the instance before the coroutine is created, so the context starts
        // with it in place.
        Instance.Stub = &Stub;
        Main = Instance.CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Service, &Owner);
    }
    // Runs before any member is destroyed, so the instance is torn down while the node and the
    // context still exist.
    ~FAgentMain() { Instance.Teardown(); }
    FOstraAILogicTree_ProcessingInstance Instance;
    // The coroutine is given this node's address, so the node has to stay in place for as long as
    // the instance runs.
    const FOstraAILogicNode Owner;
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> Main;
};

// Outside a world with its regions service the agent stands in no region it could be asked about: false, inverted
// or not.
TEST(QuillstoneAIStructures, MyRegionIsFailsWithoutTheRegionsServiceEvenInverted)
{
    auto* Stub = NewObject<UBlockChanceTestStub>();
    Stub->Equip(1);
    FAgentMain Agent(*Stub);
    FOstraAILogicTree_ExecutionContext& Main = *Agent.Main;
    FQuillstoneAILogicNode_Filter_MyRegionIs Filter;
    // States the precondition: the agent was made without an outer, so there is no world to find a
    // service in.
    EXPECT_EQ(Stub->GetWorld(), nullptr);
    EXPECT_FALSE(Filter.MeetsCriteria(Main));
    // If the missing service merely counted as not matching, inversion would turn the result true.
    // It must stay false, so the failure is not subject to bNot.
    Filter.bNot = true;
    EXPECT_FALSE(Filter.MeetsCriteria(Main));
}

// A failed block's step is scaled by the statistics' curve at the integer level gap to the recent attacker; without
// an attacker or a curve it is 1.
TEST(QuillstoneAIStructures, TheBlockChanceScalesItsFailureStepByTheLevelGapToTheRecentAttacker)
{
    auto* Stub = NewObject<UBlockChanceTestStub>();
    Stub->Equip(5);
    // The attacker is an equipped agent too, because the gap needs a level from both sides.
    auto* Attacker = NewObject<UBlockChanceTestStub>();
    Attacker->Equip(3);
    FAgentMain Agent(*Stub);
    FOstraAILogicTree_ExecutionContext& Main = *Agent.Main;
    const FQuillstoneAILogicNode_Filter_BlockChance Filter;
    EXPECT_EQ(Filter.GetLabel(), "Block Chance");
    auto* Stats = NewObject<UStatsConfig>();
    auto* Curve = NewObject<UCurveFloat>(Stats);
    // With keys at 0 and 4, a gap of 2 falls halfway between them: 1 + (3 - 1) * 2 / 4 = 2. That
    // differs from the fallback of 1, so the two cases cannot be confused.
    Curve->FloatCurve.AddKey(0.0f, 1.0f);
    Curve->FloatCurve.AddKey(4.0f, 3.0f);
    Stats->NPCBlockingChanceIncreaseMultiplier = Curve;
    // Saved before the swap and restored at the end. The checks in between are EXPECTs, which
    // carry on after a failure; an ASSERT there would return early and leave the test's
    // configuration in the settings.
    const auto Saved = GetDefault<UVantrelStatsSettings>()->StatsConfig;
    GetMutableDefault<UVantrelStatsSettings>()->StatsConfig = TSoftObjectPtr<UStatsConfig>(Stats);
    EXPECT_FLOAT_EQ(Filter.GetFailureMultiplier(Main), 1.0f) << "no recent attacker";
    Stub->GetAIBoard()->Combat.RecentAttacker = Attacker;
    EXPECT_FLOAT_EQ(Filter.GetFailureMultiplier(Main), 2.0f) << "5 - 3 on a curve from 1 at 0 to 3 at 4";
    // The attacker stays set, so the missing curve alone brings the result back to 1.
    Stats->NPCBlockingChanceIncreaseMultiplier = nullptr;
    EXPECT_FLOAT_EQ(Filter.GetFailureMultiplier(Main), 1.0f);
    GetMutableDefault<UVantrelStatsSettings>()->StatsConfig = Saved;
    // The settings keep the loaded configuration until it goes.
    Stats->MarkAsGarbage();
}
} // namespace
