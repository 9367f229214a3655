// What the input panel tests share: files written into a temporary folder,
// a real input item in a scene, the dataset as lines of text, the answer to
// the next modal dialog, and what an option edit must leave.
#pragma once

#include "panelfixtures.h"

#include "core/dataset.h"
#include "io/inputnode.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The dataset as lines: "H:" and the header names joined by "|", then each row.
inline QStringList datasetLines(const Dataset &dataset)
{
    QStringList lines;
    if (dataset.hasHeader())
        lines.append(QStringLiteral("H:") + dataset.columnNames().join(QLatin1Char('|')));
    for (int row = 0; row < dataset.rowCount(); ++row)
        lines.append(dataset.constRow(DataIndex(row)).join(QLatin1Char('|')));
    return lines;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs the action on the next modal dialog of the kind once it shows; the
// context ends the wait with it.
template<typename Dialog>
void answerNextDialog(QObject *context, const std::function<void(Dialog *)> &action)
{
    QTimer::singleShot(0, context, [action] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            action(dialog);
    });
}

// An input read once with a header row, selected as the item of a panel is.
inline void readSelected(TestScene &scene, InputNode *input)
{
    input->setHasHeader(true);
    input->setSelected(true);
    input->setState(int(ItemStatus::NeedsUpdating), false);
    scene.run(GraphScene::Changes, true);
}

// A file input; delimited text is read as comma-separated UTF-8 unless asked otherwise.
inline InputNode *placeFileInput(TestScene &scene, const QString &path, int fileType = 0)
{
    auto *input = scene.place(new InputNode(fileType, path, QString(), QStringLiteral("in")), {0, 0});
    input->setDelimiterType(int(DelimiterType::Comma));
    input->setEncoding(QStringLiteral("UTF-8"));
    readSelected(scene, input);
    return input;
}

// What a bound option edit leaves in either panel: one undo step of that
// name, and the item run again once or, for an option that changes no data,
// not at all; the document needs saving either way.
inline void verifyOptionEdit(const QStringList &undoSteps, const QString &undoName, const IONode &item, bool runAgain,
                             const QSignalSpy &restartTimer, const QSignalSpy &needsSave)
{
    QCOMPARE(undoSteps, QStringList{undoName});
    QCOMPARE(item.state(), int(runAgain ? ItemStatus::NeedsUpdating : ItemStatus::UpToDate));
    QCOMPARE(restartTimer.count(), runAgain ? 1 : 0);
    QVERIFY(needsSave.count() >= 1);
}
