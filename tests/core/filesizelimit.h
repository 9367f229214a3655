// A full disk for the files this process writes: while a FileSizeLimit
// lives, every byte written past the first `bytes` of any file fails with
// "File too large" (EFBIG), as bytes fail with "No space left on device" on
// a full disk. The signal such a write raises is ignored meanwhile.
#pragma once

#include <QString>

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        limit = m_saved;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

    static QString reason() { return QStringLiteral("File too large"); }

private:
    struct rlimit m_saved = {};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_set = false;
};
