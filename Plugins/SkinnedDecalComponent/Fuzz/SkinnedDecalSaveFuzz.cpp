// The skinned-decal save record's reader, run by the save reader's fuzz entry over the same bytes read as a
// save-game slot's document: a record the sampler accepts is applied and redrawn, as LoadSampler does.
#include "SaveGame/SaveGameStatics.h"
#include "SkinnedDecalSampler.h"

extern "C" void QSFuzzSkinnedDecalSamplerSave(const std::vector<uint8>& Bytes)
{
    USaveGame* Loaded = FSaveGameStatics::LoadGameFromMemory(Bytes);
    if (const auto* Record = Cast<USkinnedDecalSamplerSave>(Loaded))
    {
        auto* Sampler = NewObject<USkinnedDecalSampler>();
        Sampler->SetSamplerState(Record->SamplerState);
        Sampler->MarkAsGarbage();
    }
    if (Loaded)
    {
        Loaded->MarkAsGarbage();
    }
    CollectGarbage();
}
