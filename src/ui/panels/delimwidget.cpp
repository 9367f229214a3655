#include "ui/panels/delimwidget.h"

#include "core/enumtexts.h"
#include "core/windowutils.h"
#include "ui/panels/compactrow.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>

DelimWidget::DelimWidget(QWidget *parent, DelimiterType type, QChar customChar, bool withAutomatic)
    : QWidget(parent)
{
    QHBoxLayout *layout = createCompactRowLayout(this);

    m_comboBox = new QComboBox(this);
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const int value : delimiterValues(withAutomatic, true, true))
        m_comboBox->addItem(delimiterText(value), value);
    const int index = m_comboBox->findData(int(type));
    if (index >= 0)
        m_comboBox->setCurrentIndex(index);
    const QString custom = delimiterText(DelimiterType::Custom);
    QString tip = QStringLiteral("Choose the delimiter used to separate values in a row.\nChoose '%1' for a delimiter "
                                 "not on the list.")
                      .arg(custom);
    tip += withAutomatic ? QStringLiteral("\n'Automatic' makes an intelligent guess.")
                         : QStringLiteral("\nIf in doubt, choose Comma.");
    m_comboBox->setToolTip(tip);
    QSizePolicy comboPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    comboPolicy.setHorizontalStretch(1);
    m_comboBox->setSizePolicy(comboPolicy);
    installMouseWheelFilter(m_comboBox);
    layout->addWidget(m_comboBox);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DelimWidget::onComboChanged);

    m_customEdit = new HighlightEmptyLineEdit(this);
    m_customEdit->setMaxLength(1);
    m_customEdit->setSelectAllOnKeyPress(true);
    if (!customChar.isNull())
        m_customEdit->setText(QString(customChar));
    m_customEdit->setToolTip(QStringLiteral("Set the custom delimiter."));
    m_customEdit->setMaximumWidth(3 * QFontMetrics(font()).horizontalAdvance(QLatin1Char('X')));
    layout->addWidget(m_customEdit);
    connect(m_customEdit, &QLineEdit::textEdited, this, &DelimWidget::delimChanged);
    m_customEdit->setVisible(delimiterType() == DelimiterType::Custom);
}

DelimiterType DelimWidget::delimiterType() const
{
    return toDelimiter(m_comboBox->currentData().toInt());
}

QChar DelimWidget::delimiterChar() const
{
    const QString text = m_customEdit->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

void DelimWidget::onComboChanged()
{
    m_customEdit->setVisible(delimiterType() == DelimiterType::Custom);
    emit delimChanged();
}
