#pragma once
// A content class with compiled graphs (a quest sketch authored under Content/). Its document is a content
// class's with the graphs beside the defaults:
//
//   {"Class": "ParameterBlueprint", "ParentClass": "/Script/Quest.QuestSketch", "Defaults": {...},
//    "GraphDescriptors": [{"GraphGuid": "0000000A-0000-0000-0000-000000000001",
//                          "Nodes": [{"Class": "QuestNodeStart", "GUID": 1}, {"Class": "QuestNodeEnd", "GUID": 2}],
//                          "Connections": [{"GUID": 1, "OutLinks": [{"OutputPinIdx": 0, "Inputs": [{"NodeGUID": 2}]}]}]}]}
//
// Its generated class is a UParameterBlueprintGeneratedClass holding the graphs in document order, the first
// being the main graph. A node is an inline object of a node class with its GUID, unique in its graph, and any
// other property (its pins, "Inputs"/"Outputs", among them); connections name their source node by GUID and may
// name nodes the graph lacks (the run loop skips them). A graph, node or connection that is wrong refuses the
// document, naming the field.
#include "Content/Blueprint.h"

class UParameterBlueprint : public UBlueprint
{
    QS_CLASS(UParameterBlueprint, UBlueprint)
};
