#pragma once
// Mesh searches that fail on demand. While one lives, the next Count searches of any Recast mesh
// (ARecastNavMesh::FindPath, on whichever thread they run) answer Error, as a search does whose mesh fails under it:
// a failure that no query brings about here, for testing the fallbacks of the searches' callers. One at a time; its
// end drops the failures not answered yet.
#include "Core/CoreTypes.h"

class FScopedRecastSearchFailures
{
public:
    explicit FScopedRecastSearchFailures(int32 Count);
    ~FScopedRecastSearchFailures();
    QS_NONCOPYABLE(FScopedRecastSearchFailures)

    // The failures not answered yet.
    int32 GetRemaining() const;
};
