#pragma once

#include <QtCore/QString>

// Why a column name cannot be the name of an XML element (as the XML writer
// forms it: special characters as entities, spaces as "-"); empty when it
// can. Names beginning with "_" (attributes) or "!" are not checked.
QString xmlElementNameProblem(const QString &name);
