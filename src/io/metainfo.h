#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class Dataset;

// "$(name)": how a variable is written into a text.
QString columnVariable(const QString &name);

// Variables that an input can put into its meta information: facts about the
// input file, the dataset and the run.
class MetaInfo
{
public:
    MetaInfo() = delete;

    // In the order expand applies them (ascending by name), each as
    // "$(name)"; the file variables only with withFileVariables.
    static QStringList variables(bool withFileVariables);
    // The value of one variable given as "$(name)"; empty for unknown names.
    static QString value(const QString &variable, const QString &filePath,
                         const QString &sheetName, const Dataset &dataset);
    // The text with every known variable replaced; file variables only when
    // there is a file path. Each value is computed once, and only when used.
    static QString expand(const QString &text, const QString &filePath, const QString &sheetName,
                          const Dataset &dataset);
};
