/*
 * Gives game code a writer for a batch of channel elements and keeps what it writes for later
 * reading. Each accepted request makes one record shared by the world's list and the writer, so
 * values written afterwards show up in the records read back. Lists are kept per world and dropped
 * when its teardown begins.
 */
#include "Framework/NiagaraDataChannel.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNiagaraDataChannelAsset, "Niagara")
QS_IMPLEMENT_CLASS(UNiagaraDataChannelWriter, "Niagara")

namespace
{
std::map<UWorld*, std::vector<std::shared_ptr<FNiagaraDataChannelWriteRecord>>>& DataChannelWrites()
{
    static std::map<UWorld*, std::vector<std::shared_ptr<FNiagaraDataChannelWriteRecord>>> Map;
    return Map;
}

[[maybe_unused]] const FDelegateHandle GDataChannelTearDown =
    FWorldDelegates::OnWorldBeginTearDown().AddLambda([](UWorld* World) { DataChannelWrites().erase(World); });

// The pointer to member selects the Positions or the Vectors map, so both kinds of write share one
// set of checks. The same name can be used in both without clashing.
void WriteDataChannelValue(FNiagaraDataChannelWriteRecord* Record, std::map<FName, std::vector<FVector>> FNiagaraDataChannelWriteRecord::*Values,
                           FName VarName, int32 Index, const FVector& Value)
{
    // With a Count of 3, indices 0 to 2 are accepted while -1 and 3 are dropped. Checking first
    // also means a rejected write creates no column, and a writer without a record does nothing.
    if (!Record || Index < 0 || Index >= Record->Count)
    {
        return;
    }
    std::vector<FVector>& Column = (Record->*Values)[VarName];
    // Sizes a new column to the full count, so writing index 2 of 3 first leaves default vectors
    // at 0 and 1. Later calls leave the size unchanged.
    Column.resize(size_t(Record->Count));
    Column[size_t(Index)] = Value;
}
} // namespace

void UNiagaraDataChannelWriter::WritePosition(FName VarName, int32 Index, const FVector& Value)
{
    WriteDataChannelValue(Record.get(), &FNiagaraDataChannelWriteRecord::Positions, VarName, Index, Value);
}

void UNiagaraDataChannelWriter::WriteVector(FName VarName, int32 Index, const FVector& Value)
{
    WriteDataChannelValue(Record.get(), &FNiagaraDataChannelWriteRecord::Vectors, VarName, Index, Value);
}

UNiagaraDataChannelWriter* UNiagaraDataChannelLibrary::WriteToNiagaraDataChannel(const UObject* WorldContextObject, const UNiagaraDataChannelAsset* Channel,
                                                                                const FNiagaraDataChannelSearchParameters& SearchParams, int32 Count,
                                                                                bool bVisibleToGame, bool bVisibleToCPU, bool bVisibleToGPU)
{
    UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull);
    // Refused requests leave no record, so each record listed has a positive count.
    if (!World || !Channel || Count <= 0)
    {
        return nullptr;
    }
    auto Record = std::make_shared<FNiagaraDataChannelWriteRecord>();
    Record->Channel = Channel;
    Record->SearchParams = SearchParams;
    Record->Count = Count;
    Record->bVisibleToGame = bVisibleToGame;
    Record->bVisibleToCPU = bVisibleToCPU;
    Record->bVisibleToGPU = bVisibleToGPU;
    // The list takes its share before the writer is given the local pointer by move, which leaves
    // that pointer empty.
    DataChannelWrites()[World].push_back(Record);
    auto* Writer = NewObject<UNiagaraDataChannelWriter>(World);
    Writer->Record = std::move(Record);
    return Writer;
}

std::vector<const FNiagaraDataChannelWriteRecord*> UNiagaraDataChannelLibrary::GetWriteRecords(const UObject* WorldContextObject)
{
    std::vector<const FNiagaraDataChannelWriteRecord*> Records;
    UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull);
    // Uses find rather than indexing, so asking about a world without writes adds no entry for it.
    const auto It = World ? DataChannelWrites().find(World) : DataChannelWrites().end();
    if (It != DataChannelWrites().end())
    {
        for (const auto& Record : It->second)
        {
            Records.push_back(Record.get());
        }
    }
    return Records;
}
