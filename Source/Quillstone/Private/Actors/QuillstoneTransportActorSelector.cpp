/*
 * Selects one member of a transport group for quests and answers which pawn, definition or
 * community row stands behind it. The direct queries go through the registered transport and the
 * selected index. The search by gameplay tag works differently: it tries the community's stub
 * members first, then the components known to the quest observer, and remembers the character it
 * finds. Several queries still give an answer before the member has a pawn, by using the
 * transport's definition.
 */
#include "Actors/QuillstoneTransportActorSelector.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "Cinematic/CinematicCharacter.h"
#include "CommunitySystemInterface.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSystemInterface.h"

QS_IMPLEMENT_CLASS(UQuillstoneTransportActorSelector, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Transport);
    QS_PROPERTY(C, TransportRowName);
    QS_PROPERTY(C, SelectedActor);
    QS_PROPERTY(C, TransportGuid);
})

AQuillstoneTransportActor* UQuillstoneTransportActorSelector::FindTransport() const
{
    return QuillstoneTransports::FindRegisteredTransport(GetWorld(), TransportGuid, Transport);
}

UObject* UQuillstoneTransportActorSelector::GetSelectedObject() const
{
    const UOstraFormationGroup_PawnData* Member = QuillstoneTransports::FindMember(FindTransport(), SelectedActor.SelectedIndex);
    return Member ? Member->PawnPtr : nullptr;
}

FDataTableRowHandle UQuillstoneTransportActorSelector::GetRowHandle() const
{
    FDataTableRowHandle Selection;
    const AQuillstoneTransportActor* Found = FindTransport();
    if (!Found)
    {
        return Selection;
    }
    const int32 Index = SelectedActor.SelectedIndex;
    // The handle's field is a non-const pointer, hence the cast; nothing here writes to the table.
    Selection.DataTable = const_cast<UDataTable*>(QuillstoneTransports::FindMemberCommunityTable(Found, Index));
    // The table and the row name are looked up separately under the same index. If the index has
    // no name, the handle is returned with its row name unset.
    if (Index >= 0 && size_t(Index) < Found->DataTableNames.size())
    {
        Selection.RowName = Found->DataTableNames[size_t(Index)];
    }
    return Selection;
}

bool UQuillstoneTransportActorSelector::IsSelectorValid() const
{
    // All three must hold: something is selected, the registered transport has that member, and a
    // community row can be named for it. A selector whose transport is not registered is therefore
    // invalid, even though its definition may be known.
    return SelectedActor.SelectedIndex != -1 && QuillstoneTransports::FindMember(FindTransport(), SelectedActor.SelectedIndex) && !GetRowHandle().IsNull();
}

// The result depends on whether the member is spawned: the class of the live pawn if there is one,
// otherwise the class of its NPC definition.
UClass* UQuillstoneTransportActorSelector::GetSelectedClass() const
{
    if (const UObject* Pawn = GetSelectedObject())
    {
        return Pawn->GetClass();
    }
    return GetSelectedDefinitionClass();
}

void UQuillstoneTransportActorSelector::ApplyNPCDefinitionToStub(UActorStub& Stub) const
{
    const UClass* Class = GetSelectedDefinitionClass();
    // The definition is read from the class default object, so no instance has to be created to
    // apply it.
    if (const auto* Definition = Class ? Cast<UPawnDefinitionBase>(Class->GetDefaultObject()) : nullptr)
    {
        Definition->ApplyToStub(Stub);
    }
}

UClass* UQuillstoneTransportActorSelector::GetSelectedDefinitionClass() const
{
    const AQuillstoneTransportActor* Found = FindTransport();
    // The selected definition is consulted only if no transport is registered. A transport that
    // was found decides alone, even when its own definition is null.
    const UQuillstoneTransportDefinition* Definition = Found ? Found->Definition : SelectedActor.TransportDefinition.Get();
    int32 Index = SelectedActor.SelectedIndex;
    if (!Definition || Index < 0)
    {
        return nullptr;
    }
    // One index runs through both lists as if they were joined, group pawns first, so this order
    // must match the way indices are assigned. With 3 group pawns and 2 transport pawns, index 4
    // fails the first list, drops to 1 and picks the second transport pawn.
    for (const UOstraFormationGroupDefinition* Pawns : {Definition->GroupDefinition, Definition->TransportDefinition})
    {
        // A missing list counts as empty, which leaves the index unchanged for the next one.
        const int32 Count = Pawns ? int32(Pawns->Pawns.size()) : 0;
        if (Index < Count)
        {
            return Pawns->Pawns[size_t(Index)].NPCDefinitionClass.Get();
        }
        Index -= Count;
    }
    return nullptr;
}

