#pragma once
// The picture of keys that have no icon: its script lays out the labels of Keys (as the user's layout names them);
// the controller data sets Keys and draws it.
#include "Framework/InputCoreTypes.h"
#include "UI/UserWidget.h"

#include <vector>

class URiRIZOKeysWidget : public UUserWidget
{
    QS_CLASS(URiRIZOKeysWidget, UUserWidget)
public:
    URiRIZOKeysWidget();

    std::vector<FKey> Keys;
};
