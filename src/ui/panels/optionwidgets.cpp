/*
 * Gives different Qt widgets one common form, so that binding code can read a value and listen for
 * edits by overload alone. Each value overload wraps the content in a QVariant, and each onEdited
 * overload connects the widget's own signal to a callback without arguments.
 */
#include "ui/panels/optionwidgets.h"

#include "ui/widgets/delayededitlineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace OptionWidgets {

QVariant value(const QCheckBox *checkBox)
{
    return checkBox->isChecked();
}

QVariant value(const QComboBox *combo)
{
    const QVariant data = combo->currentData();
    // Data of 0 is still valid and is returned as 0. Only an entry without data falls back to its
    // text.
    return data.isValid() ? data : QVariant(combo->currentText());
}

QVariant value(const QSpinBox *spinBox)
{
    return spinBox->value();
}

QVariant value(const QLineEdit *edit)
{
    return edit->text();
}

QVariant value(const QPlainTextEdit *edit)
{
    return edit->toPlainText();
}

void onEdited(QCheckBox *checkBox, QObject *context, const std::function<void()> &edited)
{
    QObject::connect(checkBox, &QCheckBox::toggled, context, edited);
}

void onEdited(QComboBox *combo, QObject *context, const std::function<void()> &edited)
{
    // This signal also fires when code changes the index, so block the combo's signals when
    // filling it after binding.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), context, edited);
}

void onEdited(QSpinBox *spinBox, QObject *context, const std::function<void()> &edited)
{
    QObject::connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), context, edited);
}

void onEdited(QLineEdit *edit, QObject *context, const std::function<void()> &edited)
{
    QObject::connect(edit, &QLineEdit::textEdited, context, edited);
}

void onEdited(DelayedEditLineEdit *edit, QObject *context, const std::function<void()> &edited)
{
    QObject::connect(edit, &DelayedEditLineEdit::delayedEditTextChanged, context, edited);
}

void onEdited(QPlainTextEdit *edit, QObject *context, const std::function<void()> &edited)
{
    // Unlike textEdited of a line edit, textChanged also fires when code sets the text.
    QObject::connect(edit, &QPlainTextEdit::textChanged, context, edited);
}

} // namespace OptionWidgets
