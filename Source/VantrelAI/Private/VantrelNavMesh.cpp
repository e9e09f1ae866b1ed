/*
 * Gives each nav mesh that is not a template the crowd's road options function.
 */
#include "VantrelNavMesh.h"

#include "Crowd/OstraCrowdRoadOptions.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AVantrelNavMesh, "VantrelAI")

AVantrelNavMesh::AVantrelNavMesh()
{
    if (!IsTemplate())
    {
        RoadOptionsProvider = &OstraCrowd::FillCrowdRoadOptions;
    }
}
