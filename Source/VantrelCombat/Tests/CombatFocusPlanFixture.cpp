/*
 * Builds the small world the combat focus tests run in: a player with abilities, attributes and an
 * inventory, a controller that records view and cinematic calls, and the focus component under
 * test. Set-up installs the service doubles, starts the engine test, then spawns and wires the
 * actors by hand, and finally binds a listener to the component's events. Tests then drive the
 * component directly and read the recorded calls and event counts. The helpers below the set-up
 * add NPCs, abilities, items and charges, and they need the world and player to exist already.
 * Teardown undoes the two outer layers in reverse order.
 */
#include "CombatFocusPlanFixture.h"
#include "AIDoubles.h"
#include "Cinematic/CinematicSubsystem.h"
#include "CombatTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GamepadVibrationDouble.h"
#include "InventoryComponent.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "PresentationDoubles.h"
#include "QuestSystemDouble.h"
#include "SaveSystemInterface.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelFocusConfig.h"

// The registration of the test player also declares the ability system interface, which the class
// implements below.
QS_IMPLEMENT_CLASS(AFocusRecordingController, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(AFocusTestGameMode, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(AFocusTestPlayer, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UFocusTestPlayerCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPlanTestAbility, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPlanTestPassiveAbility, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UFocusComponentListener, "VantrelCombatTests")

AFocusTestPlayer::AFocusTestPlayer()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UVantrelAbilitySystemComponent>("AbilitySystem");
    Attributes = CreateDefaultSubobject<UPlayerAttributeSet>("PlayerAttributes");
    // The attributes must belong to the ability system, because SetCharges writes the charge
    // attribute through it.
    AbilitySystem->AddAttributeSetSubobject(Attributes);
    Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
    Inventory->bUseFallbackInventory = true;
}

UAbilitySystemComponent* AFocusTestPlayer::GetAbilitySystemComponent() const { return AbilitySystem; }

// Each call adds another set of bindings, so a listener is bound once per component. Bound twice,
// it would be called twice for one event.
void UFocusComponentListener::Bind(UCombatFocusComponent* Component)
{
    using FAction = decltype(Component->OnActionSubmitted)::FDelegate;
    using FPlain = decltype(Component->OnCombatFocusStart)::FDelegate;
    Component->OnActionSubmitted.Add(FAction::Create(this, FName("OnSubmitted"), &UFocusComponentListener::OnSubmitted));
    Component->OnActionCancelled.Add(FAction::Create(this, FName("OnCancelled"), &UFocusComponentListener::OnCancelled));
    Component->OnFocusModeEnteredDelegate.Add(FPlain::Create(this, FName("OnEntered"), &UFocusComponentListener::OnEntered));
    Component->OnFocusModeExitedDelegate.Add(FPlain::Create(this, FName("OnExited"), &UFocusComponentListener::OnExited));
    Component->OnCombatFocusStart.Add(FPlain::Create(this, FName("OnStart"), &UFocusComponentListener::OnStart));
    Component->OnCombatFocusEnd.Add(FPlain::Create(this, FName("OnEnd"), &UFocusComponentListener::OnEnd));
}

void CombatFocusTest::SetUp()
{
    // Without a save system the player's inventory is ready at once.
    FServiceDoubles::Install({UTestAISubsystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestGamepadVibration::StaticClass(), UTestCinematics::StaticClass()},
                             {UOstraAISubsystem::StaticClass(), UQuestSystemInterface::StaticClass(), UCinematicSubsystem::StaticClass(), USaveSystemInterface::StaticClass()});
    // The doubles above have to be in place before the engine test starts, and the world is used
    // from here on.
    FEngineTest::SetUp();
    Player = World()->SpawnActor<AFocusTestPlayer>();
    Controller = Cast<AFocusRecordingController>(World()->GetFirstPlayerController());
    // The cast gives null for a controller of any other class, and the assertion leaves the set-up
    // before the pointer is used.
    ASSERT_NE(Controller, nullptr);
    Controller->Possess(Player);
    PlayerCombat = Cast<UFocusTestPlayerCombat>(Player->AddComponentByClass(UFocusTestPlayerCombat::StaticClass()));
    Component = Cast<UCombatFocusComponent>(Player->AddComponentByClass(UCombatFocusComponent::StaticClass()));
    CombatConfig = NewObject<UCombatConfig>(World());
    // Wide enough to take in NPCs that tests place a few hundred units away.
    CombatConfig->TargetingRange = 1500.0f;
    // What begin play finds.
    Component->FocusAbilitiesSubsystem = FocusService();
    Component->AbilitySystem = Player->AbilitySystem;
    Component->Config = CombatConfig;
    Component->Combat = PlayerCombat;
    Component->ChargedActionSlotsAttribute = UPlayerAttributeSet::GetChargedActionSlotsAttribute();
    // The link goes both ways: the component knows the player's combat component, which in turn
    // needs the focus component.
    PlayerCombat->CombatFocusComponent = Component;
    FocusService()->Config = NewObject<UVantrelFocusConfig>(World());
    Listener = NewObject<UFocusComponentListener>(World());
    Listener->Bind(Component);
    // Possessing the player and the rest of the set-up may already have changed the view, so each
    // test starts with empty records.
    Controller->ViewChanges.clear();
    Controller->CinematicCalls.clear();
}

// The world goes first, while its doubles are still installed, and only then are they removed.
void CombatFocusTest::TearDown()
{
    FEngineTest::TearDown();
    FServiceDoubles::Uninstall();
}

// The subsystem getters look the service up in the current world on each call, so no pointer
// outlives a world.
UFocusAbilitiesSubsystem* CombatFocusTest::FocusService() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }
UCinematicSubsystem* CombatFocusTest::Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
UCombatSubsystem* CombatFocusTest::CombatService() const { return World()->GetSubsystem<UCombatSubsystem>(); }
USlowMotionSubsystem* CombatFocusTest::SlowMotion() const { return World()->GetSubsystem<USlowMotionSubsystem>(); }

