/*
 * Builds the parts of a compact option row: the layout, a stretching combo box and a "…" button.
 * createCompactRowLayout has to run first, because the two add functions append to row->layout(),
 * which is null until then.
 */
#include "ui/panels/compactrow.h"

#include "core/windowutils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QSizePolicy stretchingPolicy()
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    return policy;
}

} // namespace

QHBoxLayout *createCompactRowLayout(QWidget *row)
{
    row->setSizePolicy(stretchingPolicy());
    // Passing the row to the constructor installs the layout on it.
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QComboBox *addCompactRowCombo(QWidget *row, const QString &toolTip)
{
    auto *combo = new QComboBox(row);
    combo->setToolTip(toolTip);
    combo->setSizePolicy(stretchingPolicy());
    installMouseWheelFilter(combo);
    row->layout()->addWidget(combo);
    return combo;
}

QToolButton *addEllipsisButton(QWidget *row, const QComboBox *combo, const QString &toolTip)
{
    auto *button = new QToolButton(row);
    button->setText(QString(QChar(0x2026)));
    button->setToolTip(toolTip);
    // The height is taken from the combo box at this moment, so set up its look beforehand.
    button->setMaximumHeight(sizeHintHeight(combo));
    row->layout()->addWidget(button);
    return button;
}
