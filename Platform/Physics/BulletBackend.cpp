// The collision world's geometry and narrow phase on Bullet. The only file that includes Bullet's headers.
#include <btBulletCollisionCommon.h>

static_assert(sizeof(btScalar) == sizeof(double), "Bullet must be the double-precision build: world coordinates are doubles");
