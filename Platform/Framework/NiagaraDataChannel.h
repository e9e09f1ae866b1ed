#pragma once
// Niagara data channels: effects read elements that game code writes into a channel. Nothing is simulated; each
// world records every write with its search parameters, visibility and values, for tests to read. Game thread only.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <map>
#include <memory>
#include <vector>

class USceneComponent;

class UNiagaraDataChannelAsset : public UObject
{
    QS_CLASS(UNiagaraDataChannelAsset, UObject)
};

// Which part of a channel the written elements go to: the one around the owning component or the location.
struct FNiagaraDataChannelSearchParameters
{
    USceneComponent* OwningComponent = nullptr;
    FVector Location;
};

// One write: Count elements, each value set by name and element index.
struct FNiagaraDataChannelWriteRecord
{
    const UNiagaraDataChannelAsset* Channel = nullptr;
    FNiagaraDataChannelSearchParameters SearchParams;
    int32 Count = 0;
    bool bVisibleToGame = false;
    bool bVisibleToCPU = false;
    bool bVisibleToGPU = false;
    std::map<FName, std::vector<FVector>> Positions;
    std::map<FName, std::vector<FVector>> Vectors;
};

// Writes the values of one write's elements; an index outside the write's count is ignored.
class UNiagaraDataChannelWriter : public UObject
{
    QS_CLASS(UNiagaraDataChannelWriter, UObject)
public:
    void WritePosition(FName VarName, int32 Index, const FVector& Value);
    void WriteVector(FName VarName, int32 Index, const FVector& Value);
    std::shared_ptr<FNiagaraDataChannelWriteRecord> Record;
};

namespace UNiagaraDataChannelLibrary
{
// A writer of Count elements of the channel; null without a world, a channel or a positive count.
UNiagaraDataChannelWriter* WriteToNiagaraDataChannel(const UObject* WorldContextObject, const UNiagaraDataChannelAsset* Channel,
                                                     const FNiagaraDataChannelSearchParameters& SearchParams, int32 Count, bool bVisibleToGame,
                                                     bool bVisibleToCPU, bool bVisibleToGPU);
// Every write made in the context's world, in order.
std::vector<const FNiagaraDataChannelWriteRecord*> GetWriteRecords(const UObject* WorldContextObject);
} // namespace UNiagaraDataChannelLibrary
