#include "Mappinable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AMappinable, "VantrelMap")
QS_IMPLEMENT_CLASS(ATimeSkipPoint, "VantrelMap")

void AMappinable::BeginPlay()
{
    Super::BeginPlay();
    RegisterInOpenWorldJournal();
}
