#pragma once

#include "query/OcrTextDialog.h"
#include "query/QuerySettings.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace vellix::query {

class QuerySession;
class ResultGridsPane;

/// The OCR text of the current page (`sbText`): fetched as the session's Text job and shown in
/// a dialog of its own, which keeps its place for the settings file.
class OcrTextController : public QObject
{
    Q_OBJECT
public:
    OcrTextController(QuerySession &session, ResultGridsPane &grids, QWidget *window);

    void sbTextClick();
    /// The dialog while it is open.
    OcrTextDialog *textDialog() const { return m_textDialog; }
    /// Where the dialog opens, and where it was when it closed.
    const settings::WindowPlace &place() const { return m_editorNow; }
    void setPlace(const settings::WindowPlace &place) { m_editorNow = place; }

signals:
    /// The store has no text row for the page.
    void textNotFound();

private:
    void showTextDialog(const QStringList &lines);

    QuerySession &m_session;
    ResultGridsPane &m_grids;
    QWidget *m_window;
    settings::WindowPlace m_editorNow;
    QPointer<OcrTextDialog> m_textDialog;
};

} // namespace vellix::query
