#pragma once

#include "io/batchvalues.h"

#include <QString>

class GraphScene;

// What a ".transform" document holds beside its items.
struct DocumentContent
{
    QString notes;
    BatchValues batchValues;
    bool autoRun = true;
    QString locale;       // language_COUNTRY; empty when the document names none
    bool laterVersion = false;
    QString warnings;     // transforms that could not be added, and what else was dropped
    bool sceneCleared = false; // the scene was emptied for the document
};

// The format version this program writes.
constexpr int transformDocumentVersion = 81;

// Writes the flow through a save file, so that a failed save leaves the file
// as it was. The same content gives the same bytes, but for "last_saved_by".
bool saveTransformDocument(const GraphScene &scene, const QString &notes, const BatchValues &batchValues,
                           const QString &path, bool autoRun, QString *error);
// Reads a document into the scene. A file that is not a document fails before
// anything is changed; bad values inside a document fall back to defaults.
bool loadTransformDocument(GraphScene *scene, const QString &path, DocumentContent *content, QString *error);
// "Dartfold_v2_9_0_on_<system>_<architecture>_at_<date>_<time>"
QString documentBuildStamp();
