#pragma once

#include "graph/node.h"

#include <QChar>

// The part of input and output items that names a file and its text
// encoding, and checks a dataset for repeated column names.
class IONode : public Node
{
    Q_OBJECT

public:
    IONode(int medium, int id, int fileType, const QString &comment, const QString &alias,
           const QString &path, const QString &sheet, int delimiterType, const QString &delimiterChar,
           const QString &encoding);
    ~IONode() override;

    int medium() const { return m_medium; }
    int fileType() const { return m_fileType; }
    void setFileType(int fileType) { m_fileType = fileType; }
    QString path() const { return m_path; }
    QString sheetName() const { return m_sheet; }
    int delimiterType() const { return m_delimiterType; }
    void setDelimiterType(int type) { m_delimiterType = type; }
    // The custom delimiter: one whole character (two units outside the Basic
    // Multilingual Plane), empty when there is none.
    QString delimiterChar() const { return m_delimiterChar; }
    void setDelimiterChar(const QString &c);
    QString encoding() const { return m_encoding; }
    void setEncoding(const QString &encoding) { m_encoding = encoding; }

    bool isFile() const;
    bool isClipboard() const;
    bool isExcel() const;
    bool isDelimitedText() const;
    bool isTabularFileType() const;
    bool supportsFileComment() const;
    QString fileExtension() const;
    // The path with native separators; withSheet adds "[sheet]" for workbooks.
    QString displayPath(bool withSheet) const;

    QString logName() const override;
    QVariantList stateValues() const override;
    virtual void setPathAndSheet(const QString &path, const QString &sheet);
    void checkDuplicateHeaders();

    // What the scene asks of inputs and outputs without knowing their classes.
    // Inputs: suspend or re-arm the file watch.
    virtual void setWatchActive(bool active);
    // Outputs: whether one file per value is written, and stop writing.
    virtual bool writesMultipleFiles() const;
    virtual void disableWriting();

protected:
    void setPathValue(const QString &path) { m_path = path; }
    void setSheetValue(const QString &sheet) { m_sheet = sheet; }

private:
    int m_medium = 0;
    int m_fileType = 0;
    QString m_path;
    QString m_sheet;
    int m_delimiterType = 0;
    QString m_delimiterChar;
    QString m_encoding;
};
