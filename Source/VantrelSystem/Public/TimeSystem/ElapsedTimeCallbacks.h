#pragma once
// The waits of the game-time and real-time services: entries kept in deadline order (equal deadlines in
// registration order) and one callback per key.
#include "TimeSystem/GameTimeSystemInterface.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

template <typename TTime>
class TElapsedTimeCallbacks
{
public:
    struct FEntry
    {
        uint64 Key = 0;
        TTime Deadline = TTime();
        uint64 Serial = 0;
    };

    void Register(uint64 Key, TTime Deadline, FElapsedTimeCallback Callback)
    {
        Entries.push_back({Key, Deadline, NextSerial++});
        Sort();
        Delegates[Key] = std::move(Callback);
    }
    const FEntry* FindFirst(uint64 Key) const
    {
        const auto It = std::find_if(Entries.begin(), Entries.end(), [Key](const FEntry& Entry) { return Entry.Key == Key; });
        return It != Entries.end() ? &*It : nullptr;
    }
    void Unregister(uint64 Key)
    {
        const auto It = std::find_if(Entries.begin(), Entries.end(), [Key](const FEntry& Entry) { return Entry.Key == Key; });
        if (It != Entries.end())
        {
            Entries.erase(It);
        }
        Delegates.erase(Key);
    }
    void RegisterOnLoad(uint64 Key, FElapsedTimeCallback Callback, const FElapsedTimeCallback& OnAlreadyElapsed)
    {
        if (!FindFirst(Key))
        {
            OnAlreadyElapsed.ExecuteIfBound();
            return;
        }
        if (Delegates.find(Key) == Delegates.end())
        {
            Delegates[Key] = std::move(Callback);
        }
    }
    // Fires, in deadline order, every wait that existed when it began and whose deadline Now has reached.
    // Each entry and its key's callback are taken out before the callback runs, so that a callback may
    // register its own key again (also with a deadline already reached: it waits for the next call).
    void Fire(TTime Now)
    {
        const uint64 Limit = NextSerial;
        for (;;)
        {
            const auto It = std::find_if(Entries.begin(), Entries.end(), [Limit](const FEntry& Entry) { return Entry.Serial < Limit; });
            if (It == Entries.end() || It->Deadline > Now)
            {
                return;
            }
            const uint64 Key = It->Key;
            Entries.erase(It);
            FElapsedTimeCallback Callback;
            if (const auto Found = Delegates.find(Key); Found != Delegates.end())
            {
                Callback = std::move(Found->second);
                Delegates.erase(Found);
            }
            Callback.ExecuteIfBound();
        }
    }
    void Empty()
    {
        Entries.clear();
        Delegates.clear();
    }
    // The entries a save holds, and replacing them from a load (the callbacks stay).
    const std::vector<FEntry>& GetEntries() const { return Entries; }
    void ReplaceEntries(std::vector<FEntry> Loaded)
    {
        Entries = std::move(Loaded);
        for (FEntry& Entry : Entries)
        {
            Entry.Serial = NextSerial++;
        }
        Sort();
    }
    bool HasDelegate(uint64 Key) const { return Delegates.find(Key) != Delegates.end(); }

private:
    void Sort()
    {
        std::stable_sort(Entries.begin(), Entries.end(), [](const FEntry& A, const FEntry& B) { return A.Deadline < B.Deadline; });
    }

    std::vector<FEntry> Entries;
    std::unordered_map<uint64, FElapsedTimeCallback> Delegates;
    uint64 NextSerial = 1;
};
