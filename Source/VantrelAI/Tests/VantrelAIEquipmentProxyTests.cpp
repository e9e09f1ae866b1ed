// The game's equipment of an NPC's agent: weapons spawned into the mesh sockets of a slot, kept when the same class
// is equipped again, announced with their own kind, the fist-fight weapons by slot, the hitboxes of the attacking
// slot, and overlaps turned into attack hits.
#include "AIDoubles.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Data/EnemyConfig.h"
#include "EngineTestFixture.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams.h"
#include "VantrelAIBoard.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAICoreTags.h"
#include "VantrelAISettings.h"
#include "VantrelAIStub.h"
#include "VantrelAIStubEquipmentProxy.h"
#include "VantrelAITags.h"
#include "VantrelAITestAgents.h"
#include "Weapons/WeaponBase.h"
#include "Weapons/DroppedWeaponBase.h"
#include "Subsystems/CombatSubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "VantrelInventorySettings.h"
#include "Content/DataTable.h"
#include "Animation/SkeletalMesh.h"
#include "Core/ConsoleManager.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Framework/CollisionQueries.h"
#include "Framework/ShapeComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// Drives an NPC's equipment proxy in a test world and judges it by the weapon actors, collider
// states and events that result. The fixture builds two ready agents from one definition, whose
// primary slot names three sockets while the mesh has two. A test equips a weapon class through
// the proxy and reads the actors back; a handler catches what the AI subsystem announces, while
// game events gather in a static list of the test processor. Settings are changed on class
// defaults before the agents are built, and the overlap test stands up a running attack by pushing
// a context onto the attacker's board.
class AProxyTestFists : public AWeaponBase
{
    QS_CLASS(AProxyTestFists, AWeaponBase)
public:
    // Set in the constructor, so a weapon spawned by the proxy carries its kind from the start;
    // the announcement is expected to be derived from it.
    AProxyTestFists() { WeaponType = EWeaponType::Fist; }
};

// Leaves WeaponType as the base has it. It serves where a test needs just a class other than the
// fists.
class AProxyTestSword : public AWeaponBase
{
    QS_CLASS(AProxyTestSword, AWeaponBase)
};

// A weapon without a root component cannot be attached to a socket.
class AProxyTestRootless : public AWeaponBase
{
    QS_CLASS(AProxyTestRootless, AWeaponBase)
public:
    // Runs after the base constructor, so a root component set there is taken away again.
    AProxyTestRootless() { SetRootComponent(nullptr); }
};

// Adds nothing but a class of its own, which lets the drop test tell the subsystem's configured
// class from the fallback.
class AProxyTestDropped : public ADroppedWeaponBase
{
    QS_CLASS(AProxyTestDropped, ADroppedWeaponBase)
};

// A designer's proxy: its enemy configuration is the test's.
class UProxyTestProxy : public UVantrelAIStubEquipmentProxy
{
    QS_CLASS(UProxyTestProxy, UVantrelAIStubEquipmentProxy)
public:
    // Returns null until a test assigns a configuration, so one proxy can be asked both without
    // and with it.
    UEnemyConfig* GetEnemyConfig() const override { return EnemyConfig; }
    UEnemyConfig* EnemyConfig = nullptr;
};

class UProxyTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UProxyTestStub, UVantrelAIStub)
public:
    // Answers true whatever the state of the pawn or board, so no result here hangs on the stub's
    // own targeting rules.
    bool IsTargetable() const override { return true; }
};

QS_IMPLEMENT_CLASS(AProxyTestFists, "VantrelAITests")
QS_IMPLEMENT_CLASS(AProxyTestSword, "VantrelAITests")
QS_IMPLEMENT_CLASS(AProxyTestDropped, "VantrelAITests")
QS_IMPLEMENT_CLASS(AProxyTestRootless, "VantrelAITests")
QS_IMPLEMENT_CLASS(UProxyTestProxy, "VantrelAITests")
QS_IMPLEMENT_CLASS(UProxyTestStub, "VantrelAITests")

