#pragma once
// Picks one member of a transport's group as a dialogue participant: its pawn while it is spawned, and its community
// row (the member's table and the transport's row name of the member).
#include "AI/Transport/QuillstoneTransportTypes.h"
#include "Cinematic/BaseActorSelector.h"
#include "Object/WeakObjectPtr.h"

class AQuillstoneTransportActor;
class ACinematicCharacter;
class UActorStub;

class UQuillstoneTransportActorSelector : public UBaseActorSelector
{
    QS_CLASS(UQuillstoneTransportActorSelector, UBaseActorSelector)
public:
    // The member's pawn; null while it is not spawned.
    UObject* GetSelectedObject() const override;
    // The transport is registered, a member is picked and exists, and the selection is not empty.
    bool IsSelectorValid() const override;
    // The member's community table with the transport's row name at SelectedIndex (none beyond DataTableNames);
    // empty when the transport is not found.
    FDataTableRowHandle GetRowHandle() const override;
    // The pawn's class while spawned, else the NPC definition class of the picked pawn definition (guards, then
    // crew, of the loaded definition); null when neither is known.
    UClass* GetSelectedClass() const;
    // Applies the picked pawn definition's NPC definition (its class defaults) to the stub that asks; nothing while
    // that class is not loaded or nothing is picked.
    void ApplyNPCDefinitionToStub(UActorStub& Stub) const;

    // The character cast for Tag: the one found before while it lives; else, when the selector names a transport
    // and Tag is valid, the first member of the community stub that the selection's row defines that is a loaded
    // cinematic character with Tag among its quest identity tags, and failing that the owner of the last quest
    // component registered under Tag that is a cinematic character. What it finds is kept for the next ask.
    AActor* FindExistingActor(const FGameplayTag& Tag, UWorld* InWorld) override;

    TSoftObjectPtr<AQuillstoneTransportActor> Transport;
    FName TransportRowName;
    FQuillstoneSelectedTransportActor SelectedActor;
    // Used instead of the GUID of the actor behind Transport when set.
    FGuid TransportGuid;

private:
    AQuillstoneTransportActor* FindTransport() const;
    // The NPC definition class of the pawn definition at SelectedIndex among the guards, then the crew, of the
    // transport's definition; null when it is not loaded or the index names none.
    UClass* GetSelectedDefinitionClass() const;
    ACinematicCharacter* FindStubMember(const FGameplayTag& Tag, UWorld& InWorld) const;
    // Not saved: a selector finds its character again in every run.
    TWeakObjectPtr<ACinematicCharacter> FoundCharacter;
};
