/*
 * Runs callbacks against a clock that Tick advances by adding up frame times. A removed ticker is
 * only marked while Tick is running and is erased once the walk ends, since erasing earlier would
 * shift the entries under it.
 */
#include "Framework/Ticker.h"

#include <algorithm>

FTSTicker& FTSTicker::GetCoreTicker()
{
    static FTSTicker* Ticker = new FTSTicker;
    return *Ticker;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(FTickerDelegate Delegate, float Delay)
{
    FDelegateHandle Handle;
    if (!Delegate.IsBound())
    {
        return Handle;
    }
    Handle.Id = NextId++;
    // With a delay of 0 the entry is already due at the next Tick.
    Entries.push_back({Handle.Id, std::move(Delegate), Delay, Now + Delay});
    return Handle;
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
    FTSTicker& Ticker = GetCoreTicker();
    // Ids start at 1, so a reset handle (0) matches no entry.
    for (FEntry& Entry : Ticker.Entries)
    {
        if (Entry.Id == Handle.Id)
        {
            Entry.bRemoved = true;
        }
    }
    if (!Ticker.bTicking)
    {
        std::erase_if(Ticker.Entries, [](const FEntry& E) { return E.bRemoved; });
    }
}

void FTSTicker::Tick(float DeltaTime)
{
    bTicking = true;
    Now += DeltaTime;
    // Tickers added by a callback wait for the next Tick.
    const size_t Count = Entries.size();
    for (size_t I = 0; I < Count; ++I)
    {
        if (Entries[I].bRemoved || Entries[I].FireTime > Now)
        {
            continue;
        }
        const FTickerDelegate& Delegate = Entries[I].Delegate;
        const bool bKeep = Delegate.IsBound() && Delegate.Execute(DeltaTime);
        if (!bKeep)
        {
            Entries[I].bRemoved = true;
        }
        else
        {
            // Counted from now, not from the missed due time: with a delay of 1, a call due at 1.0
            // but made at 1.2 is next due at 2.2.
            Entries[I].FireTime = Now + Entries[I].Delay;
        }
    }
    bTicking = false;
    std::erase_if(Entries, [](const FEntry& E) { return E.bRemoved; });
}

int32 FTSTicker::NumTickers() const
{
    return int32(std::count_if(Entries.begin(), Entries.end(), [](const FEntry& E) { return !E.bRemoved; }));
}
