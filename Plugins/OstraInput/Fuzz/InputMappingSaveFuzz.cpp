// The input save's reader, run by the save reader's fuzz entry over the same bytes read as the "OstraInput" slot's
// document: a record the statics accept goes through the post-load step and hands out the bindings a load replays.
#include "OstraInputMappingSave.h"
#include "SaveGame/SaveGameStatics.h"

extern "C" void QSFuzzInputMappingSave(const std::vector<uint8>& Bytes)
{
    FString Error;
    USaveGame* Loaded = FSaveGameStatics::LoadGameFromMemory(Bytes, Error);
    if (auto* Record = Cast<UOstraInputMappingSave>(Loaded); Record && Record->SavedDataVersion <= Record->GetLatestDataVersion())
    {
        Record->HandlePostLoad();
        Record->ForEachReadableBinding([](FName Name, const FKey& Key) { (void)Name.ToString(), (void)Key.GetDisplayName(); });
    }
    if (Loaded)
    {
        Loaded->MarkAsGarbage();
    }
    CollectGarbage();
}
