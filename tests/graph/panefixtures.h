// Helpers of the centre pane's tests: a widget factory that records what the
// pane asks of it, a closer for menus that the pane runs modally, and a few
// transform kinds of different categories and input counts.
#pragma once

#include "core/dataset.h"
#include "graph/graphpane.h"
#include "graph/panewidgetfactory.h"
#include "transform/transformregistry.h"

#include "../transform/testtransforms.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>

namespace PaneFixtures {

struct PreviewRequest
{
    QPoint position;
    QString title;
    int rows = 0;
};

// Records the menus and previews the pane asks for; its menus close as soon
// as they are shown, so that exec() returns without a user.
class RecordingWidgetFactory : public PaneWidgetFactory
{
public:
    QMenu *createTypeableMenu(const QPoint &, const QString &, QWidget *parent, const QString &filter) override
    {
        filters.append(filter);
        auto *menu = new QMenu(parent);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
            QMetaObject::invokeMethod(menu, "close", Qt::QueuedConnection);
        });
        return menu;
    }
    void updateMenuFilter(QMenu *menu) override
    {
        ++filterUpdates;
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->text());
        filteredEntries.append(texts);
    }
    void showDataPreview(QWidget *, const QPoint &position, const QString &title, const Dataset &dataset) override
    {
        previews.append({position, title, dataset.rowCount()});
    }
    void showCompareDatasets(QWidget *, const QList<Node *> &nodes) override { datasetComparisons.append(nodes); }
    void showCompareHeaders(QWidget *, const QList<Node *> &nodes) override { headerComparisons.append(nodes); }

    QStringList filters;
    // The entries of each menu when its filter was applied.
    QList<QStringList> filteredEntries;
    int filterUpdates = 0;
    QList<PreviewRequest> previews;
    QList<QList<Node *>> datasetComparisons;
    QList<QList<Node *>> headerComparisons;
};

inline RecordingWidgetFactory *installRecordingFactory()
{
    auto factory = std::make_unique<RecordingWidgetFactory>();
    RecordingWidgetFactory *recorder = factory.get();
    PaneWidgetFactory::install(std::move(factory));
    return recorder;
}

// Closes every menu as soon as it is shown and remembers its entries.
class MenuCloser : public QObject
{
public:
    MenuCloser() { qApp->installEventFilter(this); }
    ~MenuCloser() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (menu && event->type() == QEvent::Show) {
            QStringList texts;
            for (const QAction *action : menu->actions())
                texts.append(action->text());
            shown.append(texts);
            QMetaObject::invokeMethod(menu, "close", Qt::QueuedConnection);
        }
        return false;
    }

    QList<QStringList> shown;
};

// The action with the text in the menu or any of its submenus; null when none.
inline QAction *findAction(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *found = findAction(action->menu(), text))
                return found;
        }
    }
    return nullptr;
}

inline QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

inline TestKindInfo kindInfo(const QString &name, int typeId, int category, int minimumInputs, int maximumInputs)
{
    TestKindInfo info;
    info.displayName = name;
    info.typeName = QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
    info.typeId = typeId;
    info.category = category;
    info.minimumInputs = minimumInputs;
    info.maximumInputs = maximumInputs;
    return info;
}

// Sort (Row, one input), Split (Column, one input), Stack (Merge, two or
// more), Join (Merge, exactly two), Sequence (Row, no input needed).
inline void installTestKinds(Application &application)
{
    const QList<TestKindInfo> kinds{
        kindInfo(QStringLiteral("Sort"), 901, Transform::Row, 1, 1),
        kindInfo(QStringLiteral("Split"), 902, Transform::Column, 1, 1),
        kindInfo(QStringLiteral("Stack"), 903, Transform::Merge, 2, Transform::unlimitedInputs),
        kindInfo(QStringLiteral("Join"), 904, Transform::Merge, 2, 2),
        kindInfo(QStringLiteral("Sequence"), 905, Transform::Row, 0, 1),
    };
    TransformRegistry registry;
    for (const TestKindInfo &info : kinds)
        registry.registerKind([info] { return std::make_unique<TestStackTransform>(info); });
    registry.installPrototypes(application);
}

} // namespace PaneFixtures
