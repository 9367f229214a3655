#pragma once

#include <QMessageBox>

#include <functional>

// Modal message boxes titled with the product name; each returns the button pressed.
QMessageBox::StandardButton criticalMessage(QWidget *parent, const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton informationBox(QWidget *parent, const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warningBox(QWidget *parent, const QString &text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Answers every message instead of a modal box while set: for runs without a user
// (tests, command-line runs that must never wait for a click). Null restores the boxes.
using MessageBoxHandler = std::function<QMessageBox::StandardButton(
    QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)>;
void setMessageBoxHandler(const MessageBoxHandler &handler);
// Hands a message to the handler when one is set; otherwise returns false.
bool handleMessageInstead(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                          const QString &text, QMessageBox::StandardButton *answer = nullptr);
