#pragma once
// The base of the line nodes: a choice or a response node, whose lines play through the node's sequence player.
// Declared with what the dialogue asks of a line node; the lines and their sequences come with the choice and
// response nodes.
#include "Core/Guid.h"
#include "Cinematic/Nodes/DialogueLevelSequenceNodeBase.h"

// Which kind of line node (values content compares).
QS_ENUM(ECinematicNodeType, uint8, Choice = 0, Response = 1)

class UCinematicNode : public UDialogueLevelSequenceNodeBase
{
    QS_CLASS(UCinematicNode, UDialogueLevelSequenceNodeBase)
public:
    ECinematicNodeType Type = ECinematicNodeType::Response;
    // The node's player while its sequence plays (made by the node).
    ULevelSequencePlayer* SequencePlayer = nullptr;
    ULevelSequencePlayer* GetSequencePlayer() const override { return SequencePlayer; }
    bool SupportsCinematicLookAt() const override { return true; }
    // The index of the node's line with the GUID; -1 when the node holds none (a node without lines here).
    virtual int32 FindLineIndexByGuid(const FGuid& LineGuid) const { return -1; }
};
