#pragma once

#include <QVariant>

#include <functional>

class DelayedEditLineEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QSpinBox;

// The widgets of the input and output panels' option rows as the rows'
// bindings meet them: the value a widget shows, and the signal by which it
// reports that the user edited it.
namespace OptionWidgets {

QVariant value(const QCheckBox *checkBox);
// The current entry's data, or its text where the entries carry none.
QVariant value(const QComboBox *combo);
QVariant value(const QSpinBox *spinBox);
QVariant value(const QLineEdit *edit);
QVariant value(const QPlainTextEdit *edit);

// Calls edited after each edit of the widget while context lives.
void onEdited(QCheckBox *checkBox, QObject *context, const std::function<void()> &edited);
void onEdited(QComboBox *combo, QObject *context, const std::function<void()> &edited);
void onEdited(QSpinBox *spinBox, QObject *context, const std::function<void()> &edited);
// Typing only: text set by the program is no edit.
void onEdited(QLineEdit *edit, QObject *context, const std::function<void()> &edited);
// Once the typing pauses.
void onEdited(DelayedEditLineEdit *edit, QObject *context, const std::function<void()> &edited);
void onEdited(QPlainTextEdit *edit, QObject *context, const std::function<void()> &edited);

} // namespace OptionWidgets
