/*
 * Wraps the standard mutexes in two lock types and gives each scoped holders that lock in the
 * constructor and unlock in the destructor, so early returns and exceptions release too. A holder
 * keeps only a reference, so the lock must outlive it.
 */
#pragma once
// The engine's named locks: a reader-writer lock with scoped read and write holds, and a critical section that
// spins a given number of times before it sleeps.
#include "Core/CoreTypes.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <thread>

// Not recursive: a thread that holds it in either mode must not lock it again, so a read hold
// can't be upgraded to a write hold. Release the read first, then check again whatever was read
// under it.
class FRWLock
{
public:
    FRWLock() = default;
    FRWLock(const FRWLock&) = delete;
    FRWLock& operator=(const FRWLock&) = delete;
    void ReadLock() { Mutex.lock_shared(); }
    void ReadUnlock() { Mutex.unlock_shared(); }
    void WriteLock() { Mutex.lock(); }
    void WriteUnlock() { Mutex.unlock(); }

private:
    std::shared_mutex Mutex;
};

class FReadScopeLock
{
public:
    explicit FReadScopeLock(FRWLock& InLock) : Lock(InLock) { Lock.ReadLock(); }
    ~FReadScopeLock() { Lock.ReadUnlock(); }
    FReadScopeLock(const FReadScopeLock&) = delete;
    FReadScopeLock& operator=(const FReadScopeLock&) = delete;

private:
    FRWLock& Lock;
};

class FWriteScopeLock
{
public:
    explicit FWriteScopeLock(FRWLock& InLock) : Lock(InLock) { Lock.WriteLock(); }
    ~FWriteScopeLock() { Lock.WriteUnlock(); }
    FWriteScopeLock(const FWriteScopeLock&) = delete;
    FWriteScopeLock& operator=(const FWriteScopeLock&) = delete;

private:
    FRWLock& Lock;
};

class FCriticalSection
{
public:
    // SpinCount: tries before a blocked Lock waits on the mutex.
    explicit FCriticalSection(uint32 InSpinCount = 0) : SpinCount(InSpinCount) {}
    FCriticalSection(const FCriticalSection&) = delete;
    FCriticalSection& operator=(const FCriticalSection&) = delete;
    // With SpinCount 3 a contended call tries up to three times, yielding after each failure, then
    // blocks. With 0 it blocks at once. The owning thread must not call it again.
    void Lock()
    {
        for (uint32 Try = 0; Try < SpinCount; ++Try)
        {
            if (Mutex.try_lock())
                return;
            std::this_thread::yield();
        }
        Mutex.lock();
    }
    bool TryLock() { return Mutex.try_lock(); }
    void Unlock() { Mutex.unlock(); }
    uint32 GetSpinCount() const { return SpinCount; }

private:
    std::mutex Mutex;
    const uint32 SpinCount;
};

class FScopeLock
{
public:
    explicit FScopeLock(FCriticalSection& InSection) : Section(InSection) { Section.Lock(); }
    ~FScopeLock() { Section.Unlock(); }
    FScopeLock(const FScopeLock&) = delete;
    FScopeLock& operator=(const FScopeLock&) = delete;

private:
    FCriticalSection& Section;
};
