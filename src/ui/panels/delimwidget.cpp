/*
 * Shows a delimiter choice as a combo box with a small edit for a custom character. Each combo
 * item carries its delimiter type as data, and the type is read from there, not from the position.
 * A change in either control ends in delimChanged, which has no arguments; receivers ask
 * delimiterType() and delimiterChar() for the new state.
 */
#include "ui/panels/delimwidget.h"

#include "core/codepoints.h"
#include "core/enumtexts.h"
#include "core/windowutils.h"
#include "ui/panels/compactrow.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>

DelimWidget::DelimWidget(QWidget *parent, DelimiterType type, const QString &customChar, bool withAutomatic)
    : QWidget(parent)
{
    QHBoxLayout *layout = createCompactRowLayout(this);

    m_comboBox = new QComboBox(this);
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const int value : delimiterValues(withAutomatic, true, true))
        m_comboBox->addItem(delimiterText(value), value);
    const int index = m_comboBox->findData(int(type));
    // A type that is not in the list, such as an automatic one the list was built without, leaves
    // the first item current.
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
    // Connected after the first choice is made, since onComboChanged needs m_customEdit, which is
    // created below.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DelimWidget::onComboChanged);

    m_customEdit = new HighlightEmptyLineEdit(this);
    // Two units: a character outside the Basic Multilingual Plane is a pair.
    m_customEdit->setMaxLength(2);
    m_customEdit->setSelectAllOnKeyPress(true);
    // QChar() is the null character; removing it leaves the edit empty when the custom character
    // is a null.
    m_customEdit->setText(leftCodePoints(customChar, 1).remove(QChar()));
    m_customEdit->setToolTip(QStringLiteral("Set the custom delimiter."));
    m_customEdit->setMaximumWidth(3 * QFontMetrics(font()).horizontalAdvance(QLatin1Char('X')));
    layout->addWidget(m_customEdit);
    // textEdited reports typing but not setText, so the correction inside does not call this
    // handler again. Typing ";" after "," gives ",;", which is cut back to ",".
    connect(m_customEdit, &QLineEdit::textEdited, this, [this] {
        // One whole character: the field may hold two.
        const QString character = delimiterChar();
        if (m_customEdit->text() != character)
            m_customEdit->setText(character);
        emit delimChanged();
    });
    m_customEdit->setVisible(delimiterType() == DelimiterType::Custom);
}

DelimiterType DelimWidget::delimiterType() const
{
    return toDelimiter(m_comboBox->currentData().toInt());
}

QString DelimWidget::delimiterChar() const
{
    return leftCodePoints(m_customEdit->text(), 1);
}

// The edit keeps its text while hidden, so the custom character is still there when the user
// returns to that kind.
void DelimWidget::onComboChanged()
{
    m_customEdit->setVisible(delimiterType() == DelimiterType::Custom);
    emit delimChanged();
}
