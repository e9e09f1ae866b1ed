#include "VantrelAIService_Combat.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FVantrelAIService_Combat, "VantrelAI")

void FVantrelAIService_Combat::ResetCombat()
{
    EndComboWindow();
    EndAttackHitWindow(true);
}
