// The listeners of the game's AI services: the indicators the indicator service shows on the agent's board while a
// weak spot is there, and the stun effect the combat service keeps.
#include "AI/Services/QuillstoneAIService_Combat.h"
#include "AI/Services/QuillstoneAIService_Indicator.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAITags.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// A pawn with its own ability system. The tests set tags and apply effects on it, and the service
// under test hears of them through the agent this pawn belongs to.
class AWeakSpotTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AWeakSpotTestPawn, APawn)
public:
    AWeakSpotTestPawn() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
} // namespace

// The lambda adds the interface to the reflected class, beside the C++ inheritance above; the two
// have to name the same interface.
QS_IMPLEMENT_CLASS(AWeakSpotTestPawn, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

namespace
{
class AIServiceListenerTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Pawn = World()->SpawnActor<AWeakSpotTestPawn>();
        Stub = NewObject<UTestAIStub>(World());
        Stub->Board = NewObject<UOstraAIBoard>(Stub);
        Stub->Pawn = Pawn;
        Service.Owner = Stub;
        // The service is a plain member that no AI has set up, so its owner and type are filled in
        // before OnStart. The type decides whether the tag handler is given a service at all, as
        // the test with the base type shows.
        Service.ServiceType = FQuillstoneAIService_Indicator::StaticStruct();
    }
    // The icon types on the board's rows, in row order.
    std::vector<int32> Shown() const
    {
        // Rows are flattened into one list, so the expectations cover the icons and their order
        // but not which row an icon sits in.
        std::vector<int32> Types;
        for (const auto& Row : Stub->Board->Indicator.Rows)
            for (const auto& Entry : Row)
                Types.push_back(int32(Entry.IconType));
        return Types;
    }
    AWeakSpotTestPawn* Pawn = nullptr;
    UTestAIStub* Stub = nullptr;
    // Held by value: googletest builds a new fixture for each test, so handles and entries from
    // one test do not reach the next.
    FQuillstoneAIService_Indicator Service;
};
} // namespace

TEST_F(AIServiceListenerTest, EachWeakSpotShowsItsIndicatorWhileItIsThereAndOnlyWhileTheServiceRuns)
{
    UAbilitySystemComponent* Abilities = Pawn->AbilitySystem;
    ASSERT_TRUE(Service.OnStart());
    EXPECT_TRUE(Service.WeakSpotLeftListenerHandle.IsValid() && Service.WeakSpotBottomListenerHandle.IsValid());
    struct FStep
    {
        FGameplayTag Tag;
        int32 Count;
        std::vector<int32> Shown;
    };
    // The steps build on each other, each starting from the tags and icons the last one left.
    // Setting Left to 1 shows 10, and setting it back to 0 takes out 10 alone, leaving 11, 12, 13
    // in order. The last step sets the tag that names no side and must change nothing.
    const FStep Steps[] = {
        {TAG_OstraAI_WeakSpot_Left, 1, {10}},
        {TAG_OstraAI_WeakSpot_Right, 1, {10, 11}},
        {TAG_OstraAI_WeakSpot_Top, 1, {10, 11, 12}},
        {TAG_OstraAI_WeakSpot_Bottom, 1, {10, 11, 12, 13}},
        {TAG_OstraAI_WeakSpot_Left, 0, {11, 12, 13}},
        {TAG_OstraAI_WeakSpot, 1, {11, 12, 13}},
    };
    for (const FStep& Step : Steps)
    {
        Abilities->SetLooseGameplayTagCount(Step.Tag, Step.Count);
        EXPECT_EQ(Shown(), Step.Shown) << Step.Tag.ToString() << " " << Step.Count;
    }
    // Stopping leaves the icons already shown on the board. Left is set again afterwards because a
    // listener still bound would bring 10 back.
    Service.OnStop();
    Abilities->SetLooseGameplayTagCount(TAG_OstraAI_WeakSpot_Left, 1);
    EXPECT_THAT(Shown(), testing::ElementsAre(11, 12, 13)) << "stopped: nothing listens";
}

TEST_F(AIServiceListenerTest, AListenerWhoseViewIsOfAnotherServiceTypeHandsTheHandlerNoService)
{
    // Only the type differs from the fixture's setup: the service still starts, but the Left tag,
    // which would otherwise show 10, shows nothing.
    Service.ServiceType = FOstraAIService::StaticStruct();
    ASSERT_TRUE(Service.OnStart());
    Pawn->AbilitySystem->SetLooseGameplayTagCount(TAG_OstraAI_WeakSpot_Left, 1);
    EXPECT_TRUE(Shown().empty());
    Service.OnStop();
}

