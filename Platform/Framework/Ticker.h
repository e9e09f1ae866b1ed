#pragma once
// The core ticker: callbacks run every frame of the engine loop with the real frame time, also while the
// game is paused. A callback answers true to keep ticking, false to be removed.
#include "Core/Delegate.h"

#include <deque>

using FTickerDelegate = TDelegate<bool(float DeltaTime)>;

class FTSTicker
{
public:
    class FDelegateHandle
    {
    public:
        bool IsValid() const { return Id != 0; }
        void Reset() { Id = 0; }
        bool operator==(const FDelegateHandle& Other) const { return Id == Other.Id; }

    private:
        friend class FTSTicker;
        uint64 Id = 0;
    };

    static FTSTicker& GetCoreTicker();

    // Delay: seconds between calls (0: every frame).
    FDelegateHandle AddTicker(FTickerDelegate Delegate, float Delay = 0.0f);
    static void RemoveTicker(FDelegateHandle Handle);
    void Tick(float DeltaTime);
    int32 NumTickers() const;

private:
    struct FEntry
    {
        uint64 Id;
        FTickerDelegate Delegate;
        float Delay;
        double FireTime;
        bool bRemoved = false;
    };
    // A deque: a callback may add tickers while Tick runs one, and the running entry must stay where it is.
    std::deque<FEntry> Entries;
    double Now = 0.0;
    uint64 NextId = 1;
    bool bTicking = false;
};
