#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Application;
class Transform;

// The kinds of transform the program knows. The layer that holds the kinds
// registers a factory for each, in the order of its start-up list, together
// with the steps that must run before the first prototype is made (the unit
// table of the Units kind: TransformUnits::buildUnitMap). At start-up the
// program makes one prototype of each kind and hands them to the application,
// which owns them until it ends; every new transform item clones one.
class TransformRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Transform>()>;

    void registerKind(const Factory &factory);
    // Runs once per makePrototypes, before the first prototype is made.
    void addBeforePrototypesStep(const std::function<void()> &step);
    int kindCount() const { return m_factories.size(); }

    // One prototype per kind, sorted by lower-cased display name. A kind whose
    // type name or type id is already taken is left out with a warning, so
    // that documents and remembered defaults always find one kind.
    std::vector<std::unique_ptr<Transform>> makePrototypes() const;
    // Makes the prototypes and gives them to the application.
    void installPrototypes(Application &application) const;

private:
    QList<Factory> m_factories;
    QList<std::function<void()>> m_beforePrototypes;
};

// The application's prototypes, in their sorted order.
QList<Transform *> transformPrototypes();
// The prototype whose type name is exactly typeName (case-sensitive); null when none.
Transform *transformByTypeName(const QString &typeName);
