#pragma once
// Every field of a document as "path=value" lines, to compare whole models in tests (the
// writer's round-trip tests use it too).
#include "fiscal/nfe/model/fisNFe.h"

#include <QStringList>

QStringList DumpNFe(const TNFe& nfe);
/// Only the lines that differ from a new document's.
QStringList DumpNFeChanges(const TNFe& nfe);
