/*
 * Prints a line for each finalised tree whose schema is an AI logic tree schema; other trees pass
 * silently.
 */
#include "LogicTreeLog.h"

#include "Core/Log.h"
#include "LogicTree/OstraAILogicTreeSchema.h"
#include "OstraGenericTreePreparation.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneLogicTree);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneLogicTree, Log);

namespace QuillstoneLogicTreeLog
{
void Watch()
{
    // The handler is not removed again, so a second call would print each tree twice.
    OstraGenericTree::OnTreeFinalized().AddLambda([](const UOstraGenericTree& Tree, int32 NodeCount, int32 FromIncludes) {
        if (Cast<UOstraAILogicTreeSchema>(Tree.GetSchema()))
        {
            QS_LOG(LogQuillstoneLogicTree, Display, "Logic tree finalised: %s, %d nodes, %d from includes", Tree.GetName().c_str(), NodeCount, FromIncludes);
        }
    });
}
} // namespace QuillstoneLogicTreeLog
