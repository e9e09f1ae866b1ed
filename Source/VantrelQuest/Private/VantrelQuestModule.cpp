/*
 * Defines the quest module and the two helpers that link a node to the quest block system.
 * MakeQuestBlockKey derives a key from the node's place in the graph, and ReleaseQuestBlock uses
 * the same key to remove the node's waiter.
 */
#include "QuestBlockSystemInterface.h"
#include "QuestNode.h"
#include "_New/QuestGraphInstance.h"
#include "Framework/World.h"
#include "Core/ModuleManager.h"
#include "Core/Text.h"
#include "Object/ClassRegistration.h"

namespace
{
// Registers nothing at start-up; the display label is built and let go.
class FVantrelQuestModule : public FDefaultModuleImpl
{
public:
    void StartupModule() override { [[maybe_unused]] const FText DisplayName = QS_LOCTEXT("VantrelQuestModule", "VantrelQuest", "Vantrel Quest"); }
};
} // namespace

QS_IMPLEMENT_MODULE(FVantrelQuestModule, VantrelQuest)
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestBlockSystemInterface, "VantrelQuest")

uint64 MakeQuestBlockKey(const UQuestNode& Node, const UQuestGraphInstance* GraphInstance)
{
    // The node's GUID follows the instance's path, so path A, B and node N hash as A, B, N;
    // without an instance only N is hashed.
    FQuestFullPath Path = GraphInstance ? GraphInstance->CollectQuestNodePath() : FQuestFullPath();
    Path.Add(Node.GUID);
    return HashQuestPath(Path.Elements, Path.Count);
}

void ReleaseQuestBlock(UWorld* World, const UQuestNode& Node, const UQuestGraphInstance* GraphInstance)
{
    // Without a world or a block system there is nothing to release.
    if (UQuestBlockSystemInterface* Blocks = World ? World->GetSubsystem<UQuestBlockSystemInterface>() : nullptr)
    {
        Blocks->UnregisterWaiter(MakeQuestBlockKey(Node, GraphInstance));
    }
}
