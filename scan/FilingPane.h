#pragma once

#include "scan/BatchDialogs.h"
#include "scan/FilingController.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace vellix {
struct HistoryLists;
struct LoginRecord;
} // namespace vellix

namespace vellix::scan {

class FileListPane;
class IndexHistory;

/// The filing column of the "&Scans" tab: the current batch, the three index boxes with the
/// customer's captions and history lists, the file list and Post to Batch. Bound to the
/// FilingController and the index history.
class FilingPane : public QWidget
{
    Q_OBJECT
public:
    FilingPane(FilingController &filing, IndexHistory &history, QWidget *parent);

    FileListPane &fileList() { return *m_files; }

    /// The logged-in customer's captions and history lists; none without a login.
    void setLogin(const LoginRecord *login, const HistoryLists *history);
    /// The batch's name and folder in the headings ("&Scans" coming up).
    void showBatch(const QString &name, const QString &folder);
    /// A line's index values in the boxes (its row chosen in the line grid).
    void showLineValues(const BatchLine &line);
    /// Post to Batch of the ticked files under the boxes' values; scannerName goes with them.
    void postSelected(const QString &scannerName);
    /// Values filed or edited are offered from now on.
    void remember(const IndexValues &values);
    /// The line dialog: the captions, and the lists of the hidden boxes.
    LineDialogSetup lineDialogSetup() const;

signals:
    void postPressed();

private:
    void applyIndexCaptions();
    void loadIndexBoxes();

    FilingController &m_filing;
    IndexHistory &m_history;
    const LoginRecord *m_login = nullptr;
    const HistoryLists *m_loginHistory = nullptr;
    QLabel *m_batchName = nullptr; // `Label11`
    QLabel *m_batchFolder = nullptr; // `Label6`
    std::array<QLabel *, 3> m_captions {}; // `lFileDrawer`, `lFileName`, `lDocName`
    std::array<QComboBox *, 3> m_boxes {}; // `cBoxDrawer2`, `cBoxName2`, `cBoxDocName2`
    FileListPane *m_files = nullptr;
    QPushButton *m_post = nullptr; // `bPostSelected`
};

} // namespace vellix::scan
