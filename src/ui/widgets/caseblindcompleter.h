#pragma once

#include <QCompleter>

class QAbstractItemModel;

// A completer that offers the items containing the typed text, ignoring
// case by the program's one rule (each character's simple folding), as
// every other search does; Qt's own rule is its older Unicode tables'.
class CaseBlindCompleter : public QCompleter
{
    Q_OBJECT

public:
    explicit CaseBlindCompleter(QAbstractItemModel *model, QObject *parent = nullptr);

    QStringList splitPath(const QString &path) const override;
    QString pathFromIndex(const QModelIndex &index) const override;
};
