#pragma once
// A placed navigation link that brings the navigation round it up to date when play begins (its smart link
// registered again, its box rebuilt), so that a link placed beside a door that streamed in is on the mesh at once.
#include "Navigation/NavLinkProxy.h"

class AVantrelNavLinkProxy : public ANavLinkProxy
{
    QS_CLASS(AVantrelNavLinkProxy, ANavLinkProxy)
public:
    void BeginPlay() override;
};
