#include "ui/widgets/caseblindcompleter.h"

#include "core/unicodecharacters.h"

#include <QIdentityProxyModel>

namespace {

// The role the completer matches: an item's text without case.
constexpr int caseKeyRole = Qt::UserRole + 0x4b1;

// The model's items as they are, with their texts' keys in caseKeyRole.
class CaseKeyModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == caseKeyRole)
            return caseKey(QIdentityProxyModel::data(index, Qt::DisplayRole).toString(), false);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

CaseBlindCompleter::CaseBlindCompleter(QAbstractItemModel *model, QObject *parent) : QCompleter(parent)
{
    auto *keys = new CaseKeyModel(this);
    keys->setSourceModel(model);
    setModel(keys);
    // The keys are matched exactly: the typed text is folded as they are.
    setCompletionRole(caseKeyRole);
    setCaseSensitivity(Qt::CaseSensitive);
    setFilterMode(Qt::MatchContains);
}

QStringList CaseBlindCompleter::splitPath(const QString &path) const
{
    return {caseKey(path, false)};
}

QString CaseBlindCompleter::pathFromIndex(const QModelIndex &index) const
{
    // The item's own text, not its key, goes into the line edit.
    return index.data(Qt::DisplayRole).toString();
}
