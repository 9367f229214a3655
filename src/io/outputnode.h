#pragma once

#include "core/columnid.h"
#include "core/enums.h"
#include "graph/ionode.h"
#include "io/outputcolumnmaps.h"
#include "io/writtenpart.h"

#include <QHash>
#include <QSet>
#include <QString>

struct StructuredOutputReport;
struct TextAppend;
struct TextAppendRequest;

// How one text file is written, as the options and, for an append, the file
// already there decide it.
struct TextWriteChoices
{
    bool bom = false;
    bool header = false;
    QString encoding;
    LineEnding lineEnding = LineEnding::Automatic;
    QString comment;
    WrittenPart part = WrittenPart::Document;
};

// The output item: writes the dataset of its one upstream item to a file, or
// to one file per value of one of its columns. It holds every writing option.
//
// The options and texts live in outputnode.cpp, the settings that follow
// columns of the upstream dataset in outputnodecolumns.cpp, the write path in
// outputnodewrite.cpp and one file per value in outputnodemultifile.cpp.
class OutputNode : public IONode
{
    Q_OBJECT

public:
    // A new item; delimiter and quoting follow the path's extension.
    OutputNode(int fileType, const QString &path, const QString &sheet, const QString &alias);
    // A stored item: the column settings arrive as the document's texts (by
    // column number) and stay pending until the first processing.
    OutputNode(int id, int singleOrMulti, const QString &multiFileColumnText, bool multiFileConfirm,
               int fileType, const QString &comment, const QString &path,
               const QString &lastWrittenPath, const QString &lastWrittenSheet,
               const QString &sheet, int delimiterType, const QString &delimiterChar,
               const QString &encoding, bool bom, int writeMode, int overwriteSheet,
               const QString &xmlAboveRoot, const QString &xmlRoot, const QString &xmlBelowRoot,
               const QString &xmlRow, bool htmlEncode, bool removeEmpty, int excelFormatsMode,
               const QString &excelManualFormatsText, int jsonTypesMode,
               const QString &jsonManualTypesText, int quote, int lineEndings, bool writeHeader,
               bool writeHeaderFirstAppendOnly, const QString &fileComment, const QString &alias,
               bool excelUseStyleTemplate, const QString &excelStyleTemplatePath);
    // A copy: the column settings as identities.
    OutputNode(int id, int singleOrMulti, ColumnId multiFileColumn, bool multiFileConfirm,
               int fileType, const QString &comment, const QString &path,
               const QString &lastWrittenPath, const QString &lastWrittenSheet,
               const QString &sheet, int delimiterType, const QString &delimiterChar,
               const QString &encoding, bool bom, int writeMode, int overwriteSheet,
               const QString &xmlAboveRoot, const QString &xmlRoot, const QString &xmlBelowRoot,
               const QString &xmlRow, bool htmlEncode, bool removeEmpty, int excelFormatsMode,
               const QHash<ColumnId, int> &excelManualFormats, int jsonTypesMode,
               const QHash<ColumnId, int> &jsonManualTypes, int quote, int lineEndings,
               bool writeHeader, bool writeHeaderFirstAppendOnly, const QString &fileComment,
               const QString &alias, bool excelUseStyleTemplate,
               const QString &excelStyleTemplatePath);
    ~OutputNode() override;

    // The options last chosen for outputs of the same file type and extension.
    void setOptionsFromDefaults();