namespace
{
const FName LeftHand("hand_l");
const FName RightHand("hand_r");
// Named in the slot mapping but not added to the mesh, so the proxy has to cope with a socket that
// is not there.
const FName Missing("tail");

class VantrelAIEquipmentProxyTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The subsystem double and the processor class are chosen before the base SetUp runs;
        // World() is used only after it.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        ChangeDefaults<UOstraAISettings>()->GameEventProcessorClass = UTestGameEventProcessor::StaticClass();
        // The list is static and outlives a test, so events left by an earlier one would upset the
        // checks for an empty list and for exactly one event.
        UTestGameEventProcessor::Events().clear();
        // Events and game events are dropped while the AI is switched off.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FEngineTest::SetUp();
        Definition = NewObject<UOstraAIDef>(World());
        FOstraAIEquipmentSlotMapping Hands;
        Hands.CharacterSlot = TAG_OstraAI_CharacterSlotAlias_Primary;
        // The absent socket stands between the two real ones: a proxy that gave up at the first
        // failure would spawn one weapon instead of two.
        Hands.CharacterSocketNames = {LeftHand, Missing, RightHand};
        Definition->EquipmentSlotMapping = {Hands};
        auto* Settings = ChangeDefaults<UVantrelAISettings>();
        // Maps the right hand alone. The hitbox test uses LeftHand as the unmapped case, and the
        // fist-fight test relies on the secondary slot having no entry.
        Settings->WeaponSlotToGenericCharacterSlotTag = {{EWeaponSlot::RightHand, TAG_OstraAI_CharacterSlotAlias_Primary}};
        // Agent() hands Definition to the stub, so the slot mapping is filled in before either
        // agent is built.
        Attacker = Agent(FVector(), 5);
        Victim = Agent(FVector(100, 0, 0), 6);
    }
    void TearDown() override
    {
        // The base fixture is torn down while the doubles are still installed; they are removed
        // afterwards.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    // Builds an agent from the body upwards: pawn, mesh with sockets, stub, then proxy. The
    // proxy's InitializeLogic comes last, once MakeReady has given the stub its board, definition
    // and proxy.
    UProxyTestStub* Agent(const FVector& Where, uint32 Id)
    {
        auto* Body = World()->SpawnActor<ACharacter>(nullptr, FTransform(Where));
        auto* Mesh = NewObject<USkeletalMesh>(World());
        for (FName Socket : {LeftHand, RightHand})
        {
            FMeshSocket Entry;
            Entry.SocketName = Socket;
            Mesh->Sockets.push_back(Entry);
        }
        Body->GetMesh()->SetSkeletalMesh(Mesh);
        auto* Stub = NewObject<UProxyTestStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Body;
        // ProcessAttackOverlap is handed a bare pawn, yet its payload names the victim's stub, so
        // the body has to lead back to the stub.
        UTestStubComponent::AddTo(*Body, Stub);
        auto* Proxy = NewObject<UProxyTestProxy>(Stub);
        Stub->MakeReady(NewObject<UVantrelAIBoard>(Stub), Definition, Proxy);
        Proxy->InitializeLogic();
        return Stub;
    }
    UProxyTestProxy* ProxyOf(UProxyTestStub* Stub) const { return Cast<UProxyTestProxy>(Stub->BP_GetEquipmentProxy()); }

    UOstraAIDef* Definition = nullptr;
    UProxyTestStub* Attacker = nullptr;
    UProxyTestStub* Victim = nullptr;
};

