#include "testmain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <cstring>
#include <vector>

namespace {

struct TestClass
{
    TestMain::ApplicationKind application;
    TestMain::Factory factory;
};

QMap<QString, TestClass> &testClasses()
{
    static QMap<QString, TestClass> classes;
    return classes;
}

int runTestClass(const TestClass &test, int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> application;
    if (test.application == TestMain::ApplicationKind::Gui) {
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);
        application = std::make_unique<QApplication>(argc, argv);
    } else if (test.application == TestMain::ApplicationKind::Core) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::unique_ptr<QObject> object = test.factory();
    return QTest::qExec(object.get(), argc, argv);
}

} // namespace

bool TestMain::registerTestClass(const char *name, ApplicationKind application, const Factory &factory)
{
    testClasses().insert(QString::fromLatin1(name), {application, factory});
    return true;
}

int main(int argc, char *argv[])
{
    // Standard locations (the recovery document among them) live below the
    // home folder, even in test mode: each test process gets its own, so that
    // tests running at once never open each other's files.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    if (argc > 1 && argv[1][0] != '-') {
        const auto test = testClasses().constFind(QString::fromLocal8Bit(argv[1]));
        if (test == testClasses().constEnd()) {
            qWarning("No test class named %s", argv[1]);
            return 1;
        }
        // The class name is this program's argument, not Qt Test's.
        std::vector<char *> arguments(argv, argv + argc);
        arguments.erase(arguments.begin() + 1);
        int count = argc - 1;
        return runTestClass(test.value(), count, arguments.data());
    }
    int failures = 0;
    for (const TestClass &test : testClasses())
        failures += runTestClass(test, argc, argv);
    return failures;
}
