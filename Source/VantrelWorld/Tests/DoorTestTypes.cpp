/*
 * Builds the world the door tests run in: service doubles, configuration, item assets, and helpers
 * that spawn doors, players, walkers and AI agents. The doubles and assets are put in place before
 * the engine starts; SetUp then reports the save system ready, resets the inventories and makes
 * the curve that SpawnDoor hands out. The helpers therefore work only after SetUp. Players share
 * one inventory, so SpawnPlayer adjusts its content for every player it makes.
 */
#include "DoorTestTypes.h"
#include "CharDevAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Content/AssetManager.h"
#include "Content/ContentLoader.h"
#include "Content/Curves.h"
#include "Content/StringTable.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "AIDoubles.h"
#include "GameFrameworkDoubles.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemScanConfig.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "SaveSystemDouble.h"

QS_IMPLEMENT_CLASS(ADoorTestPlayer, "VantrelWorldTests", [](auto& C) {
    C.template Interface<IPersistentIDProvider>();
    C.template Interface<IAbilitySystemInterface>();
})
QS_IMPLEMENT_CLASS(ARecordingDoor, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UDoorTestMovement, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(ADoorTestWalker, "VantrelWorldTests")

namespace
{
// The value itself is not used; its initialiser registers the movement class while the program
// loads, before a walker can be constructed. Without it ADoorTestWalker::Movement would have no
// UDoorTestMovement to find.
const bool bWalkerMovement = ACharacter::SetDefaultSubobjectClass<ADoorTestWalker, UDoorTestMovement>(ACharacter::CharacterMovementComponentName);
} // namespace

ADoorTestPlayer::ADoorTestPlayer()
{
    Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
    Inventory->bIsPlayerInventory = true;
    Abilities = CreateDefaultSubobject<UAbilitySystemComponent>("Abilities");
    // The set is owned by the player but registered with Abilities, and CharDev points to that
    // same set.
    CharDev = Abilities->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDev"));
}

std::map<FString, FString> FDoorTest::GetConfig() const
{
    // The section header follows the scan configuration with no line break in between, so that
    // constant has to end its own last line.
    return {{"Game", FString(ItemAssetScanConfig) + "[/Script/VantrelUtil.VantrelStringTableSettings]\n"
                                                    "InteractionStringTable=/Game/Text/ST_Interaction.ST_Interaction\n"}};
}

void FDoorTest::BeforeEngineStart()
{
    std::vector<const UClass*> Doubles;
    std::vector<const UClass*> Replaced;
    // A pair without a double still has its service replaced, so that service is simply absent.
    // Doubles can be shorter than Replaced, and the two lists do not match up by index.
    for (const auto& [Double, Service] : GetServiceDoubles())
    {
        if (Double)
        {
            Doubles.push_back(Double);
        }
        Replaced.push_back(Service);
    }
    FServiceDoubles::Install(Doubles, Replaced);
    UAssetManager::Get().RescanPrimaryAssets();
    // This is the table GetConfig names as the interaction string table, loaded before anything
    // can ask for a prompt.
    FContentLoader::LoadObject<UStringTable>(FSoftObjectPath("/Game/Text/ST_Interaction"));
}

std::vector<std::pair<const UClass*, const UClass*>> FDoorTest::GetServiceDoubles() const
{
    return {{UTestSaveSystem::StaticClass(), USaveSystemInterface::StaticClass()}, {UTestTimeSystem::StaticClass(), UTimeSystemInterface::StaticClass()}};
}

void FDoorTest::SetUp()
{
    // The base goes first, because the lines below need its game instance and save system.
    FWorldObjectsTest::SetUp();
    // The inventories take their records once the save system is ready.
    SaveSystem()->RaiseSaveSystemReady();
    // Has to follow the ready signal, since the inventories have no records to reset before it.
    GameInstance()->GetSubsystem<UInventorySubsystem>()->ResetPersistentData();
    OneSecondCurve = LinearCurve();
}

void FDoorTest::TearDown()
{
    FWorldObjectsTest::TearDown();
    UAssetManager::Get().RescanPrimaryAssets();
}

UTestTimeSystem* FDoorTest::Clock() const { return GameInstance()->GetSubsystem<UTestTimeSystem>(); }

UItemBaseDataAsset* FDoorTest::Key() const { return GameInstance()->GetSubsystem<UInventorySubsystem>()->GetItemDataById("CellarKey"); }

// Rises from 0 at zero seconds to 1 at one second. SpawnDoor uses the same rising curve for
// opening and closing.
UCurveFloat* FDoorTest::LinearCurve() const
{
    auto* Curve = NewObject<UCurveFloat>(GameInstance());
    Curve->FloatCurve.AddKey(0.0f, 0.0f);
    Curve->FloatCurve.AddKey(1.0f, 1.0f);
    return Curve;
}

ARecordingDoor* FDoorTest::SpawnDoor(const FVector& Location, const std::function<void(ARecordingDoor&)>& Configure, uint32 GuidSeed)
{
    FActorSpawnParameters Params;
    // Construction is deferred so that GUID, curves and Configure are all in place when the door
    // starts up and looks for its record. Values set after FinishSpawning come too late for that.
    Params.bDeferConstruction = true;
    auto* Door = Cast<ARecordingDoor>(World()->SpawnActor(ARecordingDoor::StaticClass(), FTransform(Location), Params));
    // Only the seed varies. Doors alive at the same time need different seeds to have their own
    // records, and reusing a seed brings back the earlier record.
    Door->PersistentActorGuid = FGuid(0xD00, GuidSeed, 7, 7);
    Door->OpenCurve = OneSecondCurve;
    Door->CloseCurve = OneSecondCurve;
    // Runs after the defaults, so a test can override them, for example by setting the curves to
    // null.
    if (Configure)
    {
        Configure(*Door);
    }
    Door->FinishSpawning(FTransform(Location));
    return Door;
}

ACharacter* FDoorTest::SpawnStandingCharacterOfClass(UClass* Class, const FVector& Location)
{
    // Class must derive from ACharacter, as the cast result is used without a check.
    auto* Character = Cast<ACharacter>(World()->SpawnActor(Class, FTransform(Location)));
    // The test worlds have no floor: the characters stand where they are put.
    Character->GetCharacterMovement()->DisableMovement();
    return Character;
}

ADoorTestPlayer* FDoorTest::SpawnPlayer(const FVector& Location, bool bWithKey)
{
    auto* Player = SpawnStandingCharacter<ADoorTestPlayer>(Location);
    GameInstance()->GetFirstLocalPlayerController()->Possess(Player);
    // Every player of a test shares the player's inventory.
    auto* Items = GameInstance()->GetSubsystem<UInventorySubsystem>();
    const FItemHandle Handle = Items->GetItemHandle(Key(), 0);
    const int32 Held = Player->Inventory->GetItemQuantity(Handle, false);
    // Brings the shared inventory to what was asked, whatever earlier players left. With one key
    // held, asking for the key adds no second one, and asking for none removes the whole quantity.
    if (bWithKey && Held == 0)
        Player->Inventory->TryAddItem(Handle, 1, true);
    else if (!bWithKey && Held > 0)
        Player->Inventory->RemoveItem(Handle, Held);
    return Player;
}

ADoorTestWalker* FDoorTest::SpawnWalker(const FVector& Location, double Yaw)
{
    auto* Walker = SpawnStandingCharacter<ADoorTestWalker>(Location);
    Walker->SetActorRotation(FRotator(0.0, Yaw, 0.0));
    return Walker;
}

UTestAIStub* FDoorTest::GiveAgent(APawn& Pawn, bool bHasCombatPath)
{
    auto* Agent = NewObject<UTestAIStub>(World());
    auto* Board = NewObject<UTestAIBoard>(Agent);
    Board->Combat.bHasCombatPathForBram = bHasCombatPath;
    Agent->Board = Board;
    Agent->Pawn = &Pawn;
    // Attached last, so the pawn gets an agent that already has its board and pawn.
    UTestStubComponent::AddTo(Pawn, Agent);
    return Agent;
}

// Null when there is no agent or when its board is of another class.
UTestAIBoard* FDoorTest::BoardOf(UTestAIStub* Agent) const { return Agent ? Cast<UTestAIBoard>(Agent->Board) : nullptr; }

UStaticMesh* FDoorTest::WingMeshAbove(double Bottom) const
{
    auto* Mesh = NewObject<UStaticMesh>(GameInstance());
    FKBoxElem Box;
    // The sizes are full lengths around the centre: y runs from 0 to 100, x from -5 to 5, z from
    // Bottom to Bottom + 200. With Bottom at 20 the wing spans 20 to 220.
    Box.Center = FVector(0, 50, Bottom + 100.0);
    Box.X = 10;
    Box.Y = 100;
    Box.Z = 200;
    Mesh->AggGeom.BoxElems.push_back(Box);
    return Mesh;
}
