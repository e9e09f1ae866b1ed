/*
 * Records tokens in the order states were saved and plays them back in reverse. Each entry belongs
 * to a scope, either one section's key or the invalid key that stands for the whole playback, so
 * one change can be recorded once for each. Saving must come before the change itself, since the
 * producer reads the object as it is at that moment.
 */
#include "Cinematics/MovieScenePreAnimatedState.h"

#include <algorithm>

bool FMovieScenePreAnimatedState::Holds(const UObject& Object, FMovieSceneAnimTypeID TypeID, const FMovieSceneEvaluationKey& Entity) const
{
    return std::any_of(Entries.begin(), Entries.end(), [&](const FEntry& Entry) {
        return Entry.TypeID == TypeID && Entry.Entity == Entity && Entry.Object.Get() == &Object;
    });
}

void FMovieScenePreAnimatedState::SavePreAnimatedState(UObject& Object, FMovieSceneAnimTypeID TypeID, const IMovieScenePreAnimatedTokenProducer& Producer)
{
    const auto Save = [&](const FMovieSceneEvaluationKey& Entity) {
        if (Holds(Object, TypeID, Entity))
        {
            return;
        }
        // A producer that returns no token leaves no entry, so the next save for this scope asks
        // it again.
        if (std::unique_ptr<IMovieScenePreAnimatedToken> Token = Producer.CacheExistingState(Object))
        {
            Entries.push_back(FEntry{TWeakObjectPtr<UObject>(&Object), TypeID, Entity, std::move(Token)});
        }
    };
    if (bGlobalCapture)
    {
        Save(FMovieSceneEvaluationKey());
    }
    if (CaptureEntity.IsValid() && RestoresState(CaptureMode))
    {
        Save(CaptureEntity);
    }
}

void FMovieScenePreAnimatedState::RestoreEntries(std::vector<FEntry>& Restoring, IMovieScenePlayer& Player)
{
    for (auto It = Restoring.rbegin(); It != Restoring.rend(); ++It)
    {
        if (UObject* Object = It->Object.Get())
        {
            It->Token->RestoreState(*Object, Player);
        }
    }
}

void FMovieScenePreAnimatedState::RestoreEntity(const FMovieSceneEvaluationKey& Entity, IMovieScenePlayer& Player)
{
    std::vector<FEntry> Restoring;
    for (auto It = Entries.begin(); It != Entries.end();)
    {
        if (It->Entity == Entity)
        {
            // Entries are taken out before any token runs, so a restore that reaches this state
            // again does not disturb the loop.
            Restoring.push_back(std::move(*It));
            It = Entries.erase(It);
        }
        else
        {
            ++It;
        }
    }
    RestoreEntries(Restoring, Player);
}

void FMovieScenePreAnimatedState::RestoreAll(IMovieScenePlayer& Player)
{
    std::vector<FEntry> All = std::move(Entries);
    Entries.clear();
    // Only the first record of each object and kind: a later one saved a state the earlier one came before.
    std::vector<FEntry> Restoring;
    for (FEntry& Entry : All)
    {
        // If one section saved A and a later one saved B for the same object and kind, only A is
        // put back.
        const bool bSeen = std::any_of(Restoring.begin(), Restoring.end(), [&Entry](const FEntry& Kept) {
            return Kept.TypeID == Entry.TypeID && Kept.Object == Entry.Object;
        });
        if (!bSeen)
        {
            Restoring.push_back(std::move(Entry));
        }
    }
    RestoreEntries(Restoring, Player);
}
