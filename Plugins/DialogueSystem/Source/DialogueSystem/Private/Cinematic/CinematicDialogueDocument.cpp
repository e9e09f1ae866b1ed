// A dialogue document is read as any content document, then checked as a graph the player can walk: every line of a
// choice node must lead somewhere, or the player could pick a line after which the dialogue never goes on. A
// document that breaks this, or any link that names a node the dialogue lacks, is refused, naming the node and the
// line or link; nothing of it stays loaded.
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Content/ContentLoader.h"
#include "Core/StringUtils.h"

namespace
{
// The first line of a choice node of the dialogue that leads nowhere (no pin, no connection, or a connection to a
// node the dialogue does not hold), as "Nodes.<guid>: ..."; empty when every line leads on.
FString FindChoiceLineWithoutTarget(const UCinematicDialogue& Dialogue)
{
    for (const auto& [Guid, Node] : Dialogue.Nodes)
    {
        const auto* Choice = Cast<UCinematicNode_Choice>(Node);
        if (!Choice)
        {
            continue;
        }
        for (size_t Index = 0; Index < Choice->Choices.size(); ++Index)
        {
            const auto Connection =
                Index < Choice->OutputPins.size() ? Choice->Connections.find(Choice->OutputPins[Index].PinName) : Choice->Connections.end();
            if (Connection == Choice->Connections.end() || !Dialogue.Nodes.contains(Connection->second.NodeGuid))
            {
                return QS::Printf("Nodes.%s: choice line %zu (\"%s\") leads to no node", Guid.ToString().c_str(), Index,
                                  Choice->Choices[Index].SpokenText.ToString().c_str());
            }
        }
    }
    return FString();
}

// The first link of any node that names a node the dialogue does not hold: the signal would go nowhere and hold the
// player in the dialogue.
FString FindLinkWithoutTarget(const UCinematicDialogue& Dialogue)
{
    for (const auto& [Guid, Node] : Dialogue.Nodes)
    {
        if (!Node)
        {
            continue;
        }
        for (const auto& [Pin, Target] : Node->Connections)
        {
            if (!Dialogue.Nodes.contains(Target.NodeGuid))
            {
                return QS::Printf("Nodes.%s: link %s leads to node %s, which the dialogue does not hold", Guid.ToString().c_str(),
                                  Pin.ToString().c_str(), Target.NodeGuid.ToString().c_str());
            }
        }
    }
    return FString();
}

bool ImportCinematicDialogue(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    if (!FContentLoader::ImportDocumentProperties(Asset, Document, Context))
    {
        return false;
    }
    if (const auto* Dialogue = Cast<UCinematicDialogue>(Asset))
    {
        Context.Error = FindChoiceLineWithoutTarget(*Dialogue);
        if (Context.Error.empty())
        {
            Context.Error = FindLinkWithoutTarget(*Dialogue);
        }
    }
    return Context.Error.empty();
}

[[maybe_unused]] const bool GCinematicDialogueDocuments =
    (FContentLoader::RegisterDocumentImporter(UCinematicDialogue::StaticClass(), &ImportCinematicDialogue), true);
} // namespace
