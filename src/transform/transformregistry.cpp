/*
 * Turns registered factories into one sorted list of prototype transforms and answers look-ups
 * over them. Factories and preparatory steps are gathered first; installPrototypes then runs the
 * steps, calls the factories and passes the objects to the application. The two free functions
 * read the application's list, not the registry, so a kind registered after installation stays
 * unknown to them.
 */
#include "transform/transformregistry.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "transform/transform.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>

void TransformRegistry::registerKind(const Factory &factory)
{
    // Calling an empty std::function throws, so it is dropped here rather than met in
    // makePrototypes.
    if (factory)
        m_factories.append(factory);
}

void TransformRegistry::addBeforePrototypesStep(const std::function<void()> &step)
{
    if (step)
        m_beforePrototypes.append(step);
}

std::vector<std::unique_ptr<Transform>> TransformRegistry::makePrototypes() const
{
    for (const auto &step : m_beforePrototypes)
        step();

    std::vector<std::unique_ptr<Transform>> prototypes;
    prototypes.reserve(size_t(m_factories.size()));
    QSet<QString> typeNames;
    QSet<int> typeIds;
    for (const Factory &factory : m_factories) {
        std::unique_ptr<Transform> prototype = factory();
        if (!prototype)
            continue;
        const QString typeName = prototype->typeName();
        const int typeId = prototype->typeId();
        // The earlier registration wins, and either clash is enough: after a kind named A with id
        // 3, both A with id 4 and B with id 3 are left out.
        if (typeNames.contains(typeName) || typeIds.contains(typeId)) {
            qWarning().noquote() << QStringLiteral("Transform kind '%1' (type %2) left out: its type name or type id is taken")
                                        .arg(typeName)
                                        .arg(typeId);
            continue;
        }
        typeNames.insert(typeName);
        typeIds.insert(typeId);
        prototypes.push_back(std::move(prototype));
    }

    std::sort(prototypes.begin(), prototypes.end(),
              [](const std::unique_ptr<Transform> &a, const std::unique_ptr<Transform> &b) {
                  // Lower-casing keeps capitals from sorting first; a plain comparison would put
                  // "Zip" before "append".
                  return a->displayName().toLower() < b->displayName().toLower();
              });
    return prototypes;
}

void TransformRegistry::installPrototypes(Application &application) const
{
    std::vector<std::unique_ptr<Transform>> prototypes = makePrototypes();
    QList<QObject *> objects;
    objects.reserve(int(prototypes.size()));
    for (auto &prototype : prototypes)
        objects.append(prototype.get());
    // The application owns them from here on.
    application.setTransformPrototypes(objects);
    // Without this the vector's destructor would delete the objects the application now holds.
    for (auto &prototype : prototypes)
        prototype.release();
}

QList<Transform *> transformPrototypes()
{
    QList<Transform *> prototypes;
    const Application *application = app();
    if (!application)
        return prototypes;
    const QList<QObject *> objects = application->transformPrototypes();
    prototypes.reserve(objects.size());
    for (QObject *object : objects) {
        // The list holds plain QObject pointers; the cast gives null for an object that is not a
        // Transform.
        if (auto *prototype = qobject_cast<Transform *>(object))
            prototypes.append(prototype);
    }
    return prototypes;
}

Transform *transformByTypeName(const QString &typeName)
{
    const Application *application = app();
    if (!application)
        return nullptr;
    const QList<QObject *> objects = application->transformPrototypes();
    for (QObject *object : objects) {
        auto *prototype = qobject_cast<Transform *>(object);
        if (prototype && prototype->typeName() == typeName)
            return prototype;
    }
    return nullptr;
}
