#include "core/enums.h"
#include "io/textappend.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

// What Append reads of an existing file before it writes: the plan of each
// file given, timed. Arguments: FILE TYPE [ENCODING] ..., TYPE the number of
// the file format (0 CSV, 4 JSON, 5 XML, 6 vCard, 7 YAML, 8 HTML, 9
// Markdown, 10 plain text).
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = application.arguments().mid(1);
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        TextAppendRequest request;
        request.fileType = FileFormat(arguments.at(i + 1).toInt());
        request.encoding = qEnvironmentVariable("ENCODING", QStringLiteral("UTF-8"));
        request.delimiter = QStringLiteral(",");
        const int repeats = qEnvironmentVariableIntValue("REPEATS") > 0 ? qEnvironmentVariableIntValue("REPEATS") : 5;
        qint64 best = -1;
        TextAppend plan;
        for (int r = 0; r < repeats; ++r) {
            QElapsedTimer timer;
            timer.start();
            plan = planTextAppend(arguments.at(i), request);
            const qint64 elapsed = timer.nsecsElapsed() / 1000000;
            best = best < 0 ? elapsed : qMin(best, elapsed);
        }
        out << QFileInfo(arguments.at(i)).fileName() << ": " << best << " ms, "
            << (plan.refusal.isEmpty() ? QStringLiteral("offset %1, encoding %2").arg(plan.offset).arg(plan.encoding)
                                       : plan.refusal)
            << '\n';
    }
    return 0;
}
