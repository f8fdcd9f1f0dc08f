#pragma once

#include "data/ResultRows.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vellix {
class Prompter;
}

namespace vellix::manifest {

class HistoryCursor;
class NoteBox;

/// The histories the three index drop-downs offer and append to.
struct IndexHistories
{
    HistoryCursor &drawers;
    HistoryCursor &names;
    HistoryCursor &descriptions;
};

/// "Document Information" (`rvDetail`): one document of the edited manifest in a modal record
/// dialog. Enter moves to the next field; Cancel, Escape and the window's close ask before the
/// changes are dropped. OK offers the three index texts to their histories, drawer first.
class DocumentDialog : public QDialog
{
    Q_OBJECT
public:
    DocumentDialog(const ManifestDocRow &row, IndexHistories histories, Prompter &prompter,
        QWidget *parent = nullptr);

    /// The row with the edited fields; meaningful after OK.
    ManifestDocRow row() const;

    QComboBox *lcDrawer = nullptr;
    QComboBox *lcName = nullptr;
    QComboBox *lcDocument = nullptr;
    QLineEdit *DocumentNumber = nullptr;
    QSpinBox *Pages = nullptr;
    NoteBox *wwDBRichEdit3 = nullptr;
    QLineEdit *DateCreated = nullptr;
    QLineEdit *DateLastEdit = nullptr;
    QLineEdit *DateDeleted = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    /// Shows the dialog modally on a row: the edited row on OK, nullopt on Cancel.
    static std::optional<ManifestDocRow> edit(
        const ManifestDocRow &row, IndexHistories histories, Prompter &prompter, QWidget *parent);

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *historyBox(const char *name, HistoryCursor &history, const QString &value);
    QLineEdit *readOnlyBox(const char *name, const QString &text);
    void addField(const QString &caption, QWidget *box, int widthChars);

    ManifestDocRow m_row;
    IndexHistories m_histories;
    Prompter &m_prompter;
    QFormLayout *m_form = nullptr;
};

} // namespace vellix::manifest
