// Configure-time check: a ray through the library against a unit sphere. Headers built with one precision
// and a library built with the other answer nonsense (or crash) here instead of in every query later.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>
#include <cstdio>

static_assert(sizeof(btScalar) == sizeof(double), "Bullet's scalar must be a double");

int main()
{
    btSphereShape Sphere(1.0);
    btCollisionObject Object;
    Object.setCollisionShape(&Sphere);
    Object.setWorldTransform(btTransform::getIdentity());
    const btTransform From(btQuaternion::getIdentity(), btVector3(0, 0, -5));
    const btTransform To(btQuaternion::getIdentity(), btVector3(0, 0, 5));
    btCollisionWorld::ClosestRayResultCallback Result(From.getOrigin(), To.getOrigin());
    btCollisionWorld::rayTestSingle(From, To, &Object, &Sphere, Object.getWorldTransform(), Result);
    const bool bRight = Result.hasHit() && std::abs(Result.m_closestHitFraction - 0.4) < 1e-9 && std::abs(Result.m_hitNormalWorld.z() + 1.0) < 1e-9;
    if (!bRight)
    {
        std::printf("hit %d fraction %g normal z %g", int(Result.hasHit()), double(Result.m_closestHitFraction), double(Result.m_hitNormalWorld.z()));
        return 1;
    }
    return 0;
}