// The offset is used as a world location, not as one relative to the player. The attitude is
// written straight to the combat component.
AActor* CombatFocusTest::SpawnNpc(const FVector& Offset, ECharacterAttitude Attitude)
{
    auto* Npc = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), Offset));
    auto* NpcCombat = Cast<UTestNPCCombat>(Npc->AddComponentByClass(UTestNPCCombat::StaticClass()));
    NpcCombat->CurrentAttitude = Attitude;
    return Npc;
}

// The player is the ability's outer. Each call makes a new object, so two abilities with equal
// values remain distinct.
UPlanTestAbility* CombatFocusTest::MakeAbility(int32 Charges, float Health, FItemHandle Item)
{
    auto* Ability = NewObject<UPlanTestAbility>(Player);
    Ability->Charges = Charges;
    Ability->Health = Health;
    Ability->Item = Item;
    return Ability;
}

// Writes straight into the storage, where handles and quantities are parallel lists: both must
// grow together, or later quantities would belong to the wrong items. Giving the same item twice
// makes two entries and doesn't add up the quantities.
void CombatFocusTest::GiveItem(FItemHandle Item, int32 Quantity)
{
    ASSERT_TRUE(Player->Inventory->IsReady());
    FInventoryStorageState* Storage = Player->Inventory->GetStorage();
    ASSERT_NE(Storage, nullptr);
    Storage->ItemHandles.push_back(Item);
    Storage->ItemQuantities.push_back(Quantity);
}

// Sets the base value and not a modifier, so a second call replaces the first: 3 and then 1 leaves
// a base of 1.
void CombatFocusTest::SetCharges(float Charges) { Player->AbilitySystem->SetNumericAttributeBase(UPlayerAttributeSet::GetChargedActionSlotsAttribute(), Charges); }

int32 CombatFocusTest::TagCount(const FGameplayTag& Tag) const { return Player->AbilitySystem->GetTagCount(Tag); }
