#pragma once

#include <QSettings>
#include <QString>

#include "core/application.h"
#include "core/settings.h"

#include "programrun.h"

// Day-first date formats before the others, as outside the United States.
inline const QString dayFirstFormats = QStringLiteral("d/M/yyyy\nM/d/yyyy\nyyyy/M/d\nd/M/yy\nM/d/yy\nyy/M/d\n"
                                                      "d-M-yyyy\nM-d-yyyy\nyyyy-M-d\nd-M-yy\nM-d-yy\nyy-M-d");

// Sets those formats where the items are made and in the program the runner starts.
inline void useDayFirstFormats(Application *application, const ProgramRunner &runner)
{
    application->settings()->setDateFormats(dayFirstFormats);
    QSettings(runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("date_formats"), dayFirstFormats);
}
