// One test executable per folder of tests: every test class registers itself
// under its name, and the executable runs the class named by its first
// argument (CTest starts it once per class), or every class in turn.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace TestMain {

// The application object a class runs under, as QTEST_MAIN and friends give.
enum class ApplicationKind { None, Core, Gui };

using Factory = std::function<std::unique_ptr<QObject>()>;
bool registerTestClass(const char *name, ApplicationKind application, const Factory &factory);

} // namespace TestMain

#define DARTFOLD_TEST_REGISTER(TestClass, kind)                                                         \
    namespace {                                                                                        \
    const bool registered##TestClass = TestMain::registerTestClass(                                    \
        #TestClass, TestMain::ApplicationKind::kind, [] { return std::make_unique<TestClass>(); });     \
    }

// In place of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define DARTFOLD_TEST_MAIN(TestClass) DARTFOLD_TEST_REGISTER(TestClass, Gui)
#define DARTFOLD_TEST_GUILESS_MAIN(TestClass) DARTFOLD_TEST_REGISTER(TestClass, Core)
#define DARTFOLD_TEST_APPLESS_MAIN(TestClass) DARTFOLD_TEST_REGISTER(TestClass, None)
