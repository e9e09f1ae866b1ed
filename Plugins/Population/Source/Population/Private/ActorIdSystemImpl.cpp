/*
 * Hands out actor ids from two atomic counters, one for odd and one for even ids, and keeps both
 * in the save. Initialize resets them before registering with the save system, and Deinitialize
 * unregisters. Save and Load share FActorIdCounters::Serialize, which works in both directions and
 * checks the values on loading.
 */
#include "ActorIdSystemImpl.h"
#include "Core/StringUtils.h"
#include "ActorIdCounters.h"
#include "Object/ClassRegistration.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UActorIdSystemInterface, "Population")
QS_IMPLEMENT_CLASS(UActorIdSystemImpl, "Population", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

void UActorIdSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    EvenCounter.exchange(2);
    OddCounter.exchange(2);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UActorIdSystemImpl::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Super::Deinitialize();
}

uint32 UActorIdSystemImpl::GenerateId(bool bOdd)
{
    if (bOdd)
    {
        // fetch_add returns the value before the increment, so concurrent callers get different
        // ids. From 2, the odd ids run 3, 5, 7 and the even ones 4, 6, 8.
        return uint32(OddCounter.fetch_add(1)) * 2u - 1u;
    }
    return uint32(EvenCounter.fetch_add(1)) * 2u;
}

bool FActorIdCounters::Serialize(SaveArchiveBase& Archive)
{
    // Works on a copy, so a failed read leaves this object as it was.
    FActorIdCounters Read = *this;
    Archive << Read.EvenCounter << Read.OddCounter;
    if (Archive.IsError())
    {
        return false;
    }
    // A counter of 1 would give ids 1 and 2, below the normal start, and an odd counter of 0 would
    // wrap around to 4294967295.
    if (Archive.IsLoading() && (Read.EvenCounter < 2 || Read.OddCounter < 2))
    {
        Archive.SetError(QS::Printf("ActorIdSystem: id counters %d and %d below 2", Read.EvenCounter, Read.OddCounter));
        return false;
    }
    if (Archive.IsLoading() && (Read.EvenCounter > MaxCounter || Read.OddCounter > MaxCounter))
    {
        Archive.SetError(QS::Printf("ActorIdSystem: id counter %d would hand out stub ids past %s", std::max(Read.EvenCounter, Read.OddCounter),
                                    QS::FormatGrouped(ActorStubIds::Last).c_str()));
        return false;
    }
    *this = Read;
    return true;
}

bool UActorIdSystemImpl::Save(SaveArchiveBase& Archive)
{
    FActorIdCounters Counters = GetCounters();
    return Counters.Serialize(Archive);
}

bool UActorIdSystemImpl::Load(SaveArchiveBase& Archive)
{
    FActorIdCounters Counters;
    if (!Counters.Serialize(Archive))
    {
        return false;
    }
    // The live counters are replaced only after both values have passed the checks.
    EvenCounter.exchange(Counters.EvenCounter);
    OddCounter.exchange(Counters.OddCounter);
    return true;
}

FString ActorStubIds::DescribeHandedOut() { return QS::FormatGrouped(First) + " to " + QS::FormatGrouped(Last); }
