// A dialogue document is read as any content document, then checked as a graph the player can walk: every line of a
// choice node must lead somewhere, or the player could pick a line after which the dialogue never goes on. A
// document that breaks this is refused, naming the node and the line; nothing of it stays loaded.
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

bool ImportCinematicDialogue(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    if (!FContentLoader::ImportDocumentProperties(Asset, Document, Context))
    {
        return false;
    }
    if (const auto* Dialogue = Cast<UCinematicDialogue>(Asset))
    {
        Context.Error = FindChoiceLineWithoutTarget(*Dialogue);
    }
    return Context.Error.empty();
}

[[maybe_unused]] const bool GCinematicDialogueDocuments =
    (FContentLoader::RegisterDocumentImporter(UCinematicDialogue::StaticClass(), &ImportCinematicDialogue), true);
} // namespace
