#pragma once

#include <QString>

class QWidget;

// Where the help pages live: one HTML page per topic name.
QString helpFilePath();
// Opens the topic in the help window; false, after a message, when it has no page.
bool showHelpTopic(const QString &topic, QWidget *parent);
