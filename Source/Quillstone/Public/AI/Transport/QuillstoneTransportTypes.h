#pragma once
// What names a transport or one member of its group (references, selectors, map sources), and the lookups they share:
// the live transport through the world's transport service by GUID, the member through its group by index.
#include "Core/Guid.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class APawn;
class AQuillstoneTransportActor;
class UDataTable;
class UOstraFormationGroup_PawnData;
class UQuillstoneTransportDefinition;
class UWorld;

QS_ENUM(ETransportReferenceType, uint8, Actor = 0, Position = 1)

// The member picked in the editor: its index among the guards (type 0, the definition's GroupDefinition) or the crew
// (type 1, its TransportDefinition); the index in the group counts the guards first.
struct FQuillstoneSelectedTransportActor
{
    QS_STRUCT(FQuillstoneSelectedTransportActor)

    TSoftObjectPtr<UQuillstoneTransportDefinition> TransportDefinition;
    // -1: none.
    int32 SelectedIndex = -1;
    // -1: none.
    int32 SelectedType = -1;
};

namespace QuillstoneTransports
{
// The registered transport of Guid when it is set, else of the loaded actor behind Transport; null otherwise.
AQuillstoneTransportActor* FindRegisteredTransport(const UWorld* World, const FGuid& Guid, const TSoftObjectPtr<AQuillstoneTransportActor>& Transport);
// The group member at Index; null outside the group or without one.
UOstraFormationGroup_PawnData* FindMember(const AQuillstoneTransportActor* Transport, int32 Index);
// The member's community rows: its spawner's generated table, else the transport's generated table (whose rows
// DataTableNames names); null for no member.
const UDataTable* FindMemberCommunityTable(const AQuillstoneTransportActor* Transport, int32 Index);
// The editor's option per member of the loaded definition, guards then crew, each list counted from 0:
// "[Guard][i] <NPC definition class> | <AI definition class>" ("No NPC Def", "No AI Def" when unset), "[Transport][i] …".
std::vector<FString> GetMemberOptions(const UQuillstoneTransportDefinition* Definition);
} // namespace QuillstoneTransports
