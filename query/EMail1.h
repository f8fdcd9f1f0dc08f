#pragma once

#include "platform/mail/SmtpClient.h"
#include "query/GridLayouts.h"
#include "query/OutputPages.h"
#include "query/OutputWindows.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace vellix::ui {
class ProportionalSplitter;
class ThumbnailStrip;
} // namespace vellix::ui

namespace vellix::query {

class PageListLink;

/// What tells the online and the local e-mail window apart.
struct EMailVariant
{
    QString caption;
    QSize designSize;
    int helpContext = 0; ///< 0: none
    int zoomMinimum = 30;
    QString historyFile; ///< the Send To history's settings file in the program folder
    bool composeMode = false; ///< Ctrl on Send hands the message to the mail client
    bool sentBeforeRestore = false; ///< "EMail Sent..." before the status text goes

    static const EMailVariant &of(Edition edition);
};

/// The settings of the window as read at creation and kept at closing.
struct EMailSettings
{
    double pane1 = 0;
    double pane2 = 0;
    bool smtp587 = false;
    int fileFormat = 0;
    double zoom = 0;
    int columns = 0;
    bool operator==(const EMailSettings &) const = default;
};

/// The e-mail window over a selected-page list: the list, the pages as thumbnails, the
/// message's boxes, and Send, which builds the pages as one TIFF or PDF file in a private
/// folder inside the attachment folder and sends it as one message. Building and sending run
/// on worker threads; meanwhile Send is disabled and the window cannot close.
class EMail : public QDialog
{
    Q_OBJECT
public:
    using SendResult = Result<None, mail::SendStatus>;
    /// What the window reaches outside itself, replaceable for tests. send runs on a worker
    /// thread; startCompose starts a program with arguments, no shell, and returns whether it
    /// started.
    struct Services
    {
        std::function<QString(QWidget *owner, const QString &start)> browseFolder;
        std::function<SendResult(
            const mail::SmtpSettings &, const mail::MailMessage &, mail::SmtpPort)>
            send;
        std::function<bool(const QString &program, const QStringList &arguments)> startCompose;
    };

    EMail(SelectedPageList &list, const OutputPages &pages, Edition edition, Services services = {},
        QWidget *parent = nullptr);
    ~EMail() override;

    void bSendClick();
    /// A mouse button went down on Send: online, Ctrl chooses compose mode; the send starts.
    void bSendMouseDown(Qt::KeyboardModifiers modifiers);
    bool pagesLoaded() const { return m_loaded; }
    bool isSending() const { return m_job != nullptr; }
    const EMailSettings &settingsRead() const { return m_read; }

    /// Registers the window for both editions.
    static void install();

signals:
    void loaded();
    /// A send that got past the checks ended: sent, handed to the mail client, or failed.
    void sendEnded(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct SendJob;
    static Services standardServices();
    void buildControls();
    QWidget *buildBoxes();
    QWidget *buildSidePanel();
    void readSettings();
    void firstShow();
    void pagesArrived(const QList<PageBytes> &pages);
    void formatChosen(int item);
    std::shared_ptr<SendJob> checkForm(bool compose);
    /// Names the box and gives it the focus when text holds a control character.
    bool refusesControlCharacter(QWidget *box, const QString &text);
    QString attachmentFolder();
    void buildAttachment(const QList<PageBytes> &pages);
    void deliver();
    void sendFailed(const QString &text);
    void sendDone();
    void setBusy(bool busy, const QString &status = {});
    void remember(const QString &address);
    EMailSettings settingsNow() const;

    SelectedPageList &m_list;
    OutputPages m_pages;
    Edition m_edition;
    const EMailVariant &m_variant;
    Services m_services;
    EMailSettings m_read;
    QList<KeptColumn> m_keptColumns;
    QList<int> m_gridWidths; // as applied at creation
    std::shared_ptr<SendJob> m_job;
    bool m_composeMode = false;
    bool m_busy = false;
    bool m_pressSent = false; // the press started Send: its click does not
    bool m_firstShow = true;
    bool m_loaded = false;
    bool m_closed = false;

    PageListLink *m_link = nullptr;
    ui::ProportionalSplitter *PTSplitter1 = nullptr;
    ui::ProportionalSplitter *PTSplitter2 = nullptr;
    QComboBox *dbSendTo = nullptr;
    QLineEdit *dbCC = nullptr;
    QLineEdit *dbFrom = nullptr;
    QLineEdit *dbSubject = nullptr;
    QLineEdit *dbFile = nullptr;
    QButtonGroup *rg1 = nullptr;
    QPushButton *bSend = nullptr;
    QPushButton *bCancel = nullptr;
    QSpinBox *seZoom = nullptr;
    QSpinBox *seColumns = nullptr;
    QCheckBox *cbSMTP = nullptr;
    QLabel *Label9 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    ui::ThumbnailStrip *ImageEnMView1 = nullptr;
};

} // namespace vellix::query
