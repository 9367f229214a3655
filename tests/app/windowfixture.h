// What tests that drive the whole main window share: every kind of item
// installed, documents that do not run as they open, and keys pressed where
// the focus is, as a person presses them.
#pragma once

#include "app/mainwindow.h"
#include "core/application.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/itemfactory.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include <QAction>
#include <QApplication>
#include <QTest>

inline void installWindowKinds(Application &application)
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(application);
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
    settings()->setValue(QStringLiteral("open_auto_run"), 0);
}

inline QAction *windowAction(const MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

inline void pressKeys(MainWindow &window, const QKeySequence &keys)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : &window, keys);
}