namespace
{
bool CarriesIdentityTag(const AActor& Actor, const FGameplayTag& Tag)
{
    const UQuestComponent* Quest = Actor.FindComponentByClass<UQuestComponent>();
    // The exact match means that a component tagged with a child of the wanted tag does not
    // qualify.
    return Quest && Quest->IDTags.HasTagExact(Tag);
}

// The owner of the last quest component listed under the tag whose owner is a cinematic character.
ACinematicCharacter* FindLastTaggedCharacter(UWorld& World, const FGameplayTag& Tag)
{
    UGameInstance* GameInstance = World.GetGameInstance();
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UQuestActorObserver* Observer = Quests ? Quests->GetActorObserver() : nullptr;
    const FQuestComponentEntry* Entry = Observer ? Observer->FindEntry(Tag) : nullptr;
    if (!Entry)
    {
        return nullptr;
    }
    // Goes backwards so that the latest entry in the list wins. Entries whose component is gone,
    // or whose owner is not a cinematic character, are passed over.
    for (auto It = Entry->Components.rbegin(); It != Entry->Components.rend(); ++It)
    {
        const UQuestComponent* Component = It->Get();
        if (auto* Character = Component ? Cast<ACinematicCharacter>(Component->GetOwner()) : nullptr)
        {
            return Character;
        }
    }
    return nullptr;
}
} // namespace

ACinematicCharacter* UQuillstoneTransportActorSelector::FindStubMember(const FGameplayTag& Tag, UWorld& InWorld) const
{
    UCommunitySystemInterface* Communities = InWorld.GetSubsystem<UCommunitySystemInterface>();
    const FDataTableRowHandle Definition = GetRowHandle();
    // Stub id 0 serves as the sign for no stub, covering a missing community system, an empty row
    // handle and a definition that does not resolve.
    const uint32 StubId = Communities && !Definition.IsNull() ? Communities->ResolveStubDefinition(Definition) : 0;
    if (StubId == 0)
    {
        return nullptr;
    }
    ACinematicCharacter* Found = nullptr;
    // The community reports every member; the first that qualifies is kept.
    Communities->ForEachStubMember(StubId, Definition, [&Found, &Tag](const FCommunityStubMember& Member) {
        auto* Character = Cast<ACinematicCharacter>(Member.Actor);
        // The callback has no means to stop the iteration, so the test on Found is what preserves
        // the first match while the remaining members are still reported.
        if (!Found && Character && IsValid(Character) && CarriesIdentityTag(*Character, Tag))
        {
            Found = Character;
        }
    });
    return Found;
}

AActor* UQuillstoneTransportActorSelector::FindExistingActor(const FGameplayTag& Tag, UWorld* InWorld)
{
    // A character found by an earlier call is returned without searching again, for as long as
    // FoundCharacter still yields it.
    if (ACinematicCharacter* Before = FoundCharacter.Get())
    {
        return Before;
    }
    UWorld* Where = InWorld ? InWorld : GetWorld();
    const bool bNamesTransport = TransportGuid.IsValid() || !Transport.IsNull();
    if (!Where || !bNamesTransport || !Tag.IsValid())
    {
        return nullptr;
    }
    // The community lookup is tied to the selected member's own row, so it goes first. The quest
    // observer knows only the tag and is asked when that fails.
    ACinematicCharacter* Found = FindStubMember(Tag, *Where);
    if (!Found)
    {
        Found = FindLastTaggedCharacter(*Where, Tag);
    }
    // A failed search stores null, so the next call searches again and can pick up a character
    // that has appeared in the meantime.
    FoundCharacter = Found;
    return Found;
}
