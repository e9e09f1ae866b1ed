/*
 * Gives pawns placed in the map a stub with a persistent id, so that their saved location, yaw and
 * health can be put back after a load. OnWorldBeginPlay creates the stubs and lists them in
 * PlacedStubs, which the other methods walk. Just before a save, health is stored under each
 * stub's id; after a load, each stub is first matched to the id the save uses, and then its record
 * and health are applied to the pawn.
 */
#include "Population/PlacedPawnStubsSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "ActorStubPS.h"
#include "AttributeSaveSystem.h"
#include "CharacterBaseAttributeSet.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "PersistencySystemInterface.h"
#include "SaveSystemInterface.h"

QS_IMPLEMENT_CLASS(UPlacedPawnStubsSubsystem, "Quillstone")

namespace
{
UAbilitySystemComponent* PlacedPawnAbilities(const TWeakObjectPtr<APawn>& Pawn)
{
    return Pawn.IsValid() ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn.Get()) : nullptr;
}

// The GUID's id when it is one the save keeps (GUID ids are odd); 0 otherwise.
int32 PlacedPawnStubId(UPersistencySystemInterface& Persistency, const APawn& Pawn)
{
    // Registered first so that the lookup on the next line has an id to find. An id of 7 is odd
    // and is returned; 8 is even and gives 0, which callers take as "no stub".
    Persistency.RegisterGuid(Pawn.PersistentActorGuid);
    const int32 Id = Persistency.GetIdForActor(&Pawn);
    return (Id & 1) != 0 ? Id : 0;
}

void BindPlacedPawnStub(UPersistencySystemInterface& Persistency, UOstraAIStub& Stub, int32 Id)
{
    // Id and record change together, since the record is the one kept under that id.
    // RestoreFromSave calls this again when the id differs.
    Stub.Id = uint32(Id);
    Stub.PersistentRecord = Persistency.GetPersistentData<FActorStubPS>(Id, true);
}
} // namespace

void UPlacedPawnStubsSubsystem::OnWorldBeginPlay(UWorld& World)
{
    Super::OnWorldBeginPlay(World);
    auto* Persistency = World.GetSubsystem<UPersistencySystemInterface>();
    if (!Persistency)
    {
        return;
    }
    World.ForEachActor(APawn::StaticClass(), [&](AActor* Actor) {
        auto* Pawn = Cast<APawn>(Actor);
        auto* StubComponent = Pawn && Pawn->PersistentActorGuid.IsValid() ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
        // A pawn without a valid GUID or stub component, or whose component already has a stub,
        // ends up with 0 and is skipped.
        const int32 Id = StubComponent && !StubComponent->GetStub() ? PlacedPawnStubId(*Persistency, *Pawn) : 0;
        if (Id == 0)
        {
            return;
        }
        // The id in the name keeps stubs of pawns with the same name apart.
        auto* Stub = NewObject<UOstraAIStub>(this, UOstraAIStub::StaticClass(), FName(std::string_view(Pawn->GetName()), Id + 1));
        // Done before SetStub, so the component receives a stub that already has its id and
        // record.
        BindPlacedPawnStub(*Persistency, *Stub, Id);
        Stub->Pawn = Pawn;
        StubComponent->SetStub(Stub);
        PlacedStubs.push_back({Pawn, Stub});
    });
    // With no stubs nothing is bound to the save system, and Deinitialize uses the same test to
    // know whether there is anything to unbind.
    if (PlacedStubs.empty())
    {
        return;
    }
    if (USaveSystemInterface* Saves = GetSaveSystem())
    {
        SavePreparingHandle = Saves->BindOnSavePreparing(USaveSystemInterface::FOnSavePreparing::CreateWeakLambda(this, [this] { WriteSavedHealth(); }));
        GameLoadedHandle = Saves->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { RestoreFromSave(); }));
    }
}

void UPlacedPawnStubsSubsystem::Deinitialize()
{
    if (USaveSystemInterface* Saves = GetSaveSystem(); Saves && !PlacedStubs.empty())
    {
        Saves->UnbindOnSavePreparing(SavePreparingHandle);
        Saves->UnbindOnGameLoaded(GameLoadedHandle);
    }
    // Cleared after the unbinding above, which depends on the list not being empty.
    PlacedStubs.clear();
    Super::Deinitialize();
}

UOstraAIStub* UPlacedPawnStubsSubsystem::FindPlacedStub(const APawn* Pawn) const
{
    for (const FPlacedStub& Entry : PlacedStubs)
    {
        // The test of Pawn matters: an entry whose pawn is gone yields null and would otherwise
        // match a null argument.
        if (Pawn && Entry.Pawn.Get() == Pawn)
        {
            return Entry.Stub.Get();
        }
    }
    return nullptr;
}

void UPlacedPawnStubsSubsystem::WriteSavedHealth()
{
    auto* Saves = GetWorld() ? GetWorld()->GetSubsystem<UAttributeSaveSystem>() : nullptr;
    for (const FPlacedStub& Entry : PlacedStubs)
    {
        const UAbilitySystemComponent* Abilities = PlacedPawnAbilities(Entry.Pawn);
        // Pawns that are gone or have no health attribute are skipped, and nothing is stored for
        // them.
        if (Saves && Abilities && Entry.Stub.IsValid() && Abilities->HasAttributeSetForAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()))
        {
            Saves->SetSavedAttribute(int32(Entry.Stub->Id), ESavedAttributeType::Health,
                                     Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()));
        }
    }
}

void UPlacedPawnStubsSubsystem::RestoreFromSave()
{
    UWorld* World = GetWorld();
    auto* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    const auto* Saves = World ? World->GetSubsystem<UAttributeSaveSystem>() : nullptr;
    for (const FPlacedStub& Entry : PlacedStubs)
    {
        UOstraAIStub* Stub = Entry.Stub.Get();
        APawn* Pawn = Entry.Pawn.Get();
        if (!Stub || !Pawn || !Persistency)
        {
            continue;
        }
        // The save's GUID table holds over the one this world began with: a save that knew the GUID under another id
        // keeps the pawn's record there.
        if (const int32 Id = PlacedPawnStubId(*Persistency, *Pawn); Id != 0 && uint32(Id) != Stub->Id)
        {
            BindPlacedPawnStub(*Persistency, *Stub, Id);
        }
        // Without a stored location the pawn stays where the map placed it. Only yaw is restored;
        // pitch and roll become 0.
        if (const FActorStubPS* Record = Stub->PersistentRecord; Record && Record->HasLocation())
        {
            Pawn->SetActorLocationAndRotation(Record->Location, FRotator(0.0, double(Record->Yaw), 0.0));
        }
        float Health = 0.0f;
        if (UAbilitySystemComponent* Abilities = PlacedPawnAbilities(Entry.Pawn);
            Abilities && Saves && Saves->GetSavedAttribute(int32(Stub->Id), ESavedAttributeType::Health, Health))
        {
            Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), Health);
        }
    }
}
