#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraSpatialLayer, "OstraSpatialSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraSpatialSubsystem, "OstraSpatialSystem")
QS_IMPLEMENT_CLASS(UOstraSpatialElementProxyInterface, "OstraSpatialSystem")
