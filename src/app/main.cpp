#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dartfold"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DARTFOLD_VERSION));
    QTextStream(stdout) << "Dartfold " << QCoreApplication::applicationVersion() << '\n';
    return 0;
}
