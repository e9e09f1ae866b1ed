// The damage numbers of the HUD: which attribute changes of an enemy registered against the player show a number,
// and the pool that recycles the number widgets.
#include "CharacterBaseAttributeSet.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "OstraAIStub.h"
#include "ServiceDoubles.h"
#include "Subsystems/CombatSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/CombatNotificationsWidget.h"
#include "UISystem/Widgets/DamageNotificationWidget.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <limits>

// Plays the designer: keeps every number shown.
class UDamageNumbersTestLayer : public UCombatNotificationsWidget
{
    QS_CLASS(UDamageNumbersTestLayer, UCombatNotificationsWidget)
public:
    std::vector<UDamageNotificationWidget*> Placed;
    // Records the widget instead of laying it out. The same pointer can appear more than once,
    // because the layer reuses its widgets.
    void AddWidgetToScreen(UDamageNotificationWidget* Widget) override { Placed.push_back(Widget); }
};
QS_IMPLEMENT_CLASS(UDamageNumbersTestLayer, "VantrelUITests")

namespace
{
// Sets up a player and one enemy with attributes, registers the enemy as an attacker of the
// player, and has one layer listening. Tests then change the enemy's attributes through Hit and
// look at what the layer placed.
class CombatNotificationsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestCombat::StaticClass()}, {UCombatSubsystem::StaticClass()});
        FEngineTest::SetUp();
        Controller = World()->GetFirstPlayerController();
        PlayerPawn = World()->SpawnActor<APawn>();
        // Possession ties the pawn to the controller that owns the layer, so effects instigated by
        // this pawn count as the player's hits.
        Controller->Possess(PlayerPawn);
        Combat = Cast<UTestCombat>(World()->GetSubsystem<UCombatSubsystem>());
        EnemyPawn = World()->SpawnActor<APawn>();
        Enemy = Cast<UAbilitySystemComponent>(EnemyPawn->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        // The attribute set has to be on the component before the base values below can be set.
        Enemy->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(EnemyPawn));
        Enemy->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 100.0f);
        // A value between the bounds leaves room in both directions: the first test lowers stamina
        // to 50 and later raises it to 70.
        Enemy->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 80.0f);
        EnemyStub = NewObject<UOstraAIStub>(World());
        EnemyStub->Pawn = EnemyPawn;
        PlayerStub = NewObject<UOstraAIStub>(World());
        PlayerStub->Id = 1;
        Layer = CreateWidget<UDamageNumbersTestLayer>(Controller);
        Layer->DamageNotificationClass = UDamageNotificationWidget::StaticClass();
        // A broadcast reaches only those already listening, so it comes after the layer is
        // created; the widget class is set by then too, ready for the first number.
        Combat->OnNewAiAttackerRegistered.Broadcast(EnemyStub, PlayerStub);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // An instant effect that sets the attribute, by the instigator, with the tags given.
    void Hit(const FGameplayAttribute& Attribute, float Value, AActor* Instigator, const FGameplayTagContainer& SpecTags = {},
             const FVector* Origin = nullptr)
    {
        auto* Effect = NewObject<UGameplayEffect>(World());
        FGameplayModifierInfo Modifier;
        Modifier.Attribute = Attribute;
        // Override sets the attribute to Value instead of adding to it. For stamina, Value is
        // therefore the new level, and the number shown is the drop to it.
        Modifier.ModifierOp = EGameplayModOp::Override;
        Modifier.ModifierMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(Value));
        Effect->Modifiers.push_back(Modifier);
        FGameplayEffectContextHandle Context = Enemy->MakeEffectContext();
        Context.AddInstigator(Instigator, Instigator);
        // Without an origin the context stays without one, which is a case of its own and not the
        // same as an origin at zero.
        if (Origin)
        {
            Context.AddOrigin(*Origin);
        }
        FGameplayEffectSpec Spec(Effect, Context);
        // The tags travel with this one hit and do not stay on the enemy, unlike the loose tag the
        // first test adds to its component.
        Spec.DynamicAssetTags = SpecTags;
        Enemy->ApplyGameplayEffectSpecToSelf(Spec);
    }
    // Null until the first number is placed, so the tests assert on the count or the pointer
    // before they use it.
    const UDamageNotificationWidget* Last() const { return Layer->Placed.empty() ? nullptr : Layer->Placed.back(); }

    APlayerController* Controller = nullptr;
    APawn* PlayerPawn = nullptr;
    APawn* EnemyPawn = nullptr;
    UTestCombat* Combat = nullptr;
    UAbilitySystemComponent* Enemy = nullptr;
    UOstraAIStub* EnemyStub = nullptr;
    UOstraAIStub* PlayerStub = nullptr;
    UDamageNumbersTestLayer* Layer = nullptr;
};