    // Options
    int singleOrMulti() const { return m_singleOrMulti; }
    void setSingleOrMulti(int mode) { m_singleOrMulti = mode; }
    ColumnId multiFileColumnRef() const { return m_multiFileColumn; }
    void setMultiFileColumnRef(ColumnId column) { m_multiFileColumn = column; }
    bool multiFileConfirm() const { return m_multiFileConfirm; }
    void setMultiFileConfirm(bool confirm) { m_multiFileConfirm = confirm; }
    int excelFormatsMode() const { return m_excelFormatsMode; }
    void setExcelFormatsMode(int mode) { m_excelFormatsMode = mode; }
    int jsonTypesMode() const { return m_jsonTypesMode; }
    void setJsonTypesMode(int mode) { m_jsonTypesMode = mode; }
    bool bom() const { return m_bom; }
    void setBom(bool bom) { m_bom = bom; }
    int writeMode() const { return m_writeMode; }
    void setWriteMode(int mode) { m_writeMode = mode; }
    int overwriteSheet() const { return m_overwriteSheet; }
    void setOverwriteSheet(int scope) { m_overwriteSheet = scope; }
    QString xmlAboveRoot() const { return m_xmlAboveRoot; }
    void setXmlAboveRoot(const QString &text) { m_xmlAboveRoot = text; }
    QString xmlRoot() const { return m_xmlRoot; }
    void setXmlRoot(const QString &name) { m_xmlRoot = name; }
    QString xmlBelowRoot() const { return m_xmlBelowRoot; }
    void setXmlBelowRoot(const QString &text) { m_xmlBelowRoot = text; }
    QString xmlRow() const { return m_xmlRow; }
    void setXmlRow(const QString &name) { m_xmlRow = name; }
    bool htmlEncode() const { return m_htmlEncode; }
    void setHtmlEncode(bool encode) { m_htmlEncode = encode; }
    bool removeEmpty() const { return m_removeEmpty; }
    void setRemoveEmpty(bool remove) { m_removeEmpty = remove; }
    int quote() const { return m_quote; }
    void setQuote(int quoting) { m_quote = quoting; }
    int lineEndings() const { return m_lineEndings; }
    void setLineEndings(int ending) { m_lineEndings = ending; }
    bool writeHeader() const { return m_writeHeader; }
    bool writeHeaderFirstAppendOnly() const { return m_writeHeaderFirstAppendOnly; }
    void setWriteHeader(bool write, bool firstAppendOnly);
    // With expand, the file-name macros replaced.
    QString fileComment(bool expand) const;
    void setFileComment(const QString &comment) { m_fileComment = comment; }
    bool excelUseStyleTemplate() const { return m_excelUseStyleTemplate; }
    void setExcelUseStyleTemplate(bool use) { m_excelUseStyleTemplate = use; }
    QString excelStyleTemplatePath() const { return m_excelStyleTemplatePath; }
    void setExcelStyleTemplatePath(const QString &path) { m_excelStyleTemplatePath = path; }
    // Where the item last wrote, macros expanded.
    QString lastWrittenPath() const { return m_lastWrittenPath; }
    QString lastWrittenSheet() const { return m_lastWrittenSheet; }
    // Column settings still as the document's texts (see refreshParameters).
    bool referencesPending() const { return m_referencesPending; }
    QString multiFileColumnText() const { return m_multiFileColumnText; }
    QString excelManualFormatsText() const { return m_excelManualFormatsText; }
    QString jsonManualTypesText() const { return m_jsonManualTypesText; }
    QHash<ColumnId, int> excelManualFormats() const { return m_excelManualFormats; }
    QHash<ColumnId, int> jsonManualTypes() const { return m_jsonManualTypes; }

    bool supportsEncoding() const;
    bool supportsBom() const;

    // Locations. After a write the item shows where it really wrote.
    // (IONode::displayPath gives the path as entered.)
    QString displayPath(bool withSheet) const;
    // Replaces the file-name macros of both texts, the inputs' aliases included.
    void expandPathMacros(QString &path, QString &sheet) const;
    // The path with "_{alias}" of the one to three inputs upstream added
    // before its extension: a location that differs per batch row.
    QString pathWithInputMacros(bool withSheet, bool addMacros) const;

    // Column settings, against the dataset of the one upstream item.
    Node *singleInputDataset() const;
    int excelColumnFormat(DataIndex column) const;
    int jsonColumnType(DataIndex column) const;
    QList<int> excelManualFormatList() const;
    QList<int> jsonManualTypeList() const;
    void setExcelManualFormats(const QList<int> &formats);
    void setJsonManualTypes(const QList<int> &types);
    // The files column counted from 1; 0 when there is none.
    int multiFileColumnNumber() const;
    // Effective formats and types of every column, guesses included; the
    // columns guessed are added to guessed when it is given.
    ExcelColumnFormats excelColumnFormats(ExcelDateFormats *dateFormats, GuessedColumns *guessed = nullptr) const;
    JsonColumnTypes jsonColumnTypes(GuessedColumns *guessed = nullptr) const;
    // What a write of the item's file type takes of the above.
    OutputColumnPlan columnPlan() const;

