/*
 * Gives the configured pawns stubs with persistent records and carries their place and health
 * through saves. Beginning play creates the stubs and subscribes to the save system; from then on
 * a preparing save writes health and a finished load puts place and health back. The stub's id
 * ties it all together, being the key of both the record and the saved health. Pawns and stubs are
 * held weakly, so the save and load handlers check them before use.
 */
#include "DemoQuestStubs.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "ActorStubPS.h"
#include "AttributeSaveSystem.h"
#include "CharacterBaseAttributeSet.h"
#include "DemoMapList.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "PersistencySystemInterface.h"
#include "SaveSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UDemoQuestStubsSubsystem, "QuillstoneGame")

namespace
{
constexpr const char* QuestStubsSection = "/Script/QuillstoneGame.DemoQuestStubsSubsystem";
// Odd, so that the persistency service saves their records, and outside the ids the population and the other demo
// agents hand out.
constexpr uint32 FirstQuestStubId = 100901;

// Null when the pawn is gone or the lookup finds no ability system, so callers test one result for
// both cases.
UAbilitySystemComponent* AbilitiesOf(const TWeakObjectPtr<APawn>& Pawn)
{
    return Pawn.IsValid() ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn.Get()) : nullptr;
}
} // namespace

bool UDemoQuestStubsSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const UWorld* World = Cast<UWorld>(Outer);
    return World && Super::ShouldCreateSubsystem(Outer) && IsListedDemoMap(*World, QuestStubsSection);
}

void UDemoQuestStubsSubsystem::OnWorldBeginPlay(UWorld& World)
{
    Super::OnWorldBeginPlay(World);
    auto* Persistency = World.GetSubsystem<UPersistencySystemInterface>();
    const std::vector<FString> Names = FConfigCache::Get().GetArray(QuestStubsSection, "Pawns", "Game");
    World.ForEachActor(APawn::StaticClass(), [&](AActor* Actor) {
        const auto Listed = std::find(Names.begin(), Names.end(), Actor->GetName());
        auto* StubComponent = Listed != Names.end() ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
        // Without the persistency service no pawn gets a stub. A pawn that already has one keeps
        // it, so that its existing id and record are not replaced.
        if (!StubComponent || StubComponent->GetStub() || !Persistency)
        {
            return;
        }
        // The id follows the pawn's place in the list, so that a load finds the same record again.
        const uint32 Id = FirstQuestStubId + 2 * uint32(Listed - Names.begin());
        // The third listed name has index 2 and gets 100901 + 2 * 2 = 100905; steps of two keep
        // the ids odd. Reordering the configured names would therefore attach existing records to
        // other pawns. FName stores its number plus one, hence Id + 1 for a name ending in
        // _100905.
        auto* Stub = NewObject<UOstraAIStub>(this, UOstraAIStub::StaticClass(), FName(std::string_view(*Listed), int32(Id + 1)));
        Stub->Id = Id;
        Stub->PersistentRecord = Persistency->GetPersistentData<FActorStubPS>(int32(Id), true);
        Stub->Pawn = Cast<APawn>(Actor);
        // The id, record and pawn are filled in first, so that the component receives a complete
        // stub.
        StubComponent->SetStub(Stub);
        QuestStubs.push_back({Cast<APawn>(Actor), Stub});
    });
    if (USaveSystemInterface* Saves = GetSaveSystem())
    {
        SavePreparingHandle = Saves->BindOnSavePreparing(USaveSystemInterface::FOnSavePreparing::CreateWeakLambda(this, [this] { WriteSavedHealth(); }));
        GameLoadedHandle = Saves->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { RestoreFromSave(); }));
    }
}

void UDemoQuestStubsSubsystem::Deinitialize()
{
    if (USaveSystemInterface* Saves = GetSaveSystem())
    {
        // Uses the handles kept from beginning play, so that neither event reaches this subsystem
        // after it has shut down.
        Saves->UnbindOnSavePreparing(SavePreparingHandle);
        Saves->UnbindOnGameLoaded(GameLoadedHandle);
    }
    QuestStubs.clear();
    Super::Deinitialize();
}

void UDemoQuestStubsSubsystem::WriteSavedHealth()
{
    auto* Saves = GetWorld() ? GetWorld()->GetSubsystem<UAttributeSaveSystem>() : nullptr;
    for (const FQuestStub& Entry : QuestStubs)
    {
        const UAbilitySystemComponent* Abilities = AbilitiesOf(Entry.Pawn);
        // Pawns without the health attribute are left out, so no value that does not belong to
        // them is saved under their id.
        if (Saves && Abilities && Entry.Stub.IsValid() && Abilities->HasAttributeSetForAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()))
        {
            Saves->SetSavedAttribute(int32(Entry.Stub->Id), ESavedAttributeType::Health,
                                     Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()));
        }
    }
}

void UDemoQuestStubsSubsystem::RestoreFromSave()
{
    const auto* Saves = GetWorld() ? GetWorld()->GetSubsystem<UAttributeSaveSystem>() : nullptr;
    for (const FQuestStub& Entry : QuestStubs)
    {
        const UOstraAIStub* Stub = Entry.Stub.Get();
        APawn* Pawn = Entry.Pawn.Get();
        if (!Stub || !Pawn)
        {
            continue;
        }
        // Place and health are restored independently: a pawn whose record has no location stays
        // where it is but can still take its saved health.
        if (const FActorStubPS* Record = Stub->PersistentRecord; Record && Record->HasLocation())
        {
            // The record holds just a yaw, so pitch and roll are reset to zero.
            Pawn->SetActorLocationAndRotation(Record->Location, FRotator(0.0, double(Record->Yaw), 0.0));
        }
        float Health = 0.0f;
        if (UAbilitySystemComponent* Abilities = AbilitiesOf(Entry.Pawn);
            Abilities && Saves && Saves->GetSavedAttribute(int32(Stub->Id), ESavedAttributeType::Health, Health))
        {
            Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), Health);
        }
    }
}
