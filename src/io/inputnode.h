#pragma once

#include "graph/ionode.h"
#include "io/schema.h"
#include "io/textreadresult.h"

#include <QList>
#include <QString>
#include <QStringList>

class InputReadProgress;
class ProgressReporter;
class QFileSystemWatcher;
class QTimer;
struct TextReadOptions;

// The item that brings a dataset into the flow: read from a file, or from a
// text held by the item itself (the clipboard input). It holds every reading
// option and may watch its file for changes.
//
// Options and texts live in inputnode.cpp and inputnodetexts.cpp, reading in
// inputnodereading.cpp and the file watch in inputnodewatch.cpp.
class InputNode : public IONode
{
    Q_OBJECT

public:
    // How long a changed file waits before the item reports it, and how long
    // it waits again while the scene is running.
    static constexpr int defaultChangeDelayMs = 5000;
    static constexpr int defaultBusyRetryMs = 2000;

    // A file. The scene proposes the alias, then calls setOptionsFromDefaults.
    InputNode(int fileType, const QString &path, const QString &sheet, const QString &alias);
    // A text held by the item; fileType is the format detected from the text.
    InputNode(int fileType, const QString &text);
    // Every option given (documents and clones). With watching the file is
    // watched at once.
    InputNode(int medium, int id, int fileType, const QString &comment, const QString &path,
              const QString &sheet, const QString &text, bool header, int delimiterType,
              const QString &delimiterChar, bool ignoreRepeatedDelimiters, int quoting, int fixedWidthMode,
              const QList<int> &fixedWidths, const QString &encoding, bool trimWhitespace,
              bool simplifyWhitespace, bool ignoreEmptyRows, int ignoredRows, bool ignoreEmptyColumns,
              bool ignoreHiddenExcelColumns, bool ignoreHiddenExcelRows, int metaInfoPosition,
              const QString &metaInfoText, const QString &metaInfoColumnName, const Schema &schema,
              const QString &alias, int jsonArraysAsRows, bool watching);
    ~InputNode() override;

    // The options last chosen for inputs of the same file type and extension
    // (or for clipboard inputs); options without a stored value keep theirs.
    void setOptionsFromDefaults();

    // Options. Path and sheet: IONode::path, sheetName and setPathAndSheet.
    QString text() const { return m_text; }
    // Also forgets the path and sheet, and marks the item "Needs updating"
    // without repainting or touching downstream items.
    void setText(const QString &text);
    // 0 no header row, 1 the first row is the header, 2 decided from the
    // content at the next read (then 0 or 1).
    int header() const { return m_header; }
    bool hasHeader() const override;
    void setHasHeader(bool hasHeader);
    bool ignoreRepeatedDelimiters() const { return m_ignoreRepeatedDelimiters; }
    void setIgnoreRepeatedDelimiters(bool ignore) { m_ignoreRepeatedDelimiters = ignore; }
    int quoting() const { return m_quoting; }
    void setQuoting(int quoting) { m_quoting = quoting; }
    int fixedWidthMode() const { return m_fixedWidthMode; }
    void setFixedWidthMode(int mode) { m_fixedWidthMode = mode; }
    QList<int> fixedWidths() const { return m_fixedWidths; }
    void setFixedWidths(const QList<int> &widths) { m_fixedWidths = widths; }
    // The raw lines of the last fixed-width read, for the width editor.
    QStringList fixedWidthPreviewLines() const { return m_fixedWidthPreviewLines; }
    bool trimWhitespace() const { return m_trimWhitespace; }
    void setTrimWhitespace(bool trim) { m_trimWhitespace = trim; }
    bool simplifyWhitespace() const { return m_simplifyWhitespace; }
    void setSimplifyWhitespace(bool simplify) { m_simplifyWhitespace = simplify; }
    bool ignoreEmptyRows() const { return m_ignoreEmptyRows; }
    void setIgnoreEmptyRows(bool ignore) { m_ignoreEmptyRows = ignore; }
    int ignoredRows() const { return m_ignoredRows; }
    void setIgnoredRows(int rows) { m_ignoredRows = rows; }
    bool ignoreEmptyColumns() const { return m_ignoreEmptyColumns; }
    void setIgnoreEmptyColumns(bool ignore) { m_ignoreEmptyColumns = ignore; }
    bool ignoreHiddenExcelColumns() const { return m_ignoreHiddenExcelColumns; }
    void setIgnoreHiddenExcelColumns(bool ignore) { m_ignoreHiddenExcelColumns = ignore; }
    bool ignoreHiddenExcelRows() const { return m_ignoreHiddenExcelRows; }
    void setIgnoreHiddenExcelRows(bool ignore) { m_ignoreHiddenExcelRows = ignore; }
    // The MetaInfoPosition.
    int showMetaInfo() const { return m_metaInfoPosition; }
    QString metaInfoText() const { return m_metaInfoText; }
    QString metaInfoColumnName() const { return m_metaInfoColumnName; }
    void setMetaInfo(int position, const QString &text, const QString &columnName);
    Schema schema() const { return m_schema; }
    void setSchema(const Schema &schema) { m_schema = schema; }
    // The ReshapeDirection of JSON and XML arrays.
    int jsonArraysAsRows() const { return m_jsonArraysAsRows; }
    void setJsonArraysAsRows(int direction) { m_jsonArraysAsRows = direction; }
    // The column names of the last read before the schema was applied.
    QStringList inputColumnNames() const { return m_inputColumnNames; }

