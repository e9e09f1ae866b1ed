#pragma once
// A scope around several moves of one scene component. While the innermost open scope on the component defers
// updates, moving it changes its transform at once but holds back what a move sets off (the transform update of
// the component and its children, the body's place in the collision scene, the overlap update) until the
// outermost deferring scope closes, which then does it once. Moves made elsewhere (a worker stepping a private copy
// of the component's state) can hand their outcome to the open scope: that it moved, the overlaps it found, its
// blocking hits. Everything the close raises runs on the thread that closes it (the game thread).
#include "Framework/CollisionQueries.h"
#include "Framework/PrimitiveComponent.h"

#include <vector>

class USceneComponent;

// A list that borrows its storage from the spare lists of its thread and gives it back, room kept, when it goes:
// scopes open and close every move of every character, and once warm they allocate nothing.
template <typename T>
class TThreadRecycledList : public std::vector<T>
{
public:
    TThreadRecycledList()
    {
        std::vector<std::vector<T>>& Spares = SparesOfThread();
        if (!Spares.empty())
        {
            std::vector<T>::swap(Spares.back());
            Spares.pop_back();
        }
    }
    ~TThreadRecycledList()
    {
        if (this->capacity() > 0)
        {
            this->clear();
            SparesOfThread().push_back(std::move(static_cast<std::vector<T>&>(*this)));
        }
    }
    TThreadRecycledList(const TThreadRecycledList&) = delete;
    TThreadRecycledList& operator=(const TThreadRecycledList&) = delete;

    // Gives the calling thread at least Count spares of at least Room each, for lists that are first made late in a
    // game (a character that starts walking long after the map loaded).
    static void ReserveSpares(size_t Count, size_t Room)
    {
        std::vector<std::vector<T>>& Spares = SparesOfThread();
        Spares.reserve(Count);
        for (std::vector<T>& Spare : Spares)
        {
            Spare.reserve(Room);
        }
        while (Spares.size() < Count)
        {
            Spares.emplace_back().reserve(Room);
        }
    }

private:
    static std::vector<std::vector<T>>& SparesOfThread()
    {
        thread_local std::vector<std::vector<T>> Spares;
        return Spares;
    }
};

enum class EScopedUpdate : uint8
{
    ImmediateUpdates,
    DeferredUpdates,
};

// What the scope knows of the component's overlaps at its end.
enum class EScopedOverlapState : uint8
{
    // Not known: the close asks the collision scene.
    NotYetKnown,
    // The pending overlaps from the final-candidates index on are exactly the overlaps at the end (none when the
    // index is -1): the close takes them without a query.
    IncludesOverlaps,
    // The close updates the overlaps (by a query) even when the component did not move.
    ForceUpdate,
};

class FScopedMovementUpdate
{
public:
    explicit FScopedMovementUpdate(USceneComponent* Component, EScopedUpdate Behavior = EScopedUpdate::DeferredUpdates);
    ~FScopedMovementUpdate();
    FScopedMovementUpdate(const FScopedMovementUpdate&) = delete;
    FScopedMovementUpdate& operator=(const FScopedMovementUpdate&) = delete;

    USceneComponent* GetComponent() const { return Component; }
    bool IsDeferringUpdates() const { return bDeferUpdates; }
    // The component moved in this scope: its transform differs from the one it opened with, or a move was marked.
    bool HasMoved() const;
    void MarkMoved() { bMarkedMoved = true; }

    // The close of this scope makes no overlap update unless the component moved in it (a later scope that hands
    // back a worker's move makes it instead).
    void SetSkipOverlapUpdateUnlessMoved() { bSkipOverlapUpdateUnlessMoved = true; }
    bool SkipsOverlapUpdateUnlessMoved() const { return bSkipOverlapUpdateUnlessMoved; }

    EScopedOverlapState GetOverlapState() const { return OverlapState; }
    // A scope in the force-update state keeps it.
    void SetOverlapState(EScopedOverlapState State);
    void ForceOverlapUpdate() { OverlapState = EScopedOverlapState::ForceUpdate; }
    // Overlaps found by a move: with bIncludesOverlapsAtEnd they are all the component overlaps at its end (the
    // final-candidates index marks where they start), else the overlaps at the end are not yet known.
    void AppendOverlapsAfterMove(const std::vector<FOverlapInfo>& Overlaps, bool bIncludesOverlapsAtEnd);
    const std::vector<FOverlapInfo>& GetPendingOverlaps() const { return PendingOverlaps; }
    int32 GetFinalOverlapCandidatesIndex() const { return FinalOverlapCandidatesIndex; }
    // Blocking hits of the moves, dispatched as the component's hits at the close.
    void AppendBlockingHit(const FHitResult& Hit) { BlockingHits.push_back(Hit); }
    const std::vector<FHitResult>& GetBlockingHits() const { return BlockingHits; }

private:
    friend class USceneComponent;
    friend class UPrimitiveComponent;
    // Hands what this closing scope learned to the scope it is nested in.
    void MergeInto(FScopedMovementUpdate& Outer) const;

    USceneComponent* Component = nullptr;
    FTransform InitialTransform;
    bool bDeferUpdates = false;
    bool bMarkedMoved = false;
    bool bSkipOverlapUpdateUnlessMoved = false;
    EScopedOverlapState OverlapState = EScopedOverlapState::NotYetKnown;
    TThreadRecycledList<FOverlapInfo> PendingOverlaps;
    int32 FinalOverlapCandidatesIndex = -1;
    TThreadRecycledList<FHitResult> BlockingHits;
};