// Works on one slot throughout, each step starting from the actors the last one left: fists into
// an empty slot, fists again, swords, nothing, and finally a weapon that cannot be attached.
TEST_F(VantrelAIEquipmentProxyTest, ASlotSpawnsAWeaponInEachSocketTheMeshHasAndTheSameClassAgainKeepsThem)
{
    UProxyTestProxy* Proxy = ProxyOf(Attacker);
    std::vector<FOstraAIEvent> Reported;
    UOstraAISubsystem::Get()->OnEventReported.AddLambda([&Reported](const FOstraAIEvent& Event) { Reported.push_back(Event); });
    Proxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary, AProxyTestFists::StaticClass());
    std::vector<AWeaponBase*> Weapons;
    Proxy->GetWeaponsInSlot(TAG_OstraAI_CharacterSlotAlias_Primary, Weapons);
    // Three socket names minus the missing one give two. It is an ASSERT because Weapons[0] is
    // read below and would be out of range in an empty slot.
    ASSERT_EQ(Weapons.size(), 2u) << "the socket the mesh lacks is skipped";
    EXPECT_EQ(Proxy->GetEquippedWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary), AProxyTestFists::StaticClass());
    EXPECT_EQ(Weapons[0]->GetAttachParentActor(), Attacker->GetPawn());
    ASSERT_EQ(Reported.size(), 2u) << "one announcement per weapon";
    const auto* Payload = Reported[0].Payload.GetPtr<FOstraAI_WeaponEquipped_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->Weapon, TAG_OstraAI_Weapon_Fists.GetTag()) << "the weapon's own kind, not a sword";
    EXPECT_EQ(Payload->Stub.Get(), Attacker);

    Proxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary, AProxyTestFists::StaticClass());
    std::vector<AWeaponBase*> Again;
    Proxy->GetWeaponsInSlot(TAG_OstraAI_CharacterSlotAlias_Primary, Again);
    // Compares pointers, so it holds only for the very same actors in the same order, not for new
    // ones of the same class.
    EXPECT_EQ(Again, Weapons) << "the same class keeps its actors";

    Proxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary, AProxyTestSword::StaticClass());
    // Weapons still holds the pointers from the first equip, so this asks about the old fists and
    // not about the swords now in the slot.
    EXPECT_FALSE(IsValid(Weapons[0])) << "another class replaces them";
    Proxy->BP_UnequipAllWeapons();
    EXPECT_TRUE(Proxy->GetWeaponActors().empty());

    // A weapon that cannot be attached is removed again, unannounced.
    Reported.clear();
    Proxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary, AProxyTestRootless::StaticClass());
    EXPECT_TRUE(Proxy->GetWeaponActors().empty());
    int32 Left = 0;
    // The proxy's list could be empty while a spawned actor stayed behind in the world, so the
    // world itself is searched. Actors already on their way out do not count.
    World()->ForEachActor(AProxyTestRootless::StaticClass(), [&Left](AActor* Actor) { Left += IsValid(Actor) && !Actor->IsActorBeingDestroyed(); });
    EXPECT_EQ(Left, 0);
    EXPECT_TRUE(Reported.empty());
}

