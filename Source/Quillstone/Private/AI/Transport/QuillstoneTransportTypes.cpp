/*
 * Lookup helpers that find a registered transport, one of its formation members and that member's
 * community table, and build the text options for choosing a member. The lookups return null for
 * missing input instead of failing, so they can be chained, as FindMemberCommunityTable does with
 * FindMember. The options come from the definition alone and need no transport in play.
 */
#include "AI/Transport/QuillstoneTransportTypes.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraFormationPopulationSimpleSpawner.h"

QS_IMPLEMENT_STRUCT(FQuillstoneSelectedTransportActor, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, TransportDefinition);
    QS_PROPERTY(S, SelectedIndex);
    QS_PROPERTY(S, SelectedType);
})

namespace
{
// A soft class's name for the option labels: the class's own when loaded, else the asset name of its path.
template <typename T>
FString TransportOptionClassName(const TSoftClassPtr<T>& Class, const char* None)
{
    if (const UClass* Loaded = Class.Get())
    {
        return Loaded->GetName();
    }
    // The path gives a name without loading the class; None is used only when no class is set.
    return Class.IsNull() ? FString(None) : Class.ToSoftObjectPath().GetAssetName();
}
} // namespace

namespace QuillstoneTransports
{
AQuillstoneTransportActor* FindRegisteredTransport(const UWorld* World, const FGuid& Guid, const TSoftObjectPtr<AQuillstoneTransportActor>& Transport)
{
    const UQuillstoneTransportSubsystem* Subsystem = World ? World->GetSubsystem<UQuillstoneTransportSubsystem>() : nullptr;
    if (!Subsystem)
    {
        return nullptr;
    }
    // A valid GUID decides alone: if no transport is registered under it the result is null, and
    // the soft pointer is not tried. The pointer serves only when the GUID is invalid, and only if
    // its actor is loaded.
    if (Guid.IsValid())
    {
        return Subsystem->FindTransport(Guid);
    }
    const AQuillstoneTransportActor* Loaded = Transport.Get();
    return Loaded ? Subsystem->FindTransport(Loaded->TransportGuid) : nullptr;
}

UOstraFormationGroup_PawnData* FindMember(const AQuillstoneTransportActor* Transport, int32 Index)
{
    const UQuillstoneFormationGroup* Group = Transport ? Transport->GroupFormation : nullptr;
    // The negative test must come before the cast, which would turn -1 into a huge unsigned value.
    if (!Group || Index < 0 || size_t(Index) >= Group->FormationPawnsData.size())
    {
        return nullptr;
    }
    return Group->FormationPawnsData[size_t(Index)];
}

const UDataTable* FindMemberCommunityTable(const AQuillstoneTransportActor* Transport, int32 Index)
{
    const UOstraFormationGroup_PawnData* Member = FindMember(Transport, Index);
    if (!Member)
    {
        return nullptr;
    }
    // A table generated by the member's own spawner takes precedence over the one shared by the
    // transport.
    if (Member->Spawner && Member->Spawner->GeneratedDataTable)
    {
        return Member->Spawner->GeneratedDataTable;
    }
    // Transport cannot be null here, as FindMember returns a member only for a valid transport.
    return Transport->CommunityDataTable;
}

std::vector<FString> GetMemberOptions(const UQuillstoneTransportDefinition* Definition)
{
    std::vector<FString> Options;
    if (!Definition)
    {
        return Options;
    }
    const auto AddOptions = [&Options](const UOstraFormationGroupDefinition* Pawns, const char* Kind) {
        if (!Pawns)
        {
            return;
        }
        for (size_t Index = 0; Index < Pawns->Pawns.size(); ++Index)
        {
            const FOstraFormationPawnDefinition& Pawn = Pawns->Pawns[Index];
            // A guard whose class is named GuardA and which has no AI class gives "[Guard][0]
            // GuardA | No AI Def".
            Options.push_back(FString(Kind) + "[" + std::to_string(Index) + "] " + TransportOptionClassName(Pawn.NPCDefinitionClass, "No NPC Def") + " | " +
                              TransportOptionClassName(Pawn.AIDefinitionClass, "No AI Def"));
        }
    };
    // Guards come first and the index in the label restarts for each group. Two guards and one
    // transport pawn give [Guard][0], [Guard][1], [Transport][0], so the last is at position 2 in
    // the list though its label says 0.
    AddOptions(Definition->GroupDefinition, "[Guard]");
    AddOptions(Definition->TransportDefinition, "[Transport]");
    return Options;
}
} // namespace QuillstoneTransports
