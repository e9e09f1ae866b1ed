#pragma once
// The situation of seeing the instigator with blood on the face: the sight check of the plug-in, only while the
// instigator's character shows some blood-drink on its face.
#include "Reactions/Processors/OstraAISituationProcessor_StubIsInSight.h"

class UQuillstoneAISituationProcessor_PlayerHasBloodFace : public UOstraAISituationProcessor_StubIsInSight
{
    QS_CLASS(UQuillstoneAISituationProcessor_PlayerHasBloodFace, UOstraAISituationProcessor_StubIsInSight)
public:
    void CheckSight() override;
};
