#include "Actors/QuillstoneTransportActorSelector.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"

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
    Selection.DataTable = const_cast<UDataTable*>(QuillstoneTransports::FindMemberCommunityTable(Found, Index));
    if (Index >= 0 && size_t(Index) < Found->DataTableNames.size())
    {
        Selection.RowName = Found->DataTableNames[size_t(Index)];
    }
    return Selection;
}

bool UQuillstoneTransportActorSelector::IsSelectorValid() const
{
    return SelectedActor.SelectedIndex != -1 && QuillstoneTransports::FindMember(FindTransport(), SelectedActor.SelectedIndex) && !GetRowHandle().IsNull();
}

UClass* UQuillstoneTransportActorSelector::GetSelectedClass() const
{
    if (const UObject* Pawn = GetSelectedObject())
    {
        return Pawn->GetClass();
    }
    const AQuillstoneTransportActor* Found = FindTransport();
    const UQuillstoneTransportDefinition* Definition = Found ? Found->Definition : SelectedActor.TransportDefinition.Get();
    int32 Index = SelectedActor.SelectedIndex;
    if (!Definition || Index < 0)
    {
        return nullptr;
    }
    for (const UOstraFormationGroupDefinition* Pawns : {Definition->GroupDefinition, Definition->TransportDefinition})
    {
        const int32 Count = Pawns ? int32(Pawns->Pawns.size()) : 0;
        if (Index < Count)
        {
            return Pawns->Pawns[size_t(Index)].NPCDefinitionClass.Get();
        }
        Index -= Count;
    }
    return nullptr;
}
