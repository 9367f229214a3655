#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class IONode;
class QWidget;

// Makes the input and output items, which live in a layer above the scene.
// The program installs its factory at start-up; tests may install their own.
class ItemFactory
{
public:
    virtual ~ItemFactory();

    // New items take the options last chosen for their kind of file.
    virtual IONode *createInput(int fileType, const QString &path, const QString &sheet, const QString &alias) = 0;
    virtual IONode *createTextInput(const QString &text) = 0;
    virtual IONode *createOutput(int fileType, const QString &path, const QString &sheet, const QString &alias) = 0;
    // The sheets of a workbook the user chooses to read; empty when none.
    virtual QStringList chooseSheets(QWidget *parent, int fileType, const QString &path) = 0;

    static void install(std::unique_ptr<ItemFactory> factory);
    static ItemFactory *instance();
};
