#pragma once

#include "ui/parameters/renametooldialog.h"

#include <memory>

namespace Ui {
class PrefixSuffixDialog;
}

// Adds a text before or after every new name of the rename table.
class PrefixSuffixDialog : public RenameToolDialog
{
    Q_OBJECT

public:
    explicit PrefixSuffixDialog(RenameColumnsTableWidget *table);
    ~PrefixSuffixDialog() override;

protected:
    int change(bool apply, QString &example) const override;

private:
    std::unique_ptr<Ui::PrefixSuffixDialog> m_ui;
};