// Runs the same death twice over, with and without a class on the combat subsystem; without one
// the drop falls back to ADroppedWeaponBase.
TEST_F(VantrelAIEquipmentProxyTest, ADeathDropsEachWeaponWithALookOnceAsTheCombatSubsystemsDroppedWeaponClass)
{
    auto* Looks = NewObject<UDataTable>(World());
    Looks->SetRowStruct(FWeaponAppearance::StaticStruct());
    FWeaponAppearance Look;
    Look.WeaponMesh = FSoftObjectPath(FString("/Game/Weapons/SM_DropTestBlade"));
    // The row bears the same name as the item asset given to the first weapon below. That shared
    // name ties a weapon to its look.
    Looks->AddRow(FName("DA_DropTestBlade"), Look);
    ChangeDefaults<UVantrelInventorySettings>()->LoadedWeaponAppearances = Looks;
    auto* Combat = World()->GetSubsystem<UCombatSubsystem>();
    ASSERT_NE(Combat, nullptr);
    struct FCase
    {
        const char* Name;
        UClass* SubsystemClass;
        UClass* Expected;
    };
    uint32 Id = 10;
    for (const FCase& Case : {FCase{"no class", nullptr, ADroppedWeaponBase::StaticClass()},
                              FCase{"the subsystem's class", AProxyTestDropped::StaticClass(), AProxyTestDropped::StaticClass()}})
    {
        Combat->LoadedDroppedWeaponClass = Case.SubsystemClass;
        const uint32 DyingId = Id++;
        // Ids 10 and 11 put the bodies at y = 2000 and y = 2200, so a drop at the wrong body fails
        // the location check.
        UProxyTestStub* Dying = Agent(FVector(0, 200.0 * DyingId, 0), DyingId);
        Dying->CombatSubsystem = Combat;
        UProxyTestProxy* Proxy = ProxyOf(Dying);
        Proxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary, AProxyTestSword::StaticClass());
        std::vector<AWeaponBase*> Weapons;
        Proxy->GetWeaponsInSlot(TAG_OstraAI_CharacterSlotAlias_Primary, Weapons);
        ASSERT_EQ(Weapons.size(), 2u);
        // One weapon shows a look; the other has no item, and is not dropped.
        Weapons[0]->WeaponDataAsset = NewObject<UItemWeaponDataAsset>(World(), nullptr, FName("DA_DropTestBlade"));
        // The first case's drop is still in the world when the second runs, so the actors present
        // beforehand are noted and left out of the count.
        std::vector<AActor*> Before;
        World()->ForEachActor(ADroppedWeaponBase::StaticClass(), [&Before](AActor* Actor) { Before.push_back(Actor); });

        // The second call must add nothing: the drops are counted after both.
        Dying->OnDeath();
        Dying->OnDeath();
        std::vector<AActor*> Drops;
        World()->ForEachActor(ADroppedWeaponBase::StaticClass(), [&](AActor* Actor) {
            if (std::find(Before.begin(), Before.end(), Actor) == Before.end())
            {
                Drops.push_back(Actor);
            }
        });
        ASSERT_EQ(Drops.size(), 1u) << Case.Name << ": once, and only the weapon with a look";
        EXPECT_EQ(Drops[0]->GetClass(), Case.Expected) << Case.Name;
        EXPECT_EQ(Drops[0]->GetActorLocation(), Dying->GetPawn()->GetActorLocation()) << Case.Name;
    }
}

TEST_F(VantrelAIEquipmentProxyTest, TheFistFightWeaponOfASlotWithoutWeaponSlotEntryIsTheThirdSlots)
{
    UProxyTestProxy* Proxy = ProxyOf(Attacker);
    EXPECT_EQ(Proxy->BP_GetWeaponClass(TAG_OstraAI_ItemSource_Character_FistFight, TAG_OstraAI_CharacterSlotAlias_Secondary), nullptr)
        << "no enemy configuration";
    Proxy->EnemyConfig = NewObject<UEnemyConfig>(World());
    // The sole entry is under Head, so getting the fists for the secondary slot proves that an
    // unmapped slot is looked up there.
    Proxy->EnemyConfig->FistfightWeapons = {{EWeaponSlot::Head, TSoftClassPtr<AWeaponBase>(AProxyTestFists::StaticClass())}};
    EXPECT_EQ(Proxy->BP_GetWeaponClass(TAG_OstraAI_ItemSource_Character_FistFight, TAG_OstraAI_CharacterSlotAlias_Secondary), AProxyTestFists::StaticClass());
    // Same configuration and slot as before; the item source alone makes the answer null.
    EXPECT_EQ(Proxy->BP_GetWeaponClass(TAG_OstraAI_ItemSource_Character_Hand2Hand, TAG_OstraAI_CharacterSlotAlias_Secondary), nullptr);
    EXPECT_EQ(Proxy->BP_GetItemSourceSlotsArray(TAG_OstraAI_ItemSource_Inventory), std::vector<FGameplayTag>());
}

