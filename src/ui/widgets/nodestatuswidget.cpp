/*
 * Shows five counts as icon and number pairs and turns a click on an icon into a signal with that
 * status kind. One group index, 0 to 4, ties together groupKinds, m_buttons, m_labels and the
 * counts. setCounts is the one place that refreshes numbers, visibility and tool tip; clear goes
 * through it with zeros.
 */
#include "ui/widgets/nodestatuswidget.h"

#include "graph/node.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

// The order is up to date, needs update, warnings, errors, empty, the same as the parameters of
// setCounts and the click slots. Changing it in one place alone would make an icon select items of
// another status.
const int NodeStatusWidget::groupKinds[5] = {2, 5, 3, 4, 0};

NodeStatusWidget::NodeStatusWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    // The icon is nine tenths of the font height, cut to whole pixels: a height of 16 gives 14, in
    // a button of 16.
    const int size = int(QFontMetrics(font()).height() * 0.9);
    for (int group = 0; group < 5; ++group) {
        auto *groupLayout = new QHBoxLayout;
        groupLayout->setSpacing(5);
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setFixedSize(size + 2, size + 2);
        button->setIconSize(QSize(size, size));
        button->setIcon(QIcon(Node::statusIconPixmap(groupKinds[group], size)));
        auto *label = new QLabel(this);
        groupLayout->addWidget(button);
        groupLayout->addWidget(label);
        layout->addLayout(groupLayout);
        m_buttons[group] = button;
        m_labels[group] = label;
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &NodeStatusWidget::onUpToDateClicked);
    connect(m_buttons[1], &QPushButton::clicked, this, &NodeStatusWidget::onNeedsUpdateClicked);
    connect(m_buttons[2], &QPushButton::clicked, this, &NodeStatusWidget::onWarningClicked);
    connect(m_buttons[3], &QPushButton::clicked, this, &NodeStatusWidget::onErrorClicked);
    connect(m_buttons[4], &QPushButton::clicked, this, &NodeStatusWidget::onEmptyClicked);
    // There is nothing to count yet; setCounts shows the widget once a count is above zero.
    hide();
}

void NodeStatusWidget::setCounts(int upToDate, int needUpdate, int warnings, int errors, int empty)
{
    const int counts[5] = {upToDate, needUpdate, warnings, errors, empty};
    for (int group = 0; group < 5; ++group) {
        m_labels[group]->setText(QString::number(counts[group]));
        m_buttons[group]->setVisible(counts[group] > 0);
        m_labels[group]->setVisible(counts[group] > 0);
    }
    // The tool tip names just the groups above zero. Counts of 3, 1, 0, 2 and 0 give "3 ok, 1
    // needs update, 2 errors", and groups 0, 1 and 3 are visible.
    QStringList parts;
    if (upToDate > 0)
        parts.append(QStringLiteral("%1 ok").arg(upToDate));
    if (needUpdate > 0)
        parts.append(QStringLiteral("%1 %2 update")
                         .arg(needUpdate)
                         .arg(needUpdate == 1 ? QStringLiteral("needs") : QStringLiteral("need")));
    if (warnings > 0)
        parts.append(QStringLiteral("%1 %2")
                         .arg(warnings)
                         .arg(warnings == 1 ? QStringLiteral("warning") : QStringLiteral("warnings")));
    if (errors > 0)
        parts.append(
            QStringLiteral("%1 %2").arg(errors).arg(errors == 1 ? QStringLiteral("error") : QStringLiteral("errors")));
    if (empty > 0)
        parts.append(QStringLiteral("%1 empty").arg(empty));
    setToolTip(QStringLiteral("Item status: %1.\nClick an icon to select and zoom to items with that status.")
                   .arg(parts.join(QStringLiteral(", "))));
    // With all counts at zero the whole widget goes, so it takes no room in a layout.
    setVisible(upToDate + needUpdate + warnings + errors + empty > 0);
}

void NodeStatusWidget::clear()
{
    setCounts(0, 0, 0, 0, 0);
}

void NodeStatusWidget::onUpToDateClicked()
{
    emit selectIconsOfType(groupKinds[0]);
}

void NodeStatusWidget::onNeedsUpdateClicked()
{
    emit selectIconsOfType(groupKinds[1]);
}

void NodeStatusWidget::onWarningClicked()
{
    emit selectIconsOfType(groupKinds[2]);
}

void NodeStatusWidget::onErrorClicked()
{
    emit selectIconsOfType(groupKinds[3]);
}

void NodeStatusWidget::onEmptyClicked()
{
    emit selectIconsOfType(groupKinds[4]);
}
