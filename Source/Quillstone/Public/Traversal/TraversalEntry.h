#pragma once
// What holds a character back from entering a ladder or a gap: its AI running an action, or its traversal-entry
// flags.
#include "Characters/QuillstoneCharacterBase.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIStub.h"

namespace QuillstoneTraversal
{
inline bool IsEntryHeld(const AQuillstoneCharacterBase& Character)
{
    const UOstraAIStub* Stub = UOstraAIBlueprintFunctionLibrary::GetAIStub(&Character);
    return Character.IsTraversalEntryBlocked() || (Stub && Stub->IsBusy());
}
} // namespace QuillstoneTraversal
