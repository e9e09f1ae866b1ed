// The settings save's reader, run by the save reader's fuzz entry over the same bytes read as the "OstraSettings"
// slot's document: a record the statics accept goes through the post-load step and the conversion into settings,
// as the settings object's load takes it.
#include "OstraSettingsSave.h"
#include "SaveGame/SaveGameStatics.h"

extern "C" void QSFuzzSettingsSave(const std::vector<uint8>& Bytes)
{
    FString Error;
    USaveGame* Loaded = FSaveGameStatics::LoadGameFromMemory(Bytes, Error);
    if (auto* Record = Cast<UOstraSettingsSave>(Loaded); Record && Record->SavedDataVersion <= Record->GetLatestDataVersion())
    {
        Record->HandlePostLoad();
        Record->ReadSettings();
    }
    if (Loaded)
    {
        Loaded->MarkAsGarbage();
    }
    CollectGarbage();
}
