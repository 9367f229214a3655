#pragma once

#include "core/enums.h"

#include <QChar>
#include <QWidget>

class HighlightEmptyLineEdit;
class QComboBox;

// The delimiter of delimited text: a kind from a list and, for the kind
// "Custom", a one-character edit beside it. The item holds the values; the
// widget only shows them and reports the user's changes.
class DelimWidget : public QWidget
{
    Q_OBJECT

public:
    DelimWidget(QWidget *parent, DelimiterType type, const QString &customChar, bool withAutomatic);

    DelimiterType delimiterType() const;
    // The custom character whatever the kind: one whole character (two
    // units outside the Basic Multilingual Plane), empty when the edit is.
    QString delimiterChar() const;
    QComboBox *comboBox() const { return m_comboBox; }
    HighlightEmptyLineEdit *customEdit() const { return m_customEdit; }

signals:
    void delimChanged();

public slots:
    void onComboChanged();

private:
    QComboBox *m_comboBox = nullptr;
    HighlightEmptyLineEdit *m_customEdit = nullptr;
};
