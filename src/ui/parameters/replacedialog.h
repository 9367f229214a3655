#pragma once

#include "ui/parameters/renametooldialog.h"

#include <memory>

namespace Ui {
class ReplaceDialog;
}

// Replaces text in every new name of the rename table: as text, as a whole
// name, or by a regular expression.
class ReplaceDialog : public RenameToolDialog
{
    Q_OBJECT

public:
    explicit ReplaceDialog(RenameColumnsTableWidget *table);
    ~ReplaceDialog() override;

protected:
    int change(bool apply, QString &example) const override;

private:
    std::unique_ptr<Ui::ReplaceDialog> m_ui;
};
