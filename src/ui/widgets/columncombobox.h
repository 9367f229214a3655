#pragma once

#include <QComboBox>

// A combo box of column names whose first entry stands for no column: while
// it is current the combo is framed in the attention colour.
class ColumnComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ColumnComboBox(QWidget *parent = nullptr);

    void setHighlight(bool on);
    bool isHighlighted() const;
    // Refills without a signal: texts with data[i] as the user-role text
    // (shown under the name); an index beyond the items selects the first.
    void setItems(const QStringList &texts, const QStringList &data, int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlight = true;
};
