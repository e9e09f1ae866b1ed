#pragma once
// A binding the game resolves itself (a dialogue's speaker found by tag): the movie scene holds the object of a
// game class in place of a possessable or spawnable.
#include "Object/Object.h"

class IMovieScenePlayer;
class UMovieScene;

class UMovieSceneCustomBinding : public UObject
{
    QS_CLASS(UMovieSceneCustomBinding, UObject)
public:
    // The object bound now in the playback context's world; null when there is none to bind (tracks under the
    // binding then do nothing).
    virtual UObject* ResolveCustomBinding(IMovieScenePlayer& Player, UObject* PlaybackContext) const = 0;
    // Whether the game class can make a binding of its kind for the object.
    virtual bool SupportsBindingCreationFromObject(const UObject* Object) const = 0;
    // A new binding of its kind for the object (outer: the scene); null when it cannot make one.
    virtual UMovieSceneCustomBinding* CreateCustomBinding(UObject* Object, UMovieScene& OwnerMovieScene) const = 0;
    // Whether its resolution spawns the object it binds (false: it finds one the world has).
    virtual bool WillSpawnObject(UObject* PlaybackContext) const { return false; }
};
