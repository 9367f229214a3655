#pragma once

#include "core/colorutils.h"
#include "core/tempfilelist.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QList>
#include <QStringList>

#include <memory>

class Colors;
class Settings;
class TextLabelDialog;

// The program's application object: owns the settings store, the colour schemes,
// the transform prototypes and the temporary files, and guards every event
// dispatch so that a fatal exception ends the program in an orderly way.
class Application : public QApplication
{
    Q_OBJECT

public:
    // Exit codes of the event loop after a fatal exception in a handler.
    enum ExitCode {
        MaxMemoryExitCode = 1,
        ExceptionExitCode = 2,
        UnknownExceptionExitCode = 3,
        OutOfMemoryExitCode = 4
    };

    // applicationFolder: where "dartfold.ini" is looked for; empty means the
    // executable's folder.
    Application(int &argc, char **argv, const QString &applicationFolder = QString());
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;
    // Emits heartBeat, then processes pending events.
    void processEvents();

    Settings *settings() const { return m_settings.get(); }
    QStringList encodings() const { return m_encodings; }
    // The toolkit's encodings, each once under its own name, sorted: those
    // the input and output items offer.
    static QStringList availableEncodings();

    Colors *colors() const { return m_colors.get(); }
    QColor color(ColorRole role) const;
    // The layers above make one prototype of each transform kind and hand them in;
    // the application owns them from then on and deletes them at exit.
    void setTransformPrototypes(const QList<QObject *> &prototypes);
    QList<QObject *> transformPrototypes() const { return m_transformPrototypes; }

    QFont defaultFont() const { return m_defaultFont; }
    QFont monospaceFont() const;
    static QString defaultMonospaceFamily();

    QString applicationFolder() const;
    static QString executableFolder();
    QString iniFilePath() const;

    QString documentFolder() const { return m_documentFolder; }
    QString inputFolder() const { return m_inputFolder; }
    QString outputFolder() const { return m_outputFolder; }
    void setDocumentFolder(const QString &filePath);
    void setInputFolder(const QString &filePath);
    void setOutputFolder(const QString &filePath);

    // A new, empty file in the temporary folder, deleted when the program ends.
    QString newTempFilePath(const QString &suffix);

    bool useIniFileSettings();
    void useRegistrySettings();

signals:
    void heartBeat();

private:
    void releaseMemoryReserve();
    void closeAfterFailure(int exitCode, const QString &logText, const QString &message);
    void closeAfterOutOfMemory();
    static QString folderOfFile(const QString &filePath);

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Colors> m_colors;
    QFont m_defaultFont;
    QList<QObject *> m_transformPrototypes;
    QStringList m_encodings;
    QString m_documentFolder;
    QString m_inputFolder;
    QString m_outputFolder;
    char *m_memoryReserve = nullptr;
    std::unique_ptr<TextLabelDialog> m_outOfMemoryDialog;
    TempFileList m_tempFiles;
    QDir m_applicationFolder;
    bool m_closing = false;
};
