#pragma once

#include "RichTextLinks.h"

#include <QTextBrowser>

namespace vellix::ui {

/// A stored note shown read-only: rich text with its formats, plain text as it stands, and a
/// note that cannot be read as its stored text. Web addresses are links; a click opens them.
/// The caller gives the view its accessible name.
class RichTextView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit RichTextView(QWidget *parent = nullptr);

    /// Shows a stored note.
    void setNote(const QString &stored);
    /// The stored note last shown.
    const QString &note() const { return m_stored; }
    /// True when the note shown could not be read and is shown as its stored text.
    bool isUnreadable() const { return m_unreadable; }

    /// Opens clicked links; without one the desktop's handler does.
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

private:
    QString m_stored;
    bool m_unreadable = false;
    LinkOpener m_opener;
};

} // namespace vellix::ui
