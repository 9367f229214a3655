// Helpers of the reader and input item tests: fixtures, rows of a dataset,
// the texts of the guesses, and a main window whose Auto Run action the
// tests switch.
#pragma once

#include "core/dataset.h"
#include "core/mainwindowinterface.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QtTest/QtTest>

using Rows = QList<QStringList>;

// TEST_DATA_DIR must be a string literal from the build, since it is joined with "/" at compile
// time. Whether the file exists is not checked.
inline QString fixture(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

inline Rows rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r));
    return rows;
}

// A failed QVERIFY or QCOMPARE returns from this helper only. The test is marked as failed, but
// the calling function runs on.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The information texts of the automatic guesses.
inline QString encodingText(const QString &name)
{
    return QStringLiteral("Encoding=Automatic guesses '%1'. Set 'Encoding' option to change.\n").arg(name);
}

inline QString quotingText(const QString &name)
{
    return QStringLiteral("Quoting=Automatic guesses '%1'. Set 'Quoting' option to change.\n").arg(name);
}

// Each arg() fills the lowest-numbered marker that is left, so the calls must stay in the order
// name, characters, counts.
inline QString delimiterText(const QString &name, int characters, const QString &counts)
{
    return QStringLiteral("Delimiter=Automatic guesses '%1'. Set 'Delimiter' option to change.\n"
                          "First %2 characters contain: %3\n")
        .arg(name)
        .arg(characters)
        .arg(counts);
}

// What the guesses tell of comma.csv and tab.tsv: the tab file is read
// unquoted, so its quotes stay in the cells.
inline QStringList guessTexts(const QString &delimiter, int characters, const QString &counts,
                              const QString &quoting)
{
    // The order is part of what is compared: encoding, then delimiter, then quoting.
    return {encodingText(QStringLiteral("UTF-8")), delimiterText(delimiter, characters, counts),
            quotingText(quoting)};
}

// The 7 commas are two separators in each of the three rows and the one inside "Paris, FR";
// counting does not look at quotes.
inline QStringList commaFileGuesses()
{
    return guessTexts(QStringLiteral("Comma (,)"), 48,
                      QStringLiteral("7 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), "
                                     "0 Tab (\\t), 0 Unit separator (0x1F)"),
                      QStringLiteral("Quoted"));
}

// One tab in each of the three rows.
inline QStringList tabFileGuesses()
{
    return guessTexts(QStringLiteral("Tab (\\t)"), 37,
                      QStringLiteral("0 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), "
                                     "3 Tab (\\t), 0 Unit separator (0x1F)"),
                      QStringLiteral("Unquoted"));
}

inline Rows commaFileRows()
{
    return {{"name", "age", "city"}, {"Ann", "31", "Paris, FR"}, {"Bob", "42", "Rome"}};
}

inline Rows tabFileRows()
{
    return {{"name", "note"}, {"Ann", "said \"hi\""}, {"Bob", "\"quoted\""}};
}

class AutoRunWindow : public QMainWindow, public MainWindowInterface
{
public:
    // The window owns the action, and the object name is what it can be found by. Without
    // setCheckable the action would report itself unchecked whatever autoRun says.
    explicit AutoRunWindow(bool autoRun)
    {
        auto *action = new QAction(QStringLiteral("&Auto Run"), this);
        action->setObjectName(QStringLiteral("m_runAutoAction"));
        action->setCheckable(true);
        action->setChecked(autoRun);
    }
    // The window stands for a document that was never saved: it has no path, keeps its datasets
    // and reports that no recovery document was written.
    QString documentPath() const override { return QString(); }
    void clearAllDatasets() override {}
    bool writeAutoRecoveryDocument() override { return false; }
};
