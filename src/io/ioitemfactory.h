#pragma once

#include "graph/itemfactory.h"

// The program's input and output items for the scene's adding commands.
class IOItemFactory : public ItemFactory
{
public:
    IONode *createInput(int fileType, const QString &path, const QString &sheet, const QString &alias) override;
    IONode *createTextInput(const QString &text) override;
    IONode *createOutput(int fileType, const QString &path, const QString &sheet, const QString &alias) override;
    QStringList chooseSheets(QWidget *parent, int fileType, const QString &path) override;
};
