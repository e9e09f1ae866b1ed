#pragma once
// A component without geometry of its own that gives the navigation data of its owner's (modifiers, links):
// navigation-relevant while it is active and its switch is on. Activating, deactivating or switching it marks its
// bounds dirty, so the tiles under it are rebuilt at the next navigation tick. Derived classes say what they give
// and where.
#include "Framework/ActorComponent.h"
#include "Navigation/NavRelevantInterface.h"

class UNavRelevantComponent : public UActorComponent, public INavRelevantInterface
{
    QS_CLASS(UNavRelevantComponent, UActorComponent)
public:
    UNavRelevantComponent();

    bool IsNavigationRelevant() const override { return bNavigationRelevant && IsActive(); }
    // The relevance switch (on by default).
    void SetNavigationRelevancy(bool bRelevant);
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    // Tells the navigation that what the component gives has changed.
    void RefreshNavigationModifiers();

protected:
    bool bNavigationRelevant = true;
};
