#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QToolButton;

// The "Meta info:" row of the input panel: where the meta information goes
// (a MetaInfoPosition) and a button that edits its text and column name.
class MetaInfoWidget : public QWidget
{
    Q_OBJECT

public:
    MetaInfoWidget(QWidget *parent, int position, const QString &text, const QString &columnName,
                   bool withFileVariables);

    int position() const;
    QString metaInfoText() const { return m_text; }
    QString newColumnName() const { return m_columnName; }
    QComboBox *positionCombo() const { return m_positionCombo; }
    QToolButton *editButton() const { return m_editButton; }

signals:
    void changed();

public slots:
    void onShowChanged();
    void onExpandClicked();

private:
    // The text dialog, run modally; true when accepted with the values taken.
    bool editText();

    QString m_text;
    QString m_columnName;
    bool m_withFileVariables = false;
    QComboBox *m_positionCombo = nullptr;
    QToolButton *m_editButton = nullptr;
    int m_previousPosition = 0;
};