TEST_F(VantrelAIEquipmentProxyTest, OnlyTheAttackingSlotsHitboxesSwitchOnAndAllOfThemOff)
{
    UProxyTestProxy* Proxy = ProxyOf(Attacker);
    Proxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary, AProxyTestSword::StaticClass());
    // The proxy finds the attacking slot in this board state. The test writes to it through the
    // reference in place of a combat notify.
    FVantrelAICombatState& State = Attacker->GetAIBoard()->Combat.CombatState.InitializeAs<FVantrelAICombatState>();
    // Reads the colliders afresh at each call, one entry per equipped weapon, so it can be
    // compared before and after a switch.
    const auto Colliders = [Proxy] {
        std::vector<ECollisionEnabled> Found;
        for (AActor* Weapon : Proxy->GetWeaponActors())
        {
            Found.push_back(Cast<AWeaponBase>(Weapon)->HitCollider->GetCollisionEnabled());
        }
        return Found;
    };
    State.LastStartedCombatNotifyData.WeaponSlot = EWeaponSlot::LeftHand;
    Proxy->SetAttackHitboxesEnabled(true, false);
    EXPECT_NE(Colliders()[0], ECollisionEnabled::QueryAndProbe) << "a slot the settings do not map attacks with nothing";
    State.LastStartedCombatNotifyData.WeaponSlot = EWeaponSlot::RightHand;
    Proxy->SetAttackHitboxesEnabled(true, false);
    // RightHand maps to the primary slot, which holds two swords, so both colliders must be on.
    EXPECT_EQ(Colliders(), std::vector<ECollisionEnabled>(2, ECollisionEnabled::QueryAndProbe));
    Proxy->SetAttackHitboxesEnabled(false, true);
    EXPECT_EQ(Colliders(), std::vector<ECollisionEnabled>(2, ECollisionEnabled::NoCollision));
}

// Sends the same overlap before and during an attack, so the active action is what makes the
// difference.
TEST_F(VantrelAIEquipmentProxyTest, AnOverlapIsAHitOnlyDuringAnAttackAgainstAnotherLivingAgent)
{
    UProxyTestProxy* Proxy = ProxyOf(Attacker);
    FHitResult Hit;
    Hit.ImpactPoint = FVector(90, 0, 50);
    Proxy->ProcessAttackOverlap(Victim->GetPawn(), nullptr, 0, Hit);
    EXPECT_TRUE(UTestGameEventProcessor::Events().empty()) << "outside an attack";

    // The attack exists only as this context: its tags supply the direction and the unblockable
    // attribute that the payload is checked for.
    auto* Attack = NewObject<UOstraAIActionExecutionContext>(Attacker->GetAIBoard());
    Attack->AddTag(TAG_OstraAI_Action_Attack);
    Attack->AddTag(TAG_OstraAI_Direction_Left);
    Attack->AddTag(TAG_OstraAI_Action_Attribute_Unblockable);
    Attack->ActionDesc.Params = FInstancedStruct::Make(FOstraAIParams_Attack());
    Attacker->GetAIBoard()->ActiveActions.push_back(Attack);
    // Tried while the attack is active, so that being the attacker's own pawn is the reason left
    // for refusing it.
    Proxy->ProcessAttackOverlap(Attacker->GetPawn(), nullptr, 0, Hit);
    EXPECT_TRUE(UTestGameEventProcessor::Events().empty()) << "never the own pawn";
    Proxy->ProcessAttackOverlap(Victim->GetPawn(), nullptr, 0, Hit);
    ASSERT_EQ(UTestGameEventProcessor::Events().size(), 1u);
    const FOstraAIEvent& Event = UTestGameEventProcessor::Events()[0];
    EXPECT_EQ(Event.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    const auto* Payload = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->Attacker.Get(), Attacker);
    EXPECT_EQ(Payload->Target.Get(), Victim);
    EXPECT_EQ(Payload->AttackDirection, TAG_OstraAI_Direction_Left.GetTag());
    // The impact point of the hit result, not the victim's position at (100, 0, 0).
    EXPECT_EQ(Payload->HitLocation, FVector(90, 0, 50));
    EXPECT_TRUE(Payload->ActionTags.HasTagExact(TAG_OstraAI_Action_Attribute_Unblockable));
}
} // namespace
