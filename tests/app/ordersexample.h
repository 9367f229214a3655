// The README's first flow as examples/ holds it: where it lies and what it
// writes, the orders of 100 or more, largest first.
#pragma once

#include "programrun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

inline QString examplesFolder()
{
    return QStringLiteral(TEST_DATA_DIR "/../../../examples");
}

// The example copied beside its data into the runner's "examples" folder, with
// auto run off so that opening it starts nothing; its path, or empty when a
// file could not be copied.
inline QString copyOrdersExample(const ProgramRunner &runner)
{
    QDir().mkpath(runner.path(QStringLiteral("examples")));
    const QString data = runner.path(QStringLiteral("examples/orders.csv"));
    QFile::remove(data);
    if (!QFile::copy(examplesFolder() + QStringLiteral("/orders.csv"), data))
        return QString();
    QFile example(examplesFolder() + QStringLiteral("/orders.transform"));
    if (!example.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = example.readAll();
    text.replace("<auto_run_on value=\"1\"/>", "<auto_run_on value=\"0\"/>");
    runner.writeFile(QStringLiteral("examples/orders.transform"), text);
    return runner.path(QStringLiteral("examples/orders.transform"));
}

inline QByteArray expectedTopOrders()
{
    return "order,date,customer,country,item,quantity,amount\n"
           "1008,2026-01-09,Becker KG,DE,Shredder,1,349.00\n"
           "1004,2026-01-07,M\xc3\xbcller GmbH,DE,Toner,4,279.80\n"
           "1005,2026-01-07,\"Smith & Sons, Ltd\",GB,Paper A4,50,210.00\n"
           "1009,2026-01-12,Nordvik AS,NO,Toner,3,209.85\n"
           "1002,2026-01-05,Lef\xc3\xa8vre SA,FR,Toner,2,139.90\n"
           "1010,2026-01-12,Rossi Srl,IT,Paper A4,30,126.00\n"
           "1012,2026-01-14,\"Smith & Sons, Ltd\",GB,Stapler,12,102.00\n";
}

// What the document, run with "-cli", writes where the example writes its
// result; the program's messages instead when the run fails.
inline QByteArray topOrdersWrittenBy(const ProgramRunner &runner, const QString &document)
{
    const QString output = runner.path(QStringLiteral("examples/top-orders.csv"));
    QFile::remove(output);
    const ProgramResult result = runner.run({QStringLiteral("-cli"), document});
    if (!result.finished || result.exitCode != 0)
        return (result.standardError + result.standardOutput).toUtf8();
    return runner.readFile(output);
}