// Each hit that must stay silent is followed by a check on the count of placed numbers, which
// moves only for the player's own visible hits: 1 for the damage, 2 for the stamina loss, 3 for
// the critical hit.
TEST_F(CombatNotificationsTest, OnlyThePlayersHitsShowNumbersAndTheTagsHideOrMarkThem)
{
    const FGameplayAttribute Damage = UCharacterBaseAttributeSet::GetDamageAttribute();
    const FGameplayAttribute Stamina = UCharacterBaseAttributeSet::GetStaminaAttribute();
    Hit(Damage, 12.0f, PlayerPawn);
    ASSERT_EQ(Layer->Placed.size(), 1u);
    EXPECT_EQ(Last()->LastValue, 12.0f);
    EXPECT_FALSE(Last()->bLastCritical);
    EXPECT_EQ(Last()->GetVisibility(), ESlateVisibility::HitTestInvisible);

    Hit(Stamina, 50.0f, PlayerPawn);
    ASSERT_EQ(Layer->Placed.size(), 2u);
    EXPECT_FLOAT_EQ(Last()->LastValue, 30.0f) << "80 down to 50";

    Hit(Damage, 0.0f, PlayerPawn);
    // Stamina stands at 50 after the hit above, so 70 is a gain of 20 and not a loss to report.
    Hit(Stamina, 70.0f, PlayerPawn);
    // The enemy's own pawn is the instigator here, so the damage is real but not the player's.
    Hit(Damage, 7.0f, EnemyPawn);
    Hit(Damage, std::numeric_limits<float>::infinity(), PlayerPawn);
    Hit(Damage, 9.0f, PlayerPawn, FGameplayTagContainer(TAG_Effect_DamageNumbersHidden));
    EXPECT_EQ(Layer->Placed.size(), 2u) << "no number for damage 0, a stamina rise, another's hit, an endless value or a hidden one";
    Hit(Damage, 30.0f, PlayerPawn, FGameplayTagContainer(TAG_Combat_CriticalHit));
    ASSERT_EQ(Layer->Placed.size(), 3u);
    EXPECT_TRUE(Last()->bLastCritical);

    // This tag sits on the target and silences its numbers whatever the hit carries. It is removed
    // again before the last step, so that the silence there can come only from the unregistration.
    Enemy->AddLooseGameplayTag(TAG_Character_State_DisableDamageNumbers);
    Hit(Damage, 5.0f, PlayerPawn);
    EXPECT_EQ(Layer->Placed.size(), 3u) << "a target that hides its numbers";
    Enemy->RemoveLooseGameplayTag(TAG_Character_State_DisableDamageNumbers);

    Combat->OnNewAiAttackerUnregistered.Broadcast(EnemyStub, PlayerStub);
    Hit(Damage, 5.0f, PlayerPawn);
    EXPECT_EQ(Layer->Placed.size(), 3u) << "an enemy that left is no longer followed";
}

