#pragma once
// The actor id service: two counters, both 2 at the world's start, and a savable section holding them (EvenCounter
// then OddCounter, two int32), so that a loaded world hands out no id its save already used.
#include "ActorIdSystemInterface.h"
#include "SaveGameInterface.h"

#include <atomic>

class UActorIdSystemImpl : public UActorIdSystemInterface, public ISaveGameInterface
{
    QS_CLASS(UActorIdSystemImpl, UActorIdSystemInterface)
public:
    // Both counters back to 2; registers the section with the save system.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Odd: OddCounter × 2 − 1, even: EvenCounter × 2, each counter then one up.
    uint32 GenerateId(bool bOdd) override;
    FActorIdCounters GetCounters() const override { return {EvenCounter.load(), OddCounter.load()}; }

    UObject* _getUObject() const override { return const_cast<UActorIdSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    std::atomic<int32> EvenCounter{2};
    std::atomic<int32> OddCounter{2};
};