    // Which options apply to the item's source.
    bool supportsEncoding() const;
    bool isFixedWidth() const;
    bool isJsonOrXml() const;
    bool supportsIgnoredRows() const;

    // The file watch: watching is the stored option; the watch itself may be
    // suspended (undo snapshots) and re-armed with setWatchActive.
    bool watching() const { return m_watching; }
    void setWatching(bool on);
    void setWatchActive(bool active) override;
    void watchFile(const QString &path);
    void stopWatching();
    bool isWatchArmed() const { return m_watcher != nullptr; }
    // Tests shorten the delays; 0 or less restores the default.
    static void setWatchDelays(int changeDelayMs, int busyRetryMs);

    Node *clone() const override;
    QString displayName() const override;
    QColor borderColor(bool plain) const override;
    QColor fillColor(bool plain) const override;
    QColor textColor(bool plain) const override;
    bool canProcess() const override { return true; }
    int maxInputs() const override { return 0; }
    int maxOutputs() const override { return unlimited; }
    void connectToScene(GraphScene *scene) override;
    QVariantList stateValues() const override;
    QString description() const override;
    QString helpTopic() const override;
    void refreshParameters() override {}
    void remapColumnIds(const QHash<int, int> &) override {}
    SummaryRows propertyRows(bool forToolTip, bool longer) const override;
    SummaryRows optionRows() const override;
    QString resultText() const override;
    int type() const override { return InputType; }
    void setPathAndSheet(const QString &path, const QString &sheet) override;
    // Another file of the same shape, its sheet not named: a workbook keeps
    // the stored sheet when it has a sheet of exactly that name, else its
    // first sheet is read and every read warns, naming both sheets, until
    // the path or sheet is set again.
    void setPathKeepingSheet(const QString &path);

    // The reading options as the text readers take them.
    TextReadOptions textReadOptions() const;

signals:
    void sourceChanged(Node *node);

public slots:
    void onFileChanged();
    void onDelayedImport();

protected:
    bool computeDataset() override;
    void finishProcessing() override;

private:
    // Reading, one step each; false for an item that ends in "Error".
    bool readSource();
    bool readFile();
    bool readText();
    bool readExcel();
    TextReadResult readTextInput(const TextReadOptions &options, const ReadProgress &progress);
    TextReadResult readSpreadsheetInput(ProgressReporter *progress);
    TextReadResult guardedRead(const std::function<TextReadResult(InputReadProgress &)> &read);
    bool takeReadResult(TextReadResult &result);
    void checkExtension();
    void decideHeader();
    void addMetaInfo();
    bool applySchema();
    void removeEmptyColumnsIfAsked();
    void rearmWatch();
    void startDelayedImport(int delayMs);

    QString m_text;
    int m_header = 1;
    bool m_ignoreRepeatedDelimiters = false;
    int m_quoting = 0;
    int m_fixedWidthMode = 1;
    QList<int> m_fixedWidths;
    QStringList m_fixedWidthPreviewLines;
    bool m_trimWhitespace = true;
    bool m_simplifyWhitespace = true;
    bool m_ignoreEmptyRows = true;
    int m_ignoredRows = 0;
    bool m_ignoreEmptyColumns = false;
    bool m_ignoreHiddenExcelColumns = false;
    bool m_ignoreHiddenExcelRows = false;
    int m_metaInfoPosition = 0;
    QString m_metaInfoText;
    QString m_metaInfoColumnName;
    Schema m_schema;
    int m_jsonArraysAsRows = 0;
    bool m_watching = false;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_delayedImportTimer = nullptr;
    QStringList m_inputColumnNames;
    QString m_sheetWarning;
};