TEST_F(CombatNotificationsTest, ANumberStandsAtTheHitsOriginWhenTheEffectRecordsOneElseAtTheEnemy)
{
    const FGameplayAttribute Damage = UCharacterBaseAttributeSet::GetDamageAttribute();
    // Kept apart from the recorded origin, so the position shows which of the two was used.
    EnemyPawn->SetActorLocation(FVector(500.0, 0.0, 0.0));
    const FVector Origin(480.0, 20.0, 150.0);
    // One component that is not a number is enough to make the whole origin unusable; the other
    // two are ordinary zeros.
    const FVector NotFinite(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
    struct FCase
    {
        const char* Label;
        const FVector* Origin;
        FVector Expected;
    };
    // The enemy pawn has no capsule: without an origin the number stands at its location.
    const FCase Cases[] = {
        {"the recorded origin", &Origin, Origin},
        {"no origin", nullptr, FVector(500.0, 0.0, 0.0)},
        {"an origin not finite", &NotFinite, FVector(500.0, 0.0, 0.0)},
    };
    for (const FCase& Case : Cases)
    {
        Hit(Damage, 4.0f, PlayerPawn, {}, Case.Origin);
        ASSERT_NE(Last(), nullptr) << Case.Label;
        EXPECT_EQ(Last()->LastPosition, Case.Expected) << Case.Label;
    }

    // A default handle holds no context to write to, so AddOrigin has no effect and GetOrigin
    // answers with the zero vector.
    FGameplayEffectContextHandle Empty;
    Empty.AddOrigin(Origin);
    EXPECT_FALSE(Empty.HasOrigin()) << "no context, nothing recorded";
    EXPECT_EQ(Empty.GetOrigin(), FVector::ZeroVector());
}

// A widget goes back to the pool only when its notification expires. None expires during the first
// ten hits, so each of them has to create a widget.
TEST_F(CombatNotificationsTest, TenNumbersMakeTenWidgetsAndTheNextTenReuseThem)
{
    const FGameplayAttribute Damage = UCharacterBaseAttributeSet::GetDamageAttribute();
    // Counts from 1, since damage of 0 shows no number and would leave the total at nine.
    for (int32 Index = 1; Index <= 10; ++Index)
    {
        Hit(Damage, float(Index), PlayerPawn);
    }
    EXPECT_EQ(Layer->GetCreatedWidgetCount(), 10);
    // Walks a copy of the list, so the loop does not depend on Placed staying unchanged while the
    // expiry handlers run.
    for (UDamageNotificationWidget* Widget : std::vector<UDamageNotificationWidget*>(Layer->Placed))
    {
        // Stands in for the end of the widget's display: the layer answers by collapsing the
        // widget and putting it in the cache.
        Widget->OnNotificationExpired.Broadcast(Widget);
        EXPECT_EQ(Widget->GetVisibility(), ESlateVisibility::Collapsed);
    }
    EXPECT_EQ(Layer->WidgetCache.size(), 10u);
    // The second ten drain the cache from 10 to 0, and the created count stays at 10.
    for (int32 Index = 1; Index <= 10; ++Index)
    {
        Hit(Damage, float(Index), PlayerPawn);
    }
    EXPECT_EQ(Layer->GetCreatedWidgetCount(), 10) << "the pool served them";
    EXPECT_TRUE(Layer->WidgetCache.empty());
}
} // namespace

namespace
{
TEST_F(CombatNotificationsTest, WithTheUISettingOffNoLayerFollowsAnyEnemy)
{
    // Changed on the defaults after SetUp has made Layer, so the two layers differ only in the
    // setting that held when each was created.
    ChangeDefaults<UVantrelUISettings>()->ShowDamageNotifications = false;
    auto* Silent = CreateWidget<UDamageNumbersTestLayer>(Controller);
    Silent->DamageNotificationClass = UDamageNotificationWidget::StaticClass();
    // This reaches Layer a second time for an enemy it already follows. The single hit below still
    // gives it one number, so a repeated registration does not double the numbers.
    Combat->OnNewAiAttackerRegistered.Broadcast(EnemyStub, PlayerStub);
    Hit(UCharacterBaseAttributeSet::GetDamageAttribute(), 12.0f, PlayerPawn);
    EXPECT_TRUE(Silent->Placed.empty());
    EXPECT_EQ(Layer->Placed.size(), 1u) << "the layer made while it was on still shows";
}
} // namespace
