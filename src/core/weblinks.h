#pragma once

#include <QString>

// Opens the page in the browser, tagged with where the visit came from and the version.
bool makeWebLink(const QString &address);
// Opens a new message in the mail program. Every part is percent-encoded, so that
// "&" or "?" inside the subject or body stays text.
bool sendMail(const QString &to, const QString &cc, const QString &bcc, const QString &subject,
              const QString &body);