TEST_F(AIServiceListenerTest, ASecondStunKeepsTheAssetTagsOfTheNewestStunEffect)
{
    UAbilitySystemComponent* Abilities = Pawn->AbilitySystem;
    Abilities->InitAbilityActorInfo(Pawn, Pawn);
    FQuillstoneAIService_Combat Combat;
    Combat.Owner = Stub;
    ASSERT_TRUE(Combat.OnStart());
    // An infinite effect with the asset tag that grants the tags given.
    const auto Effect = [this](const FGameplayTag& AssetTag, const FGameplayTagContainer& Granted) {
        auto* Made = NewObject<UGameplayEffect>(World());
        Made->DurationPolicy = EGameplayEffectDurationType::Infinite;
        // The asset tag describes the effect itself, while the granted tags go to its target. They
        // are passed separately because a granted stun tag is what makes an effect count as a
        // stun, and the asset tags are what the board keeps.
        Made->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(AssetTag);
        Made->AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags = Granted;
        return Made;
    };
    const FGameplayTagContainer Stun(TAG_Character_State_Stun);
    const FGameplayTagContainer Keep = Stub->Board->Combat.NewestStunEffectAssetTags;
    // This effect has an asset tag but grants no stun, so the board must stay as it was before.
    Abilities->ApplyGameplayEffectToSelf(Effect(TAG_OstraAI_WeakSpot_Top, FGameplayTagContainer(TAG_OstraAI_WeakSpot)), 1.0f, Abilities->MakeEffectContext());
    EXPECT_EQ(Stub->Board->Combat.NewestStunEffectAssetTags, Keep) << "no stun yet";

    Abilities->ApplyGameplayEffectToSelf(Effect(TAG_OstraAI_WeakSpot_Left, Stun), 1.0f, Abilities->MakeEffectContext());
    EXPECT_EQ(Stub->Board->Combat.NewestStunEffectAssetTags, FGameplayTagContainer(TAG_OstraAI_WeakSpot_Left));
    // Lets time pass so that the second stun starts later than the first, which is infinite and
    // still active.
    Loop.TickSeconds(1.0);
    // The spec is built by hand because the dynamic asset tag belongs to the spec, not to the
    // effect. The board must end up with Right from the effect and Bottom from the spec, and
    // without Left: the newest stun replaces the earlier tags instead of adding to them.
    FGameplayEffectSpec Second(Effect(TAG_OstraAI_WeakSpot_Right, Stun), Abilities->MakeEffectContext());
    Second.DynamicAssetTags.AddTag(TAG_OstraAI_WeakSpot_Bottom);
    Abilities->ApplyGameplayEffectSpecToSelf(Second);
    EXPECT_TRUE(Stub->Board->Combat.NewestStunEffectAssetTags.HasTagExact(TAG_OstraAI_WeakSpot_Right));
    EXPECT_TRUE(Stub->Board->Combat.NewestStunEffectAssetTags.HasTagExact(TAG_OstraAI_WeakSpot_Bottom));
    EXPECT_FALSE(Stub->Board->Combat.NewestStunEffectAssetTags.HasTagExact(TAG_OstraAI_WeakSpot_Left));

    // The weak-spot listener is held while the service runs and removed, under its own event kind, when it stops.
    const FDelegateHandle WeakSpot = Combat.WeakSpotListenerHandle;
    ASSERT_TRUE(WeakSpot.IsValid());
    // Registering returns the delegate for this tag and event kind without binding anything, so
    // IsBound tells whether somebody listens.
    EXPECT_TRUE(Abilities->RegisterGameplayTagEvent(TAG_OstraAI_WeakSpot, EGameplayTagEventType::NewOrRemoved).IsBound());
    Combat.OnStop();
    EXPECT_FALSE(Combat.WeakSpotListenerHandle.IsValid());
    // False because OnStop has already removed this handle, so nothing is left to unregister.
    EXPECT_FALSE(Abilities->UnregisterGameplayTagEvent(WeakSpot, TAG_OstraAI_WeakSpot, EGameplayTagEventType::NewOrRemoved));
    EXPECT_FALSE(Abilities->RegisterGameplayTagEvent(TAG_OstraAI_WeakSpot, EGameplayTagEventType::NewOrRemoved).IsBound());
}
