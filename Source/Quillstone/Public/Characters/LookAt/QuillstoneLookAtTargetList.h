#pragma once
// A character's prioritised look-at list: targets that notifies, dialogue, combat and AI add and remove by handle,
// updated each tick while the character is on screen; its first entry gives the aim rotation and, through the
// rotation step that the movement asks for, the look rotation.
//
// Threads: every operation runs on the game thread except ModifyDesiredRotation, which the movement update may run
// on a worker. That one reads the list under the shared lock; every change of the list takes it exclusively, so no
// change moves an entry under the reader. The rotation step's own state (the look rotation and speed, and the run-time
// state of the first target's tracking and turning) is written only by the rotation step, under its own lock.
#include "Characters/LookAt/QuillstoneLookAtTargets.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>

class FQuillstoneLookAtTargetList
{
public:
    FQuillstoneLookAtTargetList() = default;
    QS_NONCOPYABLE(FQuillstoneLookAtTargetList)

    // Copies the target (a FQuillstoneLookAtTarget kind) into the list before the first entry of lower or equal
    // priority, so the newest of equal priorities comes first, and answers its handle: one above the last handle
    // issued. Anything else is refused with -1.
    int32 AddLookAtTarget(const FInstancedStruct& Target, double WorldTimeSeconds);
    // False (nothing changed) for an unknown handle. Removing the latest handle lets it be issued again; when one
    // entry remains, the next handle follows that entry's.
    bool RemoveLookAtTarget(int32 Handle);
    // Removes the newest entry added from this very structure (by identity, not value): false when none.
    bool RemoveLookAtTarget(const FInstancedStruct& AddedFrom);
    // Each tick while the character is visible: transient targets older than their expiry time leave (without an
    // update), the others update, and the list sorts again by priority only when an update changed one.
    void UpdateLookAtTargets(const IQuillstoneLookAtCharacterInterface& Character, double WorldTimeSeconds, float DeltaSeconds);
    bool HasLookAtTargets() const;
    // Replaces the target set through the character interface: an actor target of priority 2, permanent, tracked
    // permanently and turned to instantly; null only removes it.
    void SetLookAtActor(AActor* Actor, double WorldTimeSeconds);
    // The first target's aim rotation; empty without targets.
    std::optional<FRotator> GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const;
    // The movement's rotation step: OutRotation becomes the rotation to look along this update.
    void ModifyDesiredRotation(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds, const FRotator& TargetDirection,
                               const FRotator& DesiredRotation, FRotator& OutRotation);

    // Inspection (game thread).
    int32 Num() const;
    // Visits the entries first to last under the shared lock; the visitor must not change the list, nor read the
    // first target's tracking and turning state while the movement may be running its rotation step.
    void ForEachEntry(const std::function<void(const FQuillstoneLookAtTargetInstance&)>& Visit) const;
    int32 GetLastLookAtTargetHandle() const;
    int32 GetInterfaceLookAtTargetHandle() const;
    FRotator GetLookRotation() const;
    FRotator GetLookRotationVelocity() const;

private:
    int32 AddLocked(const FInstancedStruct& Target, double WorldTimeSeconds, const void* AddedFrom);
    bool RemoveAtLocked(size_t Index);

    // Keeps NumEntries equal to Entries.size(); call after every change of the list, under the exclusive lock.
    void CountEntriesLocked() { NumEntries.store(int32(Entries.size()), std::memory_order_release); }

    mutable std::shared_mutex ListMutex;
    std::vector<FQuillstoneLookAtTargetInstance> Entries;
    // Most characters have no targets most of the time: the empty list answers without the lock. Only the game
    // thread changes the list, so there it is exact; a worker reading it sees the list before or after a change.
    std::atomic<int32> NumEntries = 0;
    int32 LastLookAtTargetHandle = -1;
    int32 InterfaceLookAtTargetHandle = -1;

    mutable std::mutex RotationMutex;
    FRotator LookRotation;
    // Degrees per second per axis, kept between frames for the regular turning.
    FRotator LookRotationVelocity;
};