    // The write path.
    void process(bool recurse, bool releaseUpstream) override;
    bool write();
    bool writeFile(const QString &path, const QString &sheet, const Dataset &dataset, const OutputColumnPlan &plan);
    // writeFile for a location whose macros are expanded already.
    bool writeExpandedFile(const QString &path, const QString &sheet, const Dataset &dataset,
                           const OutputColumnPlan &plan);
    bool writeTextFile(const QString &path, const Dataset &dataset, const OutputColumnPlan &plan);
    // Why the item must not write the file, or nothing.
    QString refusedTarget(const QString &path) const;
    bool writeMultipleFiles();
    bool writesBom(const QString &path) const;
    bool writesHeader(const QString &path, const QString &sheet) const;
    void checkXmlElementName(const QString &name);
    // The root and row names of the options, named by `option`.
    void checkXmlPathName(const QString &option, const QString &name);
    // Whether this write already wrote the file: a later group aimed at it adds
    // to it instead of replacing it.
    bool isWrittenThisRun(const QString &path) const;

    // The item
    Node *clone() const override;
    QString displayName() const override;
    QString logName() const override;
    QColor borderColor(bool plain) const override;
    QColor fillColor(bool plain) const override;
    QColor textColor(bool plain) const override;
    bool canProcess() const override { return upstreamUpToDate(); }
    int maxInputs() const override { return 1; }
    int maxOutputs() const override { return 0; }
    void refreshParameters() override;
    void remapColumnIds(const QHash<int, int> &itemIds) override;
    QVariantList stateValues() const override;
    QString description() const override;
    QString helpTopic() const override;
    SummaryRows propertyRows(bool forToolTip, bool longer) const override;
    SummaryRows optionRows() const override;
    QString resultText() const override;
    int type() const override { return OutputType; }
    bool writesMultipleFiles() const override;
    void disableWriting() override;

protected:
    bool computeDataset() override;

private:
    // The IONode part and the defaults every constructor shares.
    OutputNode(int id, int fileType, const QString &comment, const QString &alias,
               const QString &path, const QString &sheet, int delimiterType, const QString &delimiterChar,
               const QString &encoding);
    // The process steps that end the run before anything is written.
    void finishWithoutWriting(int state, bool propagate, const QString &warning,
                              bool releaseUpstream);
    void markWrittenThisRun(const QString &path);
    bool writeTextStream(QIODevice &device, const Dataset &dataset, const OutputColumnPlan &plan,
                         const TextWriteChoices &choices);
    static bool writeText(QIODevice &device, const QString &text, const QString &encoding);
    TextAppendRequest textAppendRequest() const;
    // Fits the choices and the rows to the file appended to; false when there
    // is nothing to add to it.
    bool followExistingFile(const QString &path, const TextAppend &append, TextWriteChoices &choices,
                            Dataset &written);
    void reportJsonTypes(const Dataset &dataset, const JsonColumnTypes &jsonTypes,
                         const StructuredOutputReport &report);

    bool m_referencesPending = false;
    int m_singleOrMulti = 0;
    QString m_multiFileColumnText;
    ColumnId m_multiFileColumn;
    bool m_multiFileConfirm = true;
    int m_excelFormatsMode = 0;
    QString m_excelManualFormatsText;
    QHash<ColumnId, int> m_excelManualFormats;
    int m_jsonTypesMode = 0;
    QString m_jsonManualTypesText;
    QHash<ColumnId, int> m_jsonManualTypes;
    bool m_bom = true;
    int m_writeMode = 1;
    int m_overwriteSheet = 1;
    QString m_xmlAboveRoot;
    QString m_xmlRoot;
    QString m_xmlBelowRoot;
    QString m_xmlRow;
    bool m_htmlEncode = true;
    bool m_removeEmpty = true;
    int m_quote = 0;
    int m_lineEndings = 0;
    bool m_writeHeader = true;
    bool m_writeHeaderFirstAppendOnly = true;
    QString m_fileComment;
    bool m_excelUseStyleTemplate = false;
    QString m_excelStyleTemplatePath;
    QString m_lastWrittenPath;
    QString m_lastWrittenSheet;
    // Absolute paths of the files the current write has written.
    QSet<QString> m_writtenThisRun;
};

// The file comment of a new output: the product, version, date and time
// as file-name macros, expanded when the comment is written.
QString defaultOutputFileComment();
